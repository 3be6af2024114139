#!/usr/bin/env bash
# Measures how well the pack forgives a slipping player on seeds the checks never play: every pack
# level's solution, in each layout folder, replayed by levelrun's slipping player (`--slips player`)
# on SEEDS seeds from FIRST (default 200 from 1001). Not part of CI: it takes about an hour of CPU.
#   scripts/slips-survey.sh [build folder] [first seed] [seeds] [level ...]
# Prints a line per level, "<file> <base>/<seeds> <16X9>/<seeds> <4X3>/<seeds>", and marks with "low" a
# level under 85 % in any folder; the last line counts them. Runs on every core (JOBS=n for fewer).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
first=${2:-1001}
seeds=${3:-200}
shift $(($# < 3 ? $# : 3))
levels=("$@")
if [ "${#levels[@]}" -eq 0 ]; then
    # The pack's files are the solutions beside their sources (samples start at 1000).
    for touches in tools/levels/level*.touches; do
        n=${touches##*/level}
        n=${n%.touches}
        # The final level plays with no touch, so no player can slip in it.
        [ "$n" -lt 1000 ] && grep -q '^[0-9]' "$touches" && levels+=("$n")
    done
fi
[ -x "$build/levelrun" ] || { echo "slips-survey: no $build/levelrun; build the levelrun target first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for n in "${levels[@]}"; do
    for bucket in base 16X9 4X3; do
        echo "$n $bucket"
    done
done | env build="$build" first="$first" seeds="$seeds" out="$out" xargs -P "${JOBS:-$(nproc)}" -L 1 sh -c '
    n=$1 bucket=$2
    folder=; [ "$bucket" = base ] || folder=$bucket/
    "$build/levelrun" --bucket "$bucket" --slips player --first-seed "$first" --seeds "$seeds" \
        --touches "$build/Solutions/${folder}level$n.touches" \
        "$build/Assets/Content/Levels/${folder}level${n}iPhone.xml" 2>/dev/null |
        tail -n 1 | sed -n "s#^slips player \([0-9]*\)/.*#\1#p" >"$out/$n.$bucket"
' sh
low=0
least=$(((seeds * 85 + 99) / 100))
for n in $(printf '%s\n' "${levels[@]}" | sort -n); do
    line="$n"
    mark=
    for bucket in base 16X9 4X3; do
        k=$(cat "$out/$n.$bucket" 2>/dev/null || true)
        [ -n "$k" ] || k=0
        line+=" $k/$seeds"
        [ "$k" -ge "$least" ] || mark=" low"
    done
    [ -z "$mark" ] || low=$((low + 1))
    echo "$line$mark"
done
echo "levels under $least/$seeds in a folder: $low"
