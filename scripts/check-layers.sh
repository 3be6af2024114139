#!/usr/bin/env bash
# Fails on any #include that runs upward: each folder below may include only itself and the folders
# listed before it (lowest first), as its CMake library links only to theirs. Prints each offending
# file and line. Run from anywhere; an argument names another tree to check.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

layers=(engine config progress widgets content world objects level flow game platform)

declare -A rank
for i in "${!layers[@]}"; do
    rank[${layers[$i]}]=$i
done

found=0
for folder in "${layers[@]}"; do
    [ -d "$folder" ] || continue
    while IFS=: read -r file line target; do
        top=${target%%/*}
        [ -n "${rank[$top]+x}" ] || continue
        if [ "${rank[$top]}" -gt "${rank[$folder]}" ]; then
            echo "$file:$line: includes \"$target\": $top/ is above $folder/" >&2
            found=$((found + 1))
        fi
    done < <(grep -rnoE --include='*.h' --include='*.cpp' '^\s*#\s*include\s+"[^"]+"' "$folder" |
             sed -E 's/^([^:]+):([0-9]+):.*"([^"]+)"$/\1:\2:\3/')
done

if [ "$found" -gt 0 ]; then
    echo "$found include(s) run upward; the layers, lowest first: ${layers[*]}" >&2
    exit 1
fi
echo "layers: no upward include (${layers[*]})"
