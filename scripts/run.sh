#!/usr/bin/env bash
# Builds ZUB (installing what the build needs) and starts it. Extra words go to the game (e.g. verbose).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DKIV_BUILD_TESTS=OFF > /dev/null
cmake --build build-release -j"$(nproc)" --target zub
exec build-release/zub "$@"
