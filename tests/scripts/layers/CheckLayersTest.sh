#!/usr/bin/env bash
# The layer check judges an include by the file the compiler opens, not by how it is spelt: each case
# plants a few lines at the top of a file in a copy of the tree and expects the check to fail, naming
# the file and the line of the include, or to pass.
set -uo pipefail
source=$(cd "$(dirname "$0")/../../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
layers=(engine backends config progress widgets content world objects level flow game platform)
mkdir -p "$work/docs" "$work/scripts"
# What the check's own configure reads: the CMake files and every folder they add.
cp -r "${layers[@]/#/$source/}" "$source/cmake" "$source/tools" "$source/CMakeLists.txt" "$work/"
cp "$source/docs/ARCHITECTURE.md" "$work/docs/"
cp "$source/scripts/check-layers.sh" "$work/scripts/"

failures=0
check() {
    if bash "$work/scripts/check-layers.sh" "$work" >"$work/out" 2>&1; then echo pass; else echo fail; fi
}

got=$(check)
if [ "$got" != pass ]; then
    echo "FAIL: the clean tree does not pass" >&2
    sed 's/^/    /' "$work/out" >&2
    exit 1
fi
echo "ok: the clean tree passes"

# file | lines planted (\n between them) | the file they reach | expected: the file:line named, or pass
cases=(
    'config/ScreenFit.cpp|#include "../flow/menu/MainMenu.h"|flow/menu/MainMenu.h|config/ScreenFit.cpp:1'
    'config/ScreenFit.cpp|#include "./../flow/menu/MainMenu.h"|flow/menu/MainMenu.h|config/ScreenFit.cpp:1'
    'config/ScreenFit.cpp|#include <flow/menu/MainMenu.h>|flow/menu/MainMenu.h|config/ScreenFit.cpp:1'
    'objects/hero/HeroBodyClip.cpp|#include "../../level/LumbrixGame.h"|level/LumbrixGame.h|objects/hero/HeroBodyClip.cpp:1'
    'engine/text/Label.cpp|#include "../../backends/render/CanvasRenderer.h"|backends/render/CanvasRenderer.h|engine/text/Label.cpp:1'
    # Spelt so that no reading of the text finds them: a comment in the directive, the name on the
    # next line, a macro naming the file.
    'config/ScreenFit.cpp|#include /* menu */ "../flow/menu/MainMenu.h"|flow/menu/MainMenu.h|config/ScreenFit.cpp:1'
    'config/ScreenFit.cpp|#include \\\n    "../flow/menu/MainMenu.h"|flow/menu/MainMenu.h|config/ScreenFit.cpp:1'
    'config/ScreenFit.cpp|#define UP "../flow/menu/MainMenu.h"\n#include UP|flow/menu/MainMenu.h|config/ScreenFit.cpp:2'
    # In headers: one a source includes first, and one that no source includes first (judged alone).
    'config/ScreenFit.h|#include \\\n"../flow/menu/MainMenu.h"|flow/menu/MainMenu.h|config/ScreenFit.h:1'
    'config/ScreenConstants.h|#define UP "../flow/menu/MainMenu.h"\n#include UP|flow/menu/MainMenu.h|config/ScreenConstants.h:2'
    'flow/menu/MainMenu.cpp|#include "../../config/ScreenFit.h"|config/ScreenFit.h|pass'
    'config/ScreenFit.cpp|#include "ScreenConstants.h"|config/ScreenConstants.h|pass'
    'flow/menu/MainMenu.cpp|#define DOWN "../../config/ScreenFit.h"\n#include DOWN|config/ScreenFit.h|pass'
)
for entry in "${cases[@]}"; do
    IFS='|' read -r file planted reached expected <<<"$entry"
    shown=${planted//\\n/ ⏎ }
    if [ ! -f "$work/$file" ] || [ ! -f "$work/$reached" ]; then
        echo "FAIL: a file of the case is gone: $file or $reached" >&2
        failures=$((failures + 1))
        continue
    fi
    cp "$work/$file" "$work/$file.kept"
    { printf '%b\n' "$planted"; cat "$work/$file.kept"; } >"$work/$file"
    got=$(check)
    mv "$work/$file.kept" "$work/$file"
    if [ "$expected" = pass ]; then
        ok=$([ "$got" = pass ] && echo yes || echo no)
    else
        # The fault names the planting file and its line, and the file reached.
        ok=$([ "$got" = fail ] && grep -qF "$expected: includes \"$reached\"" "$work/out" && echo yes || echo no)
    fi
    if [ "$ok" = yes ]; then
        echo "ok: $file with $shown: $got"
    else
        echo "FAIL: $file with $shown: the check said $got, not $expected" >&2
        sed 's/^/    /' "$work/out" >&2
        failures=$((failures + 1))
    fi
done
echo "$((${#cases[@]} - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
