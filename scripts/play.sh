#!/usr/bin/env bash
# Builds the game and plays it in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
box2d="$(scripts/box2d.sh)" || box2d=""  # Debian's library as shipped when it cannot be built
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMEN_BENCH=OFF -DLUMEN_BOX2D="$box2d" >/dev/null
cmake --build build --target lumen-drift -j"$(nproc)"
exec build/lumen-drift "$@"
