// The real turn engine handing units to decision lists: a unit without a list of its own, the
// auto-combat button on a team-1 unit, and a list's error guard ending the turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ai/ai_fixture.h"
#include "ai/arbalist_ai.h"
#include "battle/simple_decision_list.h"
#include "support/stepped_battle.h"

namespace {

using ai_test::RecordingAbility;

struct HandOver : ::testing::Test {
    ai_test::BattleWorld<test_support::SteppedBattle> f;

    // Four cards in the unit's hand: three plain self-casts and one card of the given name.
    std::vector<plat::Ref<plat::SceneObject>> handWith(Glyphwright& g, const std::string& name, int at) {
        for (int k = 0; k < 4; ++k) {
            if (k == at) {
                f.card(g, name, "offense");
            } else {
                f.card(g, "Odd" + std::to_string(k), "selfcast").focusCost = 90;
            }
        }
        return g.abilitiesInHand;
    }
    // The Arbalist's list on the unit, its card fields named as its template would.
    ArbalistAI& arbalistList(Glyphwright& g) {
        auto& list = *g.gameObject().addComponent<ArbalistAI>();
        list.piercingShot = &f.fieldCard("Piercing Shot");
        list.splitShot = &f.fieldCard("Split Shot");
        list.spikedDefenses = &f.fieldCard("Spiked Defenses");
        list.broadheadShot = &f.fieldCard("Broadhead Shot");
        list.dispersionShot = &f.fieldCard("Dispersion Shot");
        return list;
    }
};

TEST_F(HandOver, AUnitWithoutAListPlaysByTheSimpleListAndTheBattleSaysSoOnce) {
    Glyphwright& lone = f.unit("Lone", 2);
    lone.initiative = 10;
    f.unit("Hero", 1).nextActivationNumber = 100;
    handWith(lone, "Jab", 0);
    f.bm->startNextTurn();
    f.run.runFor(1.5);  // the pause, the victory check and the second turn
    EXPECT_EQ(f.bm->turnCount, 2);
    EXPECT_NE(lone.gameObject().getComponent<SimpleDecisionList>(), nullptr);
    EXPECT_EQ(
        f.services.captureLog().count("Lone has no decision list of its own and plays by the simple list"),
        1u);
    const auto jab = std::find_if(lone.selectedAbilities.begin(), lone.selectedAbilities.end(),
                                  [](const auto& o) { return o->name == "Jab"; });
    ASSERT_NE(jab, lone.selectedAbilities.end());
    EXPECT_EQ((*jab)->getComponent<RecordingAbility>()->uses.size(), 2u) << "it struck in both turns";
}

TEST_F(HandOver, AutoCombatPlaysATeamOneUnitByItsListAndTakesThePlayedCardByIdentity) {
    Glyphwright& hero = f.unit("Hero", 1);
    f.unit("Foe", 2).nextActivationNumber = 100;
    arbalistList(hero);
    const auto before = handWith(hero, "Piercing Shot", 2);
    f.bm->startNextTurn();
    ASSERT_EQ(f.bm->actingUnit(), &hero) << "a team-1 unit waits for the player";
    f.bm->abilityInHandSelected = 0;  // the card row's last pick, stale for this card
    f.bm->autoTurn();

    EXPECT_FALSE(f.bm->currentCharacter) << "the played card ended the turn";
    ASSERT_FALSE(hero.discardDeck.empty());
    EXPECT_EQ(hero.discardDeck.back(), before[2]);
    std::vector<plat::Ref<plat::SceneObject>> expected = {before[0], before[1], before[3]};
    EXPECT_EQ(hero.abilitiesInHand, expected);
    EXPECT_EQ(f.bm->abilitiesPlayed, (std::map<std::string, int>{{"Piercing Shot", 1}}));
    EXPECT_EQ(f.bm->lateTurnEnds, 0);
    f.bm->endTurn();  // a second end of the same turn is refused, and counted
    EXPECT_EQ(f.bm->lateTurnEnds, 1);
}

TEST_F(HandOver, TheListsErrorGuardEndsTheTurnAndMovesTheUnitOnByItsInitiative) {
    Glyphwright& foe = f.unit("Foe", 2);
    foe.initiative = 12;
    f.unit("Hero", 1).nextActivationNumber = 100;
    ArbalistAI& list = arbalistList(foe);
    list.dispersionShot.reset();  // a card field the template left unset
    handWith(foe, "Piercing Shot", 0);
    f.bm->startNextTurn();
    EXPECT_FALSE(f.bm->currentCharacter);
    EXPECT_EQ(foe.nextActivationNumber, 12);
    EXPECT_TRUE(f.services.captureLog().contains("THERE WAS AN ERROR USING ARBALIST AI"));
    EXPECT_FALSE(f.services.captureLog().contains("left its turn open"));
}

}  // namespace
