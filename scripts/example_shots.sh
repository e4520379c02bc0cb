#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Pictures of the engine's three examples for docs/engine.md, each the last frame the real program drew
# (its shot= word) without a screen: docs/example-steer.png, docs/example-tree.png and
# docs/example-sound.png.
# Usage: scripts/example_shots.sh [EXAMPLES_FOLDER [OUTDIR]]    (defaults: build/examples and docs/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="$(realpath "${1:-$root/build/examples}")"
out="$(realpath "${2:-$root/docs}")"
command -v convert > /dev/null || { echo "convert is not installed (scripts/install-deps.sh --tests)"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KIV_RENDERER=software
shoot() {
    local name="$1"
    shift
    (cd "$folder" && "./kiv-$name" "shot=$work/$name.bmp" "$@") > "$work/$name.log" 2>&1 ||
        { cat "$work/$name.log"; echo "FAIL: kiv-$name"; exit 1; }
    # No time stamps or other chunks: the same picture gives the same file.
    convert "$work/$name.bmp" -strip "$out/example-$name.png"
}
shoot steer frames=40 hold=right
shoot tree frames=480
shoot sound frames=5 click=210,90
echo "wrote $out/example-steer.png, $out/example-tree.png and $out/example-sound.png"
