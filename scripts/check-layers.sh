#!/usr/bin/env bash
# Fails on any #include that runs upward: each folder below may include only itself and the folders
# listed before it (lowest first), as its CMake library links only to theirs. Prints each offending
# file and line. Run from anywhere; an argument names another tree to check.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

# backends/ stands beside the engine: it links the engine alone, and only platform/ links it (both
# checked below), so the game's layers above it do not see it.
layers=(engine backends config progress widgets content world objects level flow game platform)

declare -A rank
for i in "${!layers[@]}"; do
    rank[${layers[$i]}]=$i
done

# Every include of the given folders as "file:line:target", the target resolved as the compiler finds
# it: a quoted name first beside the including file, then (quoted or not) from the tree's top, which
# is the one include folder. "../flow/x.h" and "./x.h" are judged by the file they reach, not by how
# they are spelt; a quoted name that reaches no file of the tree is left as written, and a bracketed
# one (a system header) is left out.
tree_files=$(find "${layers[@]}" cmake tools -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inc' \) 2>/dev/null)
includes() {
    grep -rnoE --include='*.h' --include='*.cpp' '^\s*#\s*include\s*[<"][^">]+[">]' "$@" |
        sed -E 's/^([^:]+):([0-9]+):[^<"]*([<"])([^">]+)[">]$/\1:\2:\3:\4/' |
        awk -F: 'function normal(path,    n, part, out, i, k) {
                     n = split(path, part, "/"); k = 0
                     for (i = 1; i <= n; i++) {
                         if (part[i] == "" || part[i] == ".") continue
                         if (part[i] == "..") { if (k > 0) k--; else return ""; continue }
                         out[++k] = part[i]
                     }
                     path = ""
                     for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
                     return path
                 }
                 NR == FNR { known[$0] = 1; next }
                 { file = $1; dir = file; if (!sub(/\/[^\/]*$/, "", dir)) dir = "."
                   target = $4; resolved = ""
                   if ($3 == "\"") { beside = normal(dir "/" target); if (beside in known) resolved = beside }
                   if (resolved == "") { top = normal(target); if (top in known) resolved = top }
                   if (resolved != "") print file ":" $2 ":" resolved
                   else if ($3 == "\"") print file ":" $2 ":" target }' \
            <(printf '%s\n' "$tree_files") -
}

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
    done < <(includes "$folder")
done

# The back ends (backends/: audio, canvas, diagnostics, graphics, render) include the engine and one
# another, nothing of the game or the platform; and of the game's side only platform/ includes them.
while IFS=: read -r file line target; do
    case "$target" in
    engine/* | backends/*) continue ;;
    */*) ;;
    *) continue ;;
    esac
    echo "$file:$line: includes \"$target\": the back ends stand over the engine alone" >&2
    found=$((found + 1))
done < <(includes backends)
for folder in "${layers[@]:2:${#layers[@]}-3}"; do
    while IFS=: read -r file line target; do
        echo "$file:$line: includes \"$target\": only platform/ links the back ends" >&2
        found=$((found + 1))
    done < <(includes "$folder" | grep -E '^[^:]+:[0-9]+:backends/')
done

# Inside objects/, the kinds' folders stand in some order too: no two of them include each other,
# even through others, so a kind's folder can be read (and changed) with only those below it.
# What one kind needs of another that stands above it goes through a capability in world/.
edges=$(includes objects | sed -nE 's#^objects/([^/]+)/[^:]*:[0-9]+:objects/([^/]+)/.*#\1 \2#p' |
        awk '$1 != $2' | sort -u)
if [ -n "$edges" ] && ! loop=$(tsort <<<"$edges" 2>&1 >/dev/null); then
    echo "objects/: its folders include each other in a loop: $(sed -nE '/loop/d; s/^tsort: //p' <<<"$loop" | tr '\n' ' ')" >&2
    found=$((found + 1))
fi

# No two folders, at any depth, include each other, even through others: the folders of the whole
# tree stand in an order, so every folder can be read with only those below it.
folder_edges=$(includes "${layers[@]}" | sed -nE 's#^(.*)/[^/:]+:[0-9]+:(.*)/[^/]+$#\1 \2#p' |
               awk -v tops=" ${layers[*]} " '{ split($2, part, "/") } index(tops, " " part[1] " ") && $1 != $2' |
               sort -u)
if [ -n "$folder_edges" ] && ! loop=$(tsort <<<"$folder_edges" 2>&1 >/dev/null); then
    while read -r cycle; do
        echo "folders that include each other in a loop: $cycle" >&2
        found=$((found + 1))
    done < <(sed -E 's/^tsort: -?:? ?//' <<<"$loop" | awk '/loop/ { if (c) print c; c = ""; next } { c = c " " $0 } END { if (c) print c }')
fi

# The same order in CMake's layers and in the diagram that opens docs/ARCHITECTURE.md (drawn top down).
game_layers="${layers[*]:2:${#layers[@]}-3}"
cmake_layers=$(sed -nE 's/^set\(LUMBRIX_GAME_LAYERS (.*)\)$/\1/p' cmake/LumbrixTargets.cmake)
if [ "$cmake_layers" != "$game_layers" ]; then
    echo "cmake/LumbrixTargets.cmake: LUMBRIX_GAME_LAYERS is \"$cmake_layers\", not \"$game_layers\"" >&2
    found=$((found + 1))
fi
drawn=$(sed -n '/^## Layers and folders/,/^- /p' docs/ARCHITECTURE.md | sed -nE 's#^([a-z]+)/ +(lumbrix_|tarvel2d).*#\1#p' | tac | tr '\n' ' ')
if [ "${drawn% }" != "${layers[*]}" ]; then
    echo "docs/ARCHITECTURE.md: the diagram draws \"${drawn% }\" (lowest first), not \"${layers[*]}\"" >&2
    found=$((found + 1))
fi

# A class's members are defined beside its header: one defined in another folder splits the class
# across folders (and layers), where neither the includes nor the linker see it. Classes declared at
# the top of a header (column 0), members defined at the top of a source.
classes=$(grep -rHE --include='*.h' '^(class|struct) [A-Z][A-Za-z0-9_]*' "${layers[@]}" |
          grep -vE ';[[:space:]]*$' |
          sed -E 's#^(.*)/[^/]+\.h:(class|struct) ([A-Za-z0-9_]+).*#\3 \1#' | sort -u)
# One awk over every definition: a process a definition took minutes on a loaded machine.
misplaced=$(grep -rnE --include='*.cpp' '^[A-Za-z].*[A-Z][A-Za-z0-9_]*(::[A-Za-z0-9_]+)*::~?[A-Za-z0-9_]+\(' "${layers[@]}" |
            grep -vE '^[^:]+:[0-9]+:(return|namespace|using|static_assert)\b|;[[:space:]]*$' |
            sed -nE 's/^([^:]+):([0-9]+):([^(]*[^A-Za-z0-9_:])?([A-Z][A-Za-z0-9_]*)(::[A-Za-z0-9_]+)*::~?[A-Za-z0-9_]+\(.*/\1 \2 \4/p' |
            awk 'NR == FNR { home[$1] = $2; homes[$1]++; next }
                 { folder = $1; sub(/\/[^\/]*$/, "", folder)
                   if (homes[$3] == 1 && home[$3] != folder)
                       print $1 ":" $2 ": defines a member of " $3 ", declared in " home[$3] "/" }' \
                <(printf '%s\n' "$classes") -)
if [ -n "$misplaced" ]; then
    echo "$misplaced" >&2
    found=$((found + $(wc -l <<<"$misplaced")))
fi

if [ "$found" -gt 0 ]; then
    echo "$found fault(s) in the layers, lowest first: ${layers[*]}" >&2
    exit 1
fi
echo "layers: no upward include, no member defined away from its class, no loop among folders at any depth (${layers[*]})"
