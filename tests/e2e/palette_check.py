#!/usr/bin/env python3
# SPDX-License-Identifier: Zlib
"""Only bullets look like bullets: the shipped sprites' colours, as a player sees them on the field.

usage: palette_check.py [GFX_DIR]      (default: the Gfx folder beside tests/)

Each sprite is seen as its pixels under the overlay (which lies over everything at one fifth), averaged
in linear light: a 9-pixel bullet is one colour to the eye. The field is the clear black under the same
overlay. Colour distance is CIEDE2000 on CIELAB (D65); contrast is the ratio of relative luminances
(L1 + 0.05) / (L2 + 0.05). Every check runs for normal vision and for deuteranopia and protanopia,
simulated with Machado, Oliveira and Fernandes (2009) at full severity in linear RGB. Prints the
figures and each threshold; fails when one is missed. docs/playing.md explains the palette.
"""
import math
import os
import struct
import sys

# A distance the eye takes for another colour at a glance, for objects of a few pixels: 30 units
# (1 to 2.3 is a just-noticeable difference on large patches; small ones look less coloured).
MIN_BULLET_DISTANCE = 30.0
# The marked blip against the unmarked one.
MIN_BLIP_DISTANCE = 20.0
# At most this share of another sprite's pixels may be bullet-coloured (within 20 units of the
# bullet's colour): a gleam, never a part.
NEAR_BULLET = 20.0
MAX_BULLET_PIXELS = 0.05
# The ship: 7:1 on the field (the strongest of the usual contrast levels) and more than any other
# sprite; its outline 3:1 on the field (the level for graphics) and another colour than the bullets.
MIN_SHIP_CONTRAST = 7.0
MIN_OUTLINE_CONTRAST = 3.0
# A turret body under its volleys: 3:1 on the field.
MIN_TURRET_CONTRAST = 3.0
# The bullet is warm (CIELAB hue between red-orange and yellow) and strongly coloured.
BULLET_HUE = (35.0, 100.0)
MIN_BULLET_CHROMA = 40.0

KEY = (255, 0, 255)
OVERLAY_ALPHA = 0.2

# Machado et al. (2009), severity 1.0, on linear RGB.
VISIONS = {
    "normal": None,
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
}

SPRITES = {
    "bullet": "Bullet.bmp",
    "ship": "Player.bmp",
    "turret": "GOTurret.bmp",
    "timer": "GOTimer.bmp",
    "blip": "GOTimerBlip0.bmp",
    "marked blip": "GOTimerBlip1.bmp",
    "reverse": "GOReverse.bmp",
}


def read_bmp(path):
    """A 24-bit bitmap as rows of (r, g, b), top row first."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM" or len(data) < 54:
        raise ValueError("%s is not a bitmap" % path)
    offset = struct.unpack_from("<I", data, 10)[0]
    w, h, _, bits = struct.unpack_from("<iiHH", data, 18)
    if bits != 24 or w <= 0 or h == 0:
        raise ValueError("%s: %d bits, %d by %d; the sprites are 24-bit" % (path, bits, w, h))
    stride = (w * 3 + 3) // 4 * 4
    rows = []
    for j in range(abs(h)):
        base = offset + j * stride
        rows.append([(data[base + 3 * i + 2], data[base + 3 * i + 1], data[base + 3 * i]) for i in range(w)])
    return rows[::-1] if h > 0 else rows


def to_linear(v):
    v /= 255.0
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def lab(lin):
    r, g, b = lin
    x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047
    y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b
    z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883

    def f(t):
        return t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116

    fx, fy, fz = f(x), f(y), f(z)
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def ciede2000(lab1, lab2):
    """Sharma, Wu and Dalal's formulation, kL = kC = kH = 1."""
    L1, a1, b1 = lab1
    L2, a2, b2 = lab2
    cbar = (math.hypot(a1, b1) + math.hypot(a2, b2)) / 2
    g = 0.5 * (1 - math.sqrt(cbar ** 7 / (cbar ** 7 + 25.0 ** 7)))
    a1p, a2p = a1 * (1 + g), a2 * (1 + g)
    c1p, c2p = math.hypot(a1p, b1), math.hypot(a2p, b2)
    h1p = math.degrees(math.atan2(b1, a1p)) % 360 if c1p else 0.0
    h2p = math.degrees(math.atan2(b2, a2p)) % 360 if c2p else 0.0
    dLp, dCp = L2 - L1, c2p - c1p
    if c1p * c2p == 0:
        dhp = 0.0
    elif abs(h2p - h1p) <= 180:
        dhp = h2p - h1p
    elif h2p - h1p > 180:
        dhp = h2p - h1p - 360
    else:
        dhp = h2p - h1p + 360
    dHp = 2 * math.sqrt(c1p * c2p) * math.sin(math.radians(dhp / 2))
    Lbp, Cbp = (L1 + L2) / 2, (c1p + c2p) / 2
    if c1p * c2p == 0:
        hbp = h1p + h2p
    elif abs(h1p - h2p) <= 180:
        hbp = (h1p + h2p) / 2
    elif h1p + h2p < 360:
        hbp = (h1p + h2p + 360) / 2
    else:
        hbp = (h1p + h2p - 360) / 2
    t = (1 - 0.17 * math.cos(math.radians(hbp - 30)) + 0.24 * math.cos(math.radians(2 * hbp))
         + 0.32 * math.cos(math.radians(3 * hbp + 6)) - 0.20 * math.cos(math.radians(4 * hbp - 63)))
    d_theta = 30 * math.exp(-(((hbp - 275) / 25) ** 2))
    rc = 2 * math.sqrt(Cbp ** 7 / (Cbp ** 7 + 25.0 ** 7))
    sl = 1 + 0.015 * (Lbp - 50) ** 2 / math.sqrt(20 + (Lbp - 50) ** 2)
    sc = 1 + 0.045 * Cbp
    sh = 1 + 0.015 * Cbp * t
    rt = -math.sin(math.radians(2 * d_theta)) * rc
    return math.sqrt((dLp / sl) ** 2 + (dCp / sc) ** 2 + (dHp / sh) ** 2 + rt * (dCp / sc) * (dHp / sh))


def luminance(lin):
    return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]


def contrast(lin1, lin2):
    l1, l2 = luminance(lin1), luminance(lin2)
    return (max(l1, l2) + 0.05) / (min(l1, l2) + 0.05)


def simulate(vision, lin):
    m = VISIONS[vision]
    if m is None:
        return lin
    return tuple(min(1.0, max(0.0, sum(m[i][k] * lin[k] for k in range(3)))) for i in range(3))


def mean(colours):
    n = len(colours)
    return tuple(sum(c[i] for c in colours) / n for i in range(3))


class Look:
    """A sprite as seen on the field: its opaque pixels under the overlay, in linear light."""

    def __init__(self, rows, overlay):
        self.pixels = []
        self.outline = []
        h, w = len(rows), len(rows[0])
        for y in range(h):
            for x in range(w):
                if rows[y][x] == KEY:
                    continue
                seen = tuple(to_linear((1 - OVERLAY_ALPHA) * rows[y][x][i] + OVERLAY_ALPHA * overlay[i])
                             for i in range(3))
                self.pixels.append(seen)
                if any(not (0 <= x + dx < w and 0 <= y + dy < h) or rows[y + dy][x + dx] == KEY
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    self.outline.append(seen)

    def colour(self, vision):
        return mean([simulate(vision, p) for p in self.pixels])

    def outline_colour(self, vision):
        return mean([simulate(vision, p) for p in self.outline])


def field_and_looks(sprites):
    """The field's colour and every sprite's look, from rows of pixels by name ("overlay" among them)."""
    overlay = mean([p for row in sprites["overlay"] for p in row])
    field = tuple(to_linear(OVERLAY_ALPHA * v) for v in overlay)
    return field, {name: Look(sprites[name], overlay) for name in SPRITES}


def figures(field, looks):
    """Every figure the checks use, by vision: a dict of name to value."""
    out = {}
    for vision in VISIONS:
        f = {}
        colour = {name: look.colour(vision) for name, look in looks.items()}
        labs = {name: lab(c) for name, c in colour.items()}
        for name in SPRITES:
            f["contrast " + name] = contrast(colour[name], field)
            if name != "bullet":
                f["distance " + name] = ciede2000(labs["bullet"], labs[name])
                near = sum(ciede2000(labs["bullet"], lab(simulate(vision, p))) < NEAR_BULLET
                           for p in looks[name].pixels)
                f["bullet pixels " + name] = near / len(looks[name].pixels)
        f["distance blips"] = ciede2000(labs["blip"], labs["marked blip"])
        outline = looks["ship"].outline_colour(vision)
        f["contrast ship outline"] = contrast(outline, field)
        f["distance ship outline"] = ciede2000(labs["bullet"], lab(outline))
        L, a, b = labs["bullet"]
        f["bullet hue"] = math.degrees(math.atan2(b, a)) % 360
        f["bullet chroma"] = math.hypot(a, b)
        out[vision] = f
    return out


def faults(figs):
    """Every threshold missed, as sentences; empty when the palette passes."""
    out = []
    for vision, f in figs.items():
        # (figure, sense, limit, what it is, what the limit is)
        rules = []
        for name in SPRITES:
            if name == "bullet":
                continue
            rules.append(("distance " + name, ">=", MIN_BULLET_DISTANCE,
                          "the %s's distance from the bullet" % name, ""))
            rules.append(("bullet pixels " + name, "<=", MAX_BULLET_PIXELS,
                          "the share of bullet-coloured pixels in the %s" % name, ""))
            if name != "ship":
                rules.append(("contrast " + name, "<", f["contrast ship"], "the %s's contrast" % name,
                              "the ship's "))
        rules += [("contrast ship", ">=", MIN_SHIP_CONTRAST, "the ship's contrast", ""),
                  ("contrast ship outline", ">=", MIN_OUTLINE_CONTRAST, "the ship's outline's contrast", ""),
                  ("distance ship outline", ">=", MIN_BULLET_DISTANCE,
                   "the ship's outline's distance from the bullet", ""),
                  ("contrast turret", ">=", MIN_TURRET_CONTRAST, "the turret's contrast", ""),
                  ("distance blips", ">=", MIN_BLIP_DISTANCE,
                   "the marked blip's distance from the unmarked one", "")]
        for key, sense, limit, what, limit_name in rules:
            value = f[key]
            if not {">=": value >= limit, "<=": value <= limit, "<": value < limit}[sense]:
                out.append("%s: %s is %.2f (wanted %s %s%.2f)" %
                           (vision, what, value, sense, limit_name, limit))
        hue, chroma = f["bullet hue"], f["bullet chroma"]
        warm = BULLET_HUE[0] <= hue <= BULLET_HUE[1] and chroma >= MIN_BULLET_CHROMA
        if vision == "normal" and not warm:
            out.append("normal: the bullet is not warm: hue %.0f, chroma %.0f (wanted hue %.0f to %.0f, "
                       "chroma at least %.0f)" % (hue, chroma, *BULLET_HUE, MIN_BULLET_CHROMA))
    return out


def report(figs):
    names = [n for n in SPRITES if n != "bullet"]
    print("%-30s %14s %14s %14s" % ("", *figs))
    rows = [("distance to bullet: " + n, "distance " + n, MIN_BULLET_DISTANCE, ">=") for n in names]
    rows += [("bullet pixels: " + n, "bullet pixels " + n, MAX_BULLET_PIXELS, "<=") for n in names]
    rows += [("contrast: " + n, "contrast " + n, None, "") for n in SPRITES]
    rows += [("contrast: ship outline", "contrast ship outline", MIN_OUTLINE_CONTRAST, ">="),
             ("distance: outline-bullet", "distance ship outline", MIN_BULLET_DISTANCE, ">="),
             ("distance: marked blip", "distance blips", MIN_BLIP_DISTANCE, ">=")]
    for label, key, limit, sense in rows:
        values = " ".join("%14.2f" % figs[v][key] for v in figs)
        print("%-30s %s %s" % (label, values, "" if limit is None else "%s %g" % (sense, limit)))
    print("ship contrast at least %g and above every other sprite's; turret at least %g; bullet hue %g-%g, "
          "chroma at least %g: hue %.0f, chroma %.0f" % (MIN_SHIP_CONTRAST, MIN_TURRET_CONTRAST, *BULLET_HUE,
                                                          MIN_BULLET_CHROMA, figs["normal"]["bullet hue"],
                                                          figs["normal"]["bullet chroma"]))


def self_test():
    """The measures against published figures, and a palette that must fail."""
    bad = []
    # Sharma, Wu and Dalal (2005), pairs 1, 7, 17 to 20 and 25 of their test data.
    for lab1, lab2, want in (((50.0, 2.6772, -79.7751), (50.0, 0.0, -82.7485), 2.0425),
                             ((50.0, 0.0, 0.0), (50.0, -1.0, 2.0), 2.3669),
                             ((50.0, 2.5, 0.0), (73.0, 25.0, -18.0), 27.1492),
                             ((50.0, 2.5, 0.0), (61.0, -5.0, 29.0), 22.8977),
                             ((50.0, 2.5, 0.0), (56.0, -27.0, -3.0), 31.9030),
                             ((50.0, 2.5, 0.0), (58.0, 24.0, 15.0), 19.4535),
                             ((60.2574, -34.0099, 36.2677), (60.4626, -34.1751, 39.4387), 1.2644)):
        got = ciede2000(lab1, lab2)
        if abs(got - want) > 1e-4 or abs(ciede2000(lab2, lab1) - want) > 1e-4:
            bad.append("CIEDE2000 %s %s: %.4f, not %.4f" % (lab1, lab2, got, want))
    white = lab((1.0, 1.0, 1.0))
    if abs(white[0] - 100) > 0.01 or abs(white[1]) > 0.01 or abs(white[2]) > 0.01:
        bad.append("white is %s in CIELAB" % (white,))
    for vision in VISIONS:
        if max(abs(v - 1) for v in simulate(vision, (1.0, 1.0, 1.0))) > 1e-3:
            bad.append("%s turns white into %s" % (vision, simulate(vision, (1.0, 1.0, 1.0))))
    # Red and green, which those two visions confuse, are far apart for normal vision only.
    red, green = (to_linear(200), to_linear(60), 0.0), (to_linear(100), to_linear(140), 0.0)
    for vision, far in (("normal", True), ("deuteranopia", False), ("protanopia", False)):
        d = ciede2000(lab(simulate(vision, red)), lab(simulate(vision, green)))
        if (d >= MIN_BLIP_DISTANCE) != far:
            bad.append("%s: red and green %.1f apart" % (vision, d))
    # A palette with a bullet for a marked blip and a dark ship fails on exactly those.
    dot = [[KEY, (255, 200, 40), KEY], [(255, 200, 40)] * 3, [KEY, (255, 200, 40), KEY]]
    sprites = {name: [[(60, 60, 200)] * 3] * 3 for name in SPRITES}
    sprites.update({"overlay": [[(60, 70, 90)]], "bullet": dot, "marked blip": dot,
                    "blip": [[(150, 150, 150)]], "ship": [[(30, 30, 60)]]})
    found = faults(figures(*field_and_looks(sprites)))
    for want in ("the marked blip's distance from the bullet is 0.00", "the ship's contrast is",
                 "(wanted < the ship's"):
        if not any(want in line for line in found):
            bad.append("a bad palette passes: no '%s' in %s" % (want, found))
    return bad


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    gfx = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "Gfx")
    bad = self_test()
    if bad:
        print("\n".join(["FAIL: " + b for b in bad]))
        return 1
    files = list(SPRITES.items()) + [("overlay", "Overlay.bmp")]
    sprites = {name: read_bmp(os.path.join(gfx, f)) for name, f in files}
    figs = figures(*field_and_looks(sprites))
    report(figs)
    found = faults(figs)
    for line in found:
        print("FAIL: " + line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
