#!/usr/bin/env bash
# Builds everything and runs every test twice: in a plain build, then under AddressSanitizer and
# UndefinedBehaviorSanitizer. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each stage's wall time, printed at the end however the run ends.
stages=()
stage_start=$SECONDS
run_start=$SECONDS
stage() {  # NAME: the stage that ends now
    stages+=("$(printf '%-28s %5d s' "$1" $((SECONDS - stage_start)))")
    stage_start=$SECONDS
}
report_stages() {
    echo "---- stages (wall)"
    printf '%s\n' "${stages[@]}"
    printf '%-28s %5d s\n' "total" $((SECONDS - run_start))
}
trap report_stages EXIT

scripts/install-deps.sh --all
stage "packages"

# The caches live outside the clone, in the home folder, which a bare environment may not name.
export HOME="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}"
# A compiler cache beside them: a later run, in this clone or a fresh one, compiles only what changed.
# Every CMake build below takes it (CMake reads the launcher from the environment).
if command -v ccache > /dev/null; then
    export CCACHE_DIR="${ZUB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zub}/ccache"
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=4G
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

jobs="$(nproc)"
status=0

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$jobs"
stage "build"
(cd build && ctest --output-on-failure -j"$jobs") || status=1
stage "tests"

# The engine's public headers: every name documented, the reference built into build-docs/html.
scripts/docs.sh || status=1
stage "engine reference"

# clang, so that float-to-int conversions out of range are caught as well.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++ > /dev/null
cmake --build build-asan -j"$jobs"
stage "sanitizer build"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd build-asan && ctest --output-on-failure -j"$jobs") || status=1
stage "sanitizer tests"

# The Debian package, built apart in build-deb/, checked and started from its unpacked tree.
tests/e2e/package_test.sh || status=1
stage "packages built and checked"

# The Windows and browser libraries are built from Debian's sources once, into a cache outside the
# clone (with the cache there this returns at once). Where they are missing, they build beside the
# fuzzer build and the fuzzers, which are not timed; then the Windows and browser builds do too.
libs_log="$(mktemp)"
(scripts/windows-libs.sh && scripts/web-libs.sh) > "$libs_log" 2>&1 &
libs_pid=$!

# ---- Fuzzing: each target of tests/fuzz for a fixed minute, from the shipped files, the seeds
# tests/fuzz/make_seeds.py wrote and what earlier runs kept (build-fuzz/corpus). A crash leaves its input in build-fuzz/crashes; make it a fixture of
# the ordinary tests.
fuzz_seconds="${ZUB_FUZZ_SECONDS:-60}"
fuzz_targets=(level:Levels levelcheck:Levels witness:Levels/witness bmp:Gfx wav:Audio player:tests/fuzz/seeds/player endless:tests/fuzz/seeds/endless generate:tests/fuzz/seeds/generate)
fuzz_bins=()
for t in "${fuzz_targets[@]}"; do
    fuzz_bins+=("fuzz_${t%%:*}")
done
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DKIV_FUZZ=ON \
    -DKIV_BUILD_TESTS=OFF > /dev/null
cmake --build build-fuzz -j"$jobs" --target "${fuzz_bins[@]}"
stage "fuzzer build"
mkdir -p build-fuzz/crashes
# One target per core at a time: each is one process, and each runs for its fixed time.
fuzz_one() {  # NAME SEEDS...
    local name=$1 dict=()
    shift
    mkdir -p "build-fuzz/corpus/$name"
    [ -f "tests/fuzz/$name.dict" ] && dict=(-dict="tests/fuzz/$name.dict")
    [ -d "tests/fuzz/seeds/$name" ] && set -- "$@" "tests/fuzz/seeds/$name"
    build-fuzz/"fuzz_$name" -max_total_time="$fuzz_seconds" -timeout=30 -rss_limit_mb=2048 \
        -max_len=8192 -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$name-" "${dict[@]}" \
        "build-fuzz/corpus/$name" "$@" > "build-fuzz/$name.log" 2>&1
}
run_fuzzers() {
    local pids=() t name i=0 failed=0
    for t in "${fuzz_targets[@]}"; do
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
        echo "Fuzzing ${t%%:*} for ${fuzz_seconds} s"
        fuzz_one "${t%%:*}" "${t#*:}" &
        pids+=("$!")
    done
    for t in "${fuzz_targets[@]}"; do
        name="${t%%:*}"
        if ! wait "${pids[$i]}"; then
            tail -n 80 "build-fuzz/$name.log"
            failed=1
        fi
        echo "$name: $(grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "build-fuzz/$name.log" | tr '\n' ' ')"
        i=$((i + 1))
    done
    return $failed
}
fuzz_log="$(mktemp)"
run_fuzzers > "$fuzz_log" 2>&1 &
fuzz_pid=$!

# Meanwhile, once their libraries are there, the Windows and browser builds: each fuzzer runs for its
# time whatever else runs, and the stages below find the builds done. A failure here is only told:
# the stages below build again and report it.
if ! wait "$libs_pid"; then
    echo "Building the Windows and browser libraries failed (the scripts below try again):"
    tail -n 40 "$libs_log"
fi
rm -f "$libs_log"
cross_log="$(mktemp)"
if ! (scripts/windows.sh && scripts/web.sh) > "$cross_log" 2>&1; then
    echo "The Windows and browser builds failed beside the fuzzers (the stages below build again):"
    tail -n 40 "$cross_log"
fi
rm -f "$cross_log"
wait "$fuzz_pid" || status=1
cat "$fuzz_log"
rm -f "$fuzz_log"
stage "fuzzing, cross builds beside"

# ---- Windows: the cross build, its tests under wine, the zip's game in a window and the level tool
# held to this build's (scripts/windows.sh, tests/e2e/windows_test.sh).
scripts/windows.sh test || status=1
stage "windows"

# ---- The browser: the page built with Debian's emscripten, played in headless Chromium on a clock the
# test drives, its title held to this build's pixels (scripts/web.sh, tests/e2e/web_test.sh).
scripts/web.sh test || status=1
stage "browser"

exit $status
