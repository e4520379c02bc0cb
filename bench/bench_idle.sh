#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# The game's idle cost on its title screen against the plainest SDL program drawing the same title
# pictures at the same rate (bench/plain_title.cpp, fed the pictures that build/bench_title
# lists), under one Xvfb, each in turn: the share of a core each process used over the seconds
# measured (after two to settle), its frames per second and its resident memory at the end. The game
# runs without sound, as the plain program does; one more run with SDL's dummy sound driver shows what
# mixing adds.
#   bench/bench_idle.sh [build folder] [seconds] [rounds]
set -eu
build=$(cd "${1:-build}" && pwd)
seconds=${2:-10}
rounds=${3:-2}
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then
    exec "$here/../tests/e2e/xvfb_run.sh" "$0" "$build" "$seconds" "$rounds"
fi
# shellcheck source=bench/bench_plain.sh
. "$here/bench_plain.sh"
plain_prepare 60
ticks=$(getconf CLK_TCK)

# CPU ticks (user and system, all threads) of a process.
cpu() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

# measure NAME AUDIODRIVER COMMAND...: prints "NAME cpu% fps rss-MiB".
measure() {
    local name=$1 audio=$2
    shift 2
    rm -f "$work/presents"
    (cd "$build" && SDL_AUDIODRIVER=$audio KIV_BENCH_PRESENTS="$work/presents" \
        LD_PRELOAD="$work/firstpresent.so" exec "$@" > /dev/null 2>&1) &
    local pid=$!
    sleep 2
    local c0 p0 c1 p1 rss
    c0=$(cpu $pid)
    p0=$(cat "$work/presents" 2> /dev/null || echo 0)
    sleep "$seconds"
    c1=$(cpu $pid)
    p1=$(cat "$work/presents" 2> /dev/null || echo 0)
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
    kill $pid 2> /dev/null || true
    wait $pid 2> /dev/null || true
    awk -v n="$name" -v c=$((c1 - c0)) -v t="$ticks" -v s="$seconds" -v p=$((p1 - p0)) -v r="$rss" \
        'BEGIN { printf "%-18s %6.1f%% of a core  %5.1f frames/s  %6.1f MiB resident\n", n, 100 * c / t / s, p / s, r / 1024 }'
}

echo "title screen under Xvfb, ${seconds} s measured per run, ${rounds} rounds"
results=$work/results
game() { measure "game" none ./zub; }
plain() { measure "plain SDL" none "$work/plain_title" "$work/title.txt" "$font" 1000; }
sound() { measure "game, with sound" dummy ./zub; }
# The order turns round every round, so that none always follows the same one.
for ((round = 1; round <= rounds; ++round)); do
    if ((round % 2)); then
        game
        plain
        sound
    else
        sound
        plain
        game
    fi
done | tee "$results"
# Each round's ratio sets the game against the plain program of the same round.
awk '
    /^game  / { g[++ng] = $2 + 0 }
    /^plain SDL/ { p[++np] = $3 + 0 }
    /^game, with sound/ { s[++ns] = $4 + 0 }
    END {
        for (i = 1; i <= np; ++i) {
            r[i] = g[i] / p[i]
            gs += g[i]; ps += p[i]; ss += s[i]
        }
        for (i = 2; i <= np; ++i)
            for (j = i; j > 1 && r[j - 1] > r[j]; --j) {
                t = r[j]; r[j] = r[j - 1]; r[j - 1] = t
            }
        median = (np % 2) ? r[(np + 1) / 2] : (r[np / 2] + r[np / 2 + 1]) / 2
        printf "CPU, mean of rounds: game %.1f%%, plain SDL %.1f%%, game with sound %.1f%%\n", gs / np, ps / np, ss / np
        printf "ratio game / plain SDL: %.2f median of rounds, range %.2f to %.2f\n", median, r[1], r[np]
    }' "$results"
