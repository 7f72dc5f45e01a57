#!/usr/bin/env bash
# The soak: many seeded battles headless, side by side, each of which must end in a win or a loss.
# The battles are played in batches of consecutive seeds, one runner process each (the content is
# parsed once a batch). A crash, a sanitizer report (the test build aborts on one), a battle that
# cannot start (exit 1), one that reaches the runner's turn limit (exit 3) or a batch that hangs
# (5 minutes of wall time) fails the soak, naming the seeds and showing the end of the output.
# Team 2's decision list changes from batch to batch, so that cards of every hand position get
# played.
#
#     soak.sh <battle_runner> [battles (1000)] [more runner options ...]
set -euo pipefail
runner="$1"
battles="${2:-1000}"
shift $(($# < 2 ? $# : 2))
jobs="${GW_JOBS:-$(nproc)}"
batch="${GW_SOAK_BATCH:-25}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

play_batch() {
  local first="$1"
  shift
  local count=$((battles - first + 1 < batch ? battles - first + 1 : batch))
  local lists=("strike" "card0,strike" "strike,card1,card2" "card3,end,strike")
  local team2="${lists[$(((first / batch) % ${#lists[@]}))]}"
  local log="$out/$first.log"
  if ! timeout 300 "$runner" --seed "$first" --battles "$count" --team2 "$team2" "$@" >"$log" 2>&1; then
    echo "$first" >>"$out/failed"
    return
  fi
  # Each battle's line names a winner (a batch of one prints the battle in full): a batch that
  # printed fewer did not play them all.
  local ended
  ended=$(grep -cE "^(Seed [0-9]+: (Player|Opponent),|Winner: (Player|Opponent)$)" "$log" || true)
  if [ "$ended" -ne "$count" ]; then echo "$first" >>"$out/failed"; fi
  echo "$ended" >"$out/$first.ended"
}
export -f play_batch
export runner out battles batch

seq 1 "$batch" "$battles" | xargs -P "$jobs" -I{} bash -c 'play_batch "$@"' _ {} "$@"
if [ -s "$out/failed" ]; then
  mapfile -t failed < <(sort -n "$out/failed")
  echo "soak: ${#failed[@]} batches of $batch battles failed, from the seeds: ${failed[*]:0:20}" >&2
  echo "soak: the output of the batch from seed ${failed[0]} ends:" >&2
  tail -n 40 "$out/${failed[0]}.log" >&2
  exit 1
fi
ended=$(cat "$out"/*.ended | awk '{ n += $1 } END { print n + 0 }')
echo "soak: $battles seeded battles, $ended of them won or lost, none stalled or crashed"
[ "$ended" -eq "$battles" ]
