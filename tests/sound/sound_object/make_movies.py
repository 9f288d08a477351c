#!/usr/bin/env python3
"""Movies that drive the Sound object from frame scripts and trace what it reports.

make_movies.py OUTDIR writes NAME.swf for each case of CASES and cases.txt (NAME FRAMES a line);
the traces expected of each are NAME.txt beside this script, written from what the Sound object is
documented to do. The scripts are assembled here from action records, so no compiler is needed.
"""
import os
import struct
import sys

# --- action records -------------------------------------------------------------------------------

def record(code, body=b""):
    return bytes([code]) + (struct.pack("<H", len(body)) + body if code >= 0x80 else b"")


def push(*values):
    body = b""
    for v in values:
        if v is None:
            body += b"\x03"  # undefined
        elif isinstance(v, bool):
            body += b"\x05" + bytes([v])
        elif isinstance(v, int):
            body += b"\x07" + struct.pack("<i", v)
        elif isinstance(v, float):
            d = struct.pack("<d", v)
            body += b"\x06" + d[4:] + d[:4]  # the high word first
        else:
            body += b"\x00" + v.encode() + b"\0"
    return record(0x96, body)


GET_VARIABLE, SET_VARIABLE, GET_MEMBER, SET_MEMBER = 0x1C, 0x1D, 0x4E, 0x4F
CALL_METHOD, NEW_OBJECT, INIT_OBJECT, TRACE, POP = 0x52, 0x40, 0x43, 0x26, 0x17
ADD, LESS, GREATER, EQUALS = 0x47, 0x48, 0x67, 0x49


def op(code):
    return bytes([code])


def var(name):
    return push(name) + op(GET_VARIABLE)


def member(obj, name):
    return obj + push(name) + op(GET_MEMBER)


def value(v):
    return v if isinstance(v, bytes) else push(v)


def call(obj, method, *args):
    return b"".join(value(a) for a in reversed(args)) + push(len(args)) + obj + push(method) + op(CALL_METHOD)


def new(cls, *args):
    return b"".join(value(a) for a in reversed(args)) + push(len(args)) + push(cls) + op(NEW_OBJECT)


def obj(**fields):
    return b"".join(push(k) + value(v) for k, v in fields.items()) + push(len(fields)) + op(INIT_OBJECT)


def setvar(name, e):
    return push(name) + e + op(SET_VARIABLE)


def setmember(o, name, e):
    return o + push(name) + e + op(SET_MEMBER)


def trace(e):
    return value(e) + op(TRACE)


def do(e):
    return e + op(POP)


def concat(*parts):
    out = value(parts[0])
    for p in parts[1:]:
        out += value(p) + op(ADD)
    return out


def greater(a, b):
    return value(a) + value(b) + op(GREATER)


def less(a, b):
    return value(a) + value(b) + op(LESS)


def equals(a, b):
    return value(a) + value(b) + op(EQUALS)


def function(*statements):
    body = b"".join(statements)
    return record(0x9B, b"\0" + struct.pack("<HH", 0, len(body))) + body


# --- tags -----------------------------------------------------------------------------------------

def tag(code, body=b""):
    if len(body) < 0x3F:
        return struct.pack("<H", code << 6 | len(body)) + body
    return struct.pack("<HI", code << 6 | 0x3F, len(body)) + body


RATES = {5512: 0, 11025: 1, 22050: 2, 44100: 3}


def define_sound(sound_id, rate, frames, name):
    """8-bit mono little-endian PCM of a constant level, exported under `name`."""
    flags = 3 << 4 | RATES[rate] << 2
    body = struct.pack("<HBI", sound_id, flags, frames) + bytes([0x80 + 40]) * frames
    export = struct.pack("<HH", 1, sound_id) + name.encode() + b"\0"
    return tag(14, body) + tag(56, export)


def sprite(sprite_id):
    return tag(39, struct.pack("<HH", sprite_id, 1) + tag(1) + tag(0))


def place(char_id, depth, name):
    return tag(26, struct.pack("<BHH", 0x22, depth, char_id) + name.encode() + b"\0")


def actions(*statements):
    return tag(12, b"".join(statements) + b"\0")


def movie(frames, fps=10):
    """frames: a list of tag strings, one a frame."""
    bits = "01010" + "".join(format(v, "010b") for v in (0, 400, 0, 400))
    bits += "0" * (-len(bits) % 8)
    rect = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
    body = rect + struct.pack("<HH", int(fps * 256), len(frames))
    body += b"".join(f + tag(1) for f in frames) + tag(0)
    return b"FWS\x08" + struct.pack("<I", len(body) + 8) + body


# --- the cases ------------------------------------------------------------------------------------

def trace_transform(name):
    t = var(name)
    return b"".join(trace(member(t, k)) for k in ("ll", "lr", "rr", "rl"))


def defaults_and_settings():
    s = var("s")
    return [actions(
        setvar("s", new("Sound")),
        trace(call(s, "getVolume")), trace(call(s, "getPan")),
        setvar("t", call(s, "getTransform")), trace_transform("t"),
        do(call(s, "setVolume", 40)), trace(call(s, "getVolume")),
        do(call(s, "setPan", -30)), trace(call(s, "getPan")),
        do(call(s, "setPan", 60)), trace(call(s, "getPan")),
        do(call(s, "setTransform", obj(ll=10, lr=20, rr=30, rl=40))),
        setvar("t", call(s, "getTransform")), trace_transform("t"),
    )]


def targets():
    return [sprite(7) + place(7, 1, "mc") + actions(
        setvar("a", new("Sound")), setvar("b", new("Sound")),
        do(call(var("a"), "setVolume", 40)), trace(call(var("b"), "getVolume")),
        setvar("c", new("Sound", var("mc"))), trace(call(var("c"), "getVolume")),
        do(call(var("c"), "setVolume", 70)),
        setvar("d", new("Sound", var("mc"))), trace(call(var("d"), "getVolume")),
        trace(call(var("a"), "getVolume")),
    )]


def durations():
    sounds = (define_sound(1, 44100, 8820, "s44") + define_sound(2, 22050, 4410, "s22") +
              define_sound(3, 11025, 2205, "s11") + define_sound(4, 5512, 1103, "s5"))
    script = [setvar("s", new("Sound")), trace(member(var("s"), "duration"))]
    for name in ("s44", "s22", "s11", "s5"):
        script += [do(call(var("s"), "attachSound", name)), trace(member(var("s"), "duration")),
                   trace(call(var("s"), "getDuration"))]
    return [sounds + actions(*script)]


def playing(frame_count=15):
    """Sounds started in frame 1 and when each one ends (10 frames a second, so 100 ms a frame)."""
    sounds = (define_sound(1, 11025, 11025, "long") + define_sound(2, 11025, 2205, "short") +
              define_sound(3, 11025, 2205, "other"))
    root_frame = member(var("_root"), "_currentframe")

    def sound(name, attach, on_complete=None):
        out = [setvar(name, new("Sound")), do(call(var(name), "attachSound", attach))]
        if on_complete is not None:
            out.append(setmember(var(name), "onSoundComplete", function(*on_complete)))
        return out

    frame1 = []
    # u: stopped by name before it ends, so it never completes.
    frame1 += sound("u", "other", [trace("u complete")])
    frame1 += [do(call(var("u"), "start")), do(call(var("u"), "stop", "other"))]
    # a: the sounds of a clip, stopped through a Sound of that clip.
    frame1 += [setvar("a", new("Sound", var("mc"))), do(call(var("a"), "attachSound", "short")),
               setmember(var("a"), "onSoundComplete", function(trace("a complete"))),
               do(call(var("a"), "start")), do(call(var("a"), "stop"))]
    # b: 200 ms, once.
    frame1 += sound("b", "other", [trace("b complete")]) + [do(call(var("b"), "start"))]
    # s: 1 s started 0.6 s in: 400 ms.
    frame1 += sound("s", "long", [trace("s complete")]) + [do(call(var("s"), "start", 0.6))]
    # q: 200 ms four times: one completion, after 800 ms (in frame 9 or 10).
    frame1 += sound("q", "short", [trace(concat("q complete ", greater(root_frame, 7), " ",
                                                less(root_frame, 11)))])
    frame1 += [do(call(var("q"), "start", 0, 4))]
    # p: 1 s from the start; its position is read in frame 7, 600 ms on.
    frame1 += sound("p", "long", [trace(concat("p complete ", equals(var("this"), var("p"))))])
    frame1 += [do(call(var("p"), "start"))]
    frames = [sounds + sprite(7) + place(7, 1, "mc") + actions(*frame1)]
    frames += [b""] * 5
    p = var("p")
    frames.append(actions(
        trace(concat("p position ", greater(member(p, "position"), 450), " ", less(member(p, "position"), 750))),
        trace(concat("p duration ", member(p, "duration")))))
    frames += [b""] * (frame_count - len(frames))
    return frames


CASES = {
    "defaults_and_settings": defaults_and_settings,
    "targets": targets,
    "durations": durations,
    "playing": playing,
}


def main(out):
    os.makedirs(out, exist_ok=True)
    lines = []
    for name, make in CASES.items():
        frames = make()
        with open(os.path.join(out, name + ".swf"), "wb") as f:
            f.write(movie(frames))
        lines.append("%s %d\n" % (name, len(frames)))
    with open(os.path.join(out, "cases.txt"), "w") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main(sys.argv[1])
