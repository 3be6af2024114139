#!/usr/bin/env bash
# Builds the libFuzzer targets of tools/fuzz in build-fuzz/ (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs them.
#
#   scripts/fuzz.sh [target|all] [seconds]
#
# With no target (or "all") every target runs, each for the given seconds (default 60). A target
# starts from its corpus in build-fuzz/corpus/<target>/ (kept between runs), its seeds in
# tools/fuzz/seeds/<target>/ and the generated content named in tools/fuzz/generated-seeds.txt.
# FUZZ_MAX_LEN bounds the input size (default 16384 bytes). A crash leaves its input in build-fuzz/artifacts/<target>/; replay one with
#   build-fuzz/fuzz/fuzz_<target> <input file>
# Exits non-zero when any target failed.
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:-all}
seconds=${2:-60}
build=build-fuzz
jobs=${FUZZ_BUILD_JOBS:-$(nproc)}
# Inputs stay small so each target runs thousands of times a second; larger seeds are left out.
max_len=${FUZZ_MAX_LEN:-16384}

if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
    echo "fuzz.sh: seconds must be a whole number of 1 or more, not '$seconds'" >&2
    exit 2
fi

scripts/install-deps.sh

names=()
for source in tools/fuzz/*.cpp; do
    names+=("$(basename "$source" .cpp)")
done
if [ "$target" != all ]; then
    if [ ! -f "tools/fuzz/$target.cpp" ]; then
        echo "fuzz.sh: no target '$target'; known: ${names[*]}" >&2
        exit 2
    fi
    names=("$target")
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DLUMBRIX_FUZZ=ON -DLUMBRIX_TESTS=OFF -DLUMBRIX_BENCHMARKS=OFF >/dev/null
fi
targets=()
for name in "${names[@]}"; do
    targets+=("fuzz_$name")
done
cmake --build "$build" -j "$jobs" --target content "${targets[@]}"

# Seeds from the generated content: lines "<target> <glob below the build folder>".
gather_generated() {
    local name=$1 into=$2 line pattern file
    rm -rf "$into"
    mkdir -p "$into"
    while read -r line pattern; do
        [ "$line" = "$name" ] || continue
        for file in $build/$pattern; do
            [ -f "$file" ] && [ "$(stat -c %s "$file")" -le "$max_len" ] &&
                cp "$file" "$into/$(echo "${file#$build/}" | tr '/' '_')"
        done
    done < <(grep -v '^[[:space:]]*\(#\|$\)' tools/fuzz/generated-seeds.txt)
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
passed=0
failed=0
failures=()
for name in "${names[@]}"; do
    corpus=$build/corpus/$name
    generated=$build/seeds/$name
    artifacts=$build/artifacts/$name
    mkdir -p "$corpus" "$artifacts"
    gather_generated "$name" "$generated"
    dirs=("$corpus" "$generated")
    [ -d "tools/fuzz/seeds/$name" ] && dirs+=("tools/fuzz/seeds/$name")
    options=(-max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
             -artifact_prefix="$artifacts/")
    [ -f "tools/fuzz/$name.dict" ] && options+=(-dict="tools/fuzz/$name.dict")
    echo "== fuzz $name for ${seconds}s"
    log=$build/fuzz-$name.log
    if "$build/fuzz/fuzz_$name" "${options[@]}" "${dirs[@]}" >"$log" 2>&1; then
        passed=$((passed + 1))
        grep -E '^stat::number_of_executed_units|^Done' "$log" || true
    else
        failed=$((failed + 1))
        failures+=("$name")
        tail -n 60 "$log"
        echo "== fuzz $name FAILED (log: $log, inputs: $artifacts/)"
    fi
done

[ ${#failures[@]} -eq 0 ] || echo "fuzz targets that failed: ${failures[*]}"
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
