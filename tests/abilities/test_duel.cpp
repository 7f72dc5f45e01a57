// Two heroes of the starter roster fight it out headless: the turn engine picks the acting unit,
// a scripted decision list plays the unit's basic attack through the combat resolver, the
// catalogue's ability runs the hit pipeline, and the battle goes on until one unit falls.
#include <gtest/gtest.h>

#include <string>

#include "abilities/register.h"
#include "ai/ai_manager.h"
#include "battle/battle_manager.h"
#include "battle/card_drop_area.h"
#include "battle/register.h"
#include "model/ability.h"
#include "model/combat_manager.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "model/register.h"
#include "platform/register.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/world.h"
#include "support/auto_combat.h"
#include "support/stepped_battle.h"
#include "tests/model/test_combat_fixture.h"

namespace {

// Plays the unit's basic attack ("<hero> Attack") on the first living enemy.
class BasicAttackAI : public AIManager {
    GW_COMPONENT(BasicAttackAI, AIManager)
  public:
    void startAITurn() override {
        auto* bm = plat::find("BattleManager")->getComponent<BattleManager>();
        auto* cm = plat::find("CombatManager")->getComponent<CombatManager>();
        Glyphwright& self = *gameObject().getComponent<Glyphwright>();
        plat::Ref<plat::SceneObject> card;
        for (const auto& a : self.selectedAbilities) {
            if (a->getComponent<Ability>()->abilityName == self.displayName + " Attack") card = a;
        }
        plat::SceneObject* enemy = nullptr;
        for (const auto& o : bm->activeGlyphwrights) {
            const Glyphwright* g = o->getComponent<Glyphwright>();
            if (!enemy && g->teamNumber != self.teamNumber && !g->inactive) enemy = o.get();
        }
        cm->prepareAbility(card);
        cm->currentTarget = enemy;
        startRoutine(cm->executeAbility());
    }
};

TEST(Duel, TwoRosterHeroesFightUntilOneFalls) {
    combat_test::BasicCombatWorld<test_support::SteppedBattle> scene;
    auto& [w, services, run, bm, cm] = scene;
    w.instantiate(*w.templates().get("ui/CombatTextManager"));

    auto field = [&](const char* hero, int team, float x) -> Glyphwright& {
        plat::SceneObject* o = w.instantiate(*w.templates().get(std::string("heroes/") + hero));
        o->transform.localPosition = {x, 0, 0};
        // The hero's own list gives way to the scripted strike.
        if (auto* own = dynamic_cast<plat::Component*>(o->getComponent<AIInterface>())) w.destroy(own);
        o->addComponent<BasicAttackAI>();
        auto& g = *o->getComponent<Glyphwright>();
        g.teamNumber = team;
        g.level = 1;
        // The loadout: every default ability once under the unit, three times in the draw pile.
        for (const auto& a : g.defaultAbilities) {
            plat::SceneObject* made = w.instantiate(*a, o);
            g.selectedAbilities.emplace_back(made);
            for (int i = 0; i < 3; ++i) g.abilityDeck.emplace_back(made);
        }
        bm->activeGlyphwrights.emplace_back(o);
        return g;
    };
    Glyphwright& assassin = field("Assassin", 1, -3);       // 85 health, initiative 14, 40 a strike
    Glyphwright& abomination = field("Abomination", 2, 3);  // 150 health, initiative 20, 34 a strike
    run.step();                                             // both units take their battle health
    ASSERT_EQ(assassin.currentHealth, 85);
    ASSERT_EQ(abomination.currentHealth, 150);
    ASSERT_TRUE(assassin.cardDropArea);  // each hero's drop target from its template
    EXPECT_EQ(assassin.cardDropArea->getComponent<CardDropArea>()->glyphwright.get(), &assassin.gameObject());

    // Six strikes, each a hit roll that lands and a crit roll that does not crit.
    plat::ScriptedRandomStream& rolls = services.randomService().script("combat");
    rolls.pushInts({99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99});

    bm->startNextTurn();
    test_support::AutoCombatPlayer player;  // the player's side is played by the auto-combat button
    for (int frame = 0; frame < 100000 && !assassin.inactive && !abomination.inactive; ++frame) {
        player.play(*bm);
        run.stepOrJump();
    }

    // Ticks 0 (Assassin, then Abomination), 14, 20, 28 and 40: the Abomination's third strike
    // takes the Assassin from 17 to 0.
    EXPECT_TRUE(assassin.inactive);
    EXPECT_EQ(assassin.currentHealth, 0);
    EXPECT_FALSE(abomination.inactive);
    EXPECT_EQ(abomination.currentHealth, 30);
    EXPECT_EQ(bm->turnCount, 6);
    EXPECT_EQ(rolls.intsLeft(), 0u);
    EXPECT_EQ(rolls.fallbackDraws(), 0);
    // Ten for each basic strike, and fifty to the side that lost a unit.
    EXPECT_EQ(cm->playerRunicCharge, 80);
    EXPECT_EQ(cm->opponentRunicCharge, 30);
}

}  // namespace
