# Sourced by the build and test scripts: times each phase of a run and prints the table at its end.
# Phases go to the file named by LUMBRIX_PHASES (one "name seconds" a line), so the scripts one run
# calls (test.sh, fuzz.sh) add to one table; without it each script keeps its own.
: "${LUMBRIX_PHASES:=$(mktemp -t lumbrix-phases.XXXXXX)}"
export LUMBRIX_PHASES

# phase NAME COMMAND...: runs the command and records how long it took, whatever its exit status.
phase() {
    local name=$1 start status=0
    shift
    start=$(date +%s)
    "$@" || status=$?
    echo "$name $(($(date +%s) - start))" >>"$LUMBRIX_PHASES"
    return "$status"
}

# phase_record NAME SECONDS: records a phase timed elsewhere.
phase_record() {
    echo "$1 $2" >>"$LUMBRIX_PHASES"
}

# phase_table: prints every recorded phase with minutes and seconds, and the total.
phase_table() {
    [ -s "$LUMBRIX_PHASES" ] || return 0
    awk '{ printf "  %-32s %4d:%02d\n", $1, $2 / 60, $2 % 60; total += $2 }
         END { printf "  %-32s %4d:%02d\n", "total", total / 60, total % 60 }' "$LUMBRIX_PHASES"
}
