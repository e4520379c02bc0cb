#!/usr/bin/env python3
# SPDX-License-Identifier: Zlib
"""Holds a screenshot of an animated screen to a reference taken twice.

Usage: still_match.py REFERENCE_1.png REFERENCE_2.png CANDIDATE.png

The still pixels are those where the two reference moments agree. The candidate, taken at another
moment, must agree with them there but where something of its own moment stands (its bullets, the
hands of its timers, a link lit as a message passes): at most 2 % of the still pixels may differ.
Prints the figures, and the size of the largest patch of differing pixels.
"""
import subprocess
import sys


def pixels(path):
    # ImageMagick's plain RGB dump: width and height from identify.
    size = subprocess.run(["/usr/bin/identify", "-format", "%w %h", path], check=True, capture_output=True,
                          text=True).stdout.split()
    raw = subprocess.run(["/usr/bin/convert", path, "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    return int(size[0]), int(size[1]), raw


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    (w, h, a), (w2, h2, b), (w3, h3, c) = (pixels(p) for p in sys.argv[1:])
    if (w, h) != (w2, h2) or (w, h) != (w3, h3):
        print(f"sizes differ: {w}x{h}, {w2}x{h2}, {w3}x{h3}")
        return 1
    n = w * h
    still = [a[3 * i:3 * i + 3] == b[3 * i:3 * i + 3] for i in range(n)]
    differ = [still[i] and c[3 * i:3 * i + 3] != a[3 * i:3 * i + 3] for i in range(n)]
    num_still = sum(still)
    num_differ = sum(differ)
    share = num_differ / max(num_still, 1)
    print(f"still pixels {num_still} of {n}; the candidate differs on {num_differ} of them ({share:.2%})")
    # The largest patch of differences, for whoever reads the figures: bullets are small, links long.
    seen = [False] * n
    largest = 0
    for start in range(n):
        if not differ[start] or seen[start]:
            continue
        stack, size = [start], 0
        seen[start] = True
        x0 = x1 = start % w
        y0 = y1 = start // w
        while stack:
            i = stack.pop()
            size += 1
            x, y = i % w, i // w
            x0, x1, y0, y1 = min(x0, x), max(x1, x), min(y0, y), max(y1, y)
            for dx in range(-2, 3):
                for dy in range(-2, 3):
                    if 0 <= x + dx < w and 0 <= y + dy < h:
                        j = (y + dy) * w + x + dx
                        if differ[j] and not seen[j]:
                            seen[j] = True
                            stack.append(j)
        largest = max(largest, max(x1 - x0, y1 - y0) + 1)
    print(f"largest differing blob: {largest} pixels across")
    return 0 if share <= 0.02 else 1


if __name__ == "__main__":
    sys.exit(main())
