#!/usr/bin/env python3
"""Draws the page's app icons (a kite on the sky) as PNGs: icons.py ASSETS OUT."""
import struct
import sys
import zlib

SKY_TOP, SKY_LOW = (29, 111, 184), (120, 190, 235)
KITE, SPAR, TAIL = (230, 60, 50), (250, 230, 120), (250, 250, 250)


def pixel(x, y, size):
    u, v = x / size, y / size
    # The kite: a diamond, its spars, and a tail falling to the lower right.
    cx, cy = 0.5, 0.42
    dx, dy = abs(u - cx) / 0.26, abs(v - cy) / 0.34
    if dx + dy <= 1.0:
        if abs(u - cx) < 0.012 or abs(v - (cy - 0.06)) < 0.012:
            return SPAR
        return KITE
    t = (v - 0.76) / 0.2
    if 0 <= t <= 1 and abs(u - (0.5 + 0.18 * t * t)) < 0.01:
        return TAIL
    return tuple(int(a + (b - a) * v) for a, b in zip(SKY_TOP, SKY_LOW))


def png(size):
    rows = b"".join(b"\0" + bytes(c for x in range(size) for c in pixel(x, y, size)) for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    out = sys.argv[2]
    for size in (192, 512):
        with open(f"{out}/icon-{size}.png", "wb") as f:
            f.write(png(size))
