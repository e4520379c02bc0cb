#!/usr/bin/env bash
# The game in a real window under Xvfb: caption, client size and window class, Return reaching the
# game (a screenshot shows the level intro), and the close box ending the run with exit code 0; then a
# scale larger than the desktop, brought down to the largest that fits, with a minimum size.
set -u
zub="$1"
xclose="$2"
out="${3:-$(mktemp -d)}"
mkdir -p "$out"

fail() { echo "FAIL: $*"; [ -f "$out/zub.log" ] && cat "$out/zub.log"; exit 1; }

for tool in Xvfb xdotool xwininfo xprop /usr/bin/import /usr/bin/convert; do
    command -v "$tool" > /dev/null || fail "$tool is not installed (scripts/install-deps.sh --tests)"
done

# Xvfb picks a free display itself and writes its number once it is ready for clients.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 2048x1536x24 -nolisten tcp > "$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null; [ -n "${pid:-}" ] && kill "$pid" 2> /dev/null' EXIT
read -r -t 10 -u "$displayfd" number || fail "Xvfb did not start: $(cat "$out/xvfb.log")"
exec {displayfd}<&-
export DISPLAY=":$number"

unset SDL_VIDEODRIVER
# The player's settings and progress go to a folder of the test's own.
export XDG_DATA_HOME="$out/userdata"
rm -rf "$XDG_DATA_HOME"
export SDL_AUDIODRIVER=dummy
# The game's window, once it shows (empty after thirty seconds: a cold start on a busy machine, with
# the cross builds' libraries being made beside the tests, has taken over ten).
find_window() {
    local w=""
    for _ in $(seq 300); do
        w=$(xdotool search --name '^KIV Engine - ZUB$' 2> /dev/null | head -n 1)
        [ -n "$w" ] && break
        sleep 0.1
    done
    echo "$w"
}

start=$(date +%s%N)
(cd "$(dirname "$zub")" && exec "$zub" verbose) 2> "$out/zub.log" &
pid=$!

wid=$(find_window)
[ -n "$wid" ] || fail "no window captioned 'KIV Engine - ZUB'"
echo "window after $(( ($(date +%s%N) - start) / 1000000 )) ms"

info=$(xwininfo -id "$wid")
echo "$info" | grep -q "Width: 480" || fail "client width is not 480: $info"
echo "$info" | grep -q "Height: 640" || fail "client height is not 640: $info"
# It can be resized and maximised: no maximum size holds it to the field's.
xprop -id "$wid" WM_NORMAL_HINTS | grep -q "maximum size" \
    && fail "a maximum size is set: $(xprop -id "$wid" WM_NORMAL_HINTS)"

# The desktop entry names the window's class.
desktop="$(dirname "$0")/../../packaging/org.zubgame.zub.desktop"
class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
xprop -id "$wid" WM_CLASS | grep -q "\"$class\"" || fail "WM_CLASS is not '$class': $(xprop -id "$wid" WM_CLASS)"

# The title screen runs; Return starts level 0.
sleep 1
"$(dirname "$0")/return_starts_level.sh" "$wid" "$out/intro.png" || fail "Return did not start level 0"

"$xclose" "$wid" || fail "could not send the close request"
for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
kill -0 "$pid" 2> /dev/null && fail "the game did not end after the close request"
wait "$pid"
code=$?
pid=""
[ "$code" -eq 0 ] || fail "exit code $code"
grep -qx "\[System\] Kiv engine initialised successfully" "$out/zub.log" || fail "no start line"
grep -qx "\[System\] Kiv engine freed successfully" "$out/zub.log" || fail "no end line"

# 2048 by 1536 holds the field twice over (with room for a frame), not sixteen times.
(cd "$(dirname "$zub")" && exec "$zub" scale=16) 2> "$out/zub16.log" &
pid=$!
wid=$(find_window)
[ -n "$wid" ] || fail "scale=16: no window: $(cat "$out/zub16.log")"
sleep 0.5
info=$(xwininfo -id "$wid")
echo "$info" | grep -q "Width: 960" || fail "scale=16: client width is not 960: $info"
echo "$info" | grep -q "Height: 1280" || fail "scale=16: client height is not 1280: $info"
xprop -id "$wid" WM_NORMAL_HINTS | grep -q "minimum size: 480 by 640" \
    || fail "scale=16: no minimum size: $(xprop -id "$wid" WM_NORMAL_HINTS)"
"$xclose" "$wid"
wait "$pid"
pid=""
grep -qx "\[System\] Scale 16 does not fit the desktop: 2 is used" "$out/zub16.log" || fail "scale=16 not said"
grep -qx "scale = 2" "$XDG_DATA_HOME/zub/settings.txt" || fail "scale=16 kept as: $(cat "$XDG_DATA_HOME/zub/settings.txt")"
echo "2 passed, 0 failed"
