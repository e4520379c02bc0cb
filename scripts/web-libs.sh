#!/usr/bin/env bash
# Builds SDL2, FreeType, SDL2_ttf and SDL2_mixer for the browser with Debian's emscripten from
# Debian's sources, once, into a cache outside the clone (emscripten's own ports would download
# them). The last line on stdout is the install prefix, which holds toolchain.cmake for the game's
# build; everything else goes to stderr. A run against a finished cache returns at once.
set -euo pipefail

recipe=2   # bump when anything below changes what ends up in the prefix
name=web-libs
. "$(dirname "$0")/source-libs.sh"

need_packages emscripten nodejs dpkg-dev xz-utils cmake make pkg-config
# Debian's emscripten finds acorn and its other node modules only here,
export NODE_PATH=/usr/share/nodejs
# and runs under Debian's python3: a python3 found first on PATH (pyenv's shims, say) can cost
# a second on every compile.
export EMSDK_PYTHON=/usr/bin/python3
em_version=$(dpkg-query -W -f='${Version}' emscripten)
recipe="$recipe-em$em_version"
seed_tools="emscripten $em_version"

sources=(libsdl2 freetype libsdl2-ttf libsdl2-mixer)
source_versions "${sources[@]}"
cache_begin emscripten || { echo "$prefix" >&3; exit 0; }

cat >"$stage/toolchain.cmake" <<EOF
# The browser build against the libraries beside this file.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
list(APPEND CMAKE_FIND_ROOT_PATH "$stage")
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node)
set(ENV{NODE_PATH} /usr/share/nodejs)
set(ENV{PKG_CONFIG_LIBDIR} "$stage/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
EOF

fetch_sources "${sources[@]}"

cmake_common=(-DCMAKE_PREFIX_PATH="$stage" -DBUILD_SHARED_LIBS=OFF)

# No threads: the page runs on the browser's main thread and yields to it once a frame. No OpenGL:
# the game draws with SDL's software renderer, the same pixels as everywhere else, put on a 2D canvas.
# Its configure checks are each an emcc compile and link, over ten minutes in all: their answers
# come from scripts/cross/web-sdl2.cmake.
cmake_build sdl2 "${srcdir[libsdl2]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_CCACHE=OFF \
    -DSDL_DISKAUDIO=ON -DSDL_DUMMYAUDIO=ON -DSDL_DUMMYVIDEO=ON -DSDL_VIRTUAL_JOYSTICK=ON
for d in SDL_AUDIO_DRIVER_EMSCRIPTEN SDL_VIDEO_DRIVER_EMSCRIPTEN SDL_JOYSTICK_EMSCRIPTEN SDL_THREADS_DISABLED; do
    grep -q "^#define $d 1" "$stage/include/SDL2/SDL_config.h" || die "SDL2 was built without $d"
done

cmake_build freetype "${srcdir[freetype]}" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

cmake_build sdl2_ttf "${srcdir[libsdl2-ttf]}" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF
grep -q "Using system freetype" "$work/sdl2_ttf.log" || die "SDL2_ttf did not take this FreeType"

# WAV only: the game ships no other format.
cmake_build sdl2_mixer "${srcdir[libsdl2-mixer]}" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF

for lib in SDL2 freetype SDL2_ttf SDL2_mixer; do
    [ -f "$stage/lib/lib$lib.a" ] || die "lib$lib.a was not built"
done
cache_finish
echo "$prefix" >&3
