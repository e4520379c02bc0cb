#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# A contact sheet of every shipped level's plot (zub-level --plot), seven to a row with the level's
# number under each, so that a reader sees the levels' variety at a glance: docs/levels.png.
# Usage: scripts/levels_sheet.sh [ZUB_LEVEL [OUT]]    (defaults: build/zub-level and docs/levels.png)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tool="$(realpath "${1:-$root/build/zub-level}")"
out="$(realpath -m "${2:-$root/docs/levels.png}")"
command -v montage > /dev/null || { echo "montage is not installed (scripts/install-deps.sh --tests)"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tiles=()
for level in "$root"/Levels/Level[0-9][0-9][0-9].txt; do
    name="$(basename "$level" .txt)"
    # The tool exits 1 for a level it cannot prove; the plot is still drawn, and the sheet shows it.
    "$tool" --quiet --plot "$work/$name.png" "$level" > "$work/$name.log" 2>&1 || [ "$?" -eq 1 ] ||
        { cat "$work/$name.log"; echo "FAIL: $name"; exit 1; }
    tiles+=(-label "${name#Level}" "$work/$name.png")
done
# A third of the size and 64 colours keep the sheet small and readable; no time stamps, so the same
# plots give the same file.
montage "${tiles[@]}" -resize 30% -tile 7x -geometry +4+4 -background '#202020' -fill '#e0e0e0' \
    -pointsize 14 -depth 8 +dither -colors 64 -strip "$out"
echo "wrote $out"
