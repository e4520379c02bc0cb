#!/usr/bin/env bash
# Builds SDL2, SDL2_ttf, SDL2_mixer, FreeType and GoogleTest for 64-bit Windows from Debian's
# sources, once, into a cache outside the clone. The last line on stdout is the install prefix;
# everything else goes to stderr. A run against a finished cache returns at once.
set -euo pipefail

recipe=2   # bump when anything below changes what ends up in the prefix
host=x86_64-w64-mingw32
name=windows-libs
. "$(dirname "$0")/source-libs.sh"

# 1. Tools. The x86_64 compilers alone; the mingw-w64 metapackage would add the i686 ones too.
need_packages gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
    mingw-w64-x86-64-dev dpkg-dev xz-utils cmake make pkg-config googletest

seed_tools=$(dpkg-query -W -f='${Package} ${Version}, ' gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev)
seed_tools=${seed_tools%, }

# 2. The sources and the cache they key.
sources=(libsdl2 freetype libsdl2-ttf libsdl2-mixer)
source_versions "${sources[@]}"
cache_begin mingw64 || { echo "$prefix" >&3; exit 0; }

cat >"$stage/toolchain.cmake" <<EOF
# Cross build for 64-bit Windows against the libraries beside this file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $host-gcc-posix)
set(CMAKE_CXX_COMPILER $host-g++-posix)
set(CMAKE_RC_COMPILER $host-windres)
set(CMAKE_FIND_ROOT_PATH "$stage" /usr/$host)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config must see this prefix's .pc files and never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "$stage/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
EOF

fetch_sources "${sources[@]}"

# -static on the DLL links takes libgcc, libstdc++ and winpthread in, so the DLLs a program
# needs are ours alone. CMake names imported libraries by full path, which -static leaves be.
cmake_common=(-DCMAKE_SHARED_LINKER_FLAGS=-static)

# CMake rather than configure: it also writes SDL2Config.cmake, and its checks' answers (about
# 100 s of compiles) come from scripts/cross/windows-sdl2.cmake. Disk and dummy audio are spelled
# out: headless tests depend on them.
cmake_build sdl2 "${srcdir[libsdl2]}" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF \
    -DSDL_CCACHE=OFF -DSDL_DISKAUDIO=ON -DSDL_DUMMYAUDIO=ON -DSDL_DUMMYVIDEO=ON -DSDL_DIRECTX=ON \
    -DSDL_WASAPI=ON -DSDL_RENDER_D3D=ON -DSDL_XINPUT=ON -DSDL_HIDAPI=ON -DSDL_VIRTUAL_JOYSTICK=ON
for d in SDL_AUDIO_DRIVER_DISK SDL_AUDIO_DRIVER_DUMMY SDL_JOYSTICK_VIRTUAL SDL_VIDEO_DRIVER_WINDOWS; do
    grep -q "^#define $d 1" "$stage/include/SDL2/SDL_config.h" || die "SDL2 was built without $d"
done

# Static, so it lives inside SDL2_ttf.dll; its gzip support uses the bundled zlib.
cmake_build freetype "${srcdir[freetype]}" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

cmake_build sdl2_ttf "${srcdir[libsdl2-ttf]}" -DBUILD_SHARED_LIBS=ON -DSDL2TTF_SAMPLES=OFF \
    -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF

# WAV only: the game ships no other format, and nothing is loaded at run time.
cmake_build sdl2_mixer "${srcdir[libsdl2-mixer]}" -DBUILD_SHARED_LIBS=ON -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF

# The unit tests cross-compile too; MinGW builds of it use Win32 threads, as its headers expect.
cmake_build googletest /usr/src/googletest -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

# Small DLLs for the zip, and proof that they need nothing but Windows and each other.
for dll in "$stage"/bin/*.dll; do
    $host-strip --strip-unneeded "$dll"
    imports=$($host-objdump -p "$dll" | sed -n 's/^[[:space:]]*DLL Name: //p')
    if grep -qiE '^lib(gcc|stdc|winpthread|freetype)' <<<"$imports"; then
        die "$(basename "$dll") imports a runtime DLL: $(tr '\n' ' ' <<<"$imports")"
    fi
    log "$(basename "$dll") imports: $(tr '\n' ' ' <<<"$imports")"
done

cache_finish
echo "$prefix" >&3
