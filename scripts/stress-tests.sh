#!/usr/bin/env bash
# Runs the sanitized tests several times on two cores while every other core spins, as a loaded CI
# machine would: a verdict that changes between the runs depends on the machine's load, and is a
# fault of the test. Usage: scripts/stress-tests.sh [RUNS] [ctest arguments...] (RUNS defaults to 3;
# for example scripts/stress-tests.sh 3 -L 'objects-balloon|backends-render'). Builds nothing: run
# scripts/test.sh (or cmake --build --preset asan) first. Each run's ctest output is kept in
# build-asan/stress/run-N.log; the summary lists every test that failed in any run.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
[ "$#" -gt 0 ] && shift
[ -d build-asan ] || { echo "build-asan/ is missing: build it first (scripts/test.sh)" >&2; exit 2; }
cores=$(nproc)
[ "$cores" -ge 3 ] || { echo "needs three cores or more: two for the tests, the rest spinning" >&2; exit 2; }

spinners=()
stop() {
    [ "${#spinners[@]}" -eq 0 ] || kill "${spinners[@]}" 2>/dev/null || true
}
trap stop EXIT
for ((core = 2; core < cores; ++core)); do
    taskset -c "$core" sh -c 'while :; do :; done' &
    spinners+=($!)
done

mkdir -p build-asan/stress
failed=()
for ((run = 1; run <= runs; ++run)); do
    log=build-asan/stress/run-$run.log
    start=$(date +%s)
    status=0
    SDL_AUDIODRIVER=dummy taskset -c 0,1 ctest --preset asan -j 2 "$@" >"$log" 2>&1 || status=$?
    echo "run $run: exit $status in $(($(date +%s) - start)) s, load $(cut -d' ' -f1-3 /proc/loadavg)"
    while read -r name; do
        failed+=("run $run: $name")
    done < <(sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \((Failed|Timeout|SEGFAULT|Subprocess aborted|Not Run|Exception)\)$/\1 (\2)/p' "$log")
done
if [ "${#failed[@]}" -eq 0 ]; then
    echo "every test passed in all $runs runs"
    exit 0
fi
printf '%s\n' "${failed[@]}"
exit 1
