#!/usr/bin/env python3
"""Writes the LZMA ("ZWS") form of a SWF movie, for test fixtures.

    make_lzma_fixture.py IN.swf OUT.swf

ZWS layout: 'ZWS', version, uncompressed length (as FWS declares it, the 8-byte head included),
compressed length (of the LZMA stream after the properties), 5 bytes of LZMA properties, the raw
LZMA stream (this writer ends it with an end marker).
"""
import lzma
import struct
import sys
import zlib


def body_of(movie: bytes) -> bytes:
    if movie[:3] == b"FWS":
        return movie[8:]
    if movie[:3] == b"CWS":
        return zlib.decompress(movie[8:])
    raise SystemExit("not an FWS or CWS movie")


def main() -> None:
    source, target = sys.argv[1], sys.argv[2]
    movie = open(source, "rb").read()
    body = body_of(movie)
    # The .lzma ("alone") format is the 5 property bytes, an 8-byte size, then the raw stream.
    alone = lzma.compress(body, format=lzma.FORMAT_ALONE, filters=[{"id": lzma.FILTER_LZMA1, "dict_size": 1 << 16}])
    properties, stream = alone[:5], alone[13:]
    head = b"ZWS" + movie[3:4] + struct.pack("<II", len(body) + 8, len(stream))
    open(target, "wb").write(head + properties + stream)


if __name__ == "__main__":
    main()
