// The per-turn view a decision list builds of the battle, and its start-up.
#include <functional>
#include <string>
#include <vector>

#include "ai_fixture.h"

namespace ai_test {
namespace {

// Puts a comma between items and none at the end. An empty list gives an empty string, so a case
// can expect that too.
std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) out += (out.empty() ? "" : ",") + s;
    return out;
}

// Reads the name of the game object, and turns a null pointer into a word that can stand in an
// expected string.
std::string nameOf(const Glyphwright* g) {
    return g ? g->gameObject().name : "nothing";
}

// Six units, interleaved in the battle list: team 1 Foe1, Foe2 (fallen), Foe3; team 2 Acting,
// Ally1, Ally2. Acting and Ally1 share the lowest health (50); Ally1 and Ally2 share the largest
// missing health (50).
struct SixUnits : AIWorld {
    // Members are initialised in the order they are declared, and that order is also the battle
    // list's. Moving a line changes which unit counts as earlier in the tie cases.
    Glyphwright& foe1 = unit("Foe1", 1, 90);
    Glyphwright& acting = unit("Acting", 2, 50, 80);
    Glyphwright& foe2 = unit("Foe2", 1, 0);
    Glyphwright& ally1 = unit("Ally1", 2, 50, 100);
    Glyphwright& foe3 = unit("Foe3", 1, 60);
    Glyphwright& ally2 = unit("Ally2", 2, 70, 120);

    SixUnits() {
        // Level 5 lies between the two unlock levels below, 1 and 9, so Shot is open and Locked is
        // not.
        acting.level = 5;
        card(acting, "Shot", "offense").levelUnlock = 1;
        card(acting, "Locked", "defense").levelUnlock = 9;
        card(acting, "Broken", "offense").disabled = true;
        card(acting, "Mend", "defense", -20);
        foe2.inactive = true;
        // A fallen unit that still has its casting flag set; it would show up among the casting
        // enemies if those were gathered from all units.
        foe2.casting = true;
        foe3.casting = true;
        ally2.casting = true;
        foe3.role = Glyphwright::ROLETYPE::Healer;
        effect(foe1, "Bleed", false);
        // The same effect twice on one unit, to tell counting enemies apart from counting effects.
        effect(foe1, "Bleed", false);
        effect(foe3, "Strong Bleed", false);
        // Two different amounts, so a unit that read the wrong side's pool would be caught.
        cm->playerRunicCharge = 70;
        cm->opponentRunicCharge = 30;
    }
};

struct ViewCase {
    const char* what;
    // Runs on the units before the view is built, while read runs on the finished view. A change
    // made in read would come too late for the lists the view has gathered.
    std::function<void(SixUnits&)> change;
    std::function<std::string(SixUnits&, AIManager&)> read;
    std::string expected;
};

// Answers are turned into text so that lists, counts and flags fit one table. A bool passed to
// std::to_string gives 1 or 0, so "10" means true for the first question and false for the second.
TEST(AIView, ExpectationsOnSixUnits) {
    auto none = [](SixUnits&) {};
    const ViewCase cases[] = {
        {"allies: the acting team's living units in list order", none,
         [](SixUnits&, AIManager& ai) { return join(namesOf(ai.friendlyGlyphwrights)); },
         "Acting,Ally1,Ally2"},
        {"enemies: the living units of the other team", none,
         [](SixUnits&, AIManager& ai) { return join(namesOf(ai.enemyGlyphwrights)); }, "Foe1,Foe3"},
        {"playable cards: above the level and disabled ones are left out", none,
         [](SixUnits&, AIManager& ai) { return join(namesOf(ai.allAbilities)); }, "Shot,Mend"},
        {"defence cards: every defence card of the hand, locked ones too", none,
         [](SixUnits&, AIManager& ai) { return join(namesOf(ai.defensiveAbilites)); }, "Locked,Mend"},
        {"damaged allies are counted", none,
         [](SixUnits&, AIManager& ai) { return std::to_string(ai.numberOfDamagedGlyphwrights); }, "3"},
        {"most damaged: a tie keeps the earlier ally", none,
         [](SixUnits&, AIManager& ai) { return nameOf(ai.mostDamagedAllyGlyphwright.get()); }, "Ally1"},
        {"most damaged with nobody damaged: the first ally",
         [](SixUnits& f) {
             // Missing health is then 0 for all three, and the tie goes to Acting, the first in
             // the list.
             for (Glyphwright* g : {&f.acting, &f.ally1, &f.ally2}) g->currentHealth = g->maxHealth;
         },
         [](SixUnits&, AIManager& ai) {
             return std::to_string(ai.numberOfDamagedGlyphwrights) + " " +
                    nameOf(ai.mostDamagedAllyGlyphwright.get());
         },
         "0 Acting"},
        {"lowest health: a tie keeps the earlier ally", none,
         [](SixUnits&, AIManager& ai) {
             // The method hands its result back through the reference passed in, so it starts out
             // unset here.
             plat::Ref<Glyphwright> lowest;
             ai.setLowestHealthFriendlyGlyphwright(lowest);
             return nameOf(lowest.get());
         },
         "Acting"},
        {"casting allies and enemies; fallen casters are not enemies", none,
         [](SixUnits&, AIManager& ai) {
             return join(namesOf(ai.castingGlyphwrights)) + " " +
                    std::to_string(ai.numberOfCastingGlyphwrights) + " / " +
                    join(namesOf(ai.castingEnemyGlyphwrights)) + " " +
                    std::to_string(ai.numberOfCastingEnemyGlyphwrights);
         },
         "Ally2 1 / Foe3 1"},
        {"a team-2 unit reads the opponent pool", none,
         [](SixUnits&, AIManager& ai) { return std::to_string(ai.battleClarity); }, "30"},
        {"a double Bleed counts once; Strong Bleed is its own name", none,
         [](SixUnits&, AIManager& ai) {
             // Foe1 carries Bleed twice and gives 1. Foe3's Strong Bleed adds nothing to that
             // count, which shows that names are compared whole.
             return std::to_string(ai.numberOfEnemiesWithDebuff("Bleed")) + " " +
                    std::to_string(ai.numberOfEnemiesWithDebuff("Strong Bleed")) + " " +
                    std::to_string(ai.numberOfEnemiesWithDebuff("Poison"));
         },
         "1 1 0"},
        {"Strong Bleed is not a damage over time", none,
         [](SixUnits& f, AIManager&) {
             return std::to_string(AIManager::hasDoTDebuff(f.foe1)) +
                    std::to_string(AIManager::hasDoTDebuff(f.foe3));
         },
         "10"},
        {"an enemy healer; no taunt", none,
         [](SixUnits&, AIManager& ai) {
             return std::to_string(ai.enemyTeamHasHealer()) + std::to_string(ai.enemyTeamHasActiveTaunt());
         },
         "10"},
        {"a stealthed taunting enemy taunts",
         [](SixUnits& f) {
             f.foe3.isStealthed = true;
             f.foe3.taunt = true;
         },
         [](SixUnits&, AIManager& ai) { return std::to_string(ai.enemyTeamHasActiveTaunt()); }, "1"},
        {"buffed: flags only, not stealth, marks, bonus damage or effect objects",
         [](SixUnits& f) {
             // Foe1 gets every state that must not count and Foe3 a single one that does. The
             // buffed-enemy pick is wider than this check, as it accepts a buff effect as well.
             f.foe1.isStealthed = f.foe1.isMarked = true;
             f.foe1.bonusDamage = 5;
             f.effect(f.foe1, "Rejuvenation", true);
             f.foe3.isHasted = true;
         },
         [](SixUnits& f, AIManager&) {
             return std::to_string(AIManager::isBuffed(f.foe1)) + std::to_string(AIManager::isBuffed(f.foe3));
         },
         "01"},
    };
    for (const ViewCase& c : cases) {
        // A new set of units for each case, so a change such as healing everyone does not carry
        // over.
        SixUnits f;
        c.change(f);
        AIManager& ai = f.view(f.acting);
        EXPECT_EQ(c.read(f, ai), c.expected) << c.what;
    }
}

// The same units seen from team 1: allies and enemies swap, the fallen Foe2 is in neither list,
// and the pool is the player's 70 instead of the opponent's 30.
TEST(AIView, ATeamOneUnitSeesTheOtherSideAndThePlayerPool) {
    SixUnits f;
    AIManager& ai = f.view(f.foe1);
    EXPECT_EQ(join(namesOf(ai.friendlyGlyphwrights)), "Foe1,Foe3");
    EXPECT_EQ(join(namesOf(ai.enemyGlyphwrights)), "Acting,Ally1,Ally2");
    EXPECT_EQ(ai.battleClarity, 70);
}

TEST(AIView, TheViewIsRebuiltEachTurnButDefenceCardsOnlyGrow) {
    SixUnits f;
    AIManager& ai = f.view(f.acting);
    // The view has already gathered the defence cards once, so this call doubles the list.
    ai.hasDefensiveAbilities();  // a second call within one turn appends again
    EXPECT_EQ(join(namesOf(ai.defensiveAbilites)), "Locked,Mend,Locked,Mend");
    f.foe1.inactive = true;
    // The reset has to come before the new search: it empties the old enemy list, and without it
    // Foe1 would still be there. The result is Foe3 alone.
    ai.resetAIManager();
    ai.findEnemyGlyphwrights();
    EXPECT_EQ(join(namesOf(ai.enemyGlyphwrights)), "Foe3");
    EXPECT_FALSE(ai.ability);
}

TEST(AIView, StartCachesTheManagersUnlessTheUnitIsADisplayUnit) {
    for (bool display : {false, true}) {
        AIWorld f;
        Glyphwright& g = f.unit("Shown", 2);
        // Set before the manager is added and the world is stepped, because the start-up reads the
        // flag when it decides whether to look up the managers.
        g.isCharacterSelect = display;
        AIManager* ai = g.gameObject().addComponent<AIManager>();
        f.run.step();
        EXPECT_EQ(static_cast<bool>(ai->battleManager), !display) << display;
        EXPECT_EQ(static_cast<bool>(ai->combatManager), !display) << display;
    }
}

}  // namespace
}  // namespace ai_test
