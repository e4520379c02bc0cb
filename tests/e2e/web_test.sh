#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# The browser build in Debian's headless Chromium (tests/e2e/web/web_test.js), driven by playwright-core
# from the npm registry, installed once into a cache outside the clone keyed by its lock file.
# Usage: tests/e2e/web_test.sh PAGE-FOLDER [NATIVE-BUILD-FOLDER]   (the native build has title_frame)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
page="$1"
native="${2:-$here/../../build}"
export HOME="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}"

missing=()
dpkg-query -W -f='${Status}' chromium 2> /dev/null | grep -q "ok installed" || missing+=(chromium)
# Any node and npm will do; Debian's only where there are none (a node of its own may bring npm).
command -v node > /dev/null || missing+=(nodejs)
command -v npm > /dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi
[ -x "$native/title_frame" ] || { echo "no native title_frame in $native: build it first"; exit 1; }

key=$(sha256sum "$here/web/package-lock.json" | cut -c1-16)
modules="${ZUB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zub}/web-test-$key"
if [ ! -e "$modules/.complete" ]; then
    rm -rf "$modules"
    mkdir -p "$modules"
    cp "$here/web/package.json" "$here/web/package-lock.json" "$modules/"
    (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error)
    touch "$modules/.complete"
fi
NODE_PATH="$modules/node_modules" exec node "$here/web/web_test.js" "$(cd "$page" && pwd)" \
    "$(cd "$native" && pwd)" "$here/../../Levels/witness/Level000.txt"
