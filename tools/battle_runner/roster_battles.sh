#!/usr/bin/env bash
# Seeded battles over the whole roster, each of which must end in a win or a loss (the runner
# exits 3 when a battle stalls past its turn limit). First every unit fights on team 2 once, three
# at a time, against three heroes drawn from the seed; then both sides are drawn from the seed.
#
#     roster_battles.sh <battle_runner> [random battles]
set -euo pipefail
runner="$1"
random_battles="${2:-20}"
triples=(
  "Abomination,Alchemist,Arbalist" "Assassin,Berserker,Blood Champion" "Blood Knight,Captain,Cleric"
  "Cultist,Druid,Enraged Mushroom" "Flame Bearer,Glowing Mushroom,Green Imp" "Griffin,Imp,Mage Hunter"
  "Necromancer,Priest,Ranger" "Rift Walker,Shadow Priest,Stormcaller" "Sword Master,Templar,Vampire"
)
failed=0
run() {
  if ! out="$("$runner" "$@" 2>&1)"; then
    echo "battle_runner $* did not finish:"
    echo "$out"
    failed=1
  else
    echo "$out" | grep -E "^(Player|Opponent|Winner|Turns):" | paste -sd' ' -
  fi
}
seed=1
for t in "${triples[@]}"; do
  run --seed "$seed" --roster --opponents "$t"
  seed=$((seed + 1))
done
for ((i = 0; i < random_battles; i++)); do
  run --seed "$seed" --roster
  seed=$((seed + 1))
done
exit "$failed"
