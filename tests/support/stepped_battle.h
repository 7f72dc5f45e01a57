// The real battle controller without its battle-start sequence, its single steps reachable: the
// battle's own tests build the scene they need and drive the turn engine, the waves and the end
// one step at a time. Its per-frame work (options key, match clock, walk-in) still runs.
#pragma once

#include "battle/battle_manager.h"
#include "model/combat_manager.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/world.h"

namespace test_support {

class SteppedBattle : public BattleManager {
    GW_COMPONENT(SteppedBattle, BattleManager)
  public:
    void start() override {}
    using BattleManager::chooseLevel;
    using BattleManager::setHordeWaveMultiplier;
    using BattleManager::startNextTurn;
};

// A world holding only a stepped controller of kind B and a combat resolver, linked both ways,
// with the process-wide records reset around it (not the first battle: no tutorial opening).
template <class B = SteppedBattle>
struct SteppedScene {
    plat::World w;
    plat::TestServices services;
    plat::HeadlessRunner run{w};
    B* bm = nullptr;
    CombatManager* cm = nullptr;

    SteppedScene() {
        resetRecords();
        PlayerStatus::experience = 500;
        bm = w.create("BattleManager")->addComponent<B>();
        cm = w.create("CombatManager")->addComponent<CombatManager>();
        bm->combatManager = cm;
        cm->battleManager = bm;
    }
    ~SteppedScene() { resetRecords(); }
    SteppedScene(const SteppedScene&) = delete;
    SteppedScene& operator=(const SteppedScene&) = delete;

    static void resetRecords() {
        LevelManager::reset();
        PlayerStatus::reset();
    }
};

}  // namespace test_support
