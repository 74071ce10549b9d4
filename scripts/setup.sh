#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and its tools need. Quick when all are present.
set -euo pipefail
packages=(
  build-essential cmake pkg-config lld dpkg-dev
  libsdl2-dev libstb-dev fonts-dejavu-core
  libbox2d-dev libsqlite3-dev libpng-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth
  clang libclang-rt-14-dev
  ccache
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
