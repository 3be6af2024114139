#!/usr/bin/env bash
# Builds everything (benchmarks too, so they keep compiling) under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/, and runs every test; extra arguments go to ctest
# (for example -L engine-base).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset asan >/dev/null
cmake --build --preset asan
jobs=$(nproc)
exec ctest --preset asan -j "$jobs" "$@"
