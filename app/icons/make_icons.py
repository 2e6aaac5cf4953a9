#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the program's icon at 16, 32 and 48 pixels into PNG files.

The picture: two overlapping frames on an orange tile, the right one
sliding in over the left one, as a transition reveals one picture over
another. Run it from any folder; it writes next to itself.
"""
import os
import struct
import zlib


def png(width, height, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    rows = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def inside_rounded(x, y, size, radius):
    cx = min(max(x, radius), size - 1 - radius)
    cy = min(max(y, radius), size - 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def draw(size):
    s = size / 48.0
    pixels = [0] * (size * size * 4)

    def put(x, y, rgba):
        i = (y * size + x) * 4
        pixels[i:i + 4] = rgba

    for y in range(size):
        for x in range(size):
            if not inside_rounded(x, y, size, max(2, round(8 * s))):
                continue
            t = y / max(1, size - 1)
            put(x, y, (255, int(190 - 80 * t), int(70 - 60 * t), 255))

    def frame(left, top, right, bottom, fill, border):
        l, t, r, b = (round(v * s) for v in (left, top, right, bottom))
        for y in range(t, b):
            for x in range(l, r):
                edge = x in (l, r - 1) or y in (t, b - 1)
                put(x, y, border if edge else fill)

    frame(7, 10, 31, 34, (60, 90, 150, 255), (20, 30, 60, 255))
    frame(19, 15, 42, 39, (250, 245, 225, 255), (20, 30, 60, 255))
    # The sliding edge of the incoming picture: a bright band.
    band = max(1, round(3 * s))
    for y in range(round(15 * s) + 1, round(39 * s) - 1):
        for x in range(round(19 * s) + 1, round(19 * s) + 1 + band):
            put(x, y, (255, 255, 255, 255))
    return pixels


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for size in (16, 32, 48):
        with open(os.path.join(folder, "orvanta-%d.png" % size), "wb") as out:
            out.write(png(size, size, draw(size)))


if __name__ == "__main__":
    main()
