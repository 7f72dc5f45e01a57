#!/usr/bin/env bash
# Fetches the icon set and redraws the game's pictures into content/ (see tools/art/README.md).
# Without network the icons already in content/ stay; missing ones become plain coloured cards.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
if command -v npm >/dev/null 2>&1; then
  if ! (cd "$here" && npm ci --no-audit --no-fund --loglevel=error >/dev/null 2>&1); then
    echo "art: npm could not install the icon set; drawing with what is there"
  fi
else
  echo "art: npm is not installed; drawing with what is there"
fi
build="${GW_ART_BUILD_DIR:-$repo/build}"
cmake -S "$repo" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target art
