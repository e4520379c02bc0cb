#!/usr/bin/env python3
# SPDX-License-Identifier: Zlib
"""Runs the engine's examples without a screen and holds pixels of their last frames to what each
program must draw. Usage: tests/e2e/examples_check.py FOLDER_OF_THE_EXAMPLES [PREFIX_OF_THE_NAMES]"""

import os
import struct
import subprocess
import sys
import tempfile


def read_bmp(path):
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bpp = struct.unpack_from("<H", data, 28)[0]
    step = bpp // 8
    stride = (width * step + 3) // 4 * 4
    bottom_up = height > 0
    height = abs(height)

    def pixel(x, y):
        row = height - 1 - y if bottom_up else y
        i = offset + row * stride + x * step
        b, g, r = data[i], data[i + 1], data[i + 2]
        return (r, g, b)

    return width, height, pixel


def near(got, want, tolerance=40):
    # A tuple of colours: any one of them.
    if isinstance(want[0], tuple):
        return any(near(got, w, tolerance) for w in want)
    return all(abs(a - b) <= tolerance for a, b in zip(got, want))


BACK_STEER = (13, 13, 51)
SHIP = (255, 224, 0)
TICK = (153, 204, 255)
HAND = (255, 77, 77)
FRAME = (77, 77, 255)
BLACK = (0, 0, 0)
GREEN = (51, 255, 51)
YELLOW = (255, 255, 51)
# The blip plays in real time: on a busy machine it may have ended by the last frame.
PLAYED = (GREEN, YELLOW)
WHITE = (255, 255, 255)
BACK_SOUND = (25, 25, 25)

# Program, its words, then points and the colour each must have. The ship moves 2.4 pixels a step;
# the clock's hand turns 6 degrees a second.
CASES = [
    ("steer", ["frames=30"], [((160, 116), SHIP), ((232, 116), BACK_STEER)]),
    ("steer", ["frames=30", "hold=right"], [((232, 116), SHIP), ((160, 116), BACK_STEER)]),
    ("steer", ["frames=30", "hold=up"], [((160, 44), SHIP), ((160, 116), BACK_STEER)]),
    # Held long enough, the ship stops at the edge, whole.
    ("steer", ["frames=200", "hold=left"], [((12, 112), SHIP), ((1, 120), BACK_STEER)]),
    ("tree", ["frames=60"], [((160, 41), TICK), ((165, 92), HAND), ((160, 200), BLACK), ((20, 120), BLACK)]),
    ("tree", ["frames=3", "show=second"], [((20, 120), FRAME), ((300, 60), FRAME), ((160, 41), BLACK)]),
    ("sound", ["frames=5", "click=100,150"], [((100, 60), PLAYED), ((250, 150), PLAYED), ((200, 60), BACK_SOUND)]),
    ("sound", ["frames=5"], [((0, 120), WHITE), ((160, 0), WHITE), ((200, 60), BACK_SOUND)]),
]


def main():
    folder = os.path.abspath(sys.argv[1])
    prefix = sys.argv[2] if len(sys.argv) > 2 else "kiv-"
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", KIV_RENDERER="software")
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        for i, (name, words, points) in enumerate(CASES):
            shot = os.path.join(work, "%s-%d.bmp" % (name, i))
            program = os.path.join(folder, prefix + name)
            run = subprocess.run([program, "shot=" + shot] + words, cwd=folder, env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
            what = "%s %s" % (name, " ".join(words))
            if run.returncode != 0 or not os.path.exists(shot):
                print("FAIL: %s ended with %d and no frame:\n%s" % (what, run.returncode, run.stdout.decode()))
                failures += 1
                continue
            width, height, pixel = read_bmp(shot)
            if (width, height) != (320, 240):
                print("FAIL: %s: a frame of %dx%d" % (what, width, height))
                failures += 1
                continue
            wrong = 0
            for (x, y), want in points:
                got = pixel(x, y)
                if not near(got, want):
                    print("FAIL: %s: pixel (%d, %d) is %s, not near %s" % (what, x, y, got, want))
                    wrong += 1
            failures += wrong
            if not wrong:
                print("ok: %s" % what)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
