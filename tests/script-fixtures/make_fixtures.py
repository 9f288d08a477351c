#!/usr/bin/env python3
"""Writes the scripted fixture movies (SWF 8, uncompressed) whose rendered frames the fixture test checks:

  clock.swf      a clock face drawn with the drawing API from `new Date()` every frame (the hour, minute
                 and second hands follow the clock the player is given)
  particles.swf  40 particles attached from the library with attachMovie, placed, sized and coloured
                 from Math.random and moved by their onEnterFrame handlers

Usage: make_fixtures.py OUT_DIR
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "samplegen"))
from make_sample_swf import TWIPS, Shape, place, rect, rgba, solid, tag  # noqa: E402

# --- a small expression compiler to action records -------------------------------------------------------------
# Expressions are tuples: ("n", number), ("s", text), ("v", name), ("get", obj, name),
# ("call", obj, method, [args]), ("fn", name, [args]), ("new", name, [args]), (op, a, b) for + - * / %.
OPS = {"+": 0x47, "-": 0x0B, "*": 0x0C, "/": 0x0D, "%": 0x3F}


def record(code, body=b""):
    return bytes((code,)) + struct.pack("<H", len(body)) + body


def push(*values):
    body = b""
    for v in values:
        if isinstance(v, str):
            body += b"\x00" + v.encode("latin-1") + b"\x00"
        else:
            body += b"\x06" + struct.pack("<d", float(v))[4:] + struct.pack("<d", float(v))[:4]
    return record(0x96, body)


def expr(e):
    kind = e[0]
    if kind == "n":
        return push(e[1])
    if kind == "s":
        return push(e[1])
    if kind == "v":
        return push(e[1]) + b"\x1C"  # GetVariable
    if kind == "get":
        return expr(e[1]) + push(e[2]) + b"\x4E"  # GetMember
    if kind == "call":
        _, obj, method, args = e
        return b"".join(expr(a) for a in reversed(args)) + push(len(args)) + expr(obj) + push(method) + b"\x52"
    if kind == "fn":
        _, name, args = e
        return b"".join(expr(a) for a in reversed(args)) + push(len(args), name) + b"\x3D"
    if kind == "new":
        _, name, args = e
        return b"".join(expr(a) for a in reversed(args)) + push(len(args), name) + b"\x40"
    if kind == "function":  # ("function", body bytes): an anonymous function without parameters
        body = e[1]
        return record(0x9B, b"\x00" + struct.pack("<HH", 0, len(body))) + body
    return expr(e[1]) + expr(e[2]) + bytes((OPS[kind],))


def let(name, value):
    return push(name) + expr(value) + b"\x1D"  # SetVariable


def set_member(obj, name, value):
    return expr(obj) + push(name) + expr(value) + b"\x4F"  # SetMember


def do(call):
    return expr(call) + b"\x17"  # Pop the unused result


def math_fn(name, *args):
    return ("call", ("v", "Math"), name, list(args))


def n(v):
    return ("n", v)


def movie(width, height, fps, frames, tags, version=8):
    body = rect(0, width * TWIPS, 0, height * TWIPS) + struct.pack("<HH", fps << 8, frames) + b"".join(tags) + tag(0)
    return b"FWS" + bytes((version,)) + struct.pack("<I", 8 + len(body)) + body


def do_action(code):
    return tag(12, code + b"\x00")


# --- the clock ---------------------------------------------------------------------------------------------------
def clock():
    cx, cy = 100, 100
    root = ("v", "_root")

    def line(x0, y0, x1, y1):
        return do(("call", root, "moveTo", [x0, y0])) + do(("call", root, "lineTo", [x1, y1]))

    code = do(("call", root, "clear", []))
    code += do(("call", root, "lineStyle", [n(3), n(0x334466), n(100)]))
    for i in range(12):  # the hour marks, fixed: laid out here
        a = i * math.pi / 6
        code += line(n(cx + 78 * math.sin(a)), n(cy - 78 * math.cos(a)), n(cx + 90 * math.sin(a)),
                     n(cy - 90 * math.cos(a)))
    code += let("d", ("new", "Date", []))
    d = ("v", "d")
    deg = ("/", ("get", ("v", "Math"), "PI"), n(180))
    hand_angles = [
        ("hours", ("+", ("*", ("%", ("call", d, "getHours", []), n(12)), n(30)),
                   ("/", ("call", d, "getMinutes", []), n(2))), 50, 7, 0x111111),
        ("minutes", ("+", ("*", ("call", d, "getMinutes", []), n(6)), ("/", ("call", d, "getSeconds", []), n(10))),
         72, 4, 0x111111),
        ("seconds", ("*", ("call", d, "getSeconds", []), n(6)), 84, 1, 0xCC2222),
    ]
    for name, angle, length, width, color in hand_angles:
        code += let(name, ("*", angle, deg))
        a = ("v", name)
        code += do(("call", root, "lineStyle", [n(width), n(color), n(100)]))
        code += line(n(cx), n(cy), ("+", n(cx), ("*", n(length), math_fn("sin", a))),
                     ("-", n(cy), ("*", n(length), math_fn("cos", a))))
    # The day of the month in a box at three o'clock: a square per ten days and a bar per day left.
    code += let("day", ("call", d, "getDate", []))
    code += do(("call", root, "lineStyle", [n(2), n(0x2266AA), n(100)]))
    code += line(n(120), ("-", n(118), ("v", "day")), n(150), ("-", n(118), ("v", "day")))
    # Frame 1 draws, frame 2 draws again and loops back: the hands move with every frame.
    frame = do_action(code)
    tags = [tag(9, bytes((255, 255, 255))), frame, tag(1), frame, tag(1)]
    return movie(200, 200, 12, 2, tags)


# --- the particles -----------------------------------------------------------------------------------------------
def particles():
    tags = [tag(9, bytes((10, 12, 30)))]
    dot = Shape([solid(rgba(255, 255, 255))])
    dot.circle(0, 0, 10 * TWIPS)
    tags.append(dot.define(1))
    # 2: the library symbol "dot": a sprite of one frame holding the disc.
    sprite = struct.pack("<HH", 2, 1) + place(1, 1) + tag(1) + tag(0)
    tags.append(tag(39, sprite))  # DefineSprite
    tags.append(tag(56, struct.pack("<HH", 1, 2) + b"dot\x00"))  # ExportAssets
    this = ("v", "this")
    # Each frame: move by the velocity, fall a little, bounce off the floor.
    step = set_member(this, "_x", ("+", ("get", this, "_x"), ("get", this, "vx")))
    step += set_member(this, "vy", ("+", ("get", this, "vy"), n(0.5)))
    step += set_member(this, "_y", ("+", ("get", this, "_y"), ("get", this, "vy")))
    step += set_member(this, "_rotation", ("+", ("get", this, "_rotation"), n(7)))
    on_enter = ("function", step)
    code = b""
    rnd = math_fn("random")
    for i in range(40):
        name = "p%d" % i
        code += let("p", ("call", ("v", "_root"), "attachMovie", [("s", "dot"), ("s", name), n(i + 1)]))
        p = ("v", "p")
        code += set_member(p, "_x", ("*", rnd, n(320)))
        code += set_member(p, "_y", ("*", rnd, n(120)))
        code += let("size", ("+", n(20), ("*", rnd, n(100))))
        code += set_member(p, "_xscale", ("v", "size"))
        code += set_member(p, "_yscale", ("v", "size"))
        code += set_member(p, "_alpha", ("+", n(40), ("*", rnd, n(60))))
        code += set_member(p, "vx", ("-", ("*", rnd, n(6)), n(3)))
        code += set_member(p, "vy", ("*", rnd, n(-4)))
        code += let("tint", ("new", "Color", [p]))
        code += do(("call", ("v", "tint"), "setRGB", [("fn", "int", [("*", rnd, n(0xFFFFFF))])]))
        code += set_member(p, "onEnterFrame", on_enter)
    tags += [do_action(code), tag(1)]
    return movie(320, 240, 24, 1, tags)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_fixtures.py OUT_DIR")
    for name, data in (("clock.swf", clock()), ("particles.swf", particles())):
        path = os.path.join(sys.argv[1], name)
        with open(path, "wb") as f:
            f.write(data)
        print(f"{path}: {len(data)} bytes")
