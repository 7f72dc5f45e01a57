// The shared pickers: each table maps a small set-up to the card and target chosen ("Card on
// Unit"), a half-made choice ("- on Unit"), "nothing", or "fails" when the picker fails the turn.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ai_fixture.h"

namespace ai_test {
namespace {

using Arrange = std::function<void(Scene&)>;
using Picker = void (AIManager::*)();

// Each call builds its own Scene, so a choice left by one picker cannot reach the next and one
// set-up can be run through several pickers. The pickers return void, so the outcome is read back
// from the manager through AIWorld::choice.
std::string pick(const Arrange& setup, Picker picker) {
    Scene s;
    // Runs before s.view, so that the view is built from the hand, flags and effects the set-up
    // has arranged.
    setup(s);
    AIManager& ai = s.view(s.me);
    try {
        (ai.*picker)();
    } catch (const AITurnError&) {
        // Only AITurnError counts as an expected outcome. Any other exception leaves pick and
        // shows up as a test error instead of being matched against a row.
        return "fails";
    }
    return AIWorld::choice(ai);
}

struct Case {
    const char* what;
    Arrange setup;
    std::string expected;
};

// A set-up read by N pickers.
template <std::size_t N>
struct Row {
    const char* what;
    Arrange setup;
    // One outcome per picker, in the order in which the test's loop indexes them; the comment at
    // the head of each table names the columns.
    std::array<const char*, N> expected;
};

// Uses EXPECT_EQ rather than an assertion that returns, so one wrong row does not hide the rows
// after it. The picker name and the row text tell which rule broke.
void expectAll(const std::vector<Case>& cases, Picker picker, const char* pickerName) {
    for (const Case& c : cases) EXPECT_EQ(pick(c.setup, picker), c.expected) << pickerName << ": " << c.what;
}

// The enemy is narrowed in steps before health decides: a taunt settles it outright, then
// Retaliation, then evasion, guard and immunity, and last stealth. With healths of 80, 60 and 70
// an untouched scene gives E2, so a row that expects E1 or E3 shows a step at work.
TEST(AIPickers, PreferredEnemy) {
    const Case rows[] = {
        {"the lowest health", [](Scene&) {}, "E2"},
        {"two taunting enemies: the first, even stealthed",
         [](Scene& s) {
             // E1 has the highest health (80) and is stealthed, so it can win only because a taunt
             // is looked at before both.
             s.e1.taunt = s.e1.isStealthed = true;
             s.e3.taunt = true;
         },
         "E1"},
        {"Retaliation narrows the candidates", [](Scene& s) { s.effect(s.e2, "Retaliation", true); }, "E3"},
        {"every enemy with Retaliation narrows nothing",
         [](Scene& s) {
             // Dropping every carrier would leave no candidate, so the step is undone as a whole
             // and E2 wins on its health of 60.
             for (Glyphwright* e : {&s.e1, &s.e2, &s.e3}) s.effect(*e, "Retaliation", true);
         },
         "E2"},
        {"evasion 29 passes, 30 does not",
         [](Scene& s) {
             // E2 would win on health but falls out at 30. E3 stays in at 29 and beats E1, 70
             // against 80.
             s.e2.evasion = 30;
             s.e3.evasion = 29;
         },
         "E3"},
        {"bonus evasion counts", [](Scene& s) { s.e2.bonusEvasion = 30; }, "E3"},
        {"guarded or immune enemies do not pass the evasion step",
         [](Scene& s) {
             // With E2 and E3 both out, E1 is taken in spite of its higher health of 80.
             s.e2.isGuarded = true;
             s.e3.isImmune = true;
         },
         "E1"},
        {"nobody passes the evasion step: all stay",
         [](Scene& s) {
             for (Glyphwright* e : {&s.e1, &s.e2, &s.e3}) e->evasion = 40;
         },
         "E2"},
        {"a stealthed enemy is passed over", [](Scene& s) { s.e2.isStealthed = true; }, "E3"},
        {"the only survivor of the narrowing is stealthed: nothing",
         [](Scene& s) {
             // Retaliation removes E1 and E3 first, and stealth then rejects E2. The enemies
             // dropped earlier are not brought back, so the order of the steps shows in the
             // result.
             s.effect(s.e1, "Retaliation", true);
             s.effect(s.e3, "Retaliation", true);
             s.e2.isStealthed = true;
         },
         "nothing"},
        {"equal health keeps the earlier", [](Scene& s) { s.e1.currentHealth = 60; }, "E1"},
        {"no enemy", [](Scene& s) { s.e1.inactive = s.e2.inactive = s.e3.inactive = true; }, "nothing"},
    };
    for (const Case& r : rows) {
        // This table does not go through pick, because the method under test returns the enemy
        // instead of storing a choice.
        Scene s;
        r.setup(s);
        const Glyphwright* enemy = s.view(s.me).getLowestHealthGlyphwright();
        EXPECT_EQ(enemy ? enemy->displayName : "nothing", r.expected) << r.what;
    }
}

// Both checks compare the forecast with the health of the preferred enemy, E2 at 60. They differ
// in the cards they accept and in what they do without a preferred enemy: the instant check leaves
// the choice empty, the cast-time check fails the turn.
TEST(AIPickers, KillChecks) {
    const Row<2> rows[] = {
        // instant kill, cast-time kill
        {"a forecast equal to the health kills", [](Scene& s) { s.card(s.me, "Shot", "offense", 60); },
         "Shot on E2", "Shot on E2"},
        {"one short does not", [](Scene& s) { s.card(s.me, "Shot", "offense", 59); }, "nothing", "nothing"},
        {"a cast-time card is only a cast-time kill",
         [](Scene& s) { s.card(s.me, "Slow", "offense", 90, 0, 5); }, "nothing", "Slow on E2"},
        {"an unaffordable killer is passed over",
         [](Scene& s) {
             // Dear costs 60 against a pool of 50, so its 90 damage does not count. Cheap just
             // reaches the 60 health of E2.
             s.card(s.me, "Dear", "offense", 90, 60);
             s.card(s.me, "Cheap", "offense", 60);
         },
         "Cheap on E2", "Cheap on E2"},
        {"the first of two killers",
         [](Scene& s) {
             s.card(s.me, "Big", "offense", 90);
             s.card(s.me, "Shot", "offense", 60);
         },
         "Big on E2", "Big on E2"},
        {"a killer that is not playable stops the walk half-made",
         [](Scene& s) {
             // Locked passes the forecast and cost tests, so the walk settles on it and sets the
             // target. The card part stays empty because Locked is not playable, and Shot, which
             // would also kill, is not reached.
             s.card(s.me, "Locked", "offense", 90).levelUnlock = 9;
             s.card(s.me, "Shot", "offense", 90);
         },
         "- on E2", "- on E2"},
        {"a mark adds to the forecast",
         [](Scene& s) {
             // 50 plus the mark's 10 makes exactly the 60 health of E2; 50 alone would be no kill.
             s.card(s.me, "Shot", "offense", 50);
             s.e2.isMarked = true;
             s.e2.markedBonusDamage = 10;
         },
         "Shot on E2", "Shot on E2"},
        {"no preferred enemy",
         [](Scene& s) {
             // Shot has no cast time, yet the second column still fails: the missing target
             // matters there before the kind of card does.
             s.card(s.me, "Shot", "offense", 90);
             s.stealthAll();
         },
         "nothing", "fails"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(pick(r.setup, &AIManager::checkForInstantKill), r.expected[0]) << "instant: " << r.what;
        EXPECT_EQ(pick(r.setup, &AIManager::checkForCastTimeKill), r.expected[1]) << "cast time: " << r.what;
    }
}

TEST(AIPickers, StunAndInterrupt) {
    // The explicit reference return type matters. Without it the lambda would return a copy, and a
    // set-up that goes on to disable the card would change the copy and not the card in the hand.
    auto stun = [](Scene& s, const char* name, int cost = 0) -> Ability& {
        Ability& a = s.card(s.me, name, "offense", 5, cost);
        a.isStun = true;
        return a;
    };
    expectAll(
        {
            {"the first casting enemy",
             [&](Scene& s) {
                 stun(s, "Bash");
                 // E1 and E3 both cast. Position among the enemies decides, not health, for E3 has
                 // 70 and E1 has 80.
                 s.e1.casting = s.e3.casting = true;
             },
             "Bash on E1"},
            {"immune to crowd control or stealthed casters are passed over",
             [&](Scene& s) {
                 stun(s, "Bash");
                 // Each of the first two casters fails for a different reason, so the pick of E3
                 // needs both filters.
                 s.e1.casting = s.e1.immuneToCC = true;
                 s.e2.casting = s.e2.isStealthed = true;
                 s.e3.casting = true;
             },
             "Bash on E3"},
            {"nobody casts", [&](Scene& s) { stun(s, "Bash"); }, "nothing"},
            {"an unaffordable stun is passed over for a later one",
             [&](Scene& s) {
                 // The pool of 50 cannot pay 60, and the walk goes on to the next card with the
                 // stun flag instead of ending at Dear.
                 stun(s, "Dear", 60);
                 stun(s, "Cheap");
                 s.e1.casting = true;
             },
             "Cheap on E1"},
            {"a disabled stun is taken from the hand: half-made",
             [&](Scene& s) {
                 // The walk finds the stun by its flag and cost and sets E1 as the target, but a
                 // disabled card is not among the playable ones, so the card part stays empty.
                 stun(s, "Bash").disabled = true;
                 s.e1.casting = true;
             },
             "- on E1"},
            {"no stun card",
             [](Scene& s) {
                 s.card(s.me, "Shot", "offense");
                 s.e1.casting = true;
             },
             "nothing"},
        },
        &AIManager::checkForStun, "stun");
    // The interrupt check is the same walk over the interrupt flag.
    expectAll({{"an interrupt on the casting enemy",
                [](Scene& s) {
                    // Bash is first in the hand but carries only the stun flag, so this row also
                    // shows that the two flags are not mixed up.
                    s.card(s.me, "Bash", "offense").isStun = true;
                    s.card(s.me, "Kick", "offense").isInterrupt = true;
                    s.e3.casting = true;
                },
                "Kick on E3"}},
              &AIManager::checkForInterrupt, "interrupt");
}

// Healing is negative damage. Pal stands at 70 of 100, so a full heal needs at least 30, while the
// largest-heal picker asks for no minimum.
TEST(AIPickers, Heals) {
    const Row<3> rows[] = {
        // instant full heal, cast-time full heal, largest heal
        {"a heal that fills the ally exactly", [](Scene& s) { s.card(s.me, "Mend", "defense", -30); },
         "Mend on Pal", "nothing", "Mend on Pal"},
        {"one short is no full heal, but still the largest",
         [](Scene& s) { s.card(s.me, "Mend", "defense", -29); }, "nothing", "nothing", "Mend on Pal"},
        {"a cast-time heal", [](Scene& s) { s.card(s.me, "Prayer", "defense", -50, 0, 4); }, "nothing",
         "Prayer on Pal", "Prayer on Pal"},
        {"the healing debuff cuts the forecast",
         [](Scene& s) {
             // The card alone would just cover the missing 30. The cut leaves the forecast short
             // of that, which rules out the full heal but not the largest-heal pick.
             s.card(s.me, "Mend", "defense", -30);
             s.pal.healingDebuff = true;
         },
         "nothing", "nothing", "Mend on Pal"},
        {"an unaffordable heal is passed over",
         [](Scene& s) {
             // Small restores 10 of the missing 30, so it is no full heal. The largest-heal picker
             // reaches it only because Dear, at 60, is beyond the pool of 50.
             s.card(s.me, "Dear", "defense", -90, 60);
             s.card(s.me, "Small", "defense", -10);
         },
         "nothing", "nothing", "Small on Pal"},
        {"a strictly larger later heal replaces the candidate",
         [](Scene& s) {
             // Big beats Small, 40 against 10, and Same only ties with Big, so it does not replace
             // it. In the first column Small fails to cover 30 and Big is the first card that
             // does.
             s.card(s.me, "Small", "defense", -10);
             s.card(s.me, "Big", "defense", -40);
             s.card(s.me, "Same", "defense", -40);
         },
         "Big on Pal", "nothing", "Big on Pal"},
        {"a disabled first heal stays the candidate without a larger one",
         [](Scene& s) {
             // The first heal becomes the candidate without a test that it is playable, and
             // Small's 20 does not beat its 40. The choice then has a target but no card. The
             // instant full-heal check takes nothing here, although 40 would cover the missing 30.
             s.card(s.me, "Broken", "defense", -40).disabled = true;
             s.card(s.me, "Small", "defense", -20);
         },
         "nothing", "nothing", "- on Pal"},
        {"a disabled larger heal does not replace",
         [](Scene& s) {
             // With the order turned round, Broken has to replace a candidate, and a replacement
             // must be playable.
             s.card(s.me, "Small", "defense", -20);
             s.card(s.me, "Broken", "defense", -40).disabled = true;
         },
         "nothing", "nothing", "Small on Pal"},
        {"offence cards are not heals", [](Scene& s) { s.card(s.me, "Shot", "offense", -30); }, "nothing",
         "nothing", "nothing"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(pick(r.setup, &AIManager::checkForInstantHeal), r.expected[0]) << "instant: " << r.what;
        EXPECT_EQ(pick(r.setup, &AIManager::checkForCastTimeHeal), r.expected[1]) << "cast time: " << r.what;
        EXPECT_EQ(pick(r.setup, &AIManager::castLargestHeal), r.expected[2]) << "largest: " << r.what;
    }
}

// The type of the card picks its target: offence goes to the preferred enemy, defence to the most
// damaged ally, self-cast to the acting unit. Hand order decides between viable cards.
TEST(AIPickers, FirstViableCard) {
    expectAll(
        {
            {"an offence card on the preferred enemy", [](Scene& s) { s.card(s.me, "Shot", "offense"); },
             "Shot on E2"},
            {"a defence card on the most damaged ally", [](Scene& s) { s.card(s.me, "Mend", "defense"); },
             "Mend on Pal"},
            {"a self-cast on the acting unit", [](Scene& s) { s.card(s.me, "Guard", "selfcast"); },
             "Guard on Me"},
            {"unaffordable and unknown types are passed over",
             [](Scene& s) {
                 // Dear falls out on its cost, 60 against a pool of 50, and Odd because its type
                 // has no target rule, which leaves the third card.
                 s.card(s.me, "Dear", "offense", 10, 60);
                 s.card(s.me, "Odd", "passive");
                 s.card(s.me, "Mend", "defense");
             },
             "Mend on Pal"},
            {"only a fourth type", [](Scene& s) { s.card(s.me, "Odd", "passive"); }, "nothing"},
            {"a card that is not playable is not viable",
             [](Scene& s) { s.card(s.me, "Locked", "offense").levelUnlock = 9; }, "nothing"},
            {"an offence card without a preferred enemy",
             [](Scene& s) {
                 // A viable offence card without a target is an error for the turn, not a reason
                 // to try the next card.
                 s.card(s.me, "Shot", "offense");
                 s.stealthAll();
             },
             "fails"},
        },
        &AIManager::useFirstViableAbility, "first viable");
}

// Kept out of the table because pick destroys its Scene, and the captured log belongs to that
// Scene's services.
TEST(AIPickers, FirstViableCardLogsItsKind) {
    Scene s;
    s.card(s.me, "Guard", "selfcast");
    s.view(s.me).useFirstViableAbility();
    EXPECT_TRUE(s.services.captureLog().contains("Use First Viable Selfcast Ability: Me"));
}

TEST(AIPickers, StrongestAttack) {
    expectAll(
        {
            {"equal damage keeps the earlier",
             [](Scene& s) {
                 // A later card must do strictly more damage to replace the one held, so 20
                 // against 20 leaves A in place.
                 s.card(s.me, "A", "offense", 20);
                 s.card(s.me, "B", "offense", 20);
             },
             "A on E2"},
            {"a stronger unaffordable card is ignored",
             [](Scene& s) {
                 s.card(s.me, "A", "offense", 20);
                 s.card(s.me, "Dear", "offense", 90, 60);
             },
             "A on E2"},
            {"the strongest",
             [](Scene& s) {
                 s.card(s.me, "A", "offense", 20);
                 s.card(s.me, "B", "offense", 30);
             },
             "B on E2"},
            {"no card with damage above 0", [](Scene& s) { s.card(s.me, "Mend", "defense", -20); },
             "nothing"},
            {"no preferred enemy for the strongest card",
             [](Scene& s) {
                 // A card has been found, so the missing enemy fails the turn. Without a damaging
                 // card the same picker just leaves the choice empty, as in the row above.
                 s.card(s.me, "A", "offense", 20);
                 s.stealthAll();
             },
             "fails"},
        },
        &AIManager::doMostDamage, "most damage");
    // A separate Scene, since the log cannot be read through pick.
    Scene s;
    s.card(s.me, "B", "offense", 30);
    s.view(s.me).doMostDamage();
    EXPECT_TRUE(s.services.captureLog().contains("Me doMostDamage casting B"));
}

// hasAbility maps a card held in a field of the list to the matching entry among the playable
// cards, and setAbilityAndTarget builds on that. A null result is what produces the half-made
// choices seen in the tables above.
TEST(AIPickers, CardLookups) {
    Scene s;
    s.card(s.me, "Shot", "offense");
    s.card(s.me, "Locked", "offense").levelUnlock = 9;
    AIManager& ai = s.view(s.me);
    const plat::Ref<Ability> shot = &s.fieldCard("Shot");
    const plat::Ref<Ability> locked = &s.fieldCard("Locked");
    // Index 0 is Shot, because Locked was left out when the playable cards were gathered. The
    // result is the entry in that list.
    EXPECT_EQ(AIManager::hasAbility(shot, ai.allAbilities), ai.allAbilities[0].get());
    EXPECT_EQ(AIManager::hasAbility(locked, ai.allAbilities), nullptr);
    // The target is stored even when the card lookup finds nothing.
    ai.setAbilityAndTarget(locked, s.e1);
    EXPECT_EQ(AIWorld::choice(ai), "- on E1");
    ai.setAbilityAndTarget(shot, s.e3);
    EXPECT_EQ(AIWorld::choice(ai), "Shot on E3");
    // An empty reference is told apart from a card that is merely not playable: the first throws,
    // the second gives null.
    EXPECT_THROW(AIManager::hasAbility(plat::Ref<Ability>(), ai.allAbilities),
                 AITurnError);  // an unset field
}

// The three modes share the rule that the lowest health among buffed enemies wins. They differ in
// how they treat stealth, and in whether a taunt comes before the buffs.
TEST(AIPickers, BuffedEnemy) {
    const Row<3> rows[] = {
        // plain, skipping stealthed, taunt first
        {"nobody buffed", [](Scene&) {}, "nothing", "nothing", "nothing"},
        {"a buff flag or a buff effect; the lower health wins",
         [](Scene& s) {
             // E3 counts through an effect object alone and wins with 70 against 80.
             s.e1.isHasted = true;
             s.effect(s.e3, "Rejuvenation", true);
         },
         "E3", "E3", "E3"},
        {"equal health keeps the earlier",
         [](Scene& s) {
             s.e1.isProtected = true;
             s.e3.isEnhanced = true;
             // Brings E1 down to the 70 of E3, so only the order of the enemies is left to decide.
             s.e1.currentHealth = 70;
         },
         "E1", "E1", "E1"},
        {"a stealthed buffed enemy counts only in the plain pick",
         [](Scene& s) {
             // Being guarded makes E2 a buffed enemy, and its 60 is the lowest health. Once
             // stealth rules it out, the hasted E1 is next.
             s.e2.isGuarded = s.e2.isStealthed = true;
             s.e1.isHasted = true;
         },
         "E2", "E1", "E1"},
        {"taunt first takes the last taunting enemy",
         [](Scene& s) {
             s.e1.taunt = true;
             // E3 has no buff and is stealthed, so the taunt alone picks it. It is also the last
             // taunter, whereas the preferred-enemy rule takes the first.
             s.e3.taunt = s.e3.isStealthed = true;
             s.e2.isHasted = true;
         },
         "E2", "E2", "E3"},
    };
    for (const auto& r : rows) {
        Scene s;
        r.setup(s);
        // One view serves all three calls, since each returns its enemy directly and the results
        // can be compared side by side.
        AIManager& ai = s.view(s.me);
        auto name = [](const Glyphwright* g) { return g ? g->displayName : std::string("nothing"); };
        EXPECT_EQ(name(ai.buffedEnemy(AIManager::BuffedPick::Plain)), r.expected[0]) << r.what;
        EXPECT_EQ(name(ai.buffedEnemy(AIManager::BuffedPick::SkippingStealthed)), r.expected[1]) << r.what;
        EXPECT_EQ(name(ai.buffedEnemy(AIManager::BuffedPick::TauntFirst)), r.expected[2]) << r.what;
    }
}

}  // namespace
}  // namespace ai_test
