#!/usr/bin/env bash
# Writes cmake/lumen-drift.order: the program's functions that start-up and 30 s of the menus run,
# in the order they first run, for the linker to lay out together (see CMakeLists.txt). Runs the
# game under valgrind's callgrind twice, without a window for 3 s of game time and in SDL's
# offscreen window for 30 s, and keeps the names of the program's own functions.
#   scripts/startup_order.sh [BUILD_DIR]   (default build/; takes a few minutes)
# A build folder configured without lld links in source order and ignores the file.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
game=$build/lumen-drift
command -v valgrind >/dev/null || { echo "startup_order: valgrind is needed" >&2; exit 1; }
[ -x "$game" ] || { echo "startup_order: no $game" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
valgrind -q --tool=callgrind --demangle=no --callgrind-out-file="$work/headless.out" \
    "$game" --headless --seconds 3 --data-dir "$work/data1" >/dev/null 2>&1
valgrind -q --tool=callgrind --demangle=no --callgrind-out-file="$work/window.out" \
    "$game" --seconds 30 --data-dir "$work/data2" >/dev/null 2>&1
# Callgrind names each object and function once, as "ob=(N) name" / "fn=(N) name", and by its
# number alone after that; a called function (cfn=) is in the caller's object unless cob= says.
{
    echo "# Functions of lumen-drift in the order start-up and the menus first run them; made by"
    echo "# scripts/startup_order.sh and read by the linker (CMakeLists.txt). Names it no longer"
    echo "# finds are passed over, so the file only needs making again when much has changed."
    awk -v prog="lumen-drift" '
        FNR == 1 { delete obs; delete fns; ob = ""; cob = "" }
        function id(s) { sub(/^\(/, "", s); sub(/\).*$/, "", s); return s }
        function rest(s) { return sub(/^\([0-9]+\) /, "", s) ? s : "" }
        /^(ob|cob|fn|cfn)=\(/ {
            key = substr($0, 1, index($0, "=") - 1); val = substr($0, index($0, "=") + 1)
            n = id(val); name = rest(val)
            if (key == "ob" || key == "cob") {
                if (name != "") obs[n] = name
                if (key == "ob") { ob = obs[n]; cob = ob } else cob = obs[n]
                next
            }
            if (name != "") fns[n] = name
            object = key == "fn" ? ob : cob
            if (key == "fn") cob = ob
            fname = fns[n]
            if (object ~ ("/" prog "$") && fname !~ /^0x/ && !(fname in seen)) { seen[fname] = 1; print fname }
        }
    ' "$work/headless.out" "$work/window.out"
} >cmake/lumen-drift.order
echo "startup_order: $(grep -vc '^#' cmake/lumen-drift.order) functions in cmake/lumen-drift.order"
