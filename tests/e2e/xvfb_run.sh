#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Runs a command under a fresh Xvfb on a display it picks itself, for the benchmarks that want a real
# display (the accelerated renderer is then OpenGL on the CPU's rasteriser), e.g.
#   tests/e2e/xvfb_run.sh build/bench_render --accelerated
set -u
if [ $# -eq 0 ]; then
    echo "usage: $0 command [arguments]" >&2
    exit 2
fi
command -v Xvfb > /dev/null || { echo "Xvfb is not installed" >&2; exit 2; }
log=$(mktemp)
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp > "$log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null; wait "$xvfb" 2> /dev/null; rm -f "$log"' EXIT
if ! read -r -t 10 -u "$displayfd" number; then
    echo "Xvfb did not start: $(cat "$log")" >&2
    exit 1
fi
exec {displayfd}<&-
export DISPLAY=":$number"
unset SDL_VIDEODRIVER
"$@"
