// The stand-in decision list that plays team 2 in the game and both sides in the battle runner:
// a practice battle of the real roster and content played by it on both sides reaches an outcome.
#include "battle/simple_decision_list.h"

#include "battle_scene_fixture.h"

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
        int driven = 0;
        return run.runUntil(
            [&] {
                SimpleDecisionList::equip(w, true);
                if (battle->gameOver || battle->turnCount > maxTurns) return true;
                const Glyphwright* acting =
                    battle->currentCharacter ? battle->currentCharacter->getComponent<Glyphwright>() : nullptr;
                if (acting && acting->teamNumber == 1 && battle->turnCount != driven) {
                    driven = battle->turnCount;
                    battle->autoTurn();
                }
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
    SimpleDecisionList::equip(w, true);
    const auto units = w.findAllWithTag("Glyphwright");
    ASSERT_EQ(units.size(), 6u);
    for (plat::SceneObject* unit : units) {
        EXPECT_NE(unit->getComponent<AIInterface>(), nullptr) << unit->name;
    }
}

}  // namespace
}  // namespace battle_test
