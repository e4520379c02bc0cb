#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Runs a Windows program under wine, in a wine prefix of the project's own outside the clone, with
# wine's own chatter off: the cross build's test runner (CMAKE_CROSSCOMPILING_EMULATOR).
# Usage: tests/e2e/wine_run.sh PROGRAM.exe [ARGUMENTS...]
set -uo pipefail
export WINEPREFIX="${ZUB_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/zub/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No prompts to install wine's .NET or browser engine.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEARCH=win64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init > /dev/null 2>&1
    wineserver --wait
fi
# A wine server that stays up between runs (windows_test.sh starts one) spares each run its start.
exec wine "$@"
