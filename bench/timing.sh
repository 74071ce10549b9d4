# Shared by the whole-process benchmark scripts (sourced, from the project root).

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# Seconds from the launch of a command to its first presented frame, as
# build/liblumen-first-present.so (preloaded into it) times it.
first_present() {
    local out; out=$(mktemp)
    LUMEN_BENCH_OUT="$out" LUMEN_BENCH_LAUNCH="${EPOCHREALTIME/./}" LD_PRELOAD="$PWD/build/liblumen-first-present.so" "$@" >/dev/null 2>&1
    head -1 "$out"; rm -f "$out"
}
