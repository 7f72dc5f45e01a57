// The crowd-control abilities from their templates: what each leaves on its target after the hit,
// the texts it shows, and its card text.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "abilities/crowd_control_abilities.h"
#include "catalogue_fixture.h"
#include "model/ability.h"
#include "model/glyphwright.h"

namespace {

using catalogue_test::CardTexts;
using catalogue_test::Catalogue;
using catalogue_test::TextCase;

// Set-ups of the target; `cast` is an ability the target may be casting.
using SetUp = void (*)(Glyphwright& target, Ability& cast);
void nothing(Glyphwright&, Ability&) {}
void casting(Glyphwright& t, Ability& cast) {
    t.casting = true;
    t.castingAbility = cast;
    t.savedTargetGlyphwright = t.gameObject();
}
void immuneForOneTurn(Glyphwright& t, Ability&) {
    t.immuneToCC = true;
    t.immuneToCCTurns = 1;
}
void immuneForFiveTurns(Glyphwright& t, Ability&) {
    t.immuneToCC = true;
    t.immuneToCCTurns = 5;
}
void castingButImmune(Glyphwright& t, Ability& cast) {
    casting(t, cast);
    t.immuneToCC = true;
    t.immuneToCCTurns = 2;
}
void guarded(Glyphwright& t, Ability&) {
    t.isGuarded = true;
}
void healingDebuffed(Glyphwright& t, Ability&) {
    t.healingDebuff = true;
    t.healingDebuffTurns = 7;
}
// Every buff flag of a caster, and a mark, which is no buff.
void buffedMarkedCaster(Glyphwright& t, Ability& cast) {
    casting(t, cast);
    t.taunt = true;
    t.tauntTurns = 2;
    t.isHasted = true;
    t.hastedTurns = 2;
    t.hasteAmount = 3;
    t.isEnhanced = true;
    t.enhancedTurns = 1;
    t.isMarked = true;
    t.markedTurns = 2;
    t.markedBonusDamage = 5;
}

struct CrowdControlCase {
    const char* name;
    std::vector<const char*> plays;  // played in order by the caster on the target
    SetUp setUp;
    const char* state;  // the target afterwards (Catalogue::state)
    std::vector<std::string> texts;
};

void PrintTo(const CrowdControlCase& c, std::ostream* os) {
    *os << c.name;
}

class CrowdControlUse : public Catalogue, public ::testing::WithParamInterface<CrowdControlCase> {};

// The caster is level 1 with no rune; every template strikes for 20 here (no crit: roll 99), the
// target has 100 of 300 health.
TEST_P(CrowdControlUse, LeavesItsStateOnTheTarget) {
    const CrowdControlCase& c = GetParam();
    Glyphwright& caster = unit("Caster", 1, 100);
    Glyphwright& target = unit("Target", 2, 100);
    Ability& cast = ability(target, "Blizzard");
    c.setUp(target, cast);
    for (const char* name : c.plays) {
        Ability& a = ability(caster, name);
        a.damage = name == std::string("ChokingVapors") || name == std::string("RitualOfFire") ? 0 : 20;
        playWithoutCrit(caster, a, target);
    }
    EXPECT_EQ(state(target), c.state);
    EXPECT_EQ(texts(), c.texts);
    if (cast.disabled) {  // a broken cast: its ability is unplayable and nothing of it is left
        EXPECT_FALSE(target.castingAbility);
        EXPECT_FALSE(target.savedTargetGlyphwright);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, CrowdControlUse, ::testing::Values(
    CrowdControlCase{"StunLeavesTwoTurnsOfImmunity", {"BloodCharge"}, nothing,
                     "hp 80 stunned immuneToCC 2", {"20", "Stunned"}},
    CrowdControlCase{"StunOnAnImmuneTargetOnlyHits", {"BullRush"}, immuneForOneTurn,
                     "hp 80 immuneToCC 1", {"20"}},
    CrowdControlCase{"ASecondStunDuringTheImmunityDoesNothing", {"Exorcise", "TurnEvil"}, nothing,
                     "hp 60 stunned immuneToCC 2", {"20", "Stunned", "20"}},
    CrowdControlCase{"SlamFindsTheResolverAndStuns", {"Slam"}, nothing,
                     "hp 80 stunned immuneToCC 2", {"20", "Stunned"}},
    CrowdControlCase{"AGuardedTargetIsStunnedThoughTheHitIsIgnored", {"WingBuffet"}, guarded,
                     "hp 100 stunned immuneToCC 2", {"Ignored (20)", "Stunned"}},
    CrowdControlCase{"InterruptBreaksTheCast", {"Kick"}, casting,
                     "hp 80 immuneToCC 2", {"20", "Interupted"}},
    CrowdControlCase{"InterruptOnAUnitThatIsNotCastingGrantsNoImmunity", {"RestrictingVines", "SpineSlash"}, nothing,
                     "hp 60 stunned immuneToCC 2", {"20", "20", "Stunned"}},
    CrowdControlCase{"InterruptOnAnImmuneCasterOnlyHits", {"Silence"}, castingButImmune,
                     "hp 80 immuneToCC 2 casting", {"20"}},
    CrowdControlCase{"ChokingVaporsInterruptsWithoutDamage", {"ChokingVapors"}, casting,
                     "hp 100 immuneToCC 2", {"Interupted"}},
    CrowdControlCase{"ShieldBashStripsEveryBuffButNotTheMark", {"ShieldBash"}, buffedMarkedCaster,
                     "hp 75 immuneToCC 2 marked 2/5", {"25", "Interupted", "Dispelled"}},
    CrowdControlCase{"SingeTwiceLeavesTwoBurnings", {"Singe", "Singe"}, casting,
                     "hp 60 immuneToCC 2 debuffs[Burning L1, Burning L1]", {"20", "Interupted", "20"}},
    CrowdControlCase{"ASecondHealingDebuffReplacesTheCount", {"FesteringStrike"}, healingDebuffed,
                     "hp 80 healingDebuff 3", {"20", "Healing Debuff"}},
    CrowdControlCase{"HemorrhageDebuffsHealing", {"Hemorrhage"}, nothing,
                     "hp 80 healingDebuff 3", {"20", "Healing Debuff"}},
    CrowdControlCase{"RitualOfFireReplacesTheImmunityAndStillSaysSo", {"RitualOfFire"}, immuneForFiveTurns,
                     "hp 100 immuneToCC 3", {"Immune to Crowd Control"}}),
    [](const ::testing::TestParamInfo<CrowdControlCase>& i) { return std::string(i.param.name); });
// clang-format on

// A shield on the target absorbs ShieldBash's hit before the strip takes it away.
TEST_F(Catalogue, ShieldBashLetsTheShieldAbsorbBeforeItIsStripped) {
    Glyphwright& caster = unit("Caster", 1, 100);
    Glyphwright& target = unit("Target", 2, 100);
    Ability& shield = ability(target, "HolyInfusion");
    combatRolls().pushInts({99, 99});
    play(target, shield, target);  // 35 points of shield
    ASSERT_EQ(target.buffs.size(), 1u);
    Ability& bash = ability(caster, "ShieldBash");
    bash.damage = 20;
    play(caster, bash, target);
    EXPECT_EQ(target.currentHealth, 100);
    EXPECT_TRUE(target.buffs.empty());
}

// The area interrupts through the resolver's area pass: every casting enemy it reaches and hits
// loses its cast; an enemy that is not casting only takes the hit, and the caster's own side is
// not reached.
class AreaInterrupt : public Catalogue, public ::testing::WithParamInterface<const char*> {};

TEST_P(AreaInterrupt, BreaksTheCastOfEveryEnemyItHits) {
    Glyphwright& caster = unit("Caster", 1, 100);
    Glyphwright& ally = unit("Ally", 1, 100);
    Glyphwright& first = unit("First", 2, 100);
    Glyphwright& second = unit("Second", 2, 100);
    Glyphwright& idle = unit("Idle", 2, 100);
    for (Glyphwright* g : {&ally, &first, &second}) casting(*g, ability(*g, "Blizzard"));
    Ability& a = ability(caster, GetParam());
    ASSERT_TRUE(a.AoE);
    const int damage = a.damage > 0 ? 20 : 0;
    a.damage = damage;
    combatRolls().pushInts({99, 99, 99, 99, 99, 99});  // a hit roll and a crit roll on each enemy
    bm->currentCharacter = caster.gameObject();
    cm->selectedAbility = a;
    cm->executeAoEAbility();
    const std::string hp = "hp " + std::to_string(100 - damage);
    EXPECT_EQ(state(first), hp + " immuneToCC 2");
    EXPECT_EQ(state(second), hp + " immuneToCC 2");
    EXPECT_EQ(state(idle), hp);
    EXPECT_EQ(state(ally), "hp 100 casting");
}

INSTANTIATE_TEST_SUITE_P(CrowdControl, AreaInterrupt, ::testing::Values("Silence", "ChokingVapors"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// Descriptions: D shows 40 as 42; SpineSlash, WingBuffet, Slam and FesteringStrike show the
// template number, and four texts end with it, with no period.
// clang-format off
INSTANTIATE_TEST_SUITE_P(CrowdControl, CardTexts, ::testing::Values(
    TextCase{"BloodCharge", SET(Ability, damage = 40), "An attack that stuns the target and deals 42"},
    TextCase{"BullRush", SET(Ability, damage = 40), "An attack that stuns the target and deals 42 damage."},
    TextCase{"Exorcise", SET(Ability, damage = 40), "An attack that stuns the target and deals 42 damage."},
    TextCase{"HolyDefender", SET(Ability, damage = 40), "An attack that stuns the target and deals 42 damage."},
    TextCase{"TurnEvil", SET(Ability, damage = 40), "An attack that stuns the target and deals 42 damage."},
    TextCase{"SpineSlash", SET(Ability, damage = 40), "An attack that stuns the target and deals 40"},
    TextCase{"WingBuffet", SET(Ability, damage = 40), "An attack that stuns the target and deals 40"},
    TextCase{"Slam", SET(Ability, damage = 40), "A strong attack that deals 40 to an enemy and stuns the target."},
    TextCase{"PowerShot", SET(Ability, damage = 40),
             "A strong attack that deals 42 damage to an enemy and stuns the target."},
    TextCase{"Kick", SET(Ability, damage = 40), "An attack that interrupts the target and deals 42"},
    TextCase{"RestrictingVines", SET(Ability, damage = 40),
             "An attack that interrupts the target and deals 42 damage."},
    TextCase{"Silence", SET(Ability, damage = 40), "An attack that deals 42 damage and interrupts all enemies."},
    TextCase{"ChokingVapors", SET(Ability), "An attack that deals no damage but interrupts all enemies."},
    TextCase{"ShieldBash", SET(Ability, damage = 40),
             "An attack that interrupts the target, removes all buffs and deals 42 damage."},
    TextCase{"Singe", SET(Ability), "An attack that interrupts the target and applies the debuff Burning"},
    TextCase{"FesteringStrike", SET(Ability, damage = 40),
             "A strong attack that deals 40 and applies a debuff that reduces the healing received by the target."},
    TextCase{"Hemorrhage", SET(Ability, damage = 40),
             "A strong attack that deals 42 and applies a debuff that reduces the healing received by the target."},
    TextCase{"PoisenedBlades", SET(Ability, damage = 40),
             "A fast attack that deals 42 and applies a debuff that reduces the healing received by the target."},
    TextCase{"BroadheadShot", SET(Ability, damage = 40),
             "A strong attack that deals 42 and applies a debuff that reduces the healing received by the target."},
    TextCase{"RitualOfFire", SET(RitualOfFire, numberOfTurns = 4),
             "Target Glyphwright becomes immune to crowd control effects for 4."}),
    catalogue_test::textCaseName);
// clang-format on

}  // namespace
