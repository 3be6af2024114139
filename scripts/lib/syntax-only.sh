#!/bin/sh
# Compiler launcher for objects that only prove their source compiles (the plain build's test programs
# and header check): the compiler checks the source, writes its dependency file and no object; an empty
# object is left so the build tool sees its output. The command may start with other launchers (ccache
# caches such a check as it caches a compile).
out=
prev=
for arg in "$@"; do
    [ "$prev" = "-o" ] && out=$arg
    prev=$arg
done
"$@" -fsyntax-only || exit $?
[ -z "$out" ] || : >"$out"
