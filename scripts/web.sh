#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# ZUB in the browser, built with Debian's emscripten against SDL2, FreeType, SDL2_ttf and SDL2_mixer
# built from Debian's source packages (scripts/web-libs.sh, cached outside the clone). Writes the
# page to build-web/: index.html, zub.js, zub.wasm, zub.data (the game's data), the service worker sw.js
# with the manifest and icons that make it an installable web app playing offline, and the licences.
# Usage: scripts/web.sh          build the page
#        scripts/web.sh serve    build it, then serve it on 127.0.0.1 (PORT, default 8480)
#        scripts/web.sh test     build it, then test it in headless Chromium (tests/e2e/web_test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
# The caches live in the home folder, which a bare environment may not name.
export HOME="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}"
# Debian's emscripten finds acorn and its other node modules only here.
export NODE_PATH=/usr/share/nodejs
out=build-web

prefix="$(scripts/web-libs.sh | tail -n 1)"
[ -f "$prefix/toolchain.cmake" ] || { echo "no browser libraries in '$prefix'"; exit 1; }

cmake -S . -B "$out/cmake" -DCMAKE_TOOLCHAIN_FILE="$prefix/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
    > /dev/null
cmake --build "$out/cmake" -j"$(nproc)"

rm -rf "$out/licenses"
mkdir -p "$out/licenses"
cp "$out/cmake/zub.html" "$out/index.html"
cp "$out/cmake/zub.js" "$out/cmake/zub.wasm" "$out/cmake/zub.data" "$out/"
cp packaging/web/zub.webmanifest packaging/web/zub-192.png packaging/web/zub-512.png "$out/"
# The service worker keeps this build's files for offline play, named by their hash.
hash=$(cd "$out" && cat index.html zub.js zub.wasm zub.data zub.webmanifest zub-192.png zub-512.png |
    sha256sum | cut -c1-16)
sed "s/@ZUB_WEB_FILES_HASH@/$hash/" packaging/web/sw.js > "$out/sw.js"
cp LICENSE "$out/licenses/ZUB.txt"
cp Fonts/LICENSE-LiberationSans.txt "$out/licenses/"
cp -r "$prefix/licenses/." "$out/licenses/"

# What a visit loads, as a server compressing with gzip sends it.
total=0
for f in index.html zub.js zub.wasm zub.data sw.js; do
    size=$(gzip -9c "$out/$f" | wc -c)
    total=$((total + size))
    printf '  %-10s %8d bytes, %8d gzipped\n' "$f" "$(stat -c %s "$out/$f")" "$size"
done
echo "$PWD/$out/index.html: $total bytes gzipped in all"

case "${1:-}" in
serve)
    port="${PORT:-8480}"
    echo "Serving ZUB at http://127.0.0.1:$port/ (Ctrl+C stops)"
    exec python3 -m http.server --bind 127.0.0.1 --directory "$out" "$port"
    ;;
test)
    exec tests/e2e/web_test.sh "$PWD/$out"
    ;;
"") ;;
*)
    echo "usage: scripts/web.sh [serve | test]" >&2
    exit 2
    ;;
esac
