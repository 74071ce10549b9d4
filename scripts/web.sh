#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly) into build-web/ and serves it on 127.0.0.1.
#   scripts/web.sh               build, then serve (the port is printed; Ctrl-C stops)
#   scripts/web.sh --build-only  build and stop
# SDL2, Box2D and SQLite are built once from Debian's own source packages into a cache outside the
# checkout, one folder per library and version (LUMEN_WEB_DEPS, default
# ~/.cache/lumen-drift/web-deps); nothing is downloaded from anywhere but the package archive.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build_only=0
port="${LUMEN_WEB_PORT:-0}"
for arg in "$@"; do
  case "$arg" in
    --build-only) build_only=1 ;;
    --port=*) port="${arg#--port=}" ;;
    *) echo "web.sh: unknown argument $arg (--build-only, --port=N)" >&2; exit 2 ;;
  esac
done
jobs="${LUMEN_JOBS:-$(nproc)}"
deps="${LUMEN_WEB_DEPS:-$HOME/.cache/lumen-drift/web-deps}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Debian's emscripten runs its JavaScript steps with the packaged node modules.
export NODE_PATH=/usr/share/nodejs
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"

# --- packages ----------------------------------------------------------------------------------
packages=(emscripten cmake dpkg-dev tcl ccache python3 nlohmann-json3-dev libstb-dev libcli11-dev fonts-dejavu-core
          chromium nodejs)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm comes with some builds of nodejs and as its own package with Debian's.
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "web.sh: installing ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

lumen_script=web.sh
# shellcheck source=scripts/source_packages.sh
source "$root/scripts/source_packages.sh"

build_sdl2() {
  emcmake cmake -S "$1" -B "$1/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$2" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=ON -DCMAKE_C_FLAGS="-pthread" >/dev/null
  cmake --build "$1/build" -j"$jobs" >/dev/null
  cmake --install "$1/build" >/dev/null
}

build_box2d() {
  # The same options as the desktop build's library: no fused multiply-add, no fast-math.
  emcmake cmake -S "$1" -B "$1/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$2" \
    -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_CXX_FLAGS="-pthread -ffp-contract=off -fno-fast-math" >/dev/null
  cmake --build "$1/build" -j"$jobs" >/dev/null
  cmake --install "$1/build" >/dev/null
}

build_sqlite() {
  # Debian ships the full tree: its amalgamation is made with the host's compiler and tclsh, then
  # compiled once for the web.
  (cd "$1" && mkdir -p bld && cd bld && ../configure --quiet >/dev/null && make -s sqlite3.c >/dev/null)
  mkdir -p "$2/include" "$2/lib"
  cp "$1/bld/sqlite3.h" "$1/bld/sqlite3ext.h" "$2/include/"
  emcc -O2 -pthread -c "$1/bld/sqlite3.c" -o "$1/bld/sqlite3.o" \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=1 -DSQLITE_DEFAULT_MEMSTATUS=0
  emar rcs "$2/lib/libsqlite3.a" "$1/bld/sqlite3.o"
}

# Header-only libraries are copied (the host's /usr/include must never reach emcc).
build_headers() {
  local prefix="$deps/headers"
  local names=(nlohmann stb CLI)
  if [ "$(cat "$prefix/.built" 2>/dev/null)" != "${names[*]}" ]; then
    rm -rf "$prefix"
    mkdir -p "$prefix/include"
    for n in "${names[@]}"; do cp -r /usr/include/"$n" "$prefix/include/"; done
    echo "${names[*]}" >"$prefix/.built"
  fi
  echo "$prefix"
}

sdl2="$(dep sdl2 libsdl2 build_sdl2)"
box2d="$(dep box2d box2d build_box2d)"
sqlite="$(dep sqlite3 sqlite3 build_sqlite)"
headers="$(build_headers)"
echo "web.sh: libraries from $deps"

# --- the game ----------------------------------------------------------------------------------
# Exceptions are caught as on desktop (level files, settings). With threads this toolchain's
# WebAssembly exceptions match no typed catch at all (only catch (...)): a refused level file or a
# generated table the endless run throws away would end the frame. Its JavaScript-based
# exceptions catch by type. ccache keeps a second build quick.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DLUMEN_WERROR=ON \
  -DCMAKE_CXX_FLAGS="-fexceptions" -DCMAKE_EXE_LINKER_FLAGS="-fexceptions" \
  -DLUMEN_WEB_SDL2="$sdl2" -DLUMEN_WEB_BOX2D="$box2d" -DLUMEN_WEB_SQLITE="$sqlite" \
  -DLUMEN_WEB_HEADERS="$headers" "${launcher[@]}" >/dev/null
cmake --build build-web -j"$jobs" --target lumen-drift lumen-shots lumen-bare-sdl
# The page: ours, beside what the build made.
rm -rf build-web/site
mkdir -p build-web/site/bare
cp web/index.html web/lumen.js build-web/site/
for f in lumen-drift.js lumen-drift.wasm lumen-drift.data lumen-drift.worker.js; do
  cp build-web/"$f" build-web/site/
done
# The sounds, fetched by the page after its first frame, with the list of them.
mkdir -p build-web/site/sounds
names=()
for f in assets/sounds/*.wav; do
  cp "$f" build-web/site/sounds/
  names+=("\"$(basename "$f")\"")
done
(IFS=,; echo "[${names[*]}]") >build-web/site/sounds/list.json
# The reference page of the start-up benchmark.
cp web/bare/index.html build-web/lumen-bare-sdl.js build-web/lumen-bare-sdl.wasm build-web/lumen-bare-sdl.worker.js \
  build-web/site/bare/
echo "web.sh: built build-web/site/"
[ "$build_only" -eq 1 ] && exit 0

exec python3 scripts/web_server.py --root build-web/site --port "$port"
