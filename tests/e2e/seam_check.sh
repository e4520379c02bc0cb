#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# The platform seam holds: outside the engine's platform and backend folders, the engine, the game and
# the level tool include nothing beyond the C++ standard library (and the sanitizers' interfaces, when built with them).
# With a mingw-w64 compiler given, each of those files also compiles for Windows with no include
# path but our own: nothing reaches SDL or the system around the seam.
# Usage: tests/e2e/seam_check.sh [MINGW_CXX]
set -uo pipefail
cd "$(dirname "$0")/../.."
std='algorithm|array|atomic|bitset|cassert|cctype|cerrno|cfloat|chrono|cinttypes|climits|cmath|condition_variable'
std+='|cstdarg|cstddef|cstdint|cstdio|cstdlib|cstring|ctime|deque|filesystem|functional|future|initializer_list'
std+='|iomanip|iostream|iterator|limits|list|map|memory|mutex|new|numeric|optional|queue|random|set|sstream'
std+='|stack|string|string_view|system_error|thread|tuple|type_traits|unordered_map|unordered_set|utility|vector'
files=$(find engine game leveltool \( -path engine/sdl -o -path engine/posix -o -path engine/windows \
    -o -path engine/web -o -path engine/null -o -path engine/platform \) -prune -o \
    \( -name '*.cpp' -o -name '*.h' \) -print | sort)
bad=$(grep -nE '^\s*#\s*include\s*<' $files | grep -vE "<($std)>" | grep -vE '<kiv/[a-z0-9]+\.h>' | grep -vE '<sanitizer/(asan|lsan)_interface\.h>')
status=0
if [ -n "$bad" ]; then
    echo "System headers outside the platform folders:"
    echo "$bad"
    status=1
fi
if [ -n "${1:-}" ]; then
    for f in $(echo "$files" | grep '\.cpp$'); do
        "$1" -std=c++17 -fsyntax-only -Wall -Wextra -Iengine/include -Iengine/include/kiv -Iengine -Iengine/core -Iengine/platform -Igame/states -Igame/field -Igame/files -Igame/endless -Igame/headless -Ileveltool "$f" || { echo "FAIL: $f"; status=1; }
    done
fi
[ $status -eq 0 ] && echo "seam check passed: $(echo "$files" | wc -l) files${1:+, each compiled for Windows}"
exit $status
