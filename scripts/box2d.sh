#!/usr/bin/env bash
# Builds the desktop's physics library once from Debian's own Box2D source package, with one
# change, into a cache outside the checkout (LUMEN_NATIVE_DEPS, default
# ~/.cache/lumen-drift/native-deps), and prints its install folder for CMake's LUMEN_BOX2D.
#
# The change: Box2D 2.4 counts its time-of-impact and distance calls in plain global variables
# (b2_toiCalls, b2_gjkCalls and their kin, statistics nothing reads) that every call writes. With
# the solver's threads all writing them, the cores pass their cache line back and forth: on a
# table of many continuous contacts, twelve workers took more than twice the CPU of one for the
# same shots. Here each thread counts its own. Nothing else differs from Debian's library: the
# same source, patches and compiler flags, so every step gives the same numbers.
#
# Prints nothing and fails when the source cannot be had; the build then links Debian's library.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deps="${LUMEN_NATIVE_DEPS:-$HOME/.cache/lumen-drift/native-deps}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
lumen_script=box2d.sh
# shellcheck source=scripts/source_packages.sh
source "$root/scripts/source_packages.sh"

build_box2d_native() {
  local files=("$1"/src/collision/b2_time_of_impact.cpp "$1"/src/collision/b2_distance.cpp)
  sed -i -E 's/^B2_API (float|int32) (b2_toi|b2_gjk)/B2_API thread_local \1 \2/' "${files[@]}"
  for f in "${files[@]}"; do
    grep -q '^B2_API thread_local' "$f" || { echo "box2d.sh: the counters in $f were not found" >&2; return 1; }
  done
  cmake -S "$1" -B "$1/build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX="$2" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_SHARED_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DBUILD_SHARED_LIBS=ON -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_DOCS=OFF >/dev/null
  cmake --build "$1/build" -j"${LUMEN_JOBS:-$(nproc)}" >/dev/null
  cmake --install "$1/build" >/dev/null
}

# Only the folder on standard output (apt may say more there).
dep box2d box2d build_box2d_native | tail -n 1
