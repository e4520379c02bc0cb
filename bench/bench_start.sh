#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Start-up: the time from exec to the first presented frame, the game's (its title screen, sound on
# SDL's dummy driver) against the plainest SDL program (bench/plain_title.cpp) opening the same
# window and presenting one frame: a cleared one, and the title's first picture (the same bitmaps, texts
# and lines, from build/bench_title), under one Xvfb, taking turns. A preloaded shim
# (bench/firstpresent.c) notes the first present in each and ends the process.
#   bench/bench_start.sh [build folder] [rounds]
set -eu
build=$(cd "${1:-build}" && pwd)
rounds=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then
    exec "$here/../tests/e2e/xvfb_run.sh" "$0" "$build" "$rounds"
fi
# shellcheck source=bench/bench_plain.sh
. "$here/bench_plain.sh"
plain_prepare 1

# start COMMAND...: milliseconds from exec to the first present.
start() {
    (cd "$build" && SDL_AUDIODRIVER=dummy LD_PRELOAD="$work/firstpresent.so" KIV_BENCH_T0=$EPOCHREALTIME \
        exec "$@" 2>&1 > /dev/null) | awk '/^first present after/ { print $4 }'
}

# One of each first, unmeasured, so that all find the files they read in the page cache.
start ./zub > /dev/null
start "$work/plain_title" > /dev/null
start "$work/plain_title" "$work/title.txt" "$font" 1000 > /dev/null
for ((round = 1; round <= rounds; ++round)); do
    echo "game $(start ./zub)"
    echo "plain $(start "$work/plain_title")"
    echo "picture $(start "$work/plain_title" "$work/title.txt" "$font" 1000)"
done > "$work/times"
median() { grep "^$1 " "$work/times" | awk '{ print $2 }' | sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
range() { grep "^$1 " "$work/times" | awk '{ print $2 }' | sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo " to " hi }'; }
game=$(median game)
plain=$(median plain)
picture=$(median picture)
echo "exec to first presented frame under Xvfb, median of $rounds runs each, taking turns:"
echo "game, its title:               $game ms (range $(range game) ms)"
echo "plain SDL, the title's picture: $picture ms (range $(range picture) ms)"
echo "plain SDL, a cleared frame:     $plain ms (range $(range plain) ms)"
awk -v g="$game" -v p="$picture" -v c="$plain" \
    'BEGIN { printf "ratio to the same picture: %.2f; to a cleared frame: %.2f\n", g / p, g / c }'
