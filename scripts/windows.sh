#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# ZUB for 64-bit Windows, cross-built here with Debian's mingw-w64 against SDL2, FreeType, SDL2_ttf and
# SDL2_mixer built from Debian's source packages (scripts/windows-libs.sh, cached outside the clone).
# Writes build-windows/zub-VERSION-windows-x64.zip: the game, the level tool, the DLLs they import,
# the data, the font and the licences.
# Usage: scripts/windows.sh          build and write the zip
#        scripts/windows.sh test     the same, then the tests under wine (tests/e2e/windows_test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
host=x86_64-w64-mingw32
# The caches and wine's prefix live in the home folder, which a bare environment may not name.
export HOME="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}"
out=build-windows

packages=(mingw-w64 zip unzip python3)
[ "${1:-}" = test ] && packages+=(wine wine64 xvfb xdotool imagemagick x11-utils)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi

prefix="$(scripts/windows-libs.sh | tail -n 1)"
[ -f "$prefix/toolchain.cmake" ] || { echo "no cross libraries in '$prefix'"; exit 1; }

cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$prefix/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/tests/e2e/wine_run.sh" > /dev/null
cmake --build "$out" -j"$(nproc)"

# The DLLs an executable imports that come from the libraries' prefix, and theirs in turn; the
# system's own (KERNEL32, USER32, ...) are on every Windows.
imports() { "$host-objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
dlls_of() {
    local seen=" " queue=("$@") f d
    while [ ${#queue[@]} -gt 0 ]; do
        f=${queue[0]}
        queue=("${queue[@]:1}")
        for d in $(imports "$f"); do
            [ -f "$prefix/bin/$d" ] || continue
            case "$seen" in *" $d "*) continue ;; esac
            seen+="$d "
            echo "$d"
            queue+=("$prefix/bin/$d")
        done
    done
}
# The test executables run from the build folder: the DLLs go beside them too.
for d in $(dlls_of "$out"/*.exe | sort -u); do cp -u "$prefix/bin/$d" "$out/"; done

version=$(sed -n 's/^project(ZUB VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="zub-$version-windows-x64"
stage="$out/zip/$name"
rm -rf "$out/zip"
mkdir -p "$stage/licenses"
cp "$out/zub.exe" "$out/zub-level.exe" "$stage/"
"$host-strip" "$stage/zub.exe" "$stage/zub-level.exe"
for d in $(dlls_of "$stage/zub.exe" "$stage/zub-level.exe" | sort -u); do cp "$prefix/bin/$d" "$stage/"; done
cp -r Gfx Audio Levels Fonts "$stage/"
rm -rf "$stage/Levels/witness"
cp README.md "$stage/README.md"
# What a player who starts from Explorer reads first, with Windows line ends.
sed 's/$/\r/' packaging/windows/README.txt > "$stage/README.txt"
# The pages the README links to.
mkdir -p "$stage/docs"
cp docs/*.md docs/*.png "$stage/docs/"
cp LICENSE "$stage/LICENSE.txt"
cp -r "$prefix/licenses/." "$stage/licenses/"
cp Fonts/LICENSE-LiberationSans.txt "$stage/licenses/"
rm -f "$out/$name.zip"
(cd "$out/zip" && zip -qr9X "../$name.zip" "$name")
echo "$PWD/$out/$name.zip ($(du -k "$out/$name.zip" | cut -f1) KiB)"

if [ "${1:-}" = test ]; then
    tests/e2e/xvfb_run.sh tests/e2e/windows_test.sh "$PWD/$out" "$PWD/$out/$name.zip"
fi
