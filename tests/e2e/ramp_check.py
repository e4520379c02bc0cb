#!/usr/bin/env python3
# SPDX-License-Identifier: Zlib
"""The shipped levels as a ramp: every level sound, none a near-copy of another, and the order rising
on the proof's difficulty and on what the reacting player fails.

usage: ramp_check.py [--panel] ZUB_LEVEL LEVELS_DIR [JSON_FILE]

With JSON_FILE the tool's output is read from it instead of running the tool (about a minute). With
--panel the ramp is also held by the whole panel of reacting players: no player falls too far from one
level to the next, the panel's mean falls gently and stays down, no level has a trap, and the late
levels differ in their skeletons.
"""
import glob
import json
import os
import subprocess
import sys

MIN_LEVELS = 30
# Above these two levels are twins: alike in where and when bullets fly, or alike in script but for
# where the guns stand.
MAX_SIMILARITY = 0.9
MAX_SCRIPT_SIMILARITY = 0.9
# The reacting player's pass rate from one level to the next (20 runs, so steps of 0.05).
MAX_RISE = 0.15
MAX_FALL = 0.25
MIN_LAST = 0.05
SLACK = 1e-9
# The panel's ramp: each player's pass rate, and the panel's mean, from one level to the next.
PANEL_MAX_FALL = 0.3
MEAN_MAX_FALL = 0.2
MEAN_MAX_RISE_LOW = 0.1  # once the mean is below MEAN_LOW
MEAN_LOW = 0.9
# From this level on no two levels share a skeleton more alike than this: new ideas, not new numbers.
LATE_FROM = 20
MAX_LATE_SKELETON = 0.8


def skeleton_similarity(a, b):
    """As the tool works it out: shared words (each as often as both have it) over all words."""
    shared = sum(min(a.count(w), b.count(w)) for w in set(a))
    every = len(a) + len(b) - shared
    return shared / every if every else 1.0


def panel_faults(levels):
    """The ways the levels fail the panel's ramp."""
    faults = []
    for level in levels:
        for trap in level.get("traps") or []:
            faults.append("%s: a trap for %s in %s (%d of %d hits)" %
                          (os.path.basename(level["file"]), trap["player"], trap["place"], trap["hits"], trap["of"]))
    if any(level.get("panel") is None for level in levels):
        return faults
    if levels and max(levels[-1]["panel"].values()) <= 0.0:
        faults.append("%s: the last level is passed by no player" % os.path.basename(levels[-1]["file"]))
    for before, after in zip(levels, levels[1:]):
        name = os.path.basename(after["file"])
        for player, rate in after["panel"].items():
            if before["panel"][player] - rate > PANEL_MAX_FALL + SLACK:
                faults.append("%s: %s's pass rate falls from %.2f to %.2f" %
                              (name, player, before["panel"][player], rate))
        change = after["panel_mean"] - before["panel_mean"]
        if -change > MEAN_MAX_FALL + SLACK:
            faults.append("%s: the panel's mean falls from %.3f to %.3f" % (name, before["panel_mean"],
                                                                          after["panel_mean"]))
        if before["panel_mean"] < MEAN_LOW - SLACK and change > MEAN_MAX_RISE_LOW + SLACK:
            faults.append("%s: the panel's mean rises from %.3f to %.3f" % (name, before["panel_mean"],
                                                                          after["panel_mean"]))
    late = levels[LATE_FROM:]
    for i, a in enumerate(late):
        for b in late[i + 1:]:
            similarity = skeleton_similarity(a["skeleton"], b["skeleton"])
            if similarity > MAX_LATE_SKELETON + SLACK:
                faults.append("%s: skeleton like %s's (%.3f)" % (os.path.basename(b["file"]),
                                                                 os.path.basename(a["file"]), similarity))
    return faults


def ramp_faults(levels):
    """Every way the levels, in playing order, fail the ramp; empty when they pass."""
    faults = []
    if len(levels) < MIN_LEVELS:
        faults.append("%d levels, fewer than %d" % (len(levels), MIN_LEVELS))
    for i, level in enumerate(levels):
        name = os.path.basename(level["file"])
        if level["problems"]:
            faults.append("%s: %d problems" % (name, level["problems"]))
        if level["verdict"] != "survivable" or not level["human"]:
            faults.append("%s: %s, human %s" % (name, level["verdict"], level["human"]))
        if level["parkable"] and i > 0:
            faults.append("%s: parkable" % name)
        if level["reaction"] is None:
            faults.append("%s: not played to its end" % name)
        if level["similarity"] > MAX_SIMILARITY + SLACK:
            faults.append("%s: bullets like %s's (%.3f)" % (name, level["nearest"], level["similarity"]))
        if level["script_similarity"] > MAX_SCRIPT_SIMILARITY + SLACK:
            faults.append("%s: script like %s's (%.3f)" % (name, level["script_nearest"],
                                                           level["script_similarity"]))
    if not levels or any(level["reaction"] is None for level in levels):
        return faults
    if levels[0]["reaction"] < 1.0:
        faults.append("%s: the first level is not passed every time (%.2f)" %
                      (os.path.basename(levels[0]["file"]), levels[0]["reaction"]))
    if levels[-1]["reaction"] < MIN_LAST - SLACK:
        faults.append("%s: the last level is never passed (%.2f)" %
                      (os.path.basename(levels[-1]["file"]), levels[-1]["reaction"]))
    for before, after in zip(levels, levels[1:]):
        name = os.path.basename(after["file"])
        if after["difficulty"] < before["difficulty"]:
            faults.append("%s: difficulty falls from %.2f to %.2f" % (name, before["difficulty"],
                                                                     after["difficulty"]))
        change = after["reaction"] - before["reaction"]
        if change > MAX_RISE + SLACK:
            faults.append("%s: pass rate rises from %.2f to %.2f" % (name, before["reaction"], after["reaction"]))
        if -change > MAX_FALL + SLACK:
            faults.append("%s: pass rate falls from %.2f to %.2f" % (name, before["reaction"], after["reaction"]))
    return faults


def self_test():
    """The rules on small made-up ramps, so that a check that passes everything shows."""

    def level(i, difficulty, reaction, **more):
        l = {"file": "Level%03d.txt" % i, "problems": 0, "verdict": "survivable", "human": True,
             "parkable": i == 0, "difficulty": difficulty, "reaction": reaction, "nearest": "x",
             "similarity": 0.5, "script_nearest": "x", "script_similarity": 0.5}
        l.update(more)
        return l

    def ramp(reactions, **changed):
        levels = [level(i, 1.0 + i, r) for i, r in enumerate(reactions)]
        for key, value in changed.items():
            index, field = key.split("_", 1)
            levels[int(index[1:])][field] = value
        return levels

    good = [1.0] * 10 + [0.95, 0.9, 0.8, 0.7, 0.75, 0.6, 0.5, 0.45, 0.4, 0.35] + [0.3] * 9 + [0.1]
    cases = [
        (good, {}, None),
        (good[:29], {}, "fewer than 30"),
        ([0.95] + good[1:], {}, "first level"),
        (good[:29] + [0.0], {}, "never passed"),
        (good[:12] + [0.5] + good[13:], {}, "falls from 0.90 to 0.50"),
        (good[:14] + [0.9] + good[15:], {}, "rises from 0.70 to 0.90"),
        (good, {"L5_difficulty": 0.5}, "difficulty falls"),
        (good, {"L7_parkable": True}, "parkable"),
        (good, {"L3_human": False}, "human False"),
        (good, {"L3_problems": 1}, "1 problems"),
        (good, {"L9_similarity": 0.93}, "bullets like"),
        (good, {"L9_script_similarity": 1.0}, "script like"),
    ]
    failed = 0

    def panel_ramp(means, **changed):
        """Five players with the same rate, or as changed ("L3_quick": 0.2); skeletons all their own."""
        levels = []
        for i, mean in enumerate(means):
            panel = {p: mean for p in ("steady", "quick", "slow", "drifter", "nearest")}
            levels.append({"file": "Level%03d.txt" % i, "panel": panel, "panel_mean": mean, "traps": [],
                           "skeleton": ["turret/%d" % i, "timer/10"]})
        for key, value in changed.items():
            index, field = key.split("_", 1)
            level = levels[int(index[1:])]
            if field in level["panel"]:
                level["panel"][field] = value
            else:
                level[field] = value
        return levels

    smooth = [1.0] * 12 + [0.9, 0.8, 0.7, 0.6, 0.5, 0.45, 0.4, 0.35, 0.3, 0.25, 0.2, 0.15, 0.1]
    trap = {"player": "quick", "place": "the bottom-left corner", "hits": 9, "of": 12}
    panel_cases = [
        (smooth, {}, None),
        (smooth, {"L14_quick": 0.35}, "quick's pass rate falls from 0.80 to 0.35"),
        (smooth, {"L14_quick": 0.5}, None),  # a fall of 0.3 is allowed
        (smooth[:15] + [0.45] + smooth[16:], {}, "mean falls from 0.700 to 0.450"),
        (smooth[:18] + [0.6] + smooth[19:], {}, "mean rises from 0.450 to 0.600"),
        ([1.0, 0.95, 1.0, 0.92, 1.0], {}, None),  # above 0.9 the mean may come back
        (smooth[:-1] + [0.0], {"L24_panel_mean": 0.0}, "passed by no player"),
        (smooth[:-1] + [0.0], {"L24_drifter": 0.05}, None),
        (smooth, {"L5_traps": [trap]}, "a trap for quick"),
        (smooth, {"L21_skeleton": ["turret/99", "timer/10"]}, None),
        (smooth, {"L21_skeleton": ["turret/24", "timer/10", "fan"], "L24_skeleton": ["turret/24", "timer/10",
                                                                                 "fan"]}, "skeleton like"),
        (smooth, {"L5_skeleton": ["turret/24", "timer/10"]}, None),  # early levels may share one
    ]
    runs = [(panel_faults(panel_ramp(m, **c)), e) for m, c, e in panel_cases]
    runs += [(ramp_faults(ramp(r, **c)), e) for r, c, e in cases]
    for faults, expected in runs:
        ok = not faults if expected is None else any(expected in f for f in faults)
        if not ok:
            failed += 1
            print("self test: expected %s, got %s" % (expected or "no fault", faults))
    return failed == 0


def main():
    args = sys.argv[1:]
    panel = args[:1] == ["--panel"]
    if panel:
        args = args[1:]
    if len(args) not in (2, 3):
        print("usage: ramp_check.py [--panel] ZUB_LEVEL LEVELS_DIR [JSON_FILE]", file=sys.stderr)
        return 2
    if not self_test():
        return 1
    files = sorted(glob.glob(os.path.join(args[1], "Level[0-9][0-9][0-9].txt")))
    if len(args) == 3:
        with open(args[2]) as f:
            text = f.read()
    else:
        run = subprocess.run([args[0], "--json"] + files, stdout=subprocess.PIPE, universal_newlines=True)
        if run.returncode not in (0, 1):
            print("zub-level failed with status %d" % run.returncode, file=sys.stderr)
            return 1
        text = run.stdout
    levels = [json.loads(line) for line in text.splitlines() if line.strip()]
    if len(levels) != len(files):
        print("%d levels, %d results" % (len(files), len(levels)), file=sys.stderr)
        return 1
    for level in levels:
        print("%s  difficulty %5.2f  reaction %.2f  closest %5.1f  script %-13s %.3f  bullets %-13s %.3f" %
              (os.path.basename(level["file"]), level["difficulty"], level["reaction"] or 0.0,
               level["closest"] or 0.0, os.path.basename(level["script_nearest"]), level["script_similarity"],
               os.path.basename(level["nearest"]), level["similarity"]))
    faults = ramp_faults(levels)
    if panel:
        for level in levels:
            print("%s  panel %s  mean %.3f  skeleton %-13s %.3f" %
                  (os.path.basename(level["file"]), " ".join("%s %.2f" % kv for kv in level["panel"].items()),
                   level["panel_mean"], os.path.basename(level["skeleton_nearest"]), level["skeleton_similarity"]))
        faults += panel_faults(levels)
    for fault in faults:
        print("ramp: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
