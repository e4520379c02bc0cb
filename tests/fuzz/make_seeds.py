#!/usr/bin/env python3
"""Writes small seed files of the formats the loaders take, beyond what the shipped files show, so that
the fuzzers start from every decoder path: run-length, palette and bit-field bitmaps, an OS/2 header,
top-down rows; 8-bit, 16-bit, float, a-law, mu-law and both ADPCM kinds of WAV."""
import os
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))


def bmp(name, w, h, bits, data, compression=0, palette=(), header=40, masks=None):
    pal = b"".join(struct.pack("<I", c) for c in palette)
    if header == 12:
        info = struct.pack("<IHHHH", 12, w, h & 0xFFFF, 1, bits)
        pal = b"".join(struct.pack("<I", c)[:3] for c in palette)
    else:
        info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, compression, len(data), 2835, 2835,
                           len(palette), 0)
        if masks:
            info += b"".join(struct.pack("<I", m) for m in masks)
    offset = 14 + len(info) + len(pal)
    head = b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
    with open(os.path.join(here, "seeds", "bmp", name), "wb") as f:
        f.write(head + info + pal + data)


def wav(name, tag, channels, rate, bits, block, data, extra=b""):
    fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * block, block, bits)
    if extra or tag not in (1, 3):
        fmt += struct.pack("<H", len(extra)) + extra
    chunks = b"fmt " + struct.pack("<I", len(fmt)) + fmt
    if tag not in (1, 3):
        chunks += b"fact" + struct.pack("<II", 4, 64)
    chunks += b"data" + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
    with open(os.path.join(here, "seeds", "wav", name), "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks)


def main():
    magenta, grey = 0xFF00FF, 0x808080
    bmp("rle8.bmp", 4, 2, 8, bytes([2, 1, 2, 2, 0, 0, 4, 1, 0, 1]), 1, (0, magenta, grey))
    bmp("rle4.bmp", 4, 2, 4, bytes([4, 0x12, 0, 0, 0, 2, 1, 0, 2, 0x21, 0, 1]), 2, (0, magenta, grey))
    bmp("pal8.bmp", 3, 2, 8, bytes([1, 2, 0, 0, 2, 1, 0, 0]), 0, (0, magenta, grey))
    bmp("pal4.bmp", 3, 2, 4, bytes([0x12, 0x00, 0, 0, 0x21, 0x10, 0, 0]), 0, (0, magenta, grey))
    bmp("mono.bmp", 9, 2, 1, bytes([0xAA, 0x80, 0, 0, 0x55, 0x00, 0, 0]), 0, (0, 0xFFFFFF))
    bmp("rgb565.bmp", 2, 2, 16, bytes([0x1F, 0xF8, 0xE0, 0x07, 0x00, 0xF8, 0x1F, 0x00]), 3,
        masks=(0xF800, 0x07E0, 0x001F))
    bmp("argb32.bmp", 2, 1, 32, bytes([0, 0, 255, 255, 255, 0, 255, 128]), 3,
        masks=(0x00FF0000, 0x0000FF00, 0x000000FF))
    bmp("topdown24.bmp", 2, -2, 24, bytes([255, 0, 255, 1, 2, 3, 0, 0, 9, 8, 7, 255, 0, 255, 0, 0]))
    bmp("os2.bmp", 2, 2, 8, bytes([1, 2, 0, 0, 2, 1, 0, 0]), palette=(0, magenta, grey), header=12)

    tone = bytes((128 + (i * 37) % 64) for i in range(64))
    wav("u8.wav", 1, 1, 11025, 8, 1, tone)
    wav("s16stereo.wav", 1, 2, 22050, 16, 4, bytes(range(64)))
    wav("f32.wav", 3, 1, 8000, 32, 4, struct.pack("<8f", *[0.1 * i for i in range(8)]))
    wav("alaw.wav", 6, 1, 8000, 8, 1, tone)
    wav("mulaw.wav", 7, 1, 8000, 8, 1, tone)
    # IMA ADPCM: one block of 4 header bytes and 8 bytes of nibbles, 17 samples.
    wav("ima.wav", 0x11, 1, 8000, 4, 12, bytes([0, 0, 0, 0]) + bytes(range(8)), struct.pack("<H", 17))
    # MS ADPCM: the seven standard coefficient pairs; one block of 7 header bytes and 9 bytes, 20 samples.
    coefficients = [(256, 0), (512, -256), (0, 0), (192, 64), (240, 0), (460, -208), (392, -232)]
    extra = struct.pack("<HH", 20, len(coefficients)) + b"".join(struct.pack("<hh", *c) for c in coefficients)
    wav("msadpcm.wav", 2, 1, 8000, 4, 16, bytes([0, 16, 0, 0, 0, 0, 0]) + bytes(range(9)), extra)
    return 0


if __name__ == "__main__":
    sys.exit(main())
