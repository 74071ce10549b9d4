#!/usr/bin/env bash
# How the solver scales with its threads, beside two references measured in the same run:
#  - the machine's own cost of running N at once: N copies of the one-thread solver started
#    together, each sweeping every level (the user CPU each copy takes against one copy alone);
#  - the physics library's shared statistics: Box2D 2.4 counts its time-of-impact and distance
#    calls in plain global variables (b2_toiCalls, b2_gjkCalls...) that every thread writes on
#    every call. The script builds Debian's Box2D source twice with the same flags, as it is and
#    with those counters per thread, and runs the solver against each (LD_LIBRARY_PATH), so the
#    difference is the counters alone. The game links the second kind (scripts/box2d.sh).
# Needs deb-src entries (scripts/web.sh adds them) for `apt-get source box2d`.
#   bench/solver_scaling.sh [THREADS...]      (default: 1 2 4 8 and every core)
set -euo pipefail
cd "$(dirname "$0")/.."
threads=("$@")
[ ${#threads[@]} -gt 0 ] || threads=(1 2 4 8 "$(nproc)")
solve=build/lumen-solve
levels=(assets/levels/*.json)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && apt-get source -qq --only-source box2d >/dev/null 2>&1) || {
    echo "solver_scaling.sh: apt-get source box2d failed (no deb-src entries?)" >&2
    exit 1
}
src=$(find "$work" -maxdepth 1 -type d -name 'box2d-*' | head -1)
for variant in shipped per-thread; do
    cp -r "$src" "$work/$variant"
    if [ "$variant" = per-thread ]; then
        sed -i -E 's/^B2_API (float|int32) (b2_toi|b2_gjk)/B2_API thread_local \1 \2/' \
            "$work/$variant"/src/collision/b2_time_of_impact.cpp "$work/$variant"/src/collision/b2_distance.cpp
        grep -q thread_local "$work/$variant"/src/collision/b2_distance.cpp
    fi
    cmake -S "$work/$variant" -B "$work/$variant/build" -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-g -O2" \
        -DBUILD_SHARED_LIBS=ON -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_DOCS=OFF >/dev/null
    cmake --build "$work/$variant/build" -j"$(nproc)" >/dev/null
done

# user seconds and wall seconds of one command
timed() { /usr/bin/time -f "%U %e" "$@" 2>&1 >/dev/null | tail -1; }
run() {  # library variant, threads
    LD_LIBRARY_PATH="$work/$1/build/bin" timed "$solve" "${levels[@]}" --step 0.5 --threads "$2"
}
copies() {  # N copies of the one-thread solver at once; the user seconds of one copy
    local n=$1 k out=()
    for ((k = 0; k < n; k++)); do
        out+=("$work/copy$k")
        (LD_LIBRARY_PATH="$work/shipped/build/bin" timed "$solve" "${levels[@]}" --step 0.5 --threads 1 >"$work/copy$k") &
    done
    wait
    cat "${out[@]}" | awk '{u += $1} END {printf "%.2f\n", u / NR}'
}

printf '%-8s %-12s %8s %8s %9s %9s\n' threads library "wall s" "user s" speed-up "user +%"
for variant in shipped per-thread; do
    read -r u1 w1 < <(run "$variant" 1)
    for t in "${threads[@]}"; do
        read -r u w < <(run "$variant" "$t")
        printf '%-8s %-12s %8.2f %8.2f %9.2f %9.1f\n' "$t" "$variant" "$w" "$u" "$(echo "$w1 / $w" | bc -l)" \
            "$(echo "($u / $u1 - 1) * 100" | bc -l)"
    done
done
one=$(copies 1)
for t in "${threads[@]}"; do
    [ "$t" -gt 1 ] || continue
    c=$(copies "$t")
    printf '%-8s %-12s %8s %8.2f %9s %9.1f\n' "$t" "N copies" "-" "$c" "-" "$(echo "($c / $one - 1) * 100" | bc -l)"
done
