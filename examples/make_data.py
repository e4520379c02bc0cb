#!/usr/bin/env python3
# SPDX-License-Identifier: Zlib
"""Draw the examples' bitmap and sound into examples/data/: a 24 by 24 ship on magenta, which the
engine draws transparent, and a short blip. Standard library only; a rerun gives the same bytes.

Usage: python3 examples/make_data.py [folder, default examples/data]
"""

import math
import os
import struct
import sys
import wave

KEY = (255, 0, 255)


def save_bmp(path, w, h, pixel):
    row_pad = (4 - (w * 3) % 4) % 4
    data = bytearray()
    for y in range(h - 1, -1, -1):  # bottom row first
        for x in range(w):
            r, g, b = pixel(x, y)
            data += bytes((b, g, r))
        data += b"\0" * row_pad
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    with open(path, "wb") as f:
        f.write(head + info + data)


def ship(x, y):
    # An arrowhead pointing up: yellow, with an orange core.
    cx = 11.5
    half = (y + 1) * 0.5  # widens towards the bottom
    if y < 2 or y > 21 or abs(x - cx) > half:
        return KEY
    if abs(x - cx) < half * 0.4 and y > 8:
        return (255, 128, 0)
    return (255, 224, 0)


def save_blip(path, rate=22050, seconds=0.3, freq=880.0):
    frames = bytearray()
    n = int(rate * seconds)
    for i in range(n):
        t = i / rate
        fade = 1.0 - i / n
        v = int(12000 * fade * math.sin(2 * math.pi * freq * t))
        frames += struct.pack("<h", v)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "data")
    os.makedirs(out, exist_ok=True)
    save_bmp(os.path.join(out, "Ship.bmp"), 24, 24, ship)
    save_blip(os.path.join(out, "Blip.wav"))


if __name__ == "__main__":
    main()
