#!/usr/bin/env bash
# The layer check on a small tree of its own: it must fail on each wrong include, naming the file,
# the line and the header, and pass on the includes the order allows.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/layers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{platform,model,battle,abilities,ai,frontend,collection,progression,game,app,tests}

# Allowed: own folder, any lower folder, anything from tests/, system headers.
printf '#include "platform/object.h"\n#include <vector>\n' >"$tree/model/unit.h"
printf '#include "model/unit.h"\n#include "battle/flow.h"\n' >"$tree/battle/flow.cpp"
printf '#include "battle/flow.h"\n#include "model/unit.h"\n' >"$tree/collection/deck.cpp"
printf '#include "frontend/menu.h"\n' >"$tree/progression/results.cpp"
printf '#include "app/main.h"\n#include "battle/flow.h"\n' >"$tree/tests/test_flow.cpp"
bash "$check" "$tree" >/dev/null || {
  echo "the check refused a tree whose includes all follow the order" >&2
  exit 1
}

# Refused: upwards, and sideways on one step.
printf '#include "model/unit.h"\n  #  include "battle/battle_manager.h"\n' >"$tree/model/ability.cpp"
printf '#include "ai/ai_manager.h"\n' >"$tree/abilities/strike.cpp"
printf '#include "progression/results.h"\n' >"$tree/collection/deck.h"
printf '#include "game/register.h"\n' >"$tree/frontend/menu.cpp"
if out=$(bash "$check" "$tree" 2>&1); then
  echo "the check passed a tree with wrong includes" >&2
  exit 1
fi
for expected in 'model/ability.cpp:2: includes "battle/battle_manager.h": battle is above model' \
  'abilities/strike.cpp:1: includes "ai/ai_manager.h": ai and abilities stand side by side' \
  'collection/deck.h:1: includes "progression/results.h": progression and collection stand side by side' \
  'frontend/menu.cpp:1: includes "game/register.h": game is above frontend'; do
  grep -qF "$expected" <<<"$out" || {
    printf 'missing from the report: %s\nthe report:\n%s\n' "$expected" "$out" >&2
    exit 1
  }
done
if [ "$(grep -c ': includes ' <<<"$out")" -ne 4 ]; then
  printf 'the report names more than the four wrong includes:\n%s\n' "$out" >&2
  exit 1
fi
