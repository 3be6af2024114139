#!/usr/bin/env bash
# Builds the level pack's checks optimised in build-checks/ and runs them (ctest -L level-packchecks):
# they replay every level about twenty times, most of an hour under the sanitizers, a few minutes
# here. The build is light (-O1, no debug info) since it serves only these runs. Extra arguments go
# to ctest (for example -R level171).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/phases.sh
scripts/install-deps.sh
cmake -S . -B build-checks -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1" \
    "-DCMAKE_C_FLAGS_RELEASE=-O1" -DLUMBRIX_TESTS=ON -DLUMBRIX_BENCHMARKS=OFF -DLUMBRIX_UNITY=ON >/dev/null
phase checks-build cmake --build build-checks --target test_level_packchecks levels
jobs=$(nproc)
cd build-checks
export SDL_AUDIODRIVER=dummy
phase checks-run ctest -L level-packchecks -j "$jobs" --output-on-failure "$@"
