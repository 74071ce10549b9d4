#!/usr/bin/env bash
# The whole-process figures, each beside the bare SDL program (build/lumen-bare-sdl) in the same
# run, alternating game and reference, all in a window: idle CPU on the main menu, start to the
# first presented frame (timed by build/liblumen-first-present.so, preloaded into both), start to
# the first frame and out again (the whole process), and peak memory over 30 s of menus; and the
# endless run's first table (start to its first presented frame, seed 7) beside a shipped level's
# (--level 28), both the game. Prints medians and their ratios.
# Uses SDL's offscreen video, so it runs without a display: bench/side_by_side.sh [RUNS]
# GAME=path/to/lumen-drift times another build of the game beside the same reference.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
game=${GAME:-build/lumen-drift} bare=build/lumen-bare-sdl
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
source bench/timing.sh

# CPU share of one core between second 5 and 15 of a windowed run (the menu stands still by then).
idle_cpu() {
    "$@" >/dev/null 2>&1 &
    local pid=$! t0 t1
    sleep 5; t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    sleep 10; t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    kill -INT "$pid" 2>/dev/null; sleep 0.3; kill -KILL "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
    echo "($t1 - $t0) / 10 / $(getconf CLK_TCK) * 100" | bc -l
}
# Wall seconds of a whole run, and its peak resident memory (kB).
wall() { /usr/bin/time -f "%e" "$@" 2>&1 >/dev/null | tail -1; }
rss() { /usr/bin/time -f "%M" "$@" 2>&1 >/dev/null | tail -1; }

declare -a gi bi gf bf gs bs gm bm ge gl
for ((i = 0; i < runs; i++)); do
    data=$(mktemp -d)
    gi+=("$(idle_cpu "$game" --seconds 20 --data-dir "$data")"); bi+=("$(idle_cpu "$bare" --seconds 20)")
    gf+=("$(first_present "$game" --seconds 0 --data-dir "$data")"); bf+=("$(first_present "$bare" --first-frame)")
    gs+=("$(wall "$game" --seconds 0 --data-dir "$data")"); bs+=("$(wall "$bare" --first-frame)")
    gm+=("$(rss "$game" --seconds 30 --data-dir "$data")"); bm+=("$(rss "$bare" --seconds 30)")
    ge+=("$(first_present "$game" --seconds 0 --level -1 --seed 7 --data-dir "$data")")
    gl+=("$(first_present "$game" --seconds 0 --level 28 --data-dir "$data")")
    rm -rf "$data"
done
row() {
    local name=$1 unit=$2; shift 2
    local g b; g=$(printf '%s\n' "${@:1:$runs}" | median); b=$(printf '%s\n' "${@:$((runs + 1))}" | median)
    printf '%-44s game %10.3f %-5s bare SDL %10.3f %-5s ratio %.2f\n' "$name" "$g" "$unit" "$b" "$unit" "$(echo "$g / $b" | bc -l)"
}
row "main menu idle, window (% of a core)" "%" "${gi[@]}" "${bi[@]}"
row "start to first presented frame, window (s)" "s" "${gf[@]}" "${bf[@]}"
row "start, first frame and out, window (s)" "s" "${gs[@]}" "${bs[@]}"
row "peak memory, 30 s of menus, window (kB)" "kB" "${gm[@]}" "${bm[@]}"
printf '%-44s endless %7.3f %-5s level 28 %9.3f %-5s ratio %.2f\n' "endless run's first table, window (s)" \
    "$(printf '%s\n' "${ge[@]}" | median)" s "$(printf '%s\n' "${gl[@]}" | median)" s \
    "$(echo "$(printf '%s\n' "${ge[@]}" | median) / $(printf '%s\n' "${gl[@]}" | median)" | bc -l)"
