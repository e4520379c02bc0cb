#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Screenshots of the real game in a window under Xvfb: the title screen (title.png) and a moment of
# level 0 (play.png). The game starts in an empty folder with that folder as HOME, as a desktop menu
# starts it, so it has to find its data on its own. Fails when the title screen does not show.
# Usage: scripts/screenshots.sh [ZUB [OUTDIR]]    (defaults: build/zub and docs/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
zub="$(realpath "${1:-$root/build/zub}")"
out="${2:-$root/docs}"
mkdir -p "$out"
out="$(realpath "$out")"

for tool in Xvfb xdotool convert import; do
    command -v "$tool" > /dev/null || { echo "$tool is not installed (scripts/install-deps.sh --tests)"; exit 1; }
done

work="$(mktemp -d)"
xvfb=""
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2> /dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/zub.log" ] && cat "$work/zub.log"; exit 1; }

# Xvfb picks a free display and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do grep -q '^[0-9]' "$work/display" 2> /dev/null && break; sleep 0.1; done
grep -q '^[0-9]' "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"

mkdir "$work/home"
(cd "$work/home" && HOME="$work/home" SDL_AUDIODRIVER=dummy exec "$zub" verbose) 2> "$work/zub.log" &
pid=$!

wid=""
for _ in $(seq 100); do
    wid=$(xdotool search --name '^KIV Engine - ZUB$' 2> /dev/null | head -n 1) || true
    [ -n "$wid" ] && break
    kill -0 "$pid" 2> /dev/null || fail "the game ended before its window showed"
    sleep 0.1
done
[ -n "$wid" ] || fail "no window captioned 'KIV Engine - ZUB'"

# Keys are held for a while, as a finger would: the game reads whether keys are down at each step.
press() {
    xdotool keydown --window "$wid" "$1"
    sleep "$2"
    xdotool keyup --window "$wid" "$1"
}
shot() {
    import -window "$wid" "$work/shot.png" || fail "no screenshot"
    # No time stamps or other chunks: the same picture gives the same file.
    convert "$work/shot.png" -strip "$out/$1"
}

sleep 2
shot title.png
# The logo stands around y = 160 on the title screen.
logo=$(convert "$out/title.png" -crop 280x100+100+110 -colorspace Gray -format '%[fx:maxima]' info:)
awk -v a="$logo" 'BEGIN { exit !(a > 0.8) }' || fail "no title logo in the screenshot (brightness $logo)"

# Level 0: Return on the title, Return once the intro's prompt shows, then step aside to the left
# during "GET READY" and watch the turret fire.
press Return 0.3
sleep 2.7
press Return 0.3
sleep 1
press Left 1.2
sleep 13
shot play.png

kill -TERM "$pid"
wait "$pid" || fail "exit code $? after the terminate signal"
pid=""
grep '^\[System\] Data folder' "$work/zub.log" || fail "no data folder line"
echo "wrote $out/title.png and $out/play.png"
