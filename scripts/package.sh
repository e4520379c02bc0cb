#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Builds the Debian packages (zub, and the engine's libkiv1 and libkiv-dev) as a Debian packager would: Debian's compiler flags, installed under
# /usr with the executables in /usr/games, through CPack. Prints the packages' paths, the game's last.
# Usage: scripts/package.sh [BUILD_FOLDER, default build-deb]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build-deb}"
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
# CMake reads no CPPFLAGS: the preprocessor's flags (fortify) go with the compiler's.
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=None -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_EXAMPLES=OFF -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_INSTALL_BINDIR=games -DZUB_FONT_LINK=/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf \
    > /dev/null
cmake --build "$out" -j"$(nproc)"
(cd "$out" && cpack -G DEB > /dev/null)
# The engine's packages, then the game's last.
ls "$PWD/$out"/libkiv*.deb
ls "$PWD/$out"/zub_*.deb
