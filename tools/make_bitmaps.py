#!/usr/bin/env python3
# SPDX-License-Identifier: Zlib
"""Draw the game's bitmaps into Gfx/ as 24-bit BMP files, and its desktop icon
into packaging/icons/ as PNG files at the usual sizes.

Standard library only. Every picture is drawn on opaque magenta, which the
game treats as transparent, and all randomness uses fixed seeds so a rerun
reproduces the committed files byte for byte.

Usage: python3 tools/make_bitmaps.py [bitmap folder, default Gfx] [icon folder, default packaging/icons]
       [page's icon folder, default packaging/web]
"""

import math
import os
import struct
import sys
import zlib

KEY = (255, 0, 255)  # transparent in the game


class Canvas:
    def __init__(self, w, h, fill=KEY):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y][x]
        return KEY

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            c = tuple(max(0, min(255, int(round(v)))) for v in c)
            # A drawn colour must never turn into the transparent key.
            if c == KEY:
                c = (254, 0, 254)
            self.px[y][x] = c

    def opaque(self, x, y):
        return self.get(x, y) != KEY

    def save(self, path):
        row_bytes = self.w * 3
        pad = (4 - row_bytes % 4) % 4
        data = bytearray()
        for y in range(self.h - 1, -1, -1):  # bottom-up rows
            for r, g, b in self.px[y]:
                data += bytes((b, g, r))
            data += b"\0" * pad
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
        with open(path, "wb") as f:
            f.write(head + info + data)


def coverage(pred, x, y, n=4):
    """Fraction of an n x n grid of samples inside pixel (x, y) for which pred holds."""
    hits = 0
    for j in range(n):
        for i in range(n):
            if pred(x + (i + 0.5) / n, y + (j + 0.5) / n):
                hits += 1
    return hits / (n * n)


def mask_of(w, h, pred, threshold=0.5):
    """Hard-edged mask: no blending, so no pink fringe next to the key colour."""
    return [[coverage(pred, x, y) >= threshold for x in range(w)] for y in range(h)]


def outline_of(mask, radius=1, diagonal=True):
    """Pixels outside the mask that lie within radius of it."""
    h, w = len(mask), len(mask[0])
    out = [[False] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            if mask[y][x]:
                continue
            for dy in range(-radius, radius + 1):
                for dx in range(-radius, radius + 1):
                    if not diagonal and abs(dx) + abs(dy) > radius:
                        continue
                    if dx * dx + dy * dy > radius * radius + radius:
                        continue
                    xx, yy = x + dx, y + dy
                    if 0 <= xx < w and 0 <= yy < h and mask[yy][xx]:
                        out[y][x] = True
                        break
                if out[y][x]:
                    break
    return out


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def shade(c, f):
    return tuple(v * f for v in c)


def in_triangle(px, py, a, b, c):
    def side(p1, p2):
        return (px - p2[0]) * (p1[1] - p2[1]) - (p1[0] - p2[0]) * (py - p2[1])

    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


# ---------------------------------------------------------------- sprites


# The field's palette: bullets are the one warm thing (yellow to orange, round, bright); everything
# else is cool or grey, so the two stay apart for red-green colour blindness too, where only the
# blue-yellow axis and lightness remain. The ship is the brightest and whitest, outlined in cyan so it
# reads between orange bullets; tests/e2e/palette_check.py holds these to their figures.


def player():
    # Hand-drawn left half plus centre column, mirrored; the outline is added around it.
    half = [
        "........w",
        "........w",
        ".......cw",
        ".......cw",
        ".......cw",
        "......cbk",
        "......cbk",
        "..c..ccbh",
        "..c..cbbb",
        ".cc.ccbbb",
        ".ccccbbbb",
        "ccbbbbbbd",
        "cbbbbbdbd",
        "cbbddd.dd",
        "cd......e",
        "d.......e",
        "........f",
    ]
    pal = {
        "w": (255, 255, 255),
        "c": (225, 250, 255),
        "b": (185, 232, 255),
        "d": (110, 185, 245),
        "k": (15, 45, 110),
        "h": (235, 255, 255),
        "e": (255, 255, 255),
        "f": (150, 230, 255),
    }
    rows = [r + r[-2::-1] for r in half]
    cv = Canvas(19, 19)
    mask = [[False] * 19 for _ in range(19)]
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch != ".":
                cv.set(x + 1, y + 1, pal[ch])
                mask[y + 1][x + 1] = True
    # A bright cyan rim, not a dark one: bullets are drawn over the ship, and between them its
    # silhouette must still show, in a hue no bullet has.
    for y, row in enumerate(outline_of(mask, 1, diagonal=False)):
        for x, edge in enumerate(row):
            if edge:
                cv.set(x, y, (0, 200, 255))
    return cv


def bullet():
    # The same disc and size as always (the hit test does not look at it), hotter throughout.
    cv = Canvas(9, 9)
    rings = [(1.3, (255, 255, 235)), (2.4, (255, 235, 110)), (3.5, (255, 165, 35)), (4.6, (230, 85, 10))]
    for y in range(9):
        for x in range(9):
            d = math.hypot(x - 4, y - 4)
            for r, c in rings:
                if d <= r:
                    cv.set(x, y, c)
                    break
    return cv


def turret():
    n, c = 21, 10
    cv = Canvas(n, n)

    def octagon(r, cut):
        return lambda x, y: abs(x - c - 0.5) <= r and abs(y - c - 0.5) <= r and abs(x - c - 0.5) + abs(y - c - 0.5) <= cut

    body = mask_of(n, n, octagon(9.6, 13.6))
    edge = outline_of(body, 1, diagonal=False)
    plate = mask_of(n, n, lambda x, y: math.hypot(x - c - 0.5, y - c - 0.5) <= 6.6)
    hub = mask_of(n, n, lambda x, y: math.hypot(x - c - 0.5, y - c - 0.5) <= 3.2)
    steel = (150, 175, 205)
    for y in range(n):
        for x in range(n):
            dx, dy = x - c, y - c
            if edge[y][x]:
                # A light rim: the body's outline shows through its own volleys, which leave from the
                # hub and cover the middle first.
                cv.set(x, y, (175, 225, 235))
            elif hub[y][x]:
                glow = 1.0 - math.hypot(dx, dy) / 4.0
                cv.set(x, y, mix((20, 40, 80), (90, 170, 220), glow))
            elif plate[y][x]:
                # Recessed plate: lit from the bottom right, the opposite of the rim.
                lit = (dx + dy) / 13.0
                cv.set(x, y, shade((55, 70, 95), 1.0 + 0.35 * lit))
            elif body[y][x]:
                lit = -(dx + dy) / 20.0
                cv.set(x, y, shade(steel, 1.0 + 0.3 * lit))
    # Rivets on the rim at the eight compass points.
    for k in range(8):
        a = k * math.pi / 4
        rx, ry = c + round(8.1 * math.sin(a)), c - round(8.1 * math.cos(a))
        cv.set(rx, ry, (235, 245, 255) if k in (6, 7, 0) else (85, 100, 125))
    return cv


def timer():
    n, c = 31, 15
    cv = Canvas(n, n)
    for y in range(n):
        for x in range(n):
            d = math.hypot(x - c, y - c)
            lit = -((x - c) + (y - c)) / (2 * 15.0)
            if d <= 15.4:
                if d > 14.3:
                    col = (25, 35, 60)  # dark edge so the bezel stands out
                elif d > 11.8:
                    col = shade((125, 145, 190), 1.0 + 0.4 * lit)  # steel-blue bezel
                elif d > 11.0:
                    col = (30, 40, 70)
                else:
                    col = mix((30, 48, 90), (12, 18, 40), d / 11.0)  # dial face
                cv.set(x, y, col)
    # Twelve ticks, the four quarters longer and brighter.
    for k in range(12):
        a = k * math.pi / 6
        major = k % 3 == 0
        r0 = 7.0 if major else 8.5
        steps = 8
        for s in range(steps + 1):
            r = r0 + (10.2 - r0) * s / steps
            x = c + r * math.sin(a)
            y = c - r * math.cos(a)
            cv.set(int(round(x)), int(round(y)), (225, 235, 255) if major else (110, 140, 200))
    # Hub: the hand's white line starts here.
    for y in range(c - 1, c + 2):
        for x in range(c - 1, c + 2):
            cv.set(x, y, (125, 145, 190) if (x - c) * (y - c) == 0 else (60, 75, 110))
    cv.set(c, c, (235, 240, 255))
    return cv


def blip(fires):
    # Hollow squares, not dots: a late clock's ring of forty blips must not read as a volley. A marked
    # blip is a bright azure frame two pixels thick, an unmarked one a dim slate outline.
    cv = Canvas(9, 9)
    for y in range(9):
        for x in range(9):
            m = max(abs(x - 4), abs(y - 4))
            if fires:
                if m == 3:
                    cv.set(x, y, (120, 205, 255))
                elif m == 2:
                    cv.set(x, y, (45, 95, 205))
            elif m == 2:
                cv.set(x, y, (80, 90, 115))
    return cv


def reverse():
    n, c = 23, 11
    cx = cy = c + 0.5
    cv = Canvas(n, n)
    disc = mask_of(n, n, lambda x, y: math.hypot(x - cx, y - cy) <= 11.3)
    ring = mask_of(n, n, lambda x, y: 9.0 <= math.hypot(x - cx, y - cy) <= 11.3)
    def arrow_a(dx, dy):
        # One arrow: an arc over the top, left to right, its head pointing down on the right.
        d = math.hypot(dx, dy)
        a = math.degrees(math.atan2(dx, -dy)) % 360  # 0 at the top, clockwise
        if 4.7 <= d <= 6.7 and (a >= 310 or a <= 80):
            return True
        return in_triangle(dx, dy, (5.7, 3.9), (2.6, -0.6), (8.8, -0.6))

    def arrows(x, y):
        dx, dy = x - cx, y - cy
        # The second arrow is the first turned half a turn.
        return arrow_a(dx, dy) or arrow_a(-dx, -dy)

    arrow = mask_of(n, n, arrows, 0.45)
    for y in range(n):
        for x in range(n):
            if not disc[y][x]:
                continue
            dx, dy = x - c, y - c
            lit = -(dx + dy) / 22.0
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if ring[y][x]:
                col = (40, 10, 60) if d > 10.6 else shade((160, 110, 255), 1.0 + 0.4 * lit)
            elif arrow[y][x]:
                # Pale lilac, not green: green turns yellowish for red-green colour blindness.
                col = (225, 210, 255)
            else:
                col = mix((80, 35, 120), (45, 15, 75), d / 9.0)
            cv.set(x, y, col)
    return cv


# ---------------------------------------------------------------- logo


def rounded_rect(x0, y0, x1, y1, rtl=0, rtr=0, rbr=0, rbl=0):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        for r, cxr, cyr, sx, sy in (
            (rtl, x0 + rtl, y0 + rtl, -1, -1),
            (rtr, x1 - rtr, y0 + rtr, 1, -1),
            (rbr, x1 - rbr, y1 - rbr, 1, 1),
            (rbl, x0 + rbl, y1 - rbl, -1, 1),
        ):
            if r > 0 and (x - cxr) * sx > 0 and (y - cyr) * sy > 0:
                if math.hypot(x - cxr, y - cyr) > r:
                    return False
        return True

    return inside


def glyph_z(W, H, s):
    top = rounded_rect(0, 0, W, s)
    bottom = rounded_rect(0, H - s, W, H)

    def diag(x, y):
        if not (s - 1 <= y <= H - s + 1):
            return False
        t = (y - s) / (H - 2 * s)
        xl = (W - s * 1.45) * (1 - t)
        return xl <= x <= xl + s * 1.45

    return lambda x, y: top(x, y) or bottom(x, y) or diag(x, y)


def glyph_u(W, H, s):
    R = W / 2
    outer = rounded_rect(0, 0, W, H, 0, 0, R, R)
    inner = rounded_rect(s, -10, W - s, H - s, 0, 0, R - s, R - s)
    return lambda x, y: outer(x, y) and not inner(x, y)


def glyph_b(W, H, s):
    mid = H / 2
    rt = (mid + s / 2) / 2
    rb = (H - mid + s / 2) / 2
    upper = rounded_rect(0, 0, W - 8, mid + s / 2, 0, rt, rt, 0)
    lower = rounded_rect(0, mid - s / 2, W, H, 0, rb, rb, 0)
    hole1 = rounded_rect(s, s, W - 8 - s, mid - s / 2, 0, rt - s, rt - s, 0)
    hole2 = rounded_rect(s, mid + s / 2, W - s, H - s, 0, rb - s, rb - s, 0)
    return lambda x, y: (upper(x, y) or lower(x, y)) and not (hole1(x, y) or hole2(x, y))


def game_logo():
    W, H, S, GAP = 84, 108, 24, 16
    out_r, shadow = 3, 6
    left = top = out_r + 1
    width = left + 3 * W + 2 * GAP + out_r + shadow + 1
    height = top + H + out_r + shadow + 1
    glyphs = [glyph_z(W, H, S), glyph_u(W, H, S), glyph_b(W, H, S)]

    def letters(x, y):
        for i, g in enumerate(glyphs):
            gx = x - left - i * (W + GAP)
            if -1 <= gx <= W + 1 and g(gx, y - top):
                return True
        return False

    fill = mask_of(width, height, letters)
    ring = outline_of(fill, out_r)
    body = [[fill[y][x] or ring[y][x] for x in range(width)] for y in range(height)]

    cv = Canvas(width, height)
    # Drop shadow of the outlined letters, down and to the right.
    for y in range(height):
        for x in range(width):
            sx, sy = x - shadow, y - shadow
            if 0 <= sx < width and 0 <= sy < height and body[sy][sx]:
                cv.set(x, y, mix((120, 30, 160), (60, 10, 90), sy / height))
    stops = [(0.0, (255, 250, 190)), (0.35, (255, 205, 50)), (0.7, (255, 110, 20)), (1.0, (200, 25, 40))]

    def gradient(t):
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t <= t1:
                return mix(c0, c1, (t - t0) / (t1 - t0))
        return stops[-1][1]

    for y in range(height):
        t = min(1.0, max(0.0, (y - top) / H))
        base = gradient(t)
        # Thin bands across the lower half, widening towards the bottom.
        band = False
        for b0, bw in ((0.62, 2), (0.76, 3), (0.89, 4)):
            by = top + round(b0 * H)
            if by <= y < by + bw:
                band = True
        for x in range(width):
            if ring[y][x]:
                cv.set(x, y, (35, 8, 30))
            elif fill[y][x]:
                col = base
                if band:
                    col = shade(base, 0.55)
                # Bevel: light the upper-left edges, darken the lower-right ones.
                if not fill[y - 2][x] or not fill[y][x - 2]:
                    col = mix(col, (255, 255, 255), 0.6)
                elif y + 2 < height and x + 2 < width and (not fill[y + 2][x] or not fill[y][x + 2]):
                    col = shade(col, 0.6)
                cv.set(x, y, col)
    return cv


# ---------------------------------------------------------------- overlay


def overlay():
    w, h = 480, 640
    cv = Canvas(w, h)
    seed = 0x2B1D5EED
    cx, cy = (w - 1) / 2, (h - 1) / 2
    for y in range(h):
        # Scanlines: every third row dark, the others lit.
        line = 0.35 if y % 3 == 2 else 1.0
        for x in range(w):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF  # fixed LCG: same bytes on every run
            noise = ((seed >> 16) & 0xFF) / 255.0 - 0.5
            u, v = (x - cx) / cx, (y - cy) / cy
            vignette = max(0.0, 1.0 - 0.55 * (u * u + v * v)) ** 1.5
            k = line * vignette * (1.0 + 0.35 * noise)
            cv.set(x, y, (70 * k, 82 * k, 105 * k))
    return cv


SPRITES = [
    ("Player.bmp", player),
    ("Bullet.bmp", bullet),
    ("GOTurret.bmp", turret),
    ("GOTimer.bmp", timer),
    ("GOTimerBlip0.bmp", lambda: blip(False)),
    ("GOTimerBlip1.bmp", lambda: blip(True)),
    ("GOReverse.bmp", reverse),
    ("GameLogo.bmp", game_logo),
    ("Overlay.bmp", overlay),
]


# ---------------------------------------------------------------- icon

ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def z_shape(grow=0.0):
    """The logo's Z (its proportions and stroke), grown by `grow` on every side."""
    W, H, S = 84, 108, 24
    slant = (W - S * 1.45) / (H - 2 * S)
    side = grow * math.sqrt(1 + slant * slant)

    def inside(x, y):
        if -grow <= x <= W + grow and (-grow <= y <= S + grow or H - S - grow <= y <= H + grow):
            return True
        if not (S - 1 - grow <= y <= H - S + 1 + grow):
            return False
        xl = (W - S * 1.45) * (1 - (y - S) / (H - 2 * S))
        return xl - side <= x <= xl + S * 1.45 + side

    return inside


def icon_master(M):
    """The icon at M x M, RGBA: the logo's first letter, outlined and shadowed as in the logo, on a
    rounded tile of the overlay's scanlined blue."""
    W, H = 84, 108
    k = 0.56 * M / H  # pixels per logo unit
    ox, oy = (M - W * k) / 2 - 3 * k, (M - H * k) / 2 - 3 * k
    fill, ring, shadow = z_shape(), z_shape(5), z_shape(5)
    stops = [(0.0, (255, 250, 190)), (0.35, (255, 205, 50)), (0.7, (255, 110, 20)), (1.0, (200, 25, 40))]
    inset, radius = 0.04 * M, 0.19 * M
    tile = rounded_rect(inset, inset, M - inset, M - inset, radius, radius, radius, radius)
    rim = 0.022 * M
    inner = rounded_rect(inset + rim, inset + rim, M - inset - rim, M - inset - rim, radius - rim, radius - rim,
                         radius - rim, radius - rim)
    period = M / 32

    def gradient(t):
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t <= t1:
                return mix(c0, c1, (t - t0) / (t1 - t0))
        return stops[-1][1]

    px = []
    for y in range(M):
        row = []
        for x in range(M):
            cx, cy = x + 0.5, y + 0.5
            if not tile(cx, cy):
                row.append((0, 0, 0, 0))
                continue
            u, v = (cx - ox) / k, (cy - oy) / k
            if fill(u, v):
                col = gradient(min(1.0, max(0.0, v / H)))
                for b0, bw in ((0.62, 2), (0.76, 3), (0.89, 4)):
                    if b0 * H <= v < b0 * H + bw:
                        col = shade(col, 0.55)
                if not fill(u, v - 2.5) or not fill(u - 2.5, v):
                    col = mix(col, (255, 255, 255), 0.6)
                elif not fill(u, v + 2.5) or not fill(u + 2.5, v):
                    col = shade(col, 0.6)
            elif ring(u, v):
                col = (35, 8, 30)
            elif shadow(u - 7, v - 7):
                col = mix((120, 30, 160), (60, 10, 90), v / H)
            elif not inner(cx, cy):
                col = (110, 128, 170)
            else:
                line = 0.55 if (cy % period) >= period * 2 / 3 else 1.0
                col = shade(mix((62, 74, 104), (22, 26, 44), cy / M), line)
            row.append(tuple(col) + (255,))
        px.append(row)
    return px


def downsample(px, n):
    """Area average of a square RGBA picture down to n x n, in premultiplied alpha."""
    M = len(px)
    f = M // n
    out = []
    for j in range(n):
        row = []
        for i in range(n):
            acc = [0.0, 0.0, 0.0, 0.0]
            for y in range(j * f, j * f + f):
                for r, g, b, a in px[y][i * f:i * f + f]:
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            a = acc[3] / (f * f)
            if acc[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(c / acc[3])) for c in acc[:3]) + (int(round(a)),))
        out.append(row)
    return out


def save_png(px, path):
    h, w = len(px), len(px[0])
    raw = bytearray()
    for row in px:
        raw.append(0)  # no filter
        for p in row:
            raw += bytes(p)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)  # 8-bit RGBA
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                + chunk(b"IEND", b""))


def write_icon_set(out, master_size, sizes):
    """The icon at each size as zub-N.png in out, each an exact fraction of one master."""
    os.makedirs(out, exist_ok=True)
    master = icon_master(master_size)
    for n in sizes:
        path = os.path.join(out, "zub-%d.png" % n)
        save_png(downsample(master, n), path)
        print("wrote %s (%dx%d, %d bytes)" % (os.path.relpath(path), n, n, os.path.getsize(path)))


def write_icons(out):
    # 768 is a multiple of 16, 24, 32, 48, 64, 128 and 256, so small sizes are true averages, not
    # resampled guesses.
    write_icon_set(out, 768, ICON_SIZES)


# The page's icons as an installed web app wants them: 192 and 512, exact fractions of a 1536 master.
WEB_ICON_SIZES = (192, 512)


def write_web_icons(out):
    write_icon_set(out, 1536, WEB_ICON_SIZES)


def window_icon(master, n=64):
    """The window's icon as a bitmap of the game's: the icon at n x n over the transparent key."""
    cv = Canvas(n, n)
    for y, row in enumerate(downsample(master, n)):
        for x, (r, g, b, a) in enumerate(row):
            if a >= 128:
                cv.set(x, y, (r, g, b))
    return cv


def main():
    here = os.path.dirname(__file__)
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "Gfx")
    icons = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "packaging", "icons")
    web = sys.argv[3] if len(sys.argv) > 3 else os.path.join(here, "..", "packaging", "web")
    os.makedirs(out, exist_ok=True)
    for name, make in SPRITES:
        cv = make()
        path = os.path.join(out, name)
        cv.save(path)
        print("wrote %s (%dx%d, %d bytes)" % (os.path.relpath(path), cv.w, cv.h, os.path.getsize(path)))
    write_icons(icons)
    write_web_icons(web)
    cv = window_icon(icon_master(768))
    path = os.path.join(out, "Icon.bmp")
    cv.save(path)
    print("wrote %s (%dx%d, %d bytes)" % (os.path.relpath(path), cv.w, cv.h, os.path.getsize(path)))


if __name__ == "__main__":
    main()
