#!/usr/bin/env bash
# Fetches the icon set and redraws the game's pictures into content/, then makes the intro clip
# and the music and sound effects (see tools/art/README.md).
# Without network the icons already in content/ stay; missing ones become plain coloured cards.
# Without the ffmpeg tool (Debian package ffmpeg) the committed clip and music tracks stay.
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
cmake --build "$build" --target art gw_intro gw_sound

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/tools/art/gw_intro" "$repo/content" "$work/intro"
"$build/tools/art/gw_sound" "$repo/content" "$work/music"
if ! command -v ffmpeg >/dev/null 2>&1; then
  echo "art: the ffmpeg tool is not installed (apt-get install ffmpeg); the intro clip and the music stay as they are"
  exit 0
fi
# Bit-exact, one thread, no metadata: the same frames and samples give the same files.
quiet=(-nostdin -hide_banner -loglevel error -y)
exact=(-map_metadata -1 -fflags +bitexact)
mkdir -p "$repo/content/video"
ffmpeg "${quiet[@]}" -framerate 24 -i "$work/intro/%03d.png" "${exact[@]}" -c:v libx264 -preset slow -crf 30 -tune animation \
  -pix_fmt yuv420p -threads 1 -x264-params "threads=1" -flags:v +bitexact -movflags +faststart \
  "$repo/content/video/intro.mp4"
while IFS=$'\t' read -r wav path; do
  mkdir -p "$(dirname "$repo/content/$path")"
  ffmpeg "${quiet[@]}" -i "$work/music/$wav" "${exact[@]}" -c:a libvorbis -q:a 2 -flags:a +bitexact "$repo/content/$path"
done <"$work/music/music.txt"
echo "art: intro clip and music encoded"
