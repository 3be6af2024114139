#!/usr/bin/env bash
# Writes docs/LEVELS.md anew from the level pack's replays: builds levelrun, the levels and the pack
# tests in the build folder given (default build-asan), then replays every pack level's solution.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
cmake --build "$build" --target levelrun levels test_level_pack
SDL_AUDIODRIVER=dummy "$build/tests/test_level_pack" --gtest_also_run_disabled_tests \
    --gtest_filter=LevelsDoc.DISABLED_Write
echo "docs/LEVELS.md written"
