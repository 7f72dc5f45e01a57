// The player who taps the auto-combat button on each of their side's turns, as the headless runs
// do: called every frame, it hands the acting team-1 unit's turn to its decision list once a turn.
#pragma once

#include "battle/battle_manager.h"
#include "model/glyphwright.h"

namespace test_support {

class AutoCombatPlayer {
  public:
    // Taps when a turn of the player's side has begun that was not tapped yet.
    void play(BattleManager& battle) {
        const Glyphwright* acting =
            battle.currentCharacter ? battle.currentCharacter->getComponent<Glyphwright>() : nullptr;
        if (!acting || acting->teamNumber != 1 || battle.turnCount == tappedTurn_) return;
        tappedTurn_ = battle.turnCount;
        battle.autoTurn();
    }

  private:
    int tappedTurn_ = 0;  // turns count from 1
};

}  // namespace test_support
