#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Presses Return in the game's window on its title screen and tells from a screenshot whether level 0's
# intro shows: "LEVEL" bright around y = 270, the title's logo (y = 160) gone. Prints the brightness
# of both; exits non-zero when the intro does not show.
# Usage: tests/e2e/return_starts_level.sh WINDOW_ID SCREENSHOT.png
set -u
wid="$1"
shot="$2"
# Held for a while as a finger would: the game reads whether keys are down at each step.
xdotool keydown --window "$wid" Return
sleep 0.3
xdotool keyup --window "$wid" Return
# The intro shows its number one second in.
sleep 2.2
/usr/bin/import -window "$wid" "$shot" || { echo "no screenshot"; exit 1; }
level=$(/usr/bin/convert "$shot" -crop 200x40+140+250 -colorspace Gray -format '%[fx:maxima]' info:)
logo=$(/usr/bin/convert "$shot" -crop 280x100+100+110 -colorspace Gray -format '%[fx:maxima]' info:)
echo "intro text brightness $level, logo area $logo"
awk -v a="$level" 'BEGIN { exit !(a > 0.8) }' || { echo "no level intro text in the screenshot"; exit 1; }
awk -v a="$logo" 'BEGIN { exit !(a < 0.3) }' || { echo "the title screen is still showing"; exit 1; }
