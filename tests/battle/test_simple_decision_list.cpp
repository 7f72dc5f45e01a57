// The stand-in decision list that plays team 2 in the game and both sides in the battle runner:
// a practice battle of the real roster and content played by it on both sides reaches an outcome.
#include <algorithm>
#include <map>

#include "battle/simple_decision_list.h"
#include "battle_scene_fixture.h"
#include "model/ai_interface.h"
#include "support/auto_combat.h"

namespace battle_test {
namespace {

class SimpleListBattle : public BattleScene {
  protected:
    SimpleListBattle() {
        SimpleDecisionList::lists.clear();
        SimpleDecisionList::played.clear();
        PlayerStatus::allGlyphwrightData.allGlyphwrightData = {record("Assassin", 1), record("Priest", 2),
                                                               record("Blood Knight", 3)};
        LevelManager::level = 0;
    }
    ~SimpleListBattle() override {
        SimpleDecisionList::lists.clear();
        SimpleDecisionList::played.clear();
    }

    // Plays until the battle ends, the player's turns through auto-combat as the runner does.
    bool playOut(int maxTurns) {
        test_support::AutoCombatPlayer player;
        return run.runUntil(
            [&] {
                SimpleDecisionList::equip(w, true);
                if (battle->gameOver || battle->turnCount > maxTurns) return true;
                player.play(*battle);
                return false;
            },
            3600);
    }
};

TEST_F(SimpleListBattle, BothSidesStrikingEndTheBattleWithOneOutcome) {
    SimpleDecisionList::lists = {{1, {"strike"}}, {2, {"strike"}}};
    makeScene();
    ASSERT_TRUE(playOut(200));
    EXPECT_TRUE(battle->gameOver) << "stopped at turn " << battle->turnCount;
    EXPECT_EQ(results().timesStarted(), 1);
}

TEST_F(SimpleListBattle, UnitsWithoutAListOfTheirOwnGetOneAndOthersKeepTheirs) {
    makeScene();
    run.step(2);
    // Every roster unit brings a list of its own: all but the last lose theirs.
    const auto tagged = w.findAllWithTag("Glyphwright");
    ASSERT_FALSE(tagged.empty());
    for (std::size_t k = 0; k + 1 < tagged.size(); ++k) {
        if (auto* own = dynamic_cast<plat::Component*>(tagged[k]->getComponent<AIInterface>()))
            w.destroy(own);
    }
    run.step();
    // Which units already play by a list of their own, before the lists are handed out.
    std::map<plat::SceneObject*, AIInterface*> before;
    for (plat::SceneObject* unit : w.findAllWithTag("Glyphwright"))
        before[unit] = unit->getComponent<AIInterface>();
    const auto withOwn =
        std::count_if(before.begin(), before.end(), [](const auto& b) { return b.second != nullptr; });
    ASSERT_GT(withOwn, 0) << "no unit brings a list of its own";
    ASSERT_LT(withOwn, static_cast<std::ptrdiff_t>(before.size())) << "every unit brings a list of its own";

    SimpleDecisionList::equip(w, true);
    run.step();  // a replaced list would be gone by now
    const auto units = w.findAllWithTag("Glyphwright");
    ASSERT_EQ(units.size(), 6u);
    for (plat::SceneObject* unit : units) {
        EXPECT_NE(unit->getComponent<AIInterface>(), nullptr) << unit->name;
        ASSERT_EQ(before.count(unit), 1u) << unit->name;
        if (AIInterface* own = before[unit]) {
            EXPECT_EQ(unit->getComponent<AIInterface>(), own) << unit->name << " keeps its own list";
            EXPECT_EQ(unit->getComponent<SimpleDecisionList>(), nullptr) << unit->name;
        } else {
            EXPECT_NE(unit->getComponent<SimpleDecisionList>(), nullptr) << unit->name;
        }
    }
}

}  // namespace
}  // namespace battle_test
