#!/usr/bin/env python3
"""Writes the screensaver stub's own default resources (and the variants its tests build in).

    gen_resources.py OUTDIR            the stub's resources
    gen_resources.py --tests OUTDIR    extra pictures, records and movies for the test builds

Everything here is drawn or written by this script; nothing is copied from elsewhere.
"""
import math
import os
import struct
import sys

MOVIE_NAME = b"{00000000-1111-2222-3333-444455556666}"


# ---------------------------------------------------------------- records
def saver_settings(width=476, height=341, show_background=0, word3=0, word4=0, interactive=0,
                   logo_left=1, logo_top=1):
    return struct.pack("<8i", width, height, show_background, word3, word4, interactive, logo_left, logo_top)


def text_field(text, width):
    raw = text.encode("cp1252")
    assert len(raw) <= width
    return raw + b"\0" * (width - len(raw))


def label_record(text, left, top, style=0, color=0xFF000008, visible=-1, link=0,
                 font="MS Sans Serif", size=8):
    rec = (text_field(text, 256) + struct.pack("<ii", left, top) + text_field(font, 256) +
           struct.pack("<B", style) + struct.pack("<iIii", size, color & 0xFFFFFFFF, visible, link))
    assert len(rec) == 537
    return rec


PLAIN, LINK = 0xFF000008, 0x00FF0000
# name, Left, Top, FontStyle, FontColor, Visible, IsLink, placeholder text
LABELS = [
    ("LABEL00", 194, 22, 1, PLAIN, -1, 0, "Brivanta Screensaver"),
    ("LABEL01", 207, 41, 0, PLAIN, -1, 0, "Your movie, full screen."),
    ("LABEL02", 207, 57, 0, PLAIN, -1, 0, "Made with the Brivanta maker."),
    ("LABEL03", 207, 75, 0, LINK, -1, -1, "http://www.example.com/"),
    ("LABEL04", 207, 93, 0, LINK, -1, -1, "mailto:saver@example.com"),
    ("LABEL05", 188, 166, 0, PLAIN, -1, 0, "This screensaver has no settings."),
    ("LABEL06", 198, 182, 0, PLAIN, -1, 0, "Its look is chosen by its author."),
    ("LABEL07", 228, 145, 0, PLAIN, -1, 0, "About"),
    ("LABEL08", 210, 203, 0, PLAIN, -1, 0, "Placeholder text"),
    ("LABEL09", 176, 221, 0, LINK, -1, -1, "http://www.example.org/"),
    ("BUTTON00", 266, 274, 0, PLAIN, -1, -1, "OK"),
]


# ---------------------------------------------------------------- pictures
def bmp(width, height, bpp, palette, pixel):
    """A bottom-up BMP; pixel(x, y) gives the palette index of the pixel at x, y (y from the top)."""
    row = ((width * bpp + 31) // 32) * 4
    data = bytearray()
    for y in range(height - 1, -1, -1):
        bits, acc, line = 0, 0, bytearray()
        for x in range(width):
            acc = (acc << bpp) | pixel(x, y)
            bits += bpp
            if bits == 8:
                line.append(acc)
                bits, acc = 0, 0
        if bits:
            line.append(acc << (8 - bits))
        data += line + b"\0" * (row - len(line))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    offset = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, 0, len(data), 2835, 2835, len(palette), 0)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + table + bytes(data)


def logo(width=164, height=314):
    # Sixteen shades from deep blue to pale cyan behind a stack of rings.
    palette = [(10 + 14 * i, 30 + 13 * i, 90 + 10 * i) for i in range(15)] + [(255, 255, 255)]
    cx, cy = width / 2, height * 0.4

    def pixel(x, y):
        d = math.hypot(x - cx, (y - cy) * 0.9)
        if int(d) % 18 < 3 and d < width * 0.45:
            return 15
        return min(14, y * 15 // height)

    return bmp(width, height, 4, palette, pixel)


def background():
    # A small checker in two greys.
    return bmp(8, 8, 1, [(200, 200, 200), (232, 232, 232)], lambda x, y: (x // 2 + y // 2) % 2)


# ---------------------------------------------------------------- movies
class Bits:
    def __init__(self):
        self.out, self.acc, self.n = bytearray(), 0, 0

    def put(self, value, width):
        for i in range(width - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                self.acc, self.n = 0, 0

    def bytes(self):
        if self.n:
            self.out.append(self.acc << (8 - self.n))
            self.acc, self.n = 0, 0
        return bytes(self.out)


def sbits_needed(*values):
    n = 1
    while any(not (-(1 << (n - 1)) <= v < (1 << (n - 1))) for v in values):
        n += 1
    return n


def rect(xmin, xmax, ymin, ymax):
    b = Bits()
    n = sbits_needed(xmin, xmax, ymin, ymax)
    b.put(n, 5)
    for v in (xmin, xmax, ymin, ymax):
        b.put(v & ((1 << n) - 1), n)
    return b.bytes()


def tag(code, body):
    if len(body) < 63:
        return struct.pack("<H", code << 6 | len(body)) + body
    return struct.pack("<HI", code << 6 | 63, len(body)) + body


def translate(x, y):
    b = Bits()
    b.put(0, 1)  # no scale
    b.put(0, 1)  # no rotate
    n = sbits_needed(x, y)
    b.put(n, 5)
    b.put(x & ((1 << n) - 1), n)
    b.put(y & ((1 << n) - 1), n)
    return b.bytes()


def box_shape(shape_id, w, h, rgb):
    """DefineShape: one solid-filled rectangle 0..w, 0..h (twips), drawn with straight edges."""
    body = struct.pack("<H", shape_id) + rect(0, w, 0, h)
    body += bytes([1, 0]) + bytes(rgb) + bytes([0])  # one solid fill, no line styles
    b = Bits()
    b.put(1, 4)  # fill index bits
    b.put(0, 4)  # line index bits
    # style change: move to 0,0 and select fill style 0 side = 1
    b.put(0, 1)
    b.put(0b00011, 5)  # StateFillStyle0, StateMoveTo
    n = sbits_needed(0)
    b.put(n, 5)
    b.put(0, n)
    b.put(0, n)
    b.put(1, 1)  # FillStyle0 = 1
    for dx, dy in ((w, 0), (0, h), (-w, 0), (0, -h)):
        b.put(1, 1)  # edge
        b.put(1, 1)  # straight
        n = sbits_needed(dx, dy)
        b.put(n - 2, 4)
        b.put(0, 1)  # not a general line
        if dx:
            b.put(0, 1)  # horizontal
            b.put(dx & ((1 << n) - 1), n)
        else:
            b.put(1, 1)  # vertical
            b.put(dy & ((1 << n) - 1), n)
    b.put(0, 6)  # end of shape
    return tag(2, body + b.bytes())


def place(depth, char_id, x, y, move):
    flags = 0x04 | (0x01 if move else 0x02)  # has matrix, move or has character
    body = bytes([flags]) + struct.pack("<H", depth)
    if not move:
        body += struct.pack("<H", char_id)
    return tag(26, body + translate(x, y))


def tone_sound(sound_id):
    """DefineSound: 0.1 s of a 1102.5 Hz square-ish tone, 8-bit PCM, mono, 11025 Hz."""
    samples = bytes(0xB0 if i % 10 < 5 else 0x50 for i in range(1103))
    return tag(14, struct.pack("<HBI", sound_id, 0x34, len(samples)) + samples)


def movie(frames, width=8000, height=6000, background=(0x10, 0x20, 0x60), stop_at_end=False, fill_to=None,
          sound=False):
    """A version-4 movie: a coloured band across the stage and a yellow box that slides over it; with `sound`,
    a tone that loops all the time (started in frame 1, not again while it plays)."""
    tags = tag(9, bytes(background))
    if sound:
        tags += tone_sound(3) + tag(15, struct.pack("<HBH", 3, 0x14, 65535))
    tags += box_shape(1, width, height // 3, (0xE0, 0x30, 0x30))
    tags += box_shape(2, width // 8, height // 6, (0xF0, 0xD0, 0x20))
    tags += place(1, 1, 0, height // 3, False)
    step = (width - width // 8) // max(1, frames - 1)
    for f in range(frames):
        tags += place(2, 2, f * step, height * 5 // 12, f > 0)
        if stop_at_end and f == frames - 1:
            tags += tag(12, bytes([0x07, 0x00]))  # DoAction: Stop
        tags += tag(1, b"")
    head = rect(0, width, 0, height) + struct.pack("<BBH", 0, 12, frames)
    end = tag(0, b"")
    size = 8 + len(head) + len(tags) + len(end)
    if fill_to is not None:
        # A frame label on the first frame takes up the rest exactly.
        pad = fill_to - size - 2 - 1
        assert pad >= 1, "movie too long for %d bytes" % fill_to
        label = tag(43, b"B" * pad + b"\0")
        assert len(label) == fill_to - size, "label header size changed"
        tags = label + tags
        size = fill_to
    return b"FWS" + bytes([4]) + struct.pack("<I", size) + head + tags + end


# ---------------------------------------------------------------- output
def write(outdir, name, data):
    with open(os.path.join(outdir, name), "wb") as f:
        f.write(data)


def stub(outdir):
    write(outdir, "scrsettings.bin", saver_settings())
    write(outdir, "swfmainname.bin", MOVIE_NAME)
    swf = movie(10, fill_to=283)
    assert len(swf) == 283
    write(outdir, "swfdata.swf", swf)
    logo_bmp = logo()
    assert len(logo_bmp) == 26494, len(logo_bmp)
    write(outdir, "bmplogo.bmp", logo_bmp)
    back = background()
    assert len(back) == 94, len(back)
    write(outdir, "bmpbkgrd.bmp", back)
    for (name, left, top, style, color, visible, link, text) in LABELS:
        write(outdir, name.lower() + ".bin", label_record(text, left, top, style, color, visible, link))


def tests(outdir):
    # Settings variants.
    write(outdir, "settings-interactive.bin", saver_settings(interactive=2))
    write(outdir, "settings-logo10x20.bin", saver_settings(logo_left=10, logo_top=20))
    write(outdir, "settings-background.bin", saver_settings(show_background=-1))
    write(outdir, "settings-short.bin", saver_settings()[:20])
    # A 100 x 50 logo and a 300 x 200 background in plain colours, easy to find in a screenshot.
    write(outdir, "logo100x50.bmp", bmp(100, 50, 4, [(0, 0, 0)] * 15 + [(0, 160, 0)], lambda x, y: 15))
    write(outdir, "back300x200.bmp", bmp(300, 200, 1, [(255, 200, 0), (255, 200, 0)], lambda x, y: 0))
    write(outdir, "notbmp.bmp", b"XX" + bytes(60))
    write(outdir, "empty.bin", b"")
    # Label variants: styles, colours, a hidden one, a long face name, an ampersand link.
    write(outdir, "label-style0f.bin", label_record("Styled", 194, 22, style=0x0F, color=0x000000FF,
                                                   font="Arial", size=12))
    write(outdir, "label-style-f0.bin", label_record("Plain", 207, 41, style=0xF0, color=0x00FF0000))
    write(outdir, "label-hidden.bin", label_record("Hidden", 207, 57, visible=0, link=-1))
    write(outdir, "label-longface.bin", label_record("Long face", 207, 75, font="F" * 40))
    write(outdir, "label-emptyface.bin", label_record("Default face", 207, 93, font=""))
    write(outdir, "label-amp.bin", label_record("&Link", 207, 110, color=LINK, link=-1))
    # A link whose target is a command file the test puts there: opening it leaves a mark.
    write(outdir, "label-cmdlink.bin", label_record("C:\\brvsaver-link.cmd", 207, 130, color=LINK, link=-1))
    write(outdir, "button-hidden.bin", label_record("Close", 300, 280, visible=0, link=-1))
    # Movie names of their own, so each test movie gets its own file in the temporary directory.
    write(outdir, "name-movie12.bin", b"{12121212-0000-0000-0000-000000000012}")
    write(outdir, "name-stops.bin", b"{57057057-0000-0000-0000-000000000057}")
    write(outdir, "name-sound.bin", b"{50D50D50-0000-0000-0000-000000000050}")
    write(outdir, "name-nodata.bin", b"{0DA7A000-0000-0000-0000-000000000000}")
    write(outdir, "name-short.bin", MOVIE_NAME[:20])
    # Movies: one that plays on (12 frames), one that stops at its last frame.
    write(outdir, "movie12.swf", movie(12))
    write(outdir, "movie-stops.swf", movie(8, stop_at_end=True))
    # A movie with sound (a looping tone), for the sound output tests.
    write(outdir, "movie-sound.swf", movie(12, sound=True))
    # The author's options with the sound turned off.
    write(outdir, "options-sound-off.bin", b"sound=off\nmonitors=primary\n")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--tests":
        os.makedirs(sys.argv[2], exist_ok=True)
        tests(sys.argv[2])
    elif len(sys.argv) == 2:
        os.makedirs(sys.argv[1], exist_ok=True)
        stub(sys.argv[1])
    else:
        sys.exit(__doc__)
