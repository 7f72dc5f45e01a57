// The crowd-control abilities from their templates: what each leaves on its target after the hit,
// the texts it shows, and its card text.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "abilities/crowd_control_abilities.h"
#include "catalogue_fixture.h"
#include "model/ability.h"
#include "model/ability_effect.h"
#include "model/glyphwright.h"

namespace {

using catalogue_test::Catalogue;

struct CrowdControlCase {
    const char* name;
    std::vector<const char*> plays;  // played in order by the caster on the target
    std::function<void(Glyphwright& target, Ability& cast)> setUp;
    const char* state;  // the target afterwards (Catalogue::state)
    std::vector<std::string> texts;
};

void PrintTo(const CrowdControlCase& c, std::ostream* os) {
    *os << c.name;
}

class CrowdControlUse : public Catalogue, public ::testing::WithParamInterface<CrowdControlCase> {};

// The caster is level 1 with no rune; every template strikes for 20 here (no crit: roll 99), the
// target has 100 of 300 health. `cast` is an ability the target is casting when a case wants one.
TEST_P(CrowdControlUse, LeavesItsStateOnTheTarget) {
    const CrowdControlCase& c = GetParam();
    Glyphwright& caster = unit("Caster", 1, 100);
    Glyphwright& target = unit("Target", 2, 100);
    Ability& cast = ability(target, "Blizzard");
    c.setUp(target, cast);
    for (const char* name : c.plays) {
        Ability& a = ability(caster, name);
        a.damage = name == std::string("ChokingVapors") || name == std::string("RitualOfFire") ? 0 : 20;
        combatRolls().pushInts({99});
        play(caster, a, target);
    }
    EXPECT_EQ(state(target), c.state);
    EXPECT_EQ(texts(), c.texts);
    if (!target.casting && cast.disabled) {
        EXPECT_FALSE(target.castingAbility);
        EXPECT_FALSE(target.savedTargetGlyphwright);
    }
}

void casting(Glyphwright& t, Ability& cast) {
    t.casting = true;
    t.castingAbility = cast;
    t.savedTargetGlyphwright = t.gameObject();
}
void nothing(Glyphwright&, Ability&) {}

INSTANTIATE_TEST_SUITE_P(
    Table, CrowdControlUse,
    ::testing::Values(
        CrowdControlCase{"StunLeavesTwoTurnsOfImmunity",
                         {"BloodCharge"},
                         nothing,
                         "hp 80 stunned immuneToCC 2",
                         {"20", "Stunned"}},
        CrowdControlCase{"StunOnAnImmuneTargetOnlyHits",
                         {"BullRush"},
                         [](Glyphwright& t, Ability&) {
                             t.immuneToCC = true;
                             t.immuneToCCTurns = 1;
                         },
                         "hp 80 immuneToCC 1",
                         {"20"}},
        CrowdControlCase{"ASecondStunDuringTheImmunityDoesNothing",
                         {"Exorcise", "TurnEvil"},
                         nothing,
                         "hp 60 stunned immuneToCC 2",
                         {"20", "Stunned", "20"}},
        CrowdControlCase{"SlamFindsTheResolverAndStuns",
                         {"Slam"},
                         nothing,
                         "hp 80 stunned immuneToCC 2",
                         {"20", "Stunned"}},
        CrowdControlCase{"AGuardedTargetIsStunnedThoughTheHitIsIgnored",
                         {"WingBuffet"},
                         [](Glyphwright& t, Ability&) { t.isGuarded = true; },
                         "hp 100 stunned immuneToCC 2",
                         {"Ignored (20)", "Stunned"}},
        CrowdControlCase{
            "InterruptBreaksTheCast", {"Kick"}, casting, "hp 80 immuneToCC 2", {"20", "Interupted"}},
        CrowdControlCase{"InterruptOnAUnitThatIsNotCastingGrantsNoImmunity",
                         {"RestrictingVines", "SpineSlash"},
                         nothing,
                         "hp 60 stunned immuneToCC 2",
                         {"20", "20", "Stunned"}},
        CrowdControlCase{"InterruptOnAnImmuneCasterOnlyHits",
                         {"Silence"},
                         [](Glyphwright& t, Ability& cast) {
                             casting(t, cast);
                             t.immuneToCC = true;
                             t.immuneToCCTurns = 2;
                         },
                         "hp 80 immuneToCC 2 casting",
                         {"20"}},
        CrowdControlCase{"ChokingVaporsInterruptsWithoutDamage",
                         {"ChokingVapors"},
                         casting,
                         "hp 100 immuneToCC 2",
                         {"Interupted"}},
        CrowdControlCase{"ShieldBashStripsEveryBuffButNotTheMark",
                         {"ShieldBash"},
                         [](Glyphwright& t, Ability& cast) {
                             casting(t, cast);
                             t.taunt = true;
                             t.tauntTurns = 2;
                             t.isHasted = true;
                             t.hastedTurns = 2;
                             t.hasteAmount = 3;
                             t.isEnhanced = true;
                             t.enhancedTurns = 1;
                             t.isMarked = true;  // a mark is no buff: it stays
                             t.markedTurns = 2;
                             t.markedBonusDamage = 5;
                         },
                         "hp 75 immuneToCC 2 marked 2/5",
                         {"25", "Interupted", "Dispelled"}},
        CrowdControlCase{"SingeTwiceLeavesTwoBurnings",
                         {"Singe", "Singe"},
                         casting,
                         "hp 60 immuneToCC 2 debuffs[Burning L1, Burning L1]",
                         {"20", "Interupted", "20"}},
        CrowdControlCase{"ASecondHealingDebuffReplacesTheCount",
                         {"FesteringStrike"},
                         [](Glyphwright& t, Ability&) {
                             t.healingDebuff = true;
                             t.healingDebuffTurns = 7;
                         },
                         "hp 80 healingDebuff 3",
                         {"20", "Healing Debuff"}},
        CrowdControlCase{"HemorrhageDebuffsHealing",
                         {"Hemorrhage"},
                         nothing,
                         "hp 80 healingDebuff 3",
                         {"20", "Healing Debuff"}},
        CrowdControlCase{"RitualOfFireReplacesTheImmunityAndStillSaysSo",
                         {"RitualOfFire"},
                         [](Glyphwright& t, Ability&) {
                             t.immuneToCC = true;
                             t.immuneToCCTurns = 5;
                         },
                         "hp 100 immuneToCC 3",
                         {"Immune to Crowd Control"}}),
    [](const ::testing::TestParamInfo<CrowdControlCase>& i) { return std::string(i.param.name); });

// ShieldBash's shield came from a template: absorbed first, then the effect is gone from the list.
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

// ---------------------------------------------------------------- descriptions

struct CrowdControlText {
    const char* ability;
    int damage;
    const char* text;
};

class CrowdControlDescriptions : public Catalogue, public ::testing::WithParamInterface<CrowdControlText> {};

// A level-1 acting unit: D shows 40 as 42; raw texts show 40.
TEST_P(CrowdControlDescriptions, ReadExactly) {
    const CrowdControlText& c = GetParam();
    Glyphwright& caster = unit("Caster", 1, 100);
    bm->currentCharacter = caster.gameObject();
    Ability& a = ability(caster, c.ability);
    a.damage = c.damage;
    EXPECT_EQ(static_cast<AbilityInterface&>(a).getDescription(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CrowdControlDescriptions,
    ::testing::Values(
        CrowdControlText{"BloodCharge", 40, "An attack that stuns the target and deals 42"},
        CrowdControlText{"BullRush", 40, "An attack that stuns the target and deals 42 damage."},
        CrowdControlText{"Exorcise", 40, "An attack that stuns the target and deals 42 damage."},
        CrowdControlText{"HolyDefender", 40, "An attack that stuns the target and deals 42 damage."},
        CrowdControlText{"TurnEvil", 40, "An attack that stuns the target and deals 42 damage."},
        CrowdControlText{"SpineSlash", 40, "An attack that stuns the target and deals 40"},
        CrowdControlText{"WingBuffet", 40, "An attack that stuns the target and deals 40"},
        CrowdControlText{"Slam", 40, "A strong attack that deals 40 to an enemy and stuns the target."},
        CrowdControlText{"PowerShot", 40,
                         "A strong attack that deals 42 damage to an enemy and stuns the target."},
        CrowdControlText{"Kick", 40, "An attack that interrupts the target and deals 42"},
        CrowdControlText{"RestrictingVines", 40, "An attack that interrupts the target and deals 42 damage."},
        CrowdControlText{"Silence", 40, "An attack that deals 42 damage and interrupts all enemies."},
        CrowdControlText{"ChokingVapors", 0, "An attack that deals no damage but interrupts all enemies."},
        CrowdControlText{"ShieldBash", 40,
                         "An attack that interrupts the target, removes all buffs and deals 42 damage."},
        CrowdControlText{"Singe", 40, "An attack that interrupts the target and applies the debuff Burning"},
        CrowdControlText{
            "FesteringStrike", 40,
            "A strong attack that deals 40 and applies a debuff that reduces the healing received "
            "by the target."},
        CrowdControlText{
            "Hemorrhage", 40,
            "A strong attack that deals 42 and applies a debuff that reduces the healing received "
            "by the target."},
        CrowdControlText{
            "PoisenedBlades", 40,
            "A fast attack that deals 42 and applies a debuff that reduces the healing received by "
            "the target."},
        CrowdControlText{
            "BroadheadShot", 40,
            "A strong attack that deals 42 and applies a debuff that reduces the healing received "
            "by the target."}),
    [](const ::testing::TestParamInfo<CrowdControlText>& i) { return std::string(i.param.ability); });

TEST_F(Catalogue, RitualOfFireNamesItsTurnsUnscaled) {
    Glyphwright& caster = unit("Caster", 1, 100);
    caster.level = 10;
    bm->currentCharacter = caster.gameObject();
    auto& ritual = static_cast<RitualOfFire&>(ability(caster, "RitualOfFire"));
    ritual.numberOfTurns = 4;
    EXPECT_EQ(ritual.getDescription(), "Target Glyphwright becomes immune to crowd control effects for 4.");
}

}  // namespace
