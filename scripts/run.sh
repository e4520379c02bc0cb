#!/usr/bin/env bash
# Builds ZUB (installing what the build needs) and starts it. Extra words go to the game (e.g. verbose).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKIV_BUILD_TESTS=OFF > /dev/null
cmake --build build -j"$(nproc)" --target zub
exec build/zub "$@"
