#!/usr/bin/env python3
"""Draws the installer's design pictures and writes them next to this script:

header.bmp    55 x 55, 16 colours: a white computer monitor with a curved arrow pointing into it, on a
              dark blue dotted ground (the header of the licence and progress pages)
brvsetup.ico  the program icon: an open software box with a compact disc in front of it; 48, 32 and 16
              pixels, each in 16 and in 256 colours

Shapes are described in a unit square and rasterised with 4 x 4 supersampling, then mapped to the
nearest palette colour. Run it again after changing a shape; the outputs are committed.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# The classic 16-colour palette (RGB).
VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def palette256():
    pal = list(VGA16)
    for r in range(6):
        for g in range(6):
            for b in range(6):
                pal.append((r * 51, g * 51, b * 51))
    grey = 8
    while len(pal) < 256:
        pal.append((grey, grey, grey))
        grey += 10
    return pal[:256]


def nearest(pal, rgb):
    best, index = None, 0
    for i, p in enumerate(pal):
        d = sum((a - b) ** 2 for a, b in zip(p, rgb))
        if best is None or d < best:
            best, index = d, i
    return index


# ---- shapes: functions (x, y) -> colour or None, x and y in 0..1, y down ----

def poly_contains(points, x, y):
    inside = False
    n = len(points)
    for i in range(n):
        x1, y1 = points[i]
        x2, y2 = points[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            inside = not inside
    return inside


def polygon(points, colour):
    return lambda x, y: colour if poly_contains(points, x, y) else None


def rect(x0, y0, x1, y1, colour):
    return lambda x, y: colour if x0 <= x < x1 and y0 <= y < y1 else None


def ellipse(cx, cy, rx, ry, colour):
    return lambda x, y: colour if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1 else None


def ring(cx, cy, r0, r1, colour):
    return lambda x, y: colour if r0 ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 ** 2 else None


def arc_band(cx, cy, r0, r1, a0, a1, colour):
    """A band of a circle between angles a0 and a1 (degrees, counter-clockwise from +x, y up)."""
    def f(x, y):
        dx, dy = x - cx, cy - y
        d2 = dx * dx + dy * dy
        if not (r0 ** 2 <= d2 <= r1 ** 2):
            return None
        a = math.degrees(math.atan2(dy, dx)) % 360
        return colour if a0 <= a <= a1 else None
    return f


def render(shapes, size, background, samples=4):
    """Rows of RGB, top down: the last shape that covers a sample wins, samples averaged."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    colour = background(x, y, px, py)
                    for shape in shapes:
                        c = shape(x, y)
                        if c is not None:
                            colour = c
                    for i in range(3):
                        acc[i] += colour[i]
            n = samples * samples
            row.append(tuple(round(v / n) for v in acc))
        rows.append(row)
    return rows


# ---- header: monitor with a curved arrow on a dark blue dotted ground ----

def header_rows():
    white, grey, dark = (255, 255, 255), (192, 192, 192), (128, 128, 128)
    navy, blue, yellow = (0, 0, 128), (0, 0, 255), (255, 255, 0)

    def ground(x, y, px, py):
        return (0, 0, 255) if (px % 4 == 1 and py % 4 == 1) or (px % 4 == 3 and py % 4 == 3) else navy

    shapes = [
        rect(0.16, 0.30, 0.84, 0.74, white),        # monitor case
        rect(0.22, 0.36, 0.78, 0.66, blue),         # screen
        rect(0.24, 0.38, 0.76, 0.42, (0, 128, 128)),
        rect(0.42, 0.74, 0.58, 0.82, grey),         # neck
        rect(0.30, 0.82, 0.70, 0.88, white),        # foot
        rect(0.70, 0.69, 0.78, 0.71, dark),         # button
        # the arrow: a band curving over from the upper left, its head pointing down into the screen
        arc_band(0.46, 0.32, 0.13, 0.22, 0, 165, yellow),
        polygon([(0.52, 0.31), (0.84, 0.31), (0.68, 0.54)], yellow),
    ]
    return render(shapes, 55, ground)


# ---- icon: open software box with a compact disc in front ----

def icon_shapes():
    box_front, box_side, box_top = (0, 0, 160), (0, 0, 100), (60, 60, 200)
    flap, stripe, label = (90, 90, 230), (255, 200, 0), (255, 255, 255)
    disc, disc_shade, hole = (220, 220, 230), (150, 170, 200), (0, 0, 0)
    outline = (0, 0, 0)
    return [
        polygon([(0.10, 0.36), (0.62, 0.36), (0.62, 0.92), (0.10, 0.92)], outline),
        polygon([(0.12, 0.38), (0.60, 0.38), (0.60, 0.90), (0.12, 0.90)], box_front),
        polygon([(0.62, 0.36), (0.86, 0.22), (0.86, 0.76), (0.62, 0.92)], outline),
        polygon([(0.63, 0.38), (0.84, 0.25), (0.84, 0.75), (0.63, 0.89)], box_side),
        # open flaps
        polygon([(0.10, 0.36), (0.02, 0.18), (0.50, 0.18), (0.62, 0.36)], outline),
        polygon([(0.13, 0.35), (0.06, 0.20), (0.48, 0.20), (0.58, 0.35)], flap),
        polygon([(0.62, 0.36), (0.70, 0.06), (0.96, 0.02), (0.86, 0.22)], outline),
        polygon([(0.65, 0.33), (0.72, 0.09), (0.93, 0.05), (0.84, 0.22)], box_top),
        rect(0.12, 0.50, 0.60, 0.56, stripe),
        rect(0.18, 0.42, 0.40, 0.47, label),
        # the disc in front, lower right
        ellipse(0.60, 0.68, 0.31, 0.31, outline),
        ellipse(0.60, 0.68, 0.29, 0.29, disc),
        arc_band(0.60, 0.68, 0.12, 0.27, 200, 250, disc_shade),
        arc_band(0.60, 0.68, 0.12, 0.27, 20, 70, (255, 255, 255)),
        ellipse(0.60, 0.68, 0.09, 0.09, disc_shade),
        ellipse(0.60, 0.68, 0.045, 0.045, hole),
    ]


def icon_rows(size):
    # Samples no shape covers take white, which the mask hides.
    rows = render(icon_shapes(), size, lambda x, y, px, py: (255, 255, 255))
    # Coverage in white on black: a pixel at least 3/8 covered is opaque, the rest shows the desktop.
    shapes = icon_shapes()
    any_shape = lambda x, y: (255, 255, 255) if any(f(x, y) for f in shapes) else None
    covered = render([any_shape], size, lambda x, y, px, py: (0, 0, 0))
    mask = [[0 if covered[y][x][0] >= 96 else 1 for x in range(size)] for y in range(size)]
    return rows, mask


# ---- writers ----

def dib(rows, pal, bpp, mask=None):
    """BITMAPINFOHEADER + palette + bits (+ AND mask for icons), bottom-up."""
    height, width = len(rows), len(rows[0])
    stride = ((width * bpp + 31) // 32) * 4
    bits = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, rgb in enumerate(row):
            index = nearest(pal, rgb)
            if bpp == 4:
                line[x // 2] |= index << (4 if x % 2 == 0 else 0)
            else:
                line[x] = index
        bits += line
    mask_bytes = bytearray()
    if mask is not None:
        mstride = ((width + 31) // 32) * 4
        for mrow in reversed(mask):
            line = bytearray(mstride)
            for x, m in enumerate(mrow):
                if m:
                    line[x // 8] |= 0x80 >> (x % 8)
            mask_bytes += line
    h = height * 2 if mask is not None else height
    header = struct.pack('<IiiHHIIiiII', 40, width, h, 1, bpp, 0, len(bits) + len(mask_bytes), 0, 0,
                         len(pal), 0)
    table = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in pal)
    return header + table + bytes(bits) + bytes(mask_bytes)


def write_bmp(path, rows, pal, bpp):
    body = dib(rows, pal, bpp)
    off = 14 + 40 + 4 * len(pal)
    with open(path, 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', 14 + len(body), 0, 0, off) + body)


def write_ico(path, images):
    """images: list of (size, bpp, rows, mask)."""
    entries, blobs = [], []
    offset = 6 + 16 * len(images)
    for size, bpp, rows, mask in images:
        pal = VGA16 if bpp == 4 else palette256()
        blob = dib(rows, pal, bpp, mask)
        entries.append(struct.pack('<BBBBHHII', size % 256, size % 256, 16 if bpp == 4 else 0, 0, 1, bpp,
                                   len(blob), offset))
        blobs.append(blob)
        offset += len(blob)
    with open(path, 'wb') as f:
        f.write(struct.pack('<HHH', 0, 1, len(images)) + b''.join(entries) + b''.join(blobs))


def main():
    write_bmp(os.path.join(HERE, 'header.bmp'), header_rows(), VGA16, 4)
    images = []
    for size in (48, 32, 16):
        rows, mask = icon_rows(size)
        for bpp in (4, 8):
            images.append((size, bpp, rows, mask))
    write_ico(os.path.join(HERE, 'brvsetup.ico'), images)


if __name__ == '__main__':
    main()
