#!/usr/bin/env python3
"""Writes the small resource files the installer's test builds carry (outputs are committed)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


def field(name):
    data = name.encode('latin-1')
    return data + b'\0' * (256 - len(data))


def bmp4(width, height, colour_of):
    """A 16-colour bitmap file; colour_of(x, y) gives a palette index, y from the top."""
    pal = [(0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128), (128, 0, 0), (128, 0, 128), (128, 128, 0),
           (192, 192, 192), (128, 128, 128), (0, 0, 255), (0, 255, 0), (0, 255, 255), (255, 0, 0),
           (255, 0, 255), (255, 255, 0), (255, 255, 255)]  # (R, G, B)
    stride = ((width * 4 + 31) // 32) * 4
    bits = bytearray()
    for y in reversed(range(height)):
        line = bytearray(stride)
        for x in range(width):
            line[x // 2] |= colour_of(x, y) << (4 if x % 2 == 0 else 0)
        bits += line
    off = 14 + 40 + 64
    header = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 4, 0, len(bits), 0, 0, 16, 0)
    table = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in pal)
    return b'BM' + struct.pack('<IHHI', off + len(bits), 0, 0, off) + header + table + bytes(bits)


def main():
    write('name_test_saver.bin', field('Test Saver'))
    write('name_plain.bin', field('PlainSaver'))
    write('name_invalid.bin', field('..\\Escaped'))
    write('name_256.bin', (b'LongName' * 32)[:256])
    # Welcome picture: the full 164 x 314 box, navy with a blue band and a white square at its top-left.
    write('welcome.bmp', bmp4(164, 314, lambda x, y: 15 if x < 8 and y < 8 else (9 if 100 <= y < 120 else 1)))
    # Finish picture smaller than its box: the rest of the box stays white.
    write('complete.bmp', bmp4(120, 200, lambda x, y: 2 if (x // 10 + y // 10) % 2 else 3))
    write('license.txt', b'Line one ends in CR LF\r\nLine two ends in LF\nLine three ends in CR\r'
                         b'Line four ends at a zero byte\0Hidden text after the zero byte\r\n')
    write('readme.txt', b'Read me first.\r\nSecond line.\r\n')
    write('scrdata.bin', b'MZ' + bytes((i * 7 + 3) % 256 for i in range(3000)))
    write('uninst.bin', b'MZ' + bytes((i * 13 + 1) % 256 for i in range(1500)))
    write('empty.bin', b'')


if __name__ == '__main__':
    main()
