#!/usr/bin/env python3
"""Sound fixtures made by independent encoders, with an independent decoder's reference.

make_fixtures.py OUTDIR writes, for each case NAME, NAME.swf (the movie) and NAME.raw (what
ffmpeg decodes of the same sound: 44.1 kHz, 16-bit, stereo, little-endian), and cases.txt
(one line a case: NAME MIN_SNR_DB). The source is two tones, one a channel, 2 s long.

- stream_mp3: ffmpeg writes the SWF itself (MP3 stream sound, LAME inside).
- event_mp3: the lame tool encodes an MP3 that we put in a DefineSound started in frame 1.
- stream_adpcm, event_adpcm: ffmpeg's SWF ADPCM encoder (written into FLV); we put its packets
  into stream blocks, or join them into one DefineSound.
"""
import os
import struct
import subprocess
import sys


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def tag(code, body):
    if len(body) < 0x3F:
        return struct.pack("<H", code << 6 | len(body)) + body
    return struct.pack("<HI", code << 6 | 0x3F, len(body)) + body


def movie(tags, frames, fps=10):
    # Stage 20 x 20 pixels: one rectangle record of 5-bit fields (400 twips need 10 bits).
    bits = "01010" + "".join(format(v, "010b") for v in (0, 400, 0, 400))
    bits += "0" * (-len(bits) % 8)
    rect = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
    body = rect + struct.pack("<HH", int(fps * 256), frames) + b"".join(tags) + b"\0\0"
    return b"FWS\x08" + struct.pack("<I", len(body) + 8) + body


def flv_audio_packets(path):
    data = open(path, "rb").read()
    pos = struct.unpack(">I", data[5:9])[0] + 4
    packets = []
    while pos + 11 <= len(data):
        kind = data[pos]
        size = int.from_bytes(data[pos + 1:pos + 4], "big")
        body = data[pos + 11:pos + 11 + size]
        if kind == 8 and size > 1:
            packets.append(body[1:])  # past the FLV audio header byte
        pos += 11 + size + 4
    return packets


def join_adpcm(packets, channels):
    """One ADPCM bit stream from packets that each start with their own 2-bit code size."""
    bits = []
    per_packet = 22 * channels + 4095 * 4 * channels
    for i, p in enumerate(packets):
        b = "".join(format(x, "08b") for x in p)
        if i == 0:
            bits.append(b[:2])
        payload = b[2:2 + per_packet] if i + 1 < len(packets) else b[2:]
        bits.append(payload)
    s = "".join(bits)
    s += "0" * (-len(s) % 8)
    return bytes(int(s[i:i + 8], 2) for i in range(0, len(s), 8))


def main(out):
    os.makedirs(out, exist_ok=True)
    src = os.path.join(out, "source.wav")
    run("ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=2:sample_rate=44100",
        "-f", "lavfi", "-i", "sine=frequency=1234:duration=2:sample_rate=44100", "-filter_complex",
        "[0][1]amerge=inputs=2", "-ac", "2", src)
    raw = ["-f", "s16le", "-ac", "2", "-ar", "44100"]
    cases = []

    # MP3 stream sound, the SWF written by ffmpeg.
    swf = os.path.join(out, "stream_mp3.swf")
    run("ffmpeg", "-v", "error", "-y", "-i", src, "-c:a", "libmp3lame", "-b:a", "128k", "-f", "swf", swf)
    run("ffmpeg", "-v", "error", "-y", "-i", swf, *raw, os.path.join(out, "stream_mp3.raw"))
    cases.append(("stream_mp3", 80))

    # MP3 event sound encoded by LAME.
    mp3 = os.path.join(out, "event.mp3")
    run("lame", "--quiet", "-b", "128", "-t", src, mp3)
    run("ffmpeg", "-v", "error", "-y", "-i", mp3, *raw, os.path.join(out, "event_mp3.raw"))
    frames_mp3 = open(mp3, "rb").read()
    samples = 88200
    define = struct.pack("<HBI", 1, 0x2F, samples) + struct.pack("<h", 0) + frames_mp3
    start = struct.pack("<HB", 1, 0)
    tags = [tag(14, define), tag(15, start), tag(1, b"")] + [tag(1, b"")] * 29
    open(os.path.join(out, "event_mp3.swf"), "wb").write(movie(tags, 30))
    cases.append(("event_mp3", 80))

    # SWF ADPCM from ffmpeg's encoder, as stream blocks and as one event sound.
    flv = os.path.join(out, "adpcm.flv")
    run("ffmpeg", "-v", "error", "-y", "-i", src, "-c:a", "adpcm_swf", "-ar", "44100", flv)
    run("ffmpeg", "-v", "error", "-y", "-i", flv, *raw, os.path.join(out, "stream_adpcm.raw"))
    run("ffmpeg", "-v", "error", "-y", "-i", flv, *raw, os.path.join(out, "event_adpcm.raw"))
    packets = flv_audio_packets(flv)
    head = struct.pack("<BBHh", 0x0F, 0x1F, 4096, 0)[:4]
    tags = [tag(45, head)]
    for p in packets:
        tags += [tag(19, p), tag(1, b"")]
    open(os.path.join(out, "stream_adpcm.swf"), "wb").write(movie(tags, len(packets)))
    cases.append(("stream_adpcm", 90))
    joined = join_adpcm(packets, 2)
    define = struct.pack("<HBI", 2, 0x1F, samples) + joined
    tags = [tag(14, define), tag(15, struct.pack("<HB", 2, 0)), tag(1, b"")] + [tag(1, b"")] * 29
    open(os.path.join(out, "event_adpcm.swf"), "wb").write(movie(tags, 30))
    cases.append(("event_adpcm", 90))

    with open(os.path.join(out, "cases.txt"), "w") as f:
        for name, snr in cases:
            f.write(f"{name} {snr}\n")


if __name__ == "__main__":
    main(sys.argv[1])
