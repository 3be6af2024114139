#!/usr/bin/env bash
# Builds everything (benchmarks too, so they keep compiling) under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/, and runs every test; extra arguments go to ctest
# (for example -L engine-base). Without them, it also makes the plain build (scripts/checks-build.sh:
# every source and every header compiled on its own) and, after the tests, runs the level pack's
# replaying checks on it (scripts/pack-checks.sh). Prints how long each phase took at its end.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/phases.sh
phase install scripts/install-deps.sh
# No include may run upward through the layers (docs/ARCHITECTURE.md). The check configures a build
# folder of its own for its compile commands, so it runs once what that needs is installed.
phase layers scripts/check-layers.sh
phase configure cmake --preset asan >/dev/null
phase build cmake --build --preset asan
if [ "$#" -eq 0 ]; then
    # The plain build (every source and every header on its own), before the tests so that a file
    # that does not compile alone fails the run at once.
    scripts/checks-build.sh
fi
jobs=$(nproc)
mkdir -p build-asan/ci
status=0
phase tests ctest --preset asan -j "$jobs" "$@" 2>&1 | tee build-asan/ci/ctest.log || status=$?
if [ "$#" -eq 0 ] && [ "$status" -eq 0 ]; then
    LUMBRIX_CHECKS_BUILT=1 scripts/pack-checks.sh || status=$?
fi
# ctest's own sums of test time per label (test time, not wall: the tests run side by side).
sed -n '/^Label Time Summary:/,/^$/p' build-asan/ci/ctest.log >build-asan/ci/labels.txt || true
if [ -z "${LUMBRIX_PHASES_OUTER:-}" ]; then
    echo "== phases"
    phase_table
    cat build-asan/ci/labels.txt
fi
exit "$status"
