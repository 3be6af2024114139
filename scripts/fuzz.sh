#!/usr/bin/env bash
# Builds the libFuzzer targets of tools/fuzz in build-asan/ (the asan preset: clang, AddressSanitizer,
# UndefinedBehaviorSanitizer and the fuzzer's coverage, the build the tests run on) and runs them.
#
#   scripts/fuzz.sh [target|all] [seconds]
#
# With no target (or "all") every target runs, each for the given seconds (default 60). A target
# starts from its corpus in build-asan/fuzz/corpus/<target>/ (kept between runs), its seeds in
# tools/fuzz/seeds/<target>/ and the generated content named in tools/fuzz/generated-seeds.txt.
# FUZZ_JOBS runs that many targets at once (default 1); FUZZ_MAX_LEN bounds the input size
# (default 16384 bytes). A crash leaves its input in build-asan/fuzz/artifacts/<target>/; replay one with
#   build-asan/fuzz/fuzz_<target> <input file>
# Exits non-zero when any target failed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/phases.sh

target=${1:-all}
seconds=${2:-60}
build=build-asan
build_jobs=${FUZZ_BUILD_JOBS:-$(nproc)}
parallel=${FUZZ_JOBS:-1}
# Inputs stay small so each target runs thousands of times a second; larger seeds are left out.
max_len=${FUZZ_MAX_LEN:-16384}

for number in "$seconds" "$parallel" "$max_len"; do
    if ! [[ "$number" =~ ^[0-9]+$ ]] || [ "$number" -lt 1 ]; then
        echo "fuzz.sh: '$number' is not a whole number of 1 or more" >&2
        exit 2
    fi
done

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
    cmake --preset asan >/dev/null
fi
targets=(content)
for name in "${names[@]}"; do
    targets+=("fuzz_$name")
done
phase fuzz-build cmake --build "$build" -j "$build_jobs" --target "${targets[@]}"
runs_started=$(date +%s)

# Copies the generated files named for a target ("<target> <glob below the build folder>").
gather_generated() {
    local name=$1 into=$2 line pattern file
    rm -rf "$into"
    mkdir -p "$into"
    while read -r line pattern; do
        [ "$line" = "$name" ] || continue
        for file in $build/$pattern; do
            [ -f "$file" ] && [ "$(stat -c %s "$file")" -le "$max_len" ] &&
                cp "$file" "$into/$(echo "${file#"$build"/}" | tr '/' '_')"
        done
    done < <(grep -v '^[[:space:]]*\(#\|$\)' tools/fuzz/generated-seeds.txt)
}

# Runs one target; its log is build-asan/fuzz/<target>.log and its exit code goes beside it.
run_target() {
    local name=$1
    local corpus=$build/fuzz/corpus/$name generated=$build/fuzz/seeds/$name artifacts=$build/fuzz/artifacts/$name
    mkdir -p "$corpus" "$artifacts"
    local dirs=("$corpus" "$generated")
    [ -d "tools/fuzz/seeds/$name" ] && dirs+=("tools/fuzz/seeds/$name")
    local options=(-max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048
                   -print_final_stats=1 -artifact_prefix="$artifacts/")
    [ -f "tools/fuzz/$name.dict" ] && options+=(-dict="tools/fuzz/$name.dict")
    local status=0
    "$build/fuzz/fuzz_$name" "${options[@]}" "${dirs[@]}" >"$build/fuzz/$name.log" 2>&1 || status=$?
    echo "$status" >"$build/fuzz/$name.status"
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for name in "${names[@]}"; do
    gather_generated "$name" "$build/fuzz/seeds/$name"
    rm -f "$build/fuzz/$name.status"
done
for name in "${names[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
        wait -n || true
    done
    echo "== fuzz $name for ${seconds}s"
    run_target "$name" &
done
wait

phase_record fuzz-runs $(($(date +%s) - runs_started))

passed=0
failed=0
failures=()
for name in "${names[@]}"; do
    log=$build/fuzz/$name.log
    if [ "$(cat "$build/fuzz/$name.status" 2>/dev/null)" = 0 ]; then
        passed=$((passed + 1))
        echo "== fuzz $name passed: $(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}') inputs"
        # A target's own figures, printed as "fuzz stats: ..." at its end.
        grep -E '^fuzz stats: ' "$log" | tail -n 1 | sed 's/^fuzz stats: /   /' || true
    else
        failed=$((failed + 1))
        failures+=("$name")
        tail -n 60 "$log"
        echo "== fuzz $name FAILED (log: $log, inputs: $build/fuzz/artifacts/$name/)"
    fi
done

[ ${#failures[@]} -eq 0 ] || echo "fuzz targets that failed: ${failures[*]}"
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
