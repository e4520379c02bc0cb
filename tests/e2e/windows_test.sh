#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# The Windows build under wine: the seam compiles for Windows, the cross-built GoogleTest suites
# pass, the title frame drawn after fixed steps is the Linux build's pixel for pixel, the zip's
# zub.exe in a window under Xvfb shows the title and a key starts level 0, and the level tool gives
# the Linux tool's verdicts and figures on every shipped level.
# Usage: tests/e2e/windows_test.sh WINDOWS_BUILD ZIP [LINUX_BUILD, default build]
set -uo pipefail
cd "$(dirname "$0")/../.."
win="$1"
zip="$2"
linux="${3:-build}"
run="$PWD/tests/e2e/wine_run.sh"
work="$(mktemp -d)"
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2> /dev/null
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
tests/e2e/seam_check.sh x86_64-w64-mingw32-g++-posix || fail "the seam check"

step "the executables: a window program with icon and version, a console tool"
objdump=x86_64-w64-mingw32-objdump
# Whole outputs first: grep -q ending a pipe early would fail it under pipefail.
game_pe=$("$objdump" -p "$win/zub.exe")
tool_pe=$("$objdump" -p "$win/zub-level.exe")
grep -q "^Subsystem.*(Windows GUI)" <<< "$game_pe" || fail "zub.exe is not a window program"
grep -q "^Subsystem.*(Windows CUI)" <<< "$tool_pe" || fail "zub-level.exe is not a console program"
sections=$("$objdump" -h "$win/zub.exe")
grep -q '\.rsrc' <<< "$sections" || fail "zub.exe has no resources"
texts=$(strings -el "$win/zub.exe")
grep -qx "ZUB, a small 2D arcade game of dodging" <<< "$texts" || fail "zub.exe has no version text"
echo "zub.exe: a window program with its icon and version; zub-level.exe: a console program"

step "the GoogleTest suites under wine"
# SDL's headless drivers, as on Linux. Wine's desktop is made with the first program and keeps the
# display it found then: the display comes first (tests/e2e/xvfb_run.sh runs this script in one).
[ -n "${DISPLAY:-}" ] || { echo "FAIL: no display: run this under tests/e2e/xvfb_run.sh"; exit 1; }
# The first wine start makes the prefix; later ones reuse it, and one server serves them all. A
# server left from an earlier run without this display goes first.
export WINEPREFIX="${ZUB_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/zub/wine}"
wineserver -k 2> /dev/null
"$run" cmd /c exit > /dev/null 2>&1 < /dev/null
wineserver -p
(cd "$win" && ctest -j"$(nproc)" --output-on-failure > "$work/ctest.log" 2>&1)
ctest_status=$?
grep -E "tests passed|tests failed" "$work/ctest.log"
echo "shipped levels whose witness replayed to WIN under wine: $(grep -c 'WitnessPlaysFromTheIntroToWin.*Passed' "$work/ctest.log")"
# Each skip is said with its reason, which the test gave.
skipped=$(sed -n 's/^.* - \(.*\) (Skipped)$/\1/p' "$work/ctest.log" | paste -sd '|')
if [ -n "$skipped" ]; then
    echo "skipped on Windows:"
    (cd "$win" && ctest -V -R "^($skipped)\$" 2>&1) | grep -A1 ': Skipped$' | grep -vE ': Skipped$|^--$' \
        | sed -E 's/^[0-9]+: /    /' | sort | uniq
fi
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
# The Linux game first, alone in the same display, on the same renderer: the picture to hold the
# Windows game's to. (A screenshot takes what the screen shows, so the two never overlap.)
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
else
    fail "the Linux game showed no window"
fi
kill "$lpid" 2> /dev/null
wait "$lpid" 2> /dev/null

# A player's first start: no settings or progress in %APPDATA%\zub (the wine prefix's; wine sets
# APPDATA itself, whatever the environment says).
appdata="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/zub"
rm -rf "$appdata"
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
    # The title moves (turrets fire, hands turn): its still pixels are those two moments of the Linux
    # game share; the Windows game must match them but where its own bullets of that moment fly.
    python3 tests/e2e/still_match.py "$work/linux-title-1.png" "$work/linux-title-2.png" "$work/win-title.png" \
        || fail "the Windows title differs from the Linux title"

    step "a key sent to the window starts level 0"
    xdotool windowactivate --sync "$wid" > /dev/null 2>&1 || xdotool windowfocus "$wid" > /dev/null 2>&1
    tests/e2e/return_starts_level.sh "$wid" "$work/win-intro.png" || fail "Return did not start level 0"
    grep -q "Data folder: .*unzipped" "$work/zub.log" || { cat "$work/zub.log"; fail "the data folder is not the zip's"; }

    step "settings are saved in %APPDATA%\\zub"
    # M mutes, and the game remembers it.
    xdotool key --window "$wid" m
    sleep 1
    grep -qx "mute = 1" "$appdata/settings.txt" 2> /dev/null && echo "settings.txt: $(grep -c = "$appdata/settings.txt") settings, mute = 1" \
        || fail "no settings.txt with mute = 1 in $appdata"
    kill "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
    pid=""
fi

step "log lines reach the debugger's output"
debugstr=$(cd "$win" && WINEDEBUG=+debugstr "$run" ./title_frame.exe "$work/t.bmp" 1 2>&1)
if grep -q 'OutputDebugStringA "\[System\] Kiv engine initialised successfully\\n"' <<< "$debugstr"; then
    echo "each log line reaches OutputDebugStringA whole"
else
    fail "no log line in the debugger's output"
fi

step "an assertion report is a message box"
# The game's data but for the title's level, which the game reports missing.
mkdir -p "$work/broken/Levels"
cp -r "$work"/unzipped/*/Gfx "$work"/unzipped/*/Audio "$work"/unzipped/*/Fonts "$work/broken/"
cp Levels/Level000.txt "$work/broken/Levels/"
(cd "$work/broken" && SDL_AUDIODRIVER=dummy exec "$run" "$exe") > "$work/broken.log" 2>&1 &
pid=$!
box=""
for _ in $(seq 150); do
    box=$(xdotool search --name '^Kiv Engine Assert$' 2> /dev/null | head -n 1) || true
    [ -n "$box" ] && break
    sleep 0.1
done
if [ -n "$box" ]; then
    /usr/bin/import -window "$box" "$work/assert-box.png"
    echo "a box captioned 'Kiv Engine Assert' showed ($(xwininfo -id "$box" | sed -n 's/.*Width: //p')x$(xwininfo -id "$box" | sed -n 's/.*Height: //p'))"
else
    cat "$work/broken.log"
    fail "no assertion box"
fi
kill "$pid" 2> /dev/null
wait "$pid" 2> /dev/null
pid=""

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

step "a level given by a Windows path: drive letter, backslashes, a name outside ASCII"
mkdir -p "$work/Niveaux été"
cp Levels/Level003.txt "$work/Niveaux été/"
wpath="$(winepath -w "$work/Niveaux été/Level003.txt" 2> /dev/null)"
verdict=$("$run" "$win/zub-level.exe" --json "$wpath" 2> /dev/null | tr -d '\r')
echo "$wpath: $(echo "$verdict" | grep -o '"verdict": "[a-z ]*"')"
echo "$verdict" | grep -q '"verdict": "survivable"' || fail "zub-level.exe could not take $wpath"

# The pictures stay for whoever looks into a failure.
mkdir -p "$win/windows_test"
cp "$work"/*.png "$work"/*.bmp "$win/windows_test/" 2> /dev/null
[ $failed -eq 0 ] && echo "windows check passed"
exit $failed
