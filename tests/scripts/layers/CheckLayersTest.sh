#!/usr/bin/env bash
# The layer check judges an include by the file it reaches, not by how it is spelt: each case plants
# one include into a copy of the tree and expects the check to fail (or pass) on it.
set -uo pipefail
source=$(cd "$(dirname "$0")/../../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
layers=(engine backends config progress widgets content world objects level flow game platform)
mkdir -p "$work/docs" "$work/scripts"
cp -r "${layers[@]/#/$source/}" "$source/cmake" "$source/tools" "$work/"
cp "$source/docs/ARCHITECTURE.md" "$work/docs/"
cp "$source/scripts/check-layers.sh" "$work/scripts/"

# file | include line | expected: fail or pass
cases=(
    'config/ScreenFit.cpp|#include "../flow/menu/MainMenu.h"|fail'
    'config/ScreenFit.cpp|#include "./../flow/menu/MainMenu.h"|fail'
    'config/ScreenFit.cpp|#include <flow/menu/MainMenu.h>|fail'
    'objects/hero/HeroBodyClip.cpp|#include "../../level/LumbrixGame.h"|fail'
    'engine/text/Label.cpp|#include "../../backends/render/CanvasRenderer.h"|fail'
    'flow/menu/MainMenu.cpp|#include "../../config/ScreenFit.h"|pass'
    'config/ScreenFit.cpp|#include "ScreenConstants.h"|pass'
)
failures=0
for entry in "${cases[@]}"; do
    IFS='|' read -r file include expected <<<"$entry"
    target=$(sed -E 's/^#include [<"](.*)[>"]$/\1/' <<<"$include")
    if [ ! -f "$work/$file" ] || { [ ! -f "$(dirname "$work/$file")/$target" ] && [ ! -f "$work/$target" ]; }; then
        echo "FAIL: a file of the case is gone: $file or what $include reaches" >&2
        failures=$((failures + 1))
        continue
    fi
    cp "$work/$file" "$work/$file.kept"
    { echo "$include"; cat "$work/$file.kept"; } >"$work/$file"
    if bash "$work/scripts/check-layers.sh" "$work" >"$work/out" 2>&1; then got=pass; else got=fail; fi
    mv "$work/$file.kept" "$work/$file"
    if [ "$got" != "$expected" ]; then
        echo "FAIL: $file with $include: the check said $got, not $expected" >&2
        sed 's/^/    /' "$work/out" >&2
        failures=$((failures + 1))
    else
        echo "ok: $file with $include: $got"
    fi
done
echo "$(( ${#cases[@]} - failures )) passed, $failures failed"
[ "$failures" -eq 0 ]
