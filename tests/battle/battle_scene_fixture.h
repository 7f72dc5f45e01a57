// A battle scene made from the real scene templates, with the process-wide records reset around
// each test, for the party assembly, battle end and whole-battle tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/deck.h"
#include "battle/register.h"
#include "frontend/register.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/opponent_status.h"
#include "model/player_status.h"
#include "model/records.h"
#include "model/register.h"
#include "platform/register.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/world.h"
#include "progression/post_battle_manager.h"
#include "progression/register.h"

namespace battle_test {

inline GlyphwrightData record(const std::string& name, int order, bool inParty = true, int level = 5) {
    GlyphwrightData r;
    r.glyphwrightName = name;
    r.orderInDeck = order;
    r.glyphwrightInDeck = inParty;
    r.level = level;
    return r;
}

inline Glyphwright& unitOf(const plat::Ref<plat::SceneObject>& o) {
    return *o->getComponent<Glyphwright>();
}

class BattleScene : public ::testing::Test {
  protected:
    BattleScene() {
        resetRecords();
        PlayerStatus::experience = 500;  // not the first battle: no tutorial opening
        PlayerStatus::userName = "Tester";
        PlayerStatus::playerId = 42;
    }
    ~BattleScene() override { resetRecords(); }

    static void resetRecords() {
        PlayerStatus::reset();
        LevelManager::reset();
        OpponentStatus::reset();
    }

    // Makes the scene from its template; nothing runs until a frame is stepped.
    BattleManager& makeScene(const std::string& scene = "Battle") {
        w.instantiate(*w.templates().get("scenes/" + scene));
        battle = w.find("BattleManager")->getComponent<BattleManager>();
        return *battle;
    }

    // The party assembly alone, in the start sequence's order.
    void assembleParties() {
        battle->loadAllGlyphwrightsFromPlayerData();
        battle->loadAllGlyphwrightsFromLocalData();
        battle->createPlayerDeck();
        battle->createOpponentDeck();
    }

    std::vector<plat::Ref<plat::SceneObject>>& side(const char* name) {
        return w.find(name)->getComponent<Deck>()->deck;
    }
    std::vector<std::string> names(const std::vector<plat::Ref<plat::SceneObject>>& units) {
        std::vector<std::string> out;
        for (const auto& u : units) out.push_back(unitOf(u).displayName);
        return out;
    }
    plat::SceneObject& spawn(int k) { return *battle->spawnLocations2D[static_cast<std::size_t>(k)]; }
    const plat::SceneObject* heroTemplate(const std::string& displayName) {
        for (const auto& t : battle->allGlyphwrights) {
            if (t->getComponent<Glyphwright>()->displayName == displayName) return t.get();
        }
        return nullptr;
    }
    PostBattleManager& results() { return *plat::refCast<PostBattleManager>(battle->postBattleManager); }

    plat::TestServices services;
    plat::World w;
    plat::HeadlessRunner run{w};
    BattleManager* battle = nullptr;
};

}  // namespace battle_test
