#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the game need.
# Only packages that are missing are installed; runs apt-get through sudo when not root.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  nlohmann-json3-dev libfmt-dev
  libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev libsodium-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-dejavu-core
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libjemalloc-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  clang-format
  clang libclang-rt-14-dev
)
# npm installs the icon set the art generator draws from (tools/art/generate.sh); a Node.js from
# elsewhere that already brings npm is kept.
if ! command -v npm >/dev/null 2>&1; then packages+=(nodejs npm); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
echo "Installing: ${missing[*]}"
log=$(mktemp)
if ! { "${as_root[@]}" apt-get update -qq && DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "Installing the packages failed." >&2
  exit 1
fi
rm -f "$log"
