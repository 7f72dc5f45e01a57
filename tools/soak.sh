#!/usr/bin/env bash
# The soak: many seeded battles headless, side by side, each of which must end in a win or a loss
# with exit 0. A crash, a sanitizer report (the test build aborts on one), a battle that reaches
# the runner's turn limit (exit 3) or one that hangs (5 minutes of wall time) fails the soak,
# naming the seed and showing the end of its output. Team 2's decision list changes with the seed,
# so that cards of every hand position get played.
#
#     soak.sh <battle_runner> [battles (1000)] [more runner options ...]
set -euo pipefail
runner="$1"
battles="${2:-1000}"
shift $(($# < 2 ? $# : 2))
jobs="${GW_JOBS:-$(nproc)}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

battle() {
  local seed="$1"
  shift
  local lists=("strike" "card0,strike" "strike,card1,card2" "card3,end,strike")
  local team2="${lists[$((seed % ${#lists[@]}))]}"
  if ! timeout 300 "$runner" --seed "$seed" --team2 "$team2" "$@" >"$out/$seed.log" 2>&1; then
    echo "$seed" >>"$out/failed"
  fi
}
export -f battle
export runner out

seq 1 "$battles" | xargs -P "$jobs" -I{} bash -c 'battle "$@"' _ {} "$@"
if [ -s "$out/failed" ]; then
  mapfile -t failed < <(sort -n "$out/failed")
  echo "soak: ${#failed[@]} of $battles battles failed; seeds: ${failed[*]:0:20}" >&2
  echo "soak: the output of seed ${failed[0]} ends:" >&2
  tail -n 40 "$out/${failed[0]}.log" >&2
  exit 1
fi
ended=$(grep -l "^Winner: \(Player\|Opponent\)$" "$out"/*.log | wc -l)
echo "soak: $battles seeded battles, $ended of them won or lost, none stalled or crashed"
[ "$ended" -eq "$battles" ]
