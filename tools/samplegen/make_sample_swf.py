#!/usr/bin/env python3
"""Writes the sample movie the demo turns into a screensaver: vector shapes and a few seconds of animation.

Uncompressed SWF version 8: a dark gradient sky, a glowing sun that pulses, three orbiting planets with radial
gradients, a rotating star and a wave of bars, 24 frames per second, 96 frames (4 seconds), looping; each
loop starts with a soft chime of our own (synthesised here, SWF ADPCM at 22.05 kHz).
Usage: make_sample_swf.py OUT.swf
"""
import math
import struct
import sys

TWIPS = 20


class Bits:
    """Big-endian bit writer for SWF's packed records (RECT, MATRIX, shape records)."""

    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def ub(self, value, nbits):
        for i in range(nbits - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                self.acc = 0
                self.n = 0

    def sb(self, value, nbits):
        self.ub(value & ((1 << nbits) - 1), nbits)

    def align(self):
        if self.n:
            self.ub(0, 8 - self.n)

    def bytes(self):
        self.align()
        return bytes(self.out)


def sbits(*values):
    """Bits needed to hold every value as a signed field."""
    need = 1
    for v in values:
        v = int(v)
        n = (v.bit_length() if v >= 0 else (~v).bit_length()) + 1
        need = max(need, n)
    return need


def rect(xmin, xmax, ymin, ymax):
    b = Bits()
    n = sbits(xmin, xmax, ymin, ymax)
    b.ub(n, 5)
    for v in (xmin, xmax, ymin, ymax):
        b.sb(v, n)
    return b.bytes()


def fixed16(v):
    return int(round(v * 65536))


def matrix(a=1.0, b=0.0, c=0.0, d=1.0, tx=0, ty=0):
    bits = Bits()
    has_scale = a != 1.0 or d != 1.0
    bits.ub(1 if has_scale else 0, 1)
    if has_scale:
        sa, sd = fixed16(a), fixed16(d)
        n = sbits(sa, sd)
        bits.ub(n, 5)
        bits.sb(sa, n)
        bits.sb(sd, n)
    has_rotate = b != 0.0 or c != 0.0
    bits.ub(1 if has_rotate else 0, 1)
    if has_rotate:
        rb, rc = fixed16(b), fixed16(c)
        n = sbits(rb, rc)
        bits.ub(n, 5)
        bits.sb(rb, n)
        bits.sb(rc, n)
    tx, ty = int(tx), int(ty)
    n = sbits(tx, ty) if (tx or ty) else 0
    bits.ub(n, 5)
    if n:
        bits.sb(tx, n)
        bits.sb(ty, n)
    return bits.bytes()


def cxform_alpha(mul=(256, 256, 256, 256), add=(0, 0, 0, 0)):
    bits = Bits()
    has_add = any(add)
    has_mul = tuple(mul) != (256, 256, 256, 256)
    bits.ub(1 if has_add else 0, 1)
    bits.ub(1 if has_mul else 0, 1)
    vals = (list(mul) if has_mul else []) + (list(add) if has_add else [])
    n = sbits(*vals) if vals else 1
    bits.ub(n, 4)
    for v in vals:
        bits.sb(v, n)
    return bits.bytes()


def tag(code, body=b""):
    if len(body) < 63:
        return struct.pack("<H", (code << 6) | len(body)) + body
    return struct.pack("<HI", (code << 6) | 0x3F, len(body)) + body


def rgba(r, g, b, a=255):
    return bytes((r, g, b, a))


def solid(color):
    return b"\x00" + color


def gradient(kind, mtx, stops, focal=None):
    """kind 0x10 linear, 0x12 radial, 0x13 focal; stops are (ratio, rgba bytes)."""
    out = bytes((kind,)) + mtx + bytes((len(stops) & 0x0F,))
    for ratio, color in stops:
        out += bytes((ratio,)) + color
    if kind == 0x13:
        out += struct.pack("<h", int(focal * 256))
    return out


class Shape:
    """Builds DefineShape3/4 outlines from absolute twip coordinates."""

    def __init__(self, fills, lines=()):
        self.fills = list(fills)
        self.lines = list(lines)
        self.records = Bits()
        self.fill_bits = max(1, len(self.fills).bit_length())
        self.line_bits = len(self.lines).bit_length() if self.lines else 0
        self.x = self.y = 0
        self.bounds = [None, None, None, None]

    def _grow(self, x, y, pad=0):
        b = self.bounds
        b[0] = x - pad if b[0] is None else min(b[0], x - pad)
        b[1] = x + pad if b[1] is None else max(b[1], x + pad)
        b[2] = y - pad if b[2] is None else min(b[2], y - pad)
        b[3] = y + pad if b[3] is None else max(b[3], y + pad)

    def move(self, x, y, fill0=0, fill1=0, line=0):
        x, y = int(x), int(y)
        r = self.records
        r.ub(0, 1)  # style change record
        r.ub(0, 1)  # no new styles
        r.ub(1 if self.lines else 0, 1)
        r.ub(1, 1)  # fill style 1
        r.ub(1, 1)  # fill style 0
        r.ub(1, 1)  # move to
        n = sbits(x, y)
        r.ub(n, 5)
        r.sb(x, n)
        r.sb(y, n)
        r.ub(fill0, self.fill_bits)
        r.ub(fill1, self.fill_bits)
        if self.lines:
            r.ub(line, self.line_bits)
        self.x, self.y = x, y
        self._grow(x, y, 400)

    def line(self, x, y):
        x, y = int(x), int(y)
        dx, dy = x - self.x, y - self.y
        if dx == 0 and dy == 0:
            return
        r = self.records
        n = max(2, sbits(dx, dy))
        r.ub(1, 1)  # edge
        r.ub(1, 1)  # straight
        r.ub(n - 2, 4)
        r.ub(1, 1)  # general line
        r.sb(dx, n)
        r.sb(dy, n)
        self.x, self.y = x, y
        self._grow(x, y, 400)

    def curve(self, cx, cy, x, y):
        cx, cy, x, y = int(cx), int(cy), int(x), int(y)
        cdx, cdy, adx, ady = cx - self.x, cy - self.y, x - cx, y - cy
        r = self.records
        n = max(2, sbits(cdx, cdy, adx, ady))
        r.ub(1, 1)
        r.ub(0, 1)  # curved
        r.ub(n - 2, 4)
        for v in (cdx, cdy, adx, ady):
            r.sb(v, n)
        self.x, self.y = x, y
        self._grow(cx, cy, 400)
        self._grow(x, y, 400)

    def circle(self, cx, cy, radius, fill1=1, line=0):
        """A closed clockwise circle of eight quadratic arcs, filled on its right-hand side."""
        k = radius / math.cos(math.pi / 8)
        self.move(cx + radius, cy, 0, fill1, line)
        for i in range(8):
            a0 = i * math.pi / 4
            a1 = (i + 1) * math.pi / 4
            am = (a0 + a1) / 2
            self.curve(cx + k * math.cos(am), cy + k * math.sin(am), cx + radius * math.cos(a1),
                       cy + radius * math.sin(a1))

    def polygon(self, points, fill1=1, line=0):
        self.move(points[0][0], points[0][1], 0, fill1, line)
        for x, y in points[1:] + points[:1]:
            self.line(x, y)

    def define(self, char_id):
        body = struct.pack("<H", char_id) + rect(*[int(v) for v in self.bounds])
        fills = b"".join(self.fills)
        body += bytes((len(self.fills),)) + fills
        body += bytes((len(self.lines),)) + b"".join(self.lines)
        r = self.records
        r.ub(0, 6)  # end of shape
        head = Bits()
        head.ub(self.fill_bits, 4)
        head.ub(self.line_bits, 4)
        body += head.bytes() + r.bytes()
        return tag(32, body)  # DefineShape3


def place(depth, char_id=None, mtx=None, cx=None, move=False):
    flags = 0
    body = b""
    if move:
        flags |= 0x01
    if char_id is not None:
        flags |= 0x02
    if mtx is not None:
        flags |= 0x04
    if cx is not None:
        flags |= 0x08
    body = bytes((flags,)) + struct.pack("<H", depth)
    if char_id is not None:
        body += struct.pack("<H", char_id)
    if mtx is not None:
        body += mtx
    if cx is not None:
        body += cx
    return tag(26, body)  # PlaceObject2


ADPCM_STEPS = [
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88, 97,
    107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598, 658, 724, 796,
    876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428,
    4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350,
    22385, 24623, 27086, 29794, 32767]
ADPCM_INDEX4 = [-1, -1, -1, -1, 2, 4, 6, 8]


def chime(rate=22050, seconds=1.6):
    """A soft bell: a few inharmonic partials that fade, 16-bit mono samples."""
    partials = [(523.25, 1.0, 2.2), (1046.5, 0.45, 3.5), (1567.98, 0.25, 5.0), (2637.0, 0.12, 7.0)]
    out = []
    for n in range(int(rate * seconds)):
        t = n / rate
        attack = min(1.0, t / 0.01)
        v = sum(a * math.exp(-d * t) * math.sin(2 * math.pi * f * t) for f, a, d in partials)
        out.append(int(round(9000 * attack * v)))
    return out


def adpcm4(samples):
    """SWF ADPCM, 4 bits a sample, mono: packets of 4096 samples, each with its own start."""
    b = Bits()
    b.ub(2, 2)  # code size: 4 bits
    for start in range(0, len(samples), 4096):
        packet = samples[start:start + 4096]
        pred, index = packet[0], 0
        b.sb(pred, 16)
        b.ub(index, 6)
        for s in packet[1:]:
            step = ADPCM_STEPS[index]
            diff = s - pred
            code = 8 if diff < 0 else 0
            diff = abs(diff)
            for bit in (4, 2, 1):
                if diff >= step:
                    code |= bit
                    diff -= step
                step >>= 1
            # Decode as the player does, so both sides stay in step.
            step = ADPCM_STEPS[index]
            delta = 0
            for bit in (4, 2, 1):
                if code & bit:
                    delta += step
                step >>= 1
            delta += step
            pred = max(-32768, min(32767, pred - delta if code & 8 else pred + delta))
            index = max(0, min(88, index + ADPCM_INDEX4[code & 7]))
            b.ub(code, 4)
    return b.bytes()


def build():
    width, height, fps, frames = 640, 480, 24, 96
    W, H = width * TWIPS, height * TWIPS
    tags = [tag(9, bytes((8, 10, 40)))]  # SetBackgroundColor

    # 9: the chime, started with the first frame (again each loop, but never twice at once).
    sound = chime()
    fmt = (1 << 4) | (2 << 2) | (1 << 1)  # ADPCM, 22 kHz, 16-bit, mono
    tags.append(tag(14, struct.pack("<HBI", 9, fmt, len(sound)) + adpcm4(sound)))  # DefineSound

    # 1: sky, a vertical linear gradient over the whole stage.
    sky_m = matrix(a=0, b=H / 32768, c=-W / 32768, d=0, tx=W / 2, ty=H / 2)
    sky = Shape([gradient(0x10, sky_m, [(0, rgba(8, 10, 40)), (170, rgba(40, 30, 110)), (255, rgba(190, 80, 120))])])
    sky.polygon([(0, 0), (W, 0), (W, H), (0, H)])
    tags.append(sky.define(1))

    # 2: sun, a radial gradient disc centred on its origin.
    r = 70 * TWIPS
    sun_m = matrix(a=2 * r / 32768, d=2 * r / 32768)
    sun = Shape([gradient(0x12, sun_m, [(0, rgba(255, 250, 200)), (140, rgba(255, 200, 60)),
                                         (255, rgba(255, 120, 20, 0))])])
    sun.circle(0, 0, r)
    tags.append(sun.define(2))

    # 3-5: planets, focal gradients in three colours.
    planet_colors = [((120, 220, 255), (20, 60, 160)), ((160, 255, 140), (20, 110, 40)),
                     ((255, 160, 220), (120, 20, 90))]
    for i, (light, dark) in enumerate(planet_colors):
        pr = (18 + 6 * i) * TWIPS
        pm = matrix(a=2 * pr / 32768, d=2 * pr / 32768)
        planet = Shape([gradient(0x13, pm, [(0, rgba(*light)), (255, rgba(*dark))], focal=-0.6)],
                       [struct.pack("<H", 2 * TWIPS) + rgba(255, 255, 255, 120)])
        planet.circle(0, 0, pr, line=1)
        tags.append(planet.define(3 + i))

    # 6: five-pointed star, solid with an outline.
    star = Shape([solid(rgba(255, 230, 90, 230))], [struct.pack("<H", 3 * TWIPS) + rgba(255, 255, 255)])
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rad = (48 if k % 2 == 0 else 20) * TWIPS
        pts.append((rad * math.cos(a), rad * math.sin(a)))
    star.polygon(pts, line=1)
    tags.append(star.define(6))

    # 7: one bar of the wave.
    bar = Shape([solid(rgba(120, 200, 255, 200))])
    bw, bh = 14 * TWIPS, 60 * TWIPS
    bar.polygon([(-bw / 2, -bh), (bw / 2, -bh), (bw / 2, 0), (-bw / 2, 0)])
    tags.append(bar.define(7))

    cx, cy = W / 2, H * 0.42
    bars = 16
    for f in range(frames):
        t = f / frames
        out = []
        first = f == 0
        if first:
            out.append(tag(15, struct.pack("<HB", 9, 0x10)))  # StartSound, no multiple
        out.append(place(1, 1, matrix()) if first else b"")
        pulse = 1.0 + 0.12 * math.sin(2 * math.pi * 2 * t)
        out.append(place(2, 2 if first else None, matrix(a=pulse, d=pulse, tx=cx, ty=cy), move=not first))
        for i in range(3):
            orbit = (110 + 55 * i) * TWIPS
            ang = 2 * math.pi * (t * (3 - i)) + i * 2.1
            x = cx + orbit * math.cos(ang)
            y = cy + orbit * 0.45 * math.sin(ang)
            out.append(place(3 + i, 3 + i if first else None, matrix(tx=x, ty=y), move=not first))
        ang = 2 * math.pi * t
        sx = W * 0.82 + 40 * TWIPS * math.sin(2 * math.pi * t)
        out.append(place(8, 6 if first else None,
                         matrix(a=math.cos(ang), b=math.sin(ang), c=-math.sin(ang), d=math.cos(ang), tx=sx,
                                ty=H * 0.2), move=not first))
        for i in range(bars):
            h = 0.35 + 0.65 * (0.5 + 0.5 * math.sin(2 * math.pi * (t * 2 + i / bars)))
            x = W * (i + 0.5) / bars
            alpha = int(120 + 120 * h)
            out.append(place(20 + i, 7 if first else None, matrix(a=1.0, d=h, tx=x, ty=H),
                             cxform_alpha(mul=(256, 256, 256, alpha)), move=not first))
        tags.append(b"".join(out))
        tags.append(tag(1))  # ShowFrame
    tags.append(tag(0))

    body = rect(0, W, 0, H) + struct.pack("<HH", fps << 8, frames) + b"".join(tags)
    return b"FWS" + bytes((8,)) + struct.pack("<I", 8 + len(body)) + body


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_sample_swf.py OUT.swf")
    data = build()
    with open(sys.argv[1], "wb") as f:
        f.write(data)
    print(f"{sys.argv[1]}: {len(data)} bytes")
