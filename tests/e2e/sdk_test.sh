#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# The engine as another game gets it: installed into a folder of its own, the examples built out of
# this tree with CMake (find_package(Kiv)) and again with pkg-config, each run without a screen and
# its frames' pixels checked.
# Usage: tests/e2e/sdk_test.sh BUILD_FOLDER
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" --component kivlib > /dev/null
cmake --install "$build" --prefix "$prefix" --component kivdev > /dev/null
libdir="$(dirname "$(find "$prefix" -name kiv.pc -path '*/pkgconfig/*' | head -n 1)")/.."
# The shared engine carries its version in its name.
soname="$(readelf -d "$libdir/libkiv.so" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')"
[ "$soname" = libkiv.so.1 ] || { echo "FAIL: libkiv.so's SONAME is '$soname'"; exit 1; }

echo "== CMake: find_package(Kiv)"
cmake -S "$root/examples" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$work/cmake" -j"$(nproc)" > /dev/null
# Read whole first: grep -q would end the pipe early, and pipefail count that against ldd.
libs="$(ldd "$work/cmake/kiv-steer")"
grep -q "libkiv.so.1 => $prefix" <<< "$libs" ||
    { echo "FAIL: kiv-steer does not use the installed libkiv.so.1"; echo "$libs"; exit 1; }
python3 "$root/tests/e2e/examples_check.py" "$work/cmake"

echo "== pkg-config --cflags --libs kiv"
out="$work/pkgconfig"
mkdir -p "$out/Fonts"
cp "$root"/examples/data/* "$out/"
cp "$root/Fonts/LiberationSans-Bold.ttf" "$out/Fonts/"
flags="$(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs kiv)"
for name in steer tree sound; do
    # shellcheck disable=SC2086
    c++ -std=c++17 -Wall -Wextra -Werror "$root/examples/$name.cpp" -o "$out/kiv-$name" $flags
done
LD_LIBRARY_PATH="$libdir" python3 "$root/tests/e2e/examples_check.py" "$out"
echo "sdk test passed"
