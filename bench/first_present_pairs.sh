#!/usr/bin/env bash
# Start to the first presented frame of one or more builds of the game and of the bare SDL
# program, in rounds: each round runs every program once, in a shuffled order, so that the
# machine's load falls on all of them alike. Prints each program's median and its ratio to the
# bare program's. Timed by build/liblumen-first-present.so, preloaded into each, in SDL's offscreen
# video, pinned to the cores in CORES (default 3-14, or all when the machine has fewer).
#   bench/first_present_pairs.sh RUNS [--fresh] GAME... [-- GAME_ARGS...]
# --fresh gives every run of a game a new data folder (a first start); otherwise each game keeps
# one folder for all its runs. GAME_ARGS go to every game (e.g. -- --level -1 --seed 7).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:?usage: bench/first_present_pairs.sh RUNS [--fresh] GAME... [-- GAME_ARGS...]}
shift
fresh=0
if [[ "${1:-}" == --fresh ]]; then fresh=1; shift; fi
games=()
while [[ $# -gt 0 && "$1" != -- ]]; do games+=("$1"); shift; done
[[ "${1:-}" == -- ]] && shift
extra=("$@")
((${#games[@]} > 0)) || { echo "name at least one build of the game" >&2; exit 2; }
bare=build/lumen-bare-sdl
cores=${CORES:-$( (($(nproc) > 14)) && echo 3-14 || echo "0-$(($(nproc) - 1))")}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
source bench/timing.sh

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
n=${#games[@]}
for ((i = 0; i < runs; i++)); do
    for j in $(shuf -i 0-"$n"); do
        if ((j == n)); then
            first_present taskset -c "$cores" "$bare" --first-frame >>"$scratch/bare"
            continue
        fi
        data=$scratch/data-$j
        ((fresh)) && rm -rf "$data"
        mkdir -p "$data"
        first_present taskset -c "$cores" "${games[$j]}" --seconds 0 --data-dir "$data" "${extra[@]}" >>"$scratch/game-$j"
    done
done
b=$(median <"$scratch/bare")
for ((j = 0; j < n; j++)); do
    g=$(median <"$scratch/game-$j")
    printf '%-40s %8.4f s   ratio %.3f\n' "${games[$j]}" "$g" "$(echo "$g / $b" | bc -l)"
done
printf '%-40s %8.4f s   (%d rounds%s)\n' "bare SDL" "$b" "$runs" "$( ((fresh)) && echo ', a new data folder each run' || true)"
