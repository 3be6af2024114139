#!/usr/bin/env bash
# Builds the game with its tools and content (optimised, in build/; no tests or benchmarks) and
# starts it; extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/lumbrix "$@"
