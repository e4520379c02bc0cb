# shellcheck shell=bash
# What scripts/windows-libs.sh and scripts/web-libs.sh share: Debian's tools and source packages,
# a cache outside the clone keyed by the sources' versions, built in a staging folder and renamed
# into place. Sourced, after setting `name` (for the log) and `recipe`.
#   need_packages PKG...       installs the missing ones
#   source_versions SRC...     fills ver[SRC] with the newest version of each source package
#   cache_begin PREFIX-STEM    sets key, prefix, stage and work; returns 1 when the cache is done
#   fetch_sources SRC...       fills srcdir[SRC] with the unpacked, patched sources
#   cmake_build STEP DIR OPT...  configures, builds and installs one CMake project into the stage,
#                              with the script's cmake_common options and its own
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

cmake_common=()
cmake_build() {  # step source-dir cmake-options...
    local step=$1 src=$2 t=$SECONDS; shift 2
    log "building $step"
    logged "$step" cmake -S "$src" -B "$work/build-$step" -DCMAKE_TOOLCHAIN_FILE="$stage/toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage" "${cmake_common[@]}" "$@"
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
