#!/usr/bin/env bash
# Fails on any #include that runs upward: each folder below may include only itself and the folders
# listed before it (lowest first), as its CMake library links only to theirs. Prints each offending
# file and line. Run from anywhere; an argument names another tree to check.
#
# An include is judged by the file the compiler opens for it, however it is spelt (a comment inside
# the directive, a name continued onto the next line, a macro naming the file): every source, and
# every header that no source includes first, goes through the preprocessor alone with the flags of
# its library (dependencies only, no code), and each file of the tree it opens is judged against the
# file that opened it. The flags come from the compile commands of a build folder of the check's own,
# build-layers/, which it configures and never builds: the build's generated headers are not there
# and count as missing. System and third-party headers are left out.
#
# What each file gave is kept in a cache of the machine's, LUMBRIX_LAYERS_CACHE, else
# ~/.cache/lumbrix/layers (XDG_CACHE_HOME is honoured), under its path, its flags and which headers
# the layers, tools/ and cmake/ hold, and stands while every file of the tree it opened has the
# content it had; so a run redoes only what changed, and a new clone of a tree checked before does
# nothing again. Adding or removing a header there redoes everything. LUMBRIX_LAYERS_CACHE=off keeps it in build-layers/layers/.
# LUMBRIX_LAYERS_JOBS preprocessors run at once (the cores by default).
set -euo pipefail
# One order of names and paths everywhere, whatever the locale: the kept results are found by it.
export LC_ALL=C
# The kept results are this script's reading of the preprocessor: another script reads them afresh.
script_key=$(md5sum <"${BASH_SOURCE[0]}" | cut -c1-32)
root=$(cd "${1:-"$(dirname "$0")/.."}" && pwd -P)
cd "$root"

# backends/ stands beside the engine: it links the engine alone, and only platform/ links it (both
# checked below), so the game's layers above it do not see it.
layers=(engine backends config progress widgets content world objects level flow game platform)

declare -A rank
for i in "${!layers[@]}"; do
    rank[${layers[$i]}]=$i
done

build="build-layers"
jobs=${LUMBRIX_LAYERS_JOBS:-$(nproc)}
for tool in cmake ninja jq; do
    if ! command -v "$tool" >/dev/null; then
        echo "layers: the check needs $tool (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done

# The compile commands: configured once, then brought up to date by ninja, which configures again
# only when a CMake file or the set of sources changed. A folder configured for another place of the
# tree (a copy) is made anew.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$build/CMakeCache.txt"; then
    rm -rf "$build"
fi
mkdir -p "$build"
if [ -f "$build/build.ninja" ]; then
    refresh=(ninja -C "$build" build.ninja)
else
    refresh=(cmake -S . -B "$build" -G Ninja -DLUMBRIX_TESTS=OFF -DLUMBRIX_BENCHMARKS=OFF
             -DLUMBRIX_LAYER_CHECKS=OFF)
fi
if ! "${refresh[@]}" >"$build/configure.log" 2>&1 || [ ! -s "$build/compile_commands.json" ]; then
    echo "layers: could not configure $build/ for its compile commands (see $root/$build/configure.log)" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each library's flags once: a source's command without its output and input, split into words by
# xargs's quoting (as the shell would, without running anything). flags.<n> holds them, one a NUL.
jq -r '.[] | .file + "\t" + .command' "$build/compile_commands.json" |
    awk -F'\t' -v root="$root/" -v work="$work" '
        { command = $2
          sub(/ -o [^ ]+ -c [^ ]+$/, "", command)
          if (!(command in id)) { id[command] = ++n; print command > (work "/command." n); close(work "/command." n) }
          file = $1
          if (index(file, root) == 1) print substr(file, length(root) + 1) "\t" id[command] }' >"$work/compiled"
for command in "$work"/command.*; do
    n=${command##*.}
    xargs printf '%s\0' <"$command" >"$work/flags.$n"
    mapfile -d '' words <"$work/flags.$n"
    # The compiler and its flags decide what a file includes; the tree's place does not.
    text=$(<"$command")
    identity=$({ echo "${text//"$root"/@}"; "${words[0]}" --version 2>/dev/null | head -1; } | md5sum | cut -c1-32)
    echo "$n $identity"
done >"$work/identities"

# The content of every file of the tree (and of the headers the configure generated), by path.
{ find . \( -path "./build*" -o -path ./.git \) -prune -o -type f -print
  find "./$build/generated" -type f -print 2>/dev/null || true; } |
    sed 's#^\./##' | sort | tr '\n' '\0' | xargs -0 md5sum | awk '{ print substr($0, 35) "\t" $1 }' >"$work/hashes"
# Which headers the layers, tools/ and cmake/ hold: a header added there may be found in place of another.
headers_key=$(awk -F'\t' -v tops=" ${layers[*]} tools cmake " '{ top = $1; sub(/\/.*/, "", top) }
                 index(tops, " " top " ") && $1 ~ /\.(h|hpp|inc)$/ { print $1 }' "$work/hashes" |
             cat - <(echo "$script_key") | md5sum | cut -c1-32)

cache=${LUMBRIX_LAYERS_CACHE:-}
if [ -z "$cache" ]; then
    if [ -n "${XDG_CACHE_HOME:-}" ]; then cache=$XDG_CACHE_HOME/lumbrix/layers
    elif [ -n "${HOME:-}" ]; then cache=$HOME/.cache/lumbrix/layers
    else cache=off
    fi
fi
# Without a cache folder of the machine (none asked, or none can be made) the tree keeps its own.
if [ "$cache" = off ] || ! mkdir -p "$cache/$headers_key" 2>/dev/null; then
    cache=$root/$build/layers
fi
space=$cache/$headers_key
mkdir -p "$space"
touch "$space"
# The sixteen sets of headers used last are kept (a set's results take a few megabytes).
find "$cache" -mindepth 1 -maxdepth 1 -type d -printf '%T@ %p\n' | sort -rn | tail -n +17 | cut -d' ' -f2- |
    while read -r old; do rm -rf "$old"; done

# Every source and header of the layers with the flags of its own compile command, or a header (or a
# source no library builds) with those of a source in its folder or the nearest folder above it.
find "${layers[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort >"$work/files"
awk -F'\t' 'FILENAME == ARGV[1] { flags[$1] = $2; dir = $1; sub(/\/[^\/]*$/, "", dir); if (!(dir in near)) near[dir] = $2; next }
            { file = $1
              if (file in flags) { print file "\t" flags[file]; next }
              dir = file
              while (sub(/\/[^\/]*$/, "", dir)) if (dir in near) { print file "\t" near[dir]; next }
              print file "\t-" }' "$work/compiled" "$work/files" >"$work/roots"

# Files judged alone ("<n><TAB>file<TAB>flags" each): the preprocessor's tree of the files each one
# opens (-H, one dot a level) in <n>.H.
preprocess() {
    local entry index file flags words
    for entry in "$@"; do
        IFS=$'\t' read -r index file flags <<<"$entry"
        mapfile -d '' words <"$LAYERS_WORK/flags.$flags"
        "${words[@]}" -w -x c++ -M -MG -MF /dev/null -H "$LAYERS_ROOT/$file" >/dev/null 2>"$LAYERS_WORK/$index.H" ||
            touch "$LAYERS_WORK/$index.failed"
    done
}
export -f preprocess
export LAYERS_WORK=$work LAYERS_ROOT=$root

# The path of a file the preprocessor opened, without "." and "..", from the tree's top.
normal='function normal(path,    n, part, out, i, k) {
            n = split(path, part, "/"); k = 0
            for (i = 1; i <= n; i++) {
                if (part[i] == "" || part[i] == ".") continue
                if (part[i] == "..") { if (k > 0) k--; continue }
                out[++k] = part[i]
            }
            path = ""
            for (i = 1; i <= k; i++) path = path "/" out[i]
            if (index(path, root) == 1) return substr(path, length(root) + 1)
            return path
        }'

# judge ROOTS: judges the given files ("file<TAB>flags" lines), each from a result kept in the cache
# when one stands, else preprocessed again (several at once) and kept. The results of a file are a
# file of the cache, <set of headers>/<flags>/<path>, holding its four latest, newest first, each
# "deps<TAB>" the files of the tree opened with their content, "first<TAB>" the file opened first,
# each include between two files of the tree ("includer<TAB>included"), and "end". Adds to first
# ("file<TAB>file opened first"), edges ("file<TAB>includer<TAB>included") and faults.
judge() {
    awk -F'\t' -v space="$space" -v work="$work" '
        FILENAME == ARGV[1] { hash[$1] = $2; next }
        FILENAME == ARGV[2] { split($0, f, " "); identity[f[1]] = f[2]; next }
        { file = $1; kept = space "/" identity[$2] "/" file; stands = 0
          while ($2 != "-" && !stands && (getline line < kept) > 0) {
              if (!sub(/^deps\t/, "", line)) continue
              n = split(line, dep, " "); stands = 1
              for (i = 1; stands && i <= n; i++) {
                  at = index(dep[i], "=")
                  stands = (substr(dep[i], 1, at - 1) in hash) && hash[substr(dep[i], 1, at - 1)] == substr(dep[i], at + 1)
              }
          }
          if (stands) {
              first = ""; edges = ""
              while ((getline line < kept) > 0 && line != "end")
                  if (sub(/^first\t/, "", line)) first = line
                  else edges = edges file "\t" line "\n"
              print file "\t" first >> (work "/first")
              printf "%s", edges >> (work "/edges")
          } else
              print ++count "\t" file "\t" $2 >> (work "/stale")
          close(kept) }' \
        "$work/hashes" "$work/identities" "$1"
    [ -f "$work/stale" ] || return 0
    { grep -vP '\t-$' "$work/stale" || true; } | xargs -r -d '\n' -P "$jobs" -n 8 bash -c 'preprocess "$@"' _
    awk -F'\t' -v space="$space" '
        FILENAME == ARGV[1] { split($0, f, " "); identity[f[1]] = f[2]; next }
        $3 != "-" { kept = space "/" identity[$3] "/" $2; sub(/\/[^\/]*$/, "", kept); print kept }' \
        "$work/identities" "$work/stale" | sort -u | xargs -r -d '\n' mkdir -p
    awk -F'\t' -v root="$root/" -v build="$build/" -v work="$work" -v space="$space" -v run="${work##*/}" "$normal"'
        FILENAME == ARGV[1] { hash[$1] = $2; next }
        FILENAME == ARGV[2] { split($0, f, " "); identity[f[1]] = f[2]; next }
        { index_ = $1; file = $2
          if ($3 == "-") { print file ": no compile command of the build reaches its folder" >> (work "/faults"); next }
          if ((getline line < (work "/" index_ ".failed")) >= 0) {
              close(work "/" index_ ".failed"); error = ""
              while ((getline line < (work "/" index_ ".H")) > 0)
                  if (error == "" && line ~ /(^|: )(fatal )?error: /) error = line
              close(work "/" index_ ".H")
              print file ": the preprocessor failed on it: " error >> (work "/faults"); next
          }
          delete seen; delete stack; edges = ""
          stack[0] = file; first = ""; opened_first = 0; deps = file "=" hash[file]; seen[file] = 1
          while ((getline line < (work "/" index_ ".H")) > 0) {
              if (!match(line, /^\.+ /)) continue
              depth = RLENGTH - 1
              opened = normal(substr(line, RLENGTH + 1))
              stack[depth] = opened
              inside = opened !~ /^\//
              if (depth == 1 && !opened_first) { first = inside ? opened : ""; opened_first = 1 }
              if (!inside) continue
              if (!(opened in seen)) { seen[opened] = 1; deps = deps " " opened "=" ((opened in hash) ? hash[opened] : "?") }
              includer = stack[depth - 1]
              if (includer !~ /^\// && index(includer, build) != 1 && index(opened, build) != 1) {
                  edges = edges includer "\t" opened "\n"
                  print file "\t" includer "\t" opened >> (work "/edges")
              }
          }
          close(work "/" index_ ".H")
          print file "\t" first >> (work "/first")
          # The new result before three of the kept ones, written aside (under the name of this run) and
          # renamed, so whoever reads the file meanwhile finds it whole.
          kept = space "/" identity[$3] "/" file; written = kept "." run "." index_
          printf "deps\t%s\nfirst\t%s\n%send\n", deps, first, edges > written
          older = 0
          while (older < 3 && (getline line < kept) > 0) {
              print line > written
              if (line == "end") older++
          }
          close(kept); close(written)
          print written "\t" kept >> (work "/renames") }' \
        "$work/hashes" "$work/identities" "$work/stale"
    if [ -f "$work/renames" ]; then
        while IFS=$'\t' read -r written kept; do mv -f "$written" "$kept"; done <"$work/renames"
    fi
    rm -f "$work"/*.H "$work"/*.failed "$work/stale" "$work/renames"
}

# The sources first; then the headers that no source opens first (one that some source opens first is
# judged there, before anything else the source includes could have opened what it includes).
grep -P '\.cpp\t' "$work/roots" >"$work/sources" || true
judge "$work/sources"
touch "$work/first" "$work/edges"
awk -F'\t' 'FILENAME == ARGV[1] { if ($2 != "") proven[$2] = 1; next }
            $1 ~ /\.h$/ && !($1 in proven)' "$work/first" "$work/roots" >"$work/headers"
judge "$work/headers"
# Each include once, with the file whose run found it: "includer included file".
awk -F'\t' '!seen[$2 FS $3]++ { print $2 " " $3 " " $1 }' "$work/edges" >"$work/includes"

found=0
if [ -s "$work/faults" ]; then
    sed 's/^/layers: /' "$work/faults" >&2
    found=$(wc -l <"$work/faults")
fi
# Files that include each other there are: none seen means the paths the compiler gave were not read.
if [ ! -s "$work/includes" ]; then
    echo "layers: the preprocessor opened no file of the tree from another, so nothing was judged" >&2
    found=$((found + 1))
fi

# includes FOLDER...: every include made by a file of those folders, "includer included file".
includes() {
    awk -v folders=" $* " '{ for (dir = $1; sub(/\/[^\/]*$/, "", dir);) if (index(folders, " " dir " ")) { print; next } }' \
        "$work/includes"
}

# The line of an include, as the preprocessor saw it in the given file's run (-dI writes each
# include directive where it stands, followed by the file it opens).
line_of() {
    local includer=$1 included=$2 file=$3 flags words
    flags=$(awk -F'\t' -v file="$file" '$1 == file { print $2; exit }' "$work/roots")
    mapfile -d '' words <"$work/flags.$flags"
    "${words[@]}" -w -x c++ -E -dI "$root/$file" 2>/dev/null |
        awk -v root="$root/" -v includer="$includer" -v included="$included" "$normal"'
            /^# [0-9]+ "/ { line = $2; current = normal(substr($3, 2, length($3) - 2))
                           if (pending != "" && $4 == "1" && current == included && !found) { print pending; found = 1 }
                           if ($4 != "") pending = ""
                           next }
            /^#include/ { pending = current == includer ? line : ""; line++; next }
            { pending = ""; line++ }'
}

# fault INCLUDER INCLUDED FILE WHY
fault() {
    local line
    line=$(line_of "$1" "$2" "$3") || line=""
    echo "$1${line:+:$line}: includes \"$2\": $4" >&2
}

for folder in "${layers[@]}"; do
    [ -d "$folder" ] || continue
    while read -r includer included file; do
        top=${included%%/*}
        [ -n "${rank[$top]+x}" ] || continue
        if [ "${rank[$top]}" -gt "${rank[$folder]}" ]; then
            fault "$includer" "$included" "$file" "$top/ is above $folder/"
            found=$((found + 1))
        fi
    done < <(includes "$folder")
done

# The back ends (backends/: audio, canvas, diagnostics, graphics, render) include the engine and one
# another, nothing of the game or the platform; and of the game's side only platform/ includes them.
while read -r includer included file; do
    case "$included" in
    engine/* | backends/*) continue ;;
    esac
    fault "$includer" "$included" "$file" "the back ends stand over the engine alone"
    found=$((found + 1))
done < <(includes backends)
for folder in "${layers[@]:2:${#layers[@]}-3}"; do
    while read -r includer included file; do
        fault "$includer" "$included" "$file" "only platform/ links the back ends"
        found=$((found + 1))
    done < <(includes "$folder" | grep -E '^[^ ]+ backends/')
done

# Inside objects/, the kinds' folders stand in some order too: no two of them include each other,
# even through others, so a kind's folder can be read (and changed) with only those below it.
# What one kind needs of another that stands above it goes through a capability in world/.
edges=$(includes objects | sed -nE 's#^objects/([^/]+)/[^ ]* objects/([^/]+)/.*#\1 \2#p' |
        awk '$1 != $2' | sort -u)
if [ -n "$edges" ] && ! loop=$(tsort <<<"$edges" 2>&1 >/dev/null); then
    echo "objects/: its folders include each other in a loop: $(sed -nE '/loop/d; s/^tsort: //p' <<<"$loop" | tr '\n' ' ')" >&2
    found=$((found + 1))
fi

# No two folders, at any depth, include each other, even through others: the folders of the whole
# tree stand in an order, so every folder can be read with only those below it.
folder_edges=$(includes "${layers[@]}" | awk '{ a = $1; b = $2 } sub(/\/[^\/]*$/, "", a) && sub(/\/[^\/]*$/, "", b) { print a, b }' |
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
