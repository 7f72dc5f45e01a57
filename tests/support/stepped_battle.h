// The real battle controller without its battle-start sequence, its single steps reachable: the
// battle's own tests build the scene they need and drive the turn engine, the waves and the end
// one step at a time. Its per-frame work (options key, match clock, walk-in) still runs.
#pragma once

#include "battle/battle_manager.h"

namespace test_support {

class SteppedBattle : public BattleManager {
    GW_COMPONENT(SteppedBattle, BattleManager)
  public:
    void start() override {}
    using BattleManager::chooseLevel;
    using BattleManager::setHordeWaveMultiplier;
    using BattleManager::startNextTurn;
};

}  // namespace test_support
