#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, then again under ASan + UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs="${LUMEN_JOBS:-$(nproc)}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
# Compiler output is cached across runs and checkouts (paths inside the tree are hashed relative
# to it, so a fresh clone elsewhere reuses what an earlier one compiled).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

# The physics library: Debian's, built with its statistics counters per thread (scripts/box2d.sh);
# Debian's own when that cannot be built.
box2d="$(scripts/box2d.sh)" || box2d=""
[ -n "$box2d" ] || echo "test: Box2D from Debian's library as shipped (scripts/box2d.sh could not build it)"

echo "== release build"
# The benchmarks are built (and so kept compiling) whatever an earlier play.sh left in the cache.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMEN_WERROR=ON -DLUMEN_BENCH=ON -DLUMEN_BOX2D="$box2d" >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== sanitizer build (Release flags: the optimiser's own warnings are checked there too)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Release -DLUMEN_WERROR=ON -DLUMEN_SANITIZE=ON -DLUMEN_BENCH=OFF -DLUMEN_BOX2D="$box2d" >/dev/null
cmake --build build-asan -j"$jobs"
# Leaks are checked too; the only allocations let go are the graphics driver's own at exit.
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== parser fuzzing"
# Only the three parsers, built with clang for libFuzzer; a fixed number of runs from a fixed seed,
# starting from the shipped levels and a few scripts (copied: libFuzzer adds to its corpus).
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$jobs"
fuzz() {  # target, max input length, seed folders (inputs that once found a fault stay there)
  local target="$1" max_len="$2" corpus seeds
  shift 2
  corpus="$(mktemp -d)"
  for seeds in "$@"; do cp "$seeds"/*.json "$corpus"/; done
  if ! build-fuzz/"$target" -runs=50000 -seed=1 -max_len="$max_len" -dict=fuzz/json.dict \
       -artifact_prefix=build-fuzz/ "$corpus" >build-fuzz/"$target".log 2>&1; then
    tail -n 40 build-fuzz/"$target".log
    echo "$target: a finding; its input is in build-fuzz/ (crash-*, leak-*, timeout-*)"
    rm -rf "$corpus"
    return 1
  fi
  rm -rf "$corpus"
  echo "$target: $(tail -n 1 build-fuzz/"$target".log)"
}
fuzz fuzz_level_file 8192 assets/levels fuzz/seeds/level_file
fuzz fuzz_pointer_script 4096 fuzz/seeds/pointer_script
fuzz fuzz_sandbox_config 4096 fuzz/seeds/sandbox_config
echo "== browser build"
# The game built for the web (scripts/web.sh; SDL2, Box2D and SQLite come from a cache outside
# the checkout, so only the game is compiled again), played in headless chromium with a phone's
# touch screen, and the same shots compared with the desktop build.
LUMEN_JOBS="$jobs" scripts/web.sh --build-only
(cd tests/web && npm ci --no-audit --no-fund --silent)
tests/web/same_physics.sh
node tests/web/browser_test.js
echo "== all tests passed"
