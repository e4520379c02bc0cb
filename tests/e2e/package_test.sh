#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# The Debian package: built as a packager builds it, checked by lintian, desktop-file-validate and
# appstreamcli, unpacked into a temporary root and started from an empty folder under Xvfb, where
# the title screen has to show. Also: the committed bitmaps and icons are what the tool makes.
set -uo pipefail
cd "$(dirname "$0")/../.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

python3 tools/make_bitmaps.py "$work/Gfx" "$work/icons" "$work/web" > /dev/null || fail "the bitmap tool failed"
diff -r Gfx "$work/Gfx" > /dev/null || fail "Gfx/ differs from what tools/make_bitmaps.py makes"
diff -r packaging/icons "$work/icons" > /dev/null || fail "packaging/icons/ differs from what tools/make_bitmaps.py makes"
for f in "$work"/web/*.png; do
    cmp -s "$f" "packaging/web/$(basename "$f")" || fail "packaging/web/$(basename "$f") differs from what tools/make_bitmaps.py makes"
done

scripts/package.sh build-deb > "$work/package.log" 2>&1
deb=$(tail -n 1 "$work/package.log")
[ -f "$deb" ] || { cat "$work/package.log"; echo "FAIL: no package"; exit 1; }
echo "package: $deb"

# The engine's packages: lintian-clean, and a game builds against them and runs.
libdeb=$(grep '/libkiv1_.*\.deb$' "$work/package.log")
devdeb=$(grep '/libkiv-dev_.*\.deb$' "$work/package.log")
if [ -f "$libdeb" ] && [ -f "$devdeb" ]; then
    dpkg-deb -f "$devdeb" Package Depends
    dpkg-deb -f "$devdeb" Depends | grep -q "libkiv1 (= $(dpkg-deb -f "$libdeb" Version))" ||
        fail "libkiv-dev does not depend on its libkiv1"
    dpkg-deb -I "$libdeb" shlibs | grep -q '^libkiv 1 libkiv1' || fail "libkiv1 has no shlibs entry"
    lintian --fail-on warning "$libdeb" "$devdeb" || fail "lintian reports problems in the engine's packages"
    kivroot="$work/kivroot"
    dpkg-deb -x "$libdeb" "$kivroot"
    dpkg-deb -x "$devdeb" "$kivroot"
    if cmake -S examples -B "$work/examples" -DCMAKE_PREFIX_PATH="$kivroot/usr" > "$work/examples.log" 2>&1 &&
        cmake --build "$work/examples" >> "$work/examples.log" 2>&1; then
        LD_LIBRARY_PATH="$(dirname "$(find "$kivroot" -name libkiv.so.1)")" python3 tests/e2e/examples_check.py \
            "$work/examples" || fail "the examples built on the unpacked engine draw wrongly"
    else
        cat "$work/examples.log"
        fail "the examples do not build on the unpacked engine"
    fi
else
    fail "no engine packages"
fi
dpkg-deb -f "$deb" Package Version Section Depends
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2-2.0-0 (>=' || fail "no dependency on SDL worked out"
dpkg-deb -f "$deb" Depends | grep -q 'fonts-liberation2' || fail "no dependency on the fonts"

lintian --fail-on error "$deb" || fail "lintian reports errors"

root="$work/root"
dpkg-deb -x "$deb" "$root"
# The face comes with the package's dependency, fonts-liberation2: it stands where the package's link
# points, as an installed dependency would.
mkdir -p "$root/usr/share/fonts/truetype/liberation2"
cp Fonts/LiberationSans-Bold.ttf "$root/usr/share/fonts/truetype/liberation2/"
desktop-file-validate "$root/usr/share/applications/org.zubgame.zub.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.zubgame.zub.metainfo.xml" || fail "appstreamcli validate"
for size in 16 24 32 48 64 128 256; do
    file "$root/usr/share/icons/hicolor/${size}x${size}/apps/org.zubgame.zub.png" | grep -q "$size x $size" \
        || fail "no ${size}x${size} icon"
done

version="$(cd / && "$root/usr/games/zub" version)" || fail "zub version exits non-zero"
[ "$version" = "ZUB $(dpkg-deb -f "$deb" Version)" ] || fail "zub version prints '$version'"
for word in help --help -h; do
    help="$(cd / && "$root/usr/games/zub" "$word")" || fail "zub $word exits non-zero"
    echo "$help" | grep -q "^Usage: zub" || fail "zub $word prints no usage: $help"
done
# Every command word the help lists has its entry in the manual page.
manual="$(zcat "$root/usr/share/man/man6/zub.6.gz")"
for word in $(echo "$help" | sed -n 's/^  \([a-z]*\)[= ].*/\1/p'); do
    echo "$manual" | grep -q "^\.B[I]* $word" || fail "zub(6) lacks the command word $word"
done

# The unpacked game from an empty folder: it finds its data in the unpacked share folder.
shots="$(scripts/screenshots.sh "$root/usr/games/zub" "$work/shots")" || fail "the unpacked game: $shots"
echo "$shots"
echo "$shots" | grep -qx "\[System\] Data folder: $root/usr/share/zub" || fail "the data folder is not the unpacked one"

[ "$failed" -eq 0 ] && echo "package check passed"
exit "$failed"
