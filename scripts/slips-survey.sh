#!/usr/bin/env bash
# Measures how well the pack forgives a slipping player on seeds the checks never play: every pack
# level's solution, in each layout folder, replayed by levelrun's slipping player (`--slips player`,
# the slips check's model) on SEEDS seeds from each FIRST seed (default 200 from 1001; the check plays
# seeds 1 to 40). Not part of CI: a range of 200 seeds takes about an hour of CPU.
#   scripts/slips-survey.sh [--doc] [build folder] [first seeds, comma separated] [seeds] [level ...]
# Prints a line per level, "<file> <first>: <5:3>/<seeds> <16X9>/<seeds> <4X3>/<seeds> ...", marked
# "low" when under 85 % in any folder, and a last line counting those. With --doc it also writes the
# figures as the last section of docs/LEVELS.md (which scripts/levels-doc.sh keeps). Runs on every
# core (JOBS=n for fewer). Exits 1 when a level is low.
set -euo pipefail
cd "$(dirname "$0")/.."
doc=
if [ "${1:-}" = --doc ]; then
    doc=1
    shift
fi
build=${1:-build}
firsts=${2:-1001}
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
mapfile -t levels < <(printf '%s\n' "${levels[@]}" | sort -n)
IFS=, read -r -a ranges <<<"$firsts"
[ -x "$build/levelrun" ] || { echo "slips-survey: no $build/levelrun; build the levelrun and levels targets first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for first in "${ranges[@]}"; do
    for n in "${levels[@]}"; do
        for bucket in base 16X9 4X3; do
            echo "$n $bucket $first"
        done
    done
done | env build="$build" seeds="$seeds" out="$out" xargs -P "${JOBS:-$(nproc)}" -L 1 sh -c '
    n=$1 bucket=$2 first=$3
    folder=; [ "$bucket" = base ] || folder=$bucket/
    "$build/levelrun" --bucket "$bucket" --slips player --first-seed "$first" --seeds "$seeds" \
        --touches "$build/Solutions/${folder}level$n.touches" \
        "$build/Assets/Content/Levels/${folder}level${n}iPhone.xml" 2>/dev/null |
        tail -n 1 | sed -n "s#^slips player \([0-9]*\)/.*#\1#p" >"$out/$n.$bucket.$first"
' sh
least=$(((seeds * 85 + 99) / 100))
low=0
rows=
for n in "${levels[@]}"; do
    line="$n"
    row="| $n |"
    mark=
    for first in "${ranges[@]}"; do
        line+=" $first:"
        cells=()
        for bucket in base 16X9 4X3; do
            k=$(cat "$out/$n.$bucket.$first" 2>/dev/null || true)
            [ -n "$k" ] || k=0
            line+=" $k/$seeds"
            cells+=("$k")
            [ "$k" -ge "$least" ] || mark=" low"
        done
        row+=" ${cells[0]} / ${cells[1]} / ${cells[2]} |"
    done
    [ -z "$mark" ] || low=$((low + 1))
    echo "$line$mark"
    rows+="$row$mark"$'\n'
done
echo "levels under $least/$seeds in a folder: $low"
if [ -n "$doc" ]; then
    heading="## Slips on seeds the checks never play"
    head=$(printf '| file |')
    rule='|---|'
    for first in "${ranges[@]}"; do
        head+=" seeds $first–$((first + seeds - 1)): 5:3 / 16:9 / 4:3 |"
        rule+='---|'
    done
    {
        # The doc up to this section, without the blank lines before it.
        awk -v heading="$heading" '$0 == heading { exit } { print }' docs/LEVELS.md |
            sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
        echo
        echo "$heading"
        echo
        echo "Measured by \`scripts/slips-survey.sh --doc build $firsts $seeds\` (outside the tests: it replays"
        echo "each level $((${#ranges[@]} * seeds * 3)) times) on $(git rev-parse --short HEAD): every pack level's solution, in each folder, played"
        echo "by the slips check's slipping player (\`levelrun --slips player\`) on $seeds seeds from each first"
        echo "seed, which the check (seeds 1 to 40) never plays. Each figure is the replays that finish with a"
        echo "star, out of $seeds. Levels under $least ($((least * 100 / seeds)) %) in a folder: $low."
        echo
        echo "$head"
        echo "$rule"
        printf '%s' "$rows"
    } >"$out/doc"
    cp "$out/doc" docs/LEVELS.md
    echo "docs/LEVELS.md: its last section written"
fi
[ "$low" -eq 0 ]
