#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# The Windows build under wine: the seam compiles for Windows, the cross-built GoogleTest suites
# pass, the title frame drawn after fixed steps is the Linux build's pixel for pixel, the zip's
# zub.exe in a window under Xvfb shows the title and a key starts level 0, and the level tool gives
# the Linux tool's verdicts and figures on every shipped level.
# Usage: tests/windows_test.sh WINDOWS_BUILD ZIP [LINUX_BUILD, default build]
set -uo pipefail
cd "$(dirname "$0")/.."
win="$1"
zip="$2"
linux="${3:-build}"
run="$PWD/tests/wine_run.sh"
work="$(mktemp -d)"
xvfb=""
wm=""
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2> /dev/null
    [ -n "$wm" ] && kill "$wm" 2> /dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null
    wineserver -k 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
step() { echo "---- $*"; }

for f in "$linux/title_frame" "$linux/zub" "$linux/zub-level"; do
    [ -x "$f" ] || { echo "FAIL: no Linux build in $linux (scripts/test.sh builds it)"; exit 1; }
done

step "seam: every file outside the platform folder compiles for Windows on its own"
tests/seam_check.sh x86_64-w64-mingw32-g++-posix || fail "the seam check"

# The first wine start makes the prefix; later ones reuse it, and one server serves them all.
"$run" cmd /c exit > /dev/null 2>&1
export WINEPREFIX="${ZUB_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/zub/wine}"
wineserver -p

step "the GoogleTest suites under wine"
# SDL's headless drivers, as on Linux; wine itself wants a display for its window station.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do grep -q '^[0-9]' "$work/display" 2> /dev/null && break; sleep 0.1; done
grep -q '^[0-9]' "$work/display" || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
(cd "$win" && ctest -j"$(nproc)" --output-on-failure > "$work/ctest.log" 2>&1)
ctest_status=$?
grep -E "tests passed|tests failed" "$work/ctest.log"
# Each skip is said with its reason.
grep -E "Skipped|SKIPPED" -A0 "$work/ctest.log" | sort -u | head -n 40
if [ $ctest_status -ne 0 ]; then
    grep -B1 -A25 "\*\*\*Failed\|Failed  " "$work/ctest.log" | tail -n 150
    fail "the cross-built tests"
fi

step "the title frame after 150 fixed steps, Linux against Windows"
(cd "$linux" && ./title_frame "$work/title-linux.bmp" 150 > /dev/null 2>&1) || fail "title_frame on Linux"
(cd "$win" && "$run" ./title_frame.exe "$work/title-windows.bmp" 150 > /dev/null 2>&1) || fail "title_frame.exe"
differ=$(/usr/bin/compare -metric AE "$work/title-linux.bmp" "$work/title-windows.bmp" null: 2>&1)
echo "pixels that differ: $differ of 307200"
[ "$differ" = 0 ] || fail "the title frames differ"

step "the zip's zub.exe in a window"
mkdir -p "$work/unzipped" "$work/home"
unzip -q "$zip" -d "$work/unzipped"
exe=$(ls "$work"/unzipped/*/zub.exe)
# A window manager gives focus, as a desktop does.
if command -v openbox > /dev/null; then
    openbox > /dev/null 2>&1 &
    wm=$!
fi
# Started from another folder, as from a desktop: the game finds its data beside itself.
(cd "$work/home" && KIV_RENDERER=software SDL_AUDIODRIVER=dummy exec "$run" "$exe" verbose) > "$work/zub.log" 2>&1 &
pid=$!
wid=""
for _ in $(seq 300); do
    wid=$(xdotool search --name '^KIV Engine - ZUB$' 2> /dev/null | head -n 1) || true
    [ -n "$wid" ] && break
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
done
if [ -z "$wid" ]; then
    cat "$work/zub.log"
    fail "no window captioned 'KIV Engine - ZUB'"
else
    sleep 1.5
    /usr/bin/import -window "$wid" "$work/win-title.png" || fail "no screenshot"
fi
if [ -n "$wid" ]; then
    # The Linux game in the same display, on the same renderer, for the picture to hold it to.
    (cd "$linux" && KIV_RENDERER=software SDL_AUDIODRIVER=dummy HOME="$work/home" exec ./zub) > /dev/null 2>&1 &
    lpid=$!
    lwid=""
    for _ in $(seq 100); do
        lwid=$(xdotool search --pid "$lpid" --name '^KIV Engine - ZUB$' 2> /dev/null | head -n 1) || true
        [ -n "$lwid" ] && break
        sleep 0.1
    done
    if [ -n "$lwid" ]; then
        sleep 1.5
        /usr/bin/import -window "$lwid" "$work/linux-title-1.png"
        sleep 0.7
        /usr/bin/import -window "$lwid" "$work/linux-title-2.png"
    fi
    kill "$lpid" 2> /dev/null
    # The title moves (turrets fire, hands turn): its still pixels are those two moments of the Linux
    # game share; the Windows game must match them but where its own bullets of that moment fly.
    python3 tests/still_match.py "$work/linux-title-1.png" "$work/linux-title-2.png" "$work/win-title.png" \
        || fail "the Windows title differs from the Linux title"

    step "a key sent to the window starts level 0"
    xdotool windowactivate --sync "$wid" > /dev/null 2>&1 || xdotool windowfocus "$wid" > /dev/null 2>&1
    xdotool keydown --window "$wid" Return
    sleep 0.3
    xdotool keyup --window "$wid" Return
    sleep 2.2
    /usr/bin/import -window "$wid" "$work/win-intro.png" || fail "no screenshot"
    level=$(/usr/bin/convert "$work/win-intro.png" -crop 200x40+140+250 -colorspace Gray -format '%[fx:maxima]' info:)
    logo=$(/usr/bin/convert "$work/win-intro.png" -crop 280x100+100+110 -colorspace Gray -format '%[fx:maxima]' info:)
    echo "intro text brightness $level, logo area $logo"
    awk -v a="$level" -v b="$logo" 'BEGIN { exit !(a > 0.8 && b < 0.3) }' || fail "Return did not start level 0"
    grep -q "Data folder: .*unzipped" "$work/zub.log" || { cat "$work/zub.log"; fail "the data folder is not the zip's"; }
    kill "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
    pid=""
fi

step "zub-level.exe against zub-level on every shipped level"
# CPU seconds differ by nature; every other figure must be the same.
strip_seconds() { sed -E 's/"seconds": [0-9.]+, //'; }
"$linux/zub-level" --json Levels/Level0*.txt 2> /dev/null | strip_seconds > "$work/json-linux"
"$run" "$win/zub-level.exe" --json Levels/Level0*.txt 2> /dev/null | tr -d '\r' | strip_seconds > "$work/json-windows"
echo "levels: $(wc -l < "$work/json-linux") on Linux, $(wc -l < "$work/json-windows") under wine"
if [ -s "$work/json-linux" ] && cmp -s "$work/json-linux" "$work/json-windows"; then
    echo "the same verdicts and figures"
else
    diff "$work/json-linux" "$work/json-windows" | head -n 20
    fail "zub-level.exe differs from zub-level"
fi

[ $failed -eq 0 ] && echo "windows check passed"
exit $failed
