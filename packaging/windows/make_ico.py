#!/usr/bin/env python3
# Packs PNG images into one Windows .ico (PNG entries, as Windows Vista and later read them).
# Usage: make_ico.py OUT.ico IN-16.png IN-32.png ...
import struct
import sys


def size_of(png):
    # The IHDR chunk follows the 8-byte signature: width and height, big-endian.
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG")
    return struct.unpack(">II", png[16:24])


def main():
    out, pngs = sys.argv[1], [open(p, "rb").read() for p in sys.argv[2:]]
    header = struct.pack("<HHH", 0, 1, len(pngs))
    offset = 6 + 16 * len(pngs)
    entries, data = b"", b""
    for png in pngs:
        w, h = size_of(png)
        # 256 is written as 0.
        entries += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(png), offset + len(data))
        data += png
    with open(out, "wb") as f:
        f.write(header + entries + data)


main()
