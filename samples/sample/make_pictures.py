#!/usr/bin/env python3
"""Writes the sample project's pictures as 8-bit palette BMP files: the settings dialog's logo and the
installer's welcome and finish pictures, in the colours of the sample movie (a night sky and a sun).

Usage: make_pictures.py [FOLDER]   (default: the folder of this script)
"""
import math
import os
import struct
import sys

# Palette: 0..191 a sky gradient from deep blue to violet, 192..254 sun colours, 255 white.
PALETTE = []
for i in range(192):
    t = i / 191
    PALETTE.append((int(10 + 60 * t), int(16 + 20 * t), int(48 + 90 * t)))
for i in range(63):
    t = i / 62
    PALETTE.append((255, int(150 + 100 * t), int(40 + 120 * t)))
PALETTE.append((255, 255, 255))


def picture(width, height, sun_x, sun_y, sun_r, stars):
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            d = math.hypot(x - sun_x, y - sun_y)
            if d < sun_r:
                row.append(192 + min(62, int(62 * (1 - d / sun_r))))
            elif ((x * 73856093) ^ (y * 19349663)) % stars == 0 and y < height * 0.7:
                row.append(255)
            else:
                row.append(min(191, int(191 * y / max(1, height - 1))))
        rows.append(bytes(row))
    return rows


def write_bmp(path, width, height, rows):
    stride = (width + 3) & ~3
    pixels = b"".join(r + b"\0" * (stride - width) for r in reversed(rows))  # bottom-up
    palette = b"".join(bytes((b, g, r, 0)) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    with open(path, "wb") as f:
        f.write(header + info + palette + pixels)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    # The dialog's logo sits at its top-left corner, left of the labels (which start at x = 176).
    write_bmp(os.path.join(folder, "logo.bmp"), 170, 300, picture(170, 300, 85, 200, 46, 97))
    # The wizard's side pictures: 164 x 314 fill the welcome and finish pages' picture area.
    write_bmp(os.path.join(folder, "welcome.bmp"), 164, 314, picture(164, 314, 82, 250, 52, 89))
    write_bmp(os.path.join(folder, "complete.bmp"), 164, 314, picture(164, 314, 82, 90, 40, 89))


if __name__ == "__main__":
    main()
