# SPDX-License-Identifier: Zlib
# Sourced by bench_idle.sh and bench_start.sh once $build and $here are set.
# plain_prepare PICTURES: a folder for the run ($work, removed at exit), the first-present shim, the
# plain SDL program, the title's first PICTURES pictures ($work/title.txt) and the font file ($font).
plain_prepare() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cc -O2 -shared -fPIC -o "$work/firstpresent.so" "$here/firstpresent.c" -ldl
    # shellcheck disable=SC2046
    c++ -O2 -o "$work/plain_title" "$here/plain_title.cpp" $(pkg-config --cflags --libs sdl2 SDL2_ttf)
    (cd "$build" && ./bench_title "$1" > "$work/title.txt" 2> /dev/null)
    font=$(fc-match -f '%{file}' 'Arial:bold')
}
