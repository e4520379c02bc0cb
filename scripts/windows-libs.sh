#!/usr/bin/env bash
# Builds SDL2, SDL2_ttf, SDL2_mixer, FreeType and GoogleTest for 64-bit Windows from Debian's
# sources, once, into a cache outside the clone. The last line on stdout is the install prefix;
# everything else goes to stderr. A run against a finished cache returns at once.
set -euo pipefail

recipe=1   # bump when anything below changes what ends up in the prefix
host=x86_64-w64-mingw32
exec 3>&1 1>&2
log() { echo "windows-libs: $*"; }
die() { log "error: $*"; exit 1; }

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Someone else's apt may hold the locks: wait instead of failing.
apt_get() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"; }
apt_update() {
    local i out
    for i in $(seq 30); do
        if out=$(apt_get update -qq 2>&1); then return 0; fi
        grep -qi 'lock' <<<"$out" || { echo "$out"; return 1; }
        log "apt lists are locked, waiting ($i)"; sleep 20
    done
    return 1
}

# 1. Tools. The x86_64 compilers alone; the mingw-w64 metapackage would add the i686 ones too.
packages=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
          mingw-w64-x86-64-dev dpkg-dev xz-utils cmake make pkg-config googletest)
installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null \
            | awk '$1 == "ii" { print $2 }' || true)
missing=()
for p in "${packages[@]}"; do
    grep -qx "$p" <<<"$installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    log "installing ${missing[*]}"
    apt_update
    apt_get install -y -qq "${missing[@]}"
fi

# 2. Source entries, mirroring the binary ones (the deb822 file), so apt-get source works.
have_deb_src() {
    grep -qsE '^Types:.*\bdeb-src\b' /etc/apt/sources.list.d/*.sources ||
    grep -qsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list
}
if ! have_deb_src; then
    entries=""
    if [ -r /etc/apt/sources.list.d/debian.sources ]; then
        entries=$(awk '
            function flush() { if (keep && buf != "") printf "%s\n", buf; buf = ""; keep = 0 }
            /^[ \t]*$/ { flush(); next }
            /^#/ { next }
            /^Types:/ { keep = ($0 ~ /[ \t]deb([ \t]|$)/); $0 = "Types: deb-src" }
            { buf = buf $0 "\n" }
            END { flush() }' /etc/apt/sources.list.d/debian.sources)
    fi
    if [ -z "$entries" ]; then
        codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
        entries="Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
    fi
    log "adding /etc/apt/sources.list.d/zub-deb-src.sources"
    printf '%s\n' "$entries" | $sudo tee /etc/apt/sources.list.d/zub-deb-src.sources >/dev/null
    apt_update
fi

# 3. The cache key: the newest source versions, and the recipe.
sources=(libsdl2 freetype libsdl2-ttf libsdl2-mixer)
declare -A ver
src_versions() {  # the newest of each (apt-cache is much quicker here than apt-get source)
    local s v out
    out=$(apt-cache showsrc "${sources[@]}" 2>/dev/null) || return 1
    for s in "${sources[@]}"; do
        ver[$s]=""
        for v in $(awk -v s="$s" '/^Package: / { p = $2 } /^Version: / && p == s { print $2 }' <<<"$out"); do
            if [ -z "${ver[$s]}" ] || dpkg --compare-versions "$v" gt "${ver[$s]}"; then ver[$s]=$v; fi
        done
        [ -n "${ver[$s]}" ] || return 1
    done
}
src_versions || { apt_update; src_versions; } || die "no source package found for ${sources[*]}"
key="sdl2-${ver[libsdl2]}_ft-${ver[freetype]}_ttf-${ver[libsdl2-ttf]}_mix-${ver[libsdl2-mixer]}_r$recipe"
key=$(printf '%s' "$key" | tr -c 'A-Za-z0-9._+-' '_')
cache="${ZUB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zub}"
prefix="$cache/mingw64-$key"
if [ -e "$prefix/.complete" ]; then echo "$prefix" >&3; exit 0; fi

# One builder at a time; the second one finds the cache done.
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
if [ -e "$prefix/.complete" ]; then echo "$prefix" >&3; exit 0; fi

# Build into a staging prefix and rename it into place at the end, so an interrupted run never
# leaves a prefix that looks finished. The logs stay in $work when something fails.
start=$SECONDS
rm -rf "$cache"/.stage-* "$prefix"
stage="$cache/.stage-$key"
work="$cache/.work-$key"
rm -rf "$work"
mkdir -p "$stage" "$work/src"
trap 'rm -rf "$stage"' EXIT
log "building into $prefix (logs in $work)"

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

logged() {  # name command...: output to the step's log, its tail on failure
    local name=$1; shift
    "$@" >>"$work/$name.log" 2>&1 || { tail -n 40 "$work/$name.log"; die "$name failed, see $work/$name.log"; }
}

# 4. Sources, with Debian's patches applied.
declare -A srcdir
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(-o APT::Sandbox::User=root)
for s in "${sources[@]}"; do
    log "fetching $s ${ver[$s]}"
    mkdir -p "$work/src/$s"
    (cd "$work/src/$s" && logged "$s" apt-get source -q "${sandbox[@]}" "$s=${ver[$s]}")
    srcdir[$s]=$(find "$work/src/$s" -mindepth 1 -maxdepth 1 -type d | head -n 1)
done

# -static on the DLL links takes libgcc, libstdc++ and winpthread in, so the DLLs a program
# needs are ours alone. CMake names imported libraries by full path, which -static leaves be.
cmake_build() {  # name source-dir cmake-options...
    local name=$1 src=$2 t=$SECONDS; shift 2
    log "building $name"
    logged "$name" cmake -S "$src" -B "$work/build-$name" -DCMAKE_TOOLCHAIN_FILE="$stage/toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_SHARED_LINKER_FLAGS=-static "$@"
    logged "$name" cmake --build "$work/build-$name" -j"$(nproc)"
    logged "$name" cmake --install "$work/build-$name"
    log "$name took $((SECONDS - t)) s"
}

# CMake rather than configure: both take about 100 s to configure SDL2 here, and CMake also
# writes SDL2Config.cmake. Disk and dummy audio are spelled out: headless tests depend on them.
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

declare -A licence_dir=([libsdl2]=SDL2 [freetype]=FreeType [libsdl2-ttf]=SDL2_ttf [libsdl2-mixer]=SDL2_mixer)
for s in "${sources[@]}"; do
    dest="$stage/licenses/${licence_dir[$s]}"
    mkdir -p "$dest"
    cp "${srcdir[$s]}/debian/copyright" "$dest/copyright"
    for f in LICENSE.txt LICENSE.TXT docs/FTL.TXT; do
        [ ! -e "${srcdir[$s]}/$f" ] || cp "${srcdir[$s]}/$f" "$dest/"
    done
done

# The installed .pc files, sdl2-config and the toolchain name the staging folder: point them at
# the final one, then rename it into place.
pattern=$(printf '%s' "$stage" | sed 's/[][\.*^$|]/\\&/g')
{ grep -rlIF "$stage" "$stage" || true; } | while read -r f; do sed -i "s|$pattern|$prefix|g" "$f"; done
touch "$stage/.complete"
mv "$stage" "$prefix"
rm -rf "$work"
log "done in $((SECONDS - start)) s"
echo "$prefix" >&3
