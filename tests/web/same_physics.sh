#!/usr/bin/env bash
# The browser build plays the same physics as the desktop one: every shipped level's tip shot
# and level 1 swept every 0.1 degree give, shot by shot, the same outcome, frame count and
# decision time from build/lumen-shots (native) and build-web/lumen-shots.js (WebAssembly, under
# node). Run from the checkout after both builds.
set -euo pipefail
cd "$(dirname "$0")/../.."
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
args=(assets/levels/level_*.json --sweep assets/levels/level_01.json --step 0.1)
build/lumen-shots "${args[@]}" >"$out/native.txt"
NODE_PATH=/usr/share/nodejs node --no-experimental-fetch build-web/lumen-shots.js "${args[@]}" >"$out/wasm.txt"
tips=$(grep -c '^tip ' "$out/native.txt")
shots=$(grep -c '^sweep ' "$out/native.txt")
if [ "$tips" -lt 50 ] || [ "$shots" -ne 3600 ]; then
  echo "same physics: expected 50+ tip shots and 3600 sweep shots, got $tips and $shots" >&2
  exit 1
fi
if ! grep -q "^tip assets/levels/level_01.json .* win " "$out/native.txt"; then
  echo "same physics: level 1's tip does not win natively" >&2
  exit 1
fi
if ! diff -u "$out/native.txt" "$out/wasm.txt" >"$out/diff.txt"; then
  echo "same physics: the browser build plays differently ($(grep -c '^+[ts]' "$out/diff.txt") of $((tips + shots)) shots):" >&2
  head -n 40 "$out/diff.txt" >&2
  exit 1
fi
echo "same physics: $tips tip shots and $shots sweep shots of level 1 identical in the browser build"
