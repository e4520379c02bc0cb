#!/usr/bin/env python3
# SPDX-License-Identifier: Zlib
"""An endless run's climb, and each family's reach, measured with the level tool.

  endless_climb.py climb SEED [LEVELS]   the first LEVELS (30) levels of the run of SEED, made as the game
                                         asks for them: family, difficulty asked and reached, each panel
                                         player's pass rate, the mean, the largest similarity to an
                                         earlier level of the run, and the CPU seconds of each
  endless_climb.py reach [SEEDS [FAMILY...]]
                                         each family (or those named) asked for difficulties 1 to 9 with
                                         seeds 1 to SEEDS (3): the difficulty each request reached and
                                         the panel's mean, or "fail"

The requests are worked out here as game/endless/endless.cpp works them out (Endless_Request); the
endless tests pin the first of them. Levels are made one at a time, in a folder of their own under
$TMPDIR. Run from the repository with the build in build/ (or set ZUB_LEVEL).
"""
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

TOOL = os.environ.get("ZUB_LEVEL", os.path.join(os.path.dirname(__file__), "..", "build", "zub-level"))
MASK = (1 << 64) - 1



def mix(x):
    x = (x + 0x9E3779B97F4A7C15) & MASK
    x = ((x ^ (x >> 30)) * 0xBF58476D1CE4E5B9) & MASK
    x = ((x ^ (x >> 27)) * 0x94D049BB133111EB) & MASK
    return x ^ (x >> 31)


def generate(family, tenths, seed, out, apart=(), panel=None):
    words = [TOOL, "generate", "--family", family, "--difficulty", "%d.%d" % (tenths // 10, tenths % 10),
             "--seed", str(seed), "--out", out, "--json"]
    if panel:
        words += ["--panel-mean", "%d.%02d-%d.%02d" % (panel[0] // 100, panel[0] % 100, panel[1] // 100, panel[1] % 100)]
    for path in apart:
        words += ["--apart", path]
    start = time.monotonic()
    done = subprocess.run(words, capture_output=True, text=True)
    seconds = time.monotonic() - start
    if done.returncode != 0:
        return None, seconds, done.stderr.strip().splitlines()[-1:] or ["exit %d" % done.returncode]
    return json.loads(done.stdout), seconds, []


def endless_constants():
    """The run's families, reaches and curves, read from game/endless/ itself."""
    source = ""
    for name in ("endless.h", "endless.cpp"):
        with open(os.path.join(os.path.dirname(__file__), "..", "game", "endless", name)) as f:
            source += f.read()
    families = re.findall(r'"(\w+)"', re.search(r"kaszFamilies\[\] = \{(.*?)\};", source, re.S).group(1))
    reach = [tuple(map(int, pair)) for pair in
             re.findall(r"\{(\d+), (\d+)\}", re.search(r"kasReach\[kiFamilies\] = \{(.*?)\};", source, re.S).group(1))]
    value = {name: int(number) for name, number in re.findall(r"\b(ki\w+) = (\d+)", source)}
    return families, reach, value


FAMILIES, REACH, VALUE = endless_constants()


def curve_tenths(level):
    return min((VALUE["kiStartTenths"] * 10 + VALUE["kiStepHundredths"] * (max(level, 1) - 1)) // 10,
               VALUE["kiTopTenths"])


def panel_hundredths(level):
    return max(VALUE["kiPanelBottom"], VALUE["kiPanelStart"] - VALUE["kiPanelStep"] * (max(level, 1) - 1))


def reaches(family, tenths):
    return REACH[family][0] <= tenths <= REACH[family][1]


def family_of(level):
    last = len(FAMILIES) - 1
    for at in range(1, level + 1):
        for k in range(1, len(FAMILIES) + 1):
            if reaches((last + k) % len(FAMILIES), curve_tenths(at)):
                last = (last + k) % len(FAMILIES)
                break
    return last


def requests(run_seed, level, attempt):
    """As Endless_Request: family, difficulty in tenths, generator seed, the panel's window."""
    family = family_of(level)
    tenths = curve_tenths(level)
    if attempt >= 2:
        for _ in range(attempt):
            family = next(f % len(FAMILIES) for f in range(family + 1, family + len(FAMILIES) + 1)
                          if reaches(f % len(FAMILIES), tenths))
        tenths = max(REACH[family][0], tenths - VALUE["kiTryEaseTenths"] * (attempt - 1))
    seed = mix((mix(run_seed) + (level << 8) + attempt) & MASK)
    panel = panel_hundredths(level)
    spread = VALUE["kiEndlessPanelSpread"]
    return FAMILIES[family], tenths, seed, (max(0, panel - spread), min(100, panel + spread))


def climb(run_seed, levels):
    folder = tempfile.mkdtemp(prefix="endless_climb.")
    made, shapes = [], []
    means, times = [], []
    print("level family     asked reached  steady quick slow drifter nearest  mean   alike  seconds")
    for level in range(1, levels + 1):
        out = os.path.join(folder, "Level%03d.txt" % level)
        for attempt in range(4):
            family, tenths, seed, panel = requests(run_seed, level, attempt)
            result, seconds, why = generate(family, tenths, seed, out, made, panel)
            times.append(seconds)
            if result:
                break
            print("      %-9s %5.1f  try %d failed: %s" % (family, tenths / 10, attempt, " ".join(why)))
        if not result:
            print("level %d: no level in 4 tries" % level)
            continue
        # The largest similarity to an earlier level of the run, as the tool measured it.
        alike = result["apart_alike"] or 0.0
        panel = result["panel"]
        means.append(result["panel_mean"])
        print("%5d %-9s %5.1f %7.2f  %6.2f %5.2f %4.2f %7.2f %7.2f  %5.3f  %5.3f  %5.1f" %
              (level, family, tenths / 10, result["difficulty"], panel["steady"], panel["quick"], panel["slow"],
               panel["drifter"], panel["nearest"], result["panel_mean"], alike, seconds))
        made.append(out)
        sys.stdout.flush()
    drops = [means[i] - means[i + 1] for i in range(len(means) - 1)]
    print("mean of the first third %.3f, the last third %.3f; largest drop %.3f" %
          (statistics.mean(means[:len(means) // 3]), statistics.mean(means[-(len(means) // 3):]), max(drops)))
    print("seconds a generation: min %.1f, median %.1f, max %.1f" %
          (min(times), statistics.median(times), max(times)))


def reach(seeds, families):
    folder = tempfile.mkdtemp(prefix="endless_reach.")
    out = os.path.join(folder, "level.txt")
    for family in families or FAMILIES:
        for tenths in range(10, 100, 10):
            cells = []
            for seed in range(1, seeds + 1):
                result, seconds, _ = generate(family, tenths, seed, out)
                cells.append("%4.2f/%4.2f" % (result["difficulty"], result["panel_mean"]) if result else "   fail  ")
            print("%-9s %4.1f  %s" % (family, tenths / 10, "  ".join(cells)))
            sys.stdout.flush()


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "climb":
        climb(int(sys.argv[2]), int(sys.argv[3]) if len(sys.argv) > 3 else 30)
    elif len(sys.argv) >= 2 and sys.argv[1] == "reach":
        reach(int(sys.argv[2]) if len(sys.argv) > 2 else 3, sys.argv[3:])
    else:
        sys.exit(__doc__)
