#!/usr/bin/env bash
# Builds the level pack's checks in build-checks/ (scripts/checks-build.sh: optimised, no sanitizers)
# and runs them (ctest -L level-packchecks): they replay every level about twenty times in each
# bucket, forty more as a slipping player and some fifty with single ground pulls searching for
# short cuts, hours under the sanitizers, a few minutes here. Then each level's own replays
# (Pack/PackLevel, its solution at both frame times), which the sanitized build leaves to this one.
# Extra arguments go to the checks' ctest (for example -R level171, or -R 'SlipsCheck.*chapter6'
# for the slips check of a level's chapter).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/phases.sh
# scripts/test.sh has built all of build-checks just before.
[ -n "${LUMBRIX_CHECKS_BUILT:-}" ] || scripts/checks-build.sh test_level_packchecks test_level_pack levels
jobs=$(nproc)
cd build-checks
export SDL_AUDIODRIVER=dummy
phase checks-run ctest -L level-packchecks -j "$jobs" --output-on-failure "$@"
phase pack-replays ctest -R '^Pack/PackLevel\.' --no-tests=error -j "$jobs" --output-on-failure
