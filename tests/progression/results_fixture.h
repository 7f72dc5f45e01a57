// The results of a battle on the real battle scene: the scene is made from its template but no
// battle is played; a test puts the units that stood at the end into the battle's unit list,
// sets the outcome and runs the results, answering their requests with the fake transport.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/battle_scene_fixture.h"
#include "battle/ui_manager.h"
#include "frontend/game_status.h"
#include "model/glyphwright.h"
#include "platform/ui.h"
#include "platform/web_fake.h"

namespace results_test {

class Results : public battle_test::BattleScene {
  protected:
    Results() {
        PostBattleManager::clearPendingSaves();
        GameStatus::reset();
        GameStatus::apiUrl = "http://127.0.0.1:9/api";
        PlayerStatus::apiToken = "token-1";
        PlayerStatus::loadTables(w.templates());
        PlayerStatus::level = 5;
        PlayerStatus::experience = 7000;  // in the middle of level 5
        PlayerStatus::matchmakingRating = 1500;
        OpponentStatus::matchmakingRating = 1500;
        makeScene();
        // One frame for the results' own start; the battle itself does not start.
        battle->enabled = false;
        run.step();
    }
    ~Results() override { PostBattleManager::clearPendingSaves(); }

    PostBattleManager& pbm() { return results(); }
    UIManager& screen() { return *w.find("UIManager")->getComponent<UIManager>(); }

    // A unit standing (or fallen) at the battle's end.
    Glyphwright& unit(const std::string& name, int team, bool fallen = false,
                      Glyphwright::ROLETYPE role = Glyphwright::ROLETYPE::Damage) {
        plat::SceneObject* o = w.create(name);
        o->tag = "Glyphwright";
        auto* g = o->addComponent<Glyphwright>();
        g->displayName = name;
        g->teamNumber = team;
        g->inactive = fallen;
        g->role = role;
        battle->activeGlyphwrights.push_back(plat::Ref<plat::SceneObject>(o));
        return *g;
    }

    // Runs the results and lets the save's answer arrive.
    void finish(bool won, int turns) {
        pbm().victory = won;
        pbm().turnCount = turns;
        pbm().startPostBattleRoutine();
        run.step();
        run.step();
    }

    // A new battle scene in place of the old one (as the end panel's buttons lead to).
    void remakeScene(const std::string& scene = "Battle") {
        for (plat::SceneObject* o : w.roots()) w.destroy(o);
        run.step();
        services.fakeWeb().clearSent();
        makeScene(scene);
        battle->enabled = false;
        run.step();
    }

    std::string rewardText() { return pbm().rewardList ? pbm().rewardList->text : ""; }
    bool shown(const plat::Ref<plat::SceneObject>& o) { return o && o->activeSelf(); }

    // The sent requests whose address holds a path.
    std::vector<plat::FakeWeb::Sent> sentTo(const std::string& path) {
        std::vector<plat::FakeWeb::Sent> out;
        for (const auto& s : services.fakeWeb().sent()) {
            if (s.url.find(path) != std::string::npos) out.push_back(s);
        }
        return out;
    }
    static std::string field(const plat::FakeWeb::Sent& s, const std::string& name) {
        for (const auto& [k, v] : s.form) {
            if (k == name) return v;
        }
        return "<none>";
    }

    // A party hero record, in the party.
    GlyphwrightData& partyHero(const std::string& name, int level, int experience) {
        GlyphwrightData r = battle_test::record(name, static_cast<int>(heroes().size()) + 1, true, level);
        r.experience = experience;
        heroes().push_back(r);
        return heroes().back();
    }
    std::vector<GlyphwrightData>& heroes() { return PlayerStatus::allGlyphwrightData.allGlyphwrightData; }
    std::vector<LevelData>& levels() { return PlayerStatus::allLevelData.allLevelData; }
};

}  // namespace results_test
