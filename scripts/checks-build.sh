#!/usr/bin/env bash
# Builds build-checks/, the build a newcomer's `cmake -S . -B build && cmake --build build` makes:
# the default compiler, tests on and every source compiled on its own (no unity batches), so a file
# that uses what it does not include fails here even when a unity batch of the sanitized build hid
# it; every header is also compiled alone (target header_check). Lightly optimised (-O1, no debug
# information), since the level pack's replaying checks run on it (scripts/pack-checks.sh). The other
# test programs are compiled for their diagnostics only and not linked (LUMBRIX_TESTS_CHECK_ONLY): the
# sanitized build links and runs them. With target names it builds only those; without, everything.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/phases.sh
scripts/install-deps.sh
cmake -S . -B build-checks -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1" \
    "-DCMAKE_C_FLAGS_RELEASE=-O1" -DLUMBRIX_HEADER_CHECK=ON -DLUMBRIX_TESTS_CHECK_ONLY=ON >/dev/null
targets=()
[ "$#" -eq 0 ] || targets=(--target "$@")
phase checks-build cmake --build build-checks "${targets[@]}"
