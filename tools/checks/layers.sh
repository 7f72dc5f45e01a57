#!/usr/bin/env bash
# Fails, naming the file, the line and the include, when a source file of a game folder includes
# a header from a folder above its own or beside it. The order (docs/architecture.md, "Layers"):
#
#   platform < model < battle, abilities, ai < frontend < collection, progression < game < app
#
# Folders on one step (battle, abilities and ai; collection and progression) include none of each
# other. tools/, tests/ and bench/ may include anything. Usage: layers.sh [source root].
set -euo pipefail
root="${1:-$(dirname "$0")/../..}"
cd "$root"

order=(platform model battle abilities ai frontend collection progression game app)
declare -A step=([platform]=0 [model]=1 [battle]=2 [abilities]=2 [ai]=2 [frontend]=3 [collection]=4
  [progression]=4 [game]=5 [app]=6)
include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*"(([a-z_]+)/[^"]*)"'

bad=0
for folder in "${order[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r file; do
    n=0
    while IFS= read -r text || [ -n "$text" ]; do
      n=$((n + 1))
      [[ $text =~ $include_re ]] || continue
      header=${BASH_REMATCH[1]}
      target=${BASH_REMATCH[2]}
      [ "$target" != "$folder" ] && [ -n "${step[$target]+set}" ] || continue
      if ((step[$target] > step[$folder])); then
        echo "$file:$n: includes \"$header\": $target is above $folder"
        bad=1
      elif ((step[$target] == step[$folder])); then
        echo "$file:$n: includes \"$header\": $target and $folder stand side by side"
        bad=1
      fi
    done <"$file"
  done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' \) | LC_ALL=C sort)
done
if ((bad)); then
  echo "Layer order: platform < model < battle, abilities, ai < frontend < collection, progression < game < app" >&2
  echo "A lower folder reaches a higher one only through an interface it owns." >&2
  exit 1
fi
