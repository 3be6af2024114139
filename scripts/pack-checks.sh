#!/usr/bin/env bash
# Builds the level pack's checks optimised in build-checks/ and runs them (ctest -L level-packchecks):
# they replay every level about twenty times, most of an hour under the sanitizers, a few minutes
# here. Extra arguments go to ctest (for example -R level171).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-checks -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMBRIX_TESTS=ON \
    -DLUMBRIX_BENCHMARKS=OFF -DLUMBRIX_UNITY=ON >/dev/null
cmake --build build-checks --target test_level_packchecks levels
jobs=$(nproc)
cd build-checks
SDL_AUDIODRIVER=dummy exec ctest -L level-packchecks -j "$jobs" --output-on-failure "$@"
