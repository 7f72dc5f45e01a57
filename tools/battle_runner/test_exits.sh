#!/usr/bin/env bash
# The battle runner's exit codes: options it cannot honour give 2 and a message naming the
# problem, before any battle runs; a battle that cannot start gives 1 and the reason; a party it
# can field plays to the end with exit 0.
#
#     test_exits.sh <battle_runner>
set -uo pipefail
runner="$1"
failed=0
expect() {
  local code="$1" message="$2"
  shift 2
  local out
  out="$("$runner" "$@" 2>&1)"
  local got=$?
  if [ "$got" -ne "$code" ] || ! grep -qF -- "$message" <<<"$out"; then
    echo "battle_runner $*: expected exit $code and \"$message\", got exit $got:"
    echo "$out" | tail -n 5
    failed=1
  fi
}
expect 2 'did you mean "Assassin"?' --party "assassin,Priest"
expect 2 'no unit "Nobody" in the roster (' --party "Assassin,Nobody"
expect 2 'did you mean "Imp"?' --opponents "imp,Griffin"
expect 2 "--party names Priest twice" --party "Priest,Assassin,Priest"
expect 2 "--party names one to three heroes" --party "Assassin,Priest,Blood Knight,Sword Master"
expect 2 "--level must lie in 1..20: 4294967297" --level 4294967297
expect 2 "--level must lie in 1..20: 0" --level 0
expect 2 "--seed must lie in 0..9223372036854775807: 99999999999999999999" --seed 99999999999999999999
expect 2 "--seed must lie in 0..9223372036854775807: -1" --seed -1
expect 2 "--max-turns must lie in 1..1000000: 0" --max-turns 0
expect 2 "not a whole number: 5x" --level 5x
expect 2 "unknown decision: card4" --team1 card4
expect 2 "unknown argument: --Seed" --Seed 3
expect 2 "a hero level must lie in 1..20: Priest:21" --party "Assassin,Priest:21"
expect 2 "--campaign plays the level's own opponents" --campaign 1 --tutorial
expect 1 "the campaign has no level 999" --campaign 999
expect 0 "Winner: " --seed 3 --party "Assassin, Priest,Blood Knight"
# A campaign level fields its own opponents; a hero keeps its own level.
expect 0 "Opponent: Imp" --seed 3 --campaign 1 --party "Assassin:2"
# A battle stopped at the turn cap fails the run and is named in the summary.
expect 3 "seed 4: stopped at the turn cap (2)" --seed 3 --battles 2 --max-turns 2
expect 0 "Stopped or stalled: none" --seed 3 --battles 2
# Every hero but one named alike: the random opponents cannot be drawn.
content="$(mktemp -d)"
trap 'rm -rf "$content"' EXIT
cp -r "$(dirname "$0")/../../content/." "$content/"
for hero in "$content"/heroes/*.json; do
  [ "$(basename "$hero")" = Assassin.json ] || sed -i '0,/"displayName": "[^"]*"/s//"displayName": "Priest"/' "$hero"
done
GW_CONTENT_DIR="$content" expect 1 "the battle cannot start: A random party needs three heroes of distinct names" \
  --party Assassin
exit "$failed"
