#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages the build, the game and the tests need, when any is missing.
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
          fonts-liberation2 fonts-dejavu-core libgtest-dev)
if [ "${1:-}" = "--tests" ] || [ "${1:-}" = "--all" ]; then
    packages+=(xvfb xdotool x11-utils libx11-dev imagemagick clang libclang-rt-dev ccache)
    # The package check: CPack's dependency list, lintian and the validators, the bitmap tool.
    packages+=(dpkg-dev file lintian desktop-file-utils appstream python3)
    # The engine's reference from its public headers (scripts/docs.sh).
    packages+=(doxygen)
fi

if [ "${1:-}" = "--all" ]; then
    # Every platform's tools at once (one update, one install): Windows (mingw-w64, wine, the zip) and
    # the browser (emscripten, Chromium, node), with what their libraries' builds from source need.
    packages+=(mingw-w64 gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
               mingw-w64-x86-64-dev googletest wine wine64 zip unzip xz-utils emscripten nodejs chromium)
    command -v npm > /dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq -o DPkg::Lock::Timeout=600 "${missing[@]}"
