# shellcheck shell=bash
# What scripts/windows-libs.sh and scripts/web-libs.sh share: Debian's tools and source packages,
# a cache outside the clone keyed by the sources' versions, built in a staging folder and renamed
# into place. Sourced, after setting `name` (for the log) and `recipe`.
#   need_packages PKG...       installs the missing ones
#   source_versions SRC...     fills ver[SRC] with the newest version of each source package
#   cache_begin PREFIX-STEM    sets key, prefix, stage and work; returns 1 when the cache is done
#   fetch_sources SRC...       fills srcdir[SRC] with the unpacked, patched sources
#   cmake_build STEP DIR OPT...  configures, builds and installs one CMake project into the stage,
#                              with the script's cmake_common options and its own; the results of
#                              its configure checks come from scripts/cross/ when they were taken
#                              with the same sources, tools and options (see seed_key)
#   cache_finish               licences in place, paths pointed at the final prefix, renamed in

exec 3>&1 1>&2
log() { echo "$name: $*"; }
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

need_packages() {
    local installed missing=() p
    installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "$@" 2>/dev/null \
                | awk '$1 == "ii" { print $2 }' || true)
    for p in "$@"; do
        grep -qx "$p" <<<"$installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        log "installing ${missing[*]}"
        apt_update
        apt_get install -y -qq "${missing[@]}"
    fi
}

# Source entries, mirroring the binary ones (the deb822 file), so apt-get source works.
have_deb_src() {
    grep -qsE '^Types:.*\bdeb-src\b' /etc/apt/sources.list.d/*.sources ||
    grep -qsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list
}
add_deb_src() {
    have_deb_src && return 0
    local entries="" codename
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
}

declare -A ver srcdir
versions_of() {  # the newest of each (apt-cache is much quicker here than apt-get source)
    local s v out
    out=$(apt-cache showsrc "$@" 2>/dev/null) || return 1
    for s in "$@"; do
        ver[$s]=""
        for v in $(awk -v s="$s" '/^Package: / { p = $2 } /^Version: / && p == s { print $2 }' <<<"$out"); do
            if [ -z "${ver[$s]}" ] || dpkg --compare-versions "$v" gt "${ver[$s]}"; then ver[$s]=$v; fi
        done
        [ -n "${ver[$s]}" ] || return 1
    done
}
source_versions() {
    add_deb_src
    versions_of "$@" || { apt_update; versions_of "$@"; } || die "no source package found for $*"
}

# The key names every source's version and the recipe.
cache_begin() {
    key="sdl2-${ver[libsdl2]}_ft-${ver[freetype]}_ttf-${ver[libsdl2-ttf]}_mix-${ver[libsdl2-mixer]}_r$recipe"
    key=$(printf '%s' "$key" | tr -c 'A-Za-z0-9._+-' '_')
    cache="${ZUB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zub}"
    prefix="$cache/$1-$key"
    if [ -e "$prefix/.complete" ]; then return 1; fi
    # One builder at a time; the second one finds the cache done.
    mkdir -p "$cache"
    exec 9>"$cache/.lock"
    flock 9
    if [ -e "$prefix/.complete" ]; then return 1; fi
    # Build into a staging prefix and rename it into place at the end, so an interrupted run never
    # leaves a prefix that looks finished. The logs stay in $work when something fails.
    start=$SECONDS
    rm -rf "$cache"/.stage-"$1"-* "$prefix"
    stage="$cache/.stage-$1-$key"
    work="$cache/.work-$1-$key"
    rm -rf "$work" "$stage"
    mkdir -p "$stage" "$work/src"
    trap 'rm -rf "$stage"' EXIT
    log "building into $prefix (logs in $work)"
}

logged() {  # name command...: output to the step's log, its tail on failure
    local step=$1; shift
    "$@" >>"$work/$step.log" 2>&1 || { tail -n 40 "$work/$step.log"; die "$step failed, see $work/$step.log"; }
}

# Sources, with Debian's patches applied.
fetch_sources() {
    local s sandbox=()
    [ "$(id -u)" -ne 0 ] || sandbox=(-o APT::Sandbox::User=root)
    for s in "$@"; do
        log "fetching $s ${ver[$s]}"
        mkdir -p "$work/src/$s"
        (cd "$work/src/$s" && logged "$s" apt-get source -q "${sandbox[@]}" "$s=${ver[$s]}")
        srcdir[$s]=$(find "$work/src/$s" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    done
}

# The libraries build as their recipe says, whatever compiler cache the caller's own builds use.
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER

cmake_common=()
cross_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/cross
seed_tools=""   # the compilers' packages and versions, set by the script

# Every configure check (a compile, often a link too) asks the compiler the same question each
# time, and under emcc SDL2's checks cost over ten minutes. Their answers are kept in
# scripts/cross/PLATFORM-STEP.cmake (an initial cache, cmake -C), used only when its first line
# names the same sources, compilers, CMake and options. Otherwise the checks run, and a slow
# configure's answers are written to $cache/seeds/ for copying there.
seed_key() {  # step source-dir options...
    local step=$1 src=$2 v pkg; shift 2
    if [ -f "$src/debian/changelog" ]; then
        v=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
    else
        pkg=$(dpkg-query -S "$src" | head -n 1 | cut -d: -f1)
        v="$pkg $(dpkg-query -W -f='${Version}' "$pkg")"
    fi
    # The staging folder's name changes with the cache's place, the answers do not.
    printf '%s\n' "${cmake_common[@]}" "$@" | sed "s|$stage|PREFIX|g" | sha256sum | cut -c1-16 |
        { read -r h; echo "$step $v; $seed_tools; cmake $(cmake --version | head -n 1 | cut -d' ' -f3); options $h"; }
}
seed_write() {  # CMakeCache.txt key: the checks' answers as an initial cache
    echo "# $2"
    echo "# The answers of a configure's checks, for cmake -C (written by scripts/source-libs.sh)."
    awk '/^\/\// { doc = $0; next }
         /^[A-Za-z0-9_]+:INTERNAL=/ && doc ~ /^\/\/(Have |Test |CHECK_TYPE_SIZE|Result of (TRY_COMPILE|try_run)|(NO_)?PIE \()/ {
             i = index($0, "="); v = substr($0, i + 1); n = substr($0, 1, index($0, ":") - 1)
             gsub(/[\\"$]/, "\\\\&", v)
             printf "set(%s \"%s\" CACHE INTERNAL \"\")\n", n, v
         }
         { doc = "" }' "$1" | sort
}

cmake_build() {  # step source-dir cmake-options...
    local step=$1 src=$2 t=$SECONDS seed key answers seeded=(); shift 2
    seed="$cross_dir/${name%-libs}-$step.cmake"
    key=$(seed_key "$step" "$src" "$@")
    if [ -f "$seed" ] && [ "$(head -n 1 "$seed")" = "# $key" ]; then
        seeded=(-C "$seed")
        log "building $step, its checks answered by scripts/cross/$(basename "$seed")"
    elif [ -f "$seed" ]; then
        log "building $step, running its checks: scripts/cross/$(basename "$seed") is not for $key"
    else
        log "building $step"
    fi
    logged "$step" cmake "${seeded[@]}" -S "$src" -B "$work/build-$step" \
        -DCMAKE_TOOLCHAIN_FILE="$stage/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$stage" "${cmake_common[@]}" "$@"
    log "$step configured in $((SECONDS - t)) s"
    if [ ${#seeded[@]} -eq 0 ] && [ $((SECONDS - t)) -ge 5 ]; then
        answers=$(seed_write "$work/build-$step/CMakeCache.txt" "$key")
        if grep -q '^set(' <<<"$answers"; then
            mkdir -p "$cache/seeds"
            printf '%s\n' "$answers" >"$cache/seeds/$(basename "$seed")"
            log "copy $cache/seeds/$(basename "$seed") to $seed to spare the next build this configure"
        fi
    fi
    logged "$step" cmake --build "$work/build-$step" -j"$(nproc)"
    logged "$step" cmake --install "$work/build-$step"
    log "$step took $((SECONDS - t)) s"
}

cache_finish() {
    local s dest f pattern
    declare -A licence_dir=([libsdl2]=SDL2 [freetype]=FreeType [libsdl2-ttf]=SDL2_ttf [libsdl2-mixer]=SDL2_mixer)
    for s in "${!srcdir[@]}"; do
        dest="$stage/licenses/${licence_dir[$s]}"
        mkdir -p "$dest"
        cp "${srcdir[$s]}/debian/copyright" "$dest/copyright"
        for f in LICENSE.txt LICENSE.TXT docs/FTL.TXT; do
            [ ! -e "${srcdir[$s]}/$f" ] || cp "${srcdir[$s]}/$f" "$dest/"
        done
    done
    # The installed .pc files, config scripts and toolchain files name the staging folder: point
    # them at the final one, then rename it into place.
    pattern=$(printf '%s' "$stage" | sed 's/[][\.*^$|]/\\&/g')
    { grep -rlIF "$stage" "$stage" || true; } | while read -r f; do sed -i "s|$pattern|$prefix|g" "$f"; done
    touch "$stage/.complete"
    mv "$stage" "$prefix"
    rm -rf "$work"
    log "done in $((SECONDS - start)) s"
}
