// The flag abilities from their templates: the states they write on a unit, the texts they show,
// their card texts, and the weapon bonus running out.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "abilities/flag_abilities.h"
#include "catalogue_fixture.h"
#include "model/ability.h"
#include "model/glyphwright.h"
#include "model/rune.h"
#include "platform/sprite.h"

namespace {

using catalogue_test::CardTexts;
using catalogue_test::Catalogue;
using catalogue_test::On;
using catalogue_test::Sides;
using catalogue_test::TextCase;

// One row of the table, written as data so that a new flag ability needs no new test body. The
// row's unit is prepared first, then the ability's values are set, then it is played, and only
// then are the state and the texts compared.
struct FlagCase {
    const char* name;
    const char* ability;
    On on;
    // The function takes the base class, while the fields it sets belong to the concrete ability,
    // so the class named in a row must be that of the ability its string names.
    std::function<void(Ability&)> set;  // the template values of the case (damage included)
    // More than one use tells adding from replacing: two uses of 8 for 3 turns give 16/3, so the
    // amount adds up while the count is set again.
    int uses;
    // A plain function pointer, called without a null check, so every row has to name a function.
    void (*setUp)(Glyphwright& target);
    // When the caster hides itself while the card is played on another unit, this string holds no
    // stealth. The Stealth row expects just "hp 50" and sees the effect only through its text.
    const char* state;  // of the unit the card is played on
    // In the order shown, over all the uses. BlindingLight expects 20 and then 24, because the
    // first mark's 4 already counts for the second hit: 100 - 20 - 24 leaves 56.
    std::vector<std::string> texts;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FlagCase. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds the table parameter to the shared fixture without changing it, so the plain tests below can
// go on using Catalogue directly. Each row runs on a fixture object of its own.
class FlagUse : public Catalogue, public ::testing::WithParamInterface<FlagCase> {};

// A level-1 caster with no rune; the ally has 50 of 100 health, the enemy 100 of 300.
TEST_P(FlagUse, WritesItsStateOnTheUnit) {
    const FlagCase& c = GetParam();
    const Sides s = sides();
    // The same unit is prepared, played on and inspected. For On::Self it is the caster, which is
    // why those rows expect 100 health and not the ally's 50.
    Glyphwright& target = s[c.on];
    // The old state has to be there before the first use, or the rows about replacing and clearing
    // would have nothing to replace or clear.
    c.setUp(target);
    Ability& a = ability(s.caster, c.ability);
    // Must come before the first use, since the expected numbers follow from these values and not
    // from those the ability was created with.
    c.set(a);
    // The same ability object is played each time, so anything it kept from an earlier use would
    // show in the result.
    for (int i = 0; i < c.uses; ++i) {
        playWithoutCrit(s.caster, a, target);
    }
    // The whole string is compared, so an extra flag in it fails the row just as a missing one
    // does.
    EXPECT_EQ(state(target), c.state);
    EXPECT_EQ(texts(), c.texts);
}

// For the rows that start from a unit without flags.
void nothing(Glyphwright&) {}
// Both numbers differ from the 2 and 1 that the second haste brings. Keeping the old values would
// give 6/7 and adding would give 8/8, so only replacing yields the expected 2/1.
void hasted(Glyphwright& t) {
    t.isHasted = true;
    t.hastedTurns = 6;
    t.hasteAmount = 7;
}
// One turn is left when a shield of two turns arrives: the expected 2 rules out both keeping the
// old count and adding to 3.
void protectedForOneTurn(Glyphwright& t) {
    t.isProtected = true;
    t.protectedTurns = 1;
}
// Lowers the heal in the GuardianOfTheForest row from 10 to 8. The unit goes from 50 to 58, and
// the same reduced -8 is stored for the later hits.
void healingDebuffed(Glyphwright& t) {
    t.healingDebuff = true;
    t.healingDebuffTurns = 2;
}
// Gives Phase one of each kind of thing to clear: a stun, a healing debuff, a mark and an entry in
// the debuff list. The row then expects nothing but the health and the new stealth.
void stunnedMarkedAndDebuffed(Glyphwright& t) {
    t.stunned = true;
    healingDebuffed(t);
    t.isMarked = true;
    t.markedTurns = 2;
    t.markedBonusDamage = 5;
    t.debuffs.emplace_back(&t.gameObject());  // stands in for an effect object
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FlagUse, ::testing::Values(
    FlagCase{"Haste", "Haste", On::Ally, SET(Haste, hasteTurns = 4, hasteAmount = 3), 1, nothing,
             "hp 50 hasted 4/3", {"Haste"}},
    FlagCase{"BlazingSpeedCountsWithItsOwnField", "BlazingSpeed", On::Ally,
             SET(BlazingSpeed, hastedTurns = 2, hasteAmount = 5), 1, nothing, "hp 50 hasted 2/5", {"Haste"}},
    FlagCase{"FrenzyOnTheBerserker", "Frenzy", On::Self, SET(Frenzy, hasteTurns = 3, hasteAmount = 4), 1, nothing,
             "hp 100 hasted 3/4", {"Haste"}},
    FlagCase{"InspireIgnoresItsFields", "Inspire", On::Ally, SET(Inspire, hasteTurns = 5, hasteAmount = 4), 1, nothing,
             "hp 50 hasted 3/2", {"Haste"}},
    FlagCase{"ASecondHasteReplacesTurnsAndAmount", "UnholySpeed", On::Ally,
             SET(UnholySpeed, hasteTurns = 2, hasteAmount = 1), 1, hasted, "hp 50 hasted 2/1", {"Haste"}},
    FlagCase{"CombatElixirEnhancesThenHastes", "CombatElixir", On::Ally,
             SET(CombatElixir, hasteTurns = 2, hasteAmount = 2, numberOfEnhancedTurns = 3), 1, nothing,
             "hp 50 hasted 2/2 enhanced 3", {"Enhance", "Haste"}},
    FlagCase{"EssenceTransferHealsAndEnhances", "EssenceTransfer", On::Ally,
             SET(EssenceTransfer, damage = -20, numberOfEnhancedTurns = 2), 1, nothing,
             "hp 70 enhanced 2", {"-20", "Enhance"}},
    FlagCase{"GatheringStormHasNoHit", "GatheringStorm", On::Ally,
             SET(GatheringStorm, damage = 30, numberOfEnhancedTurns = 2), 1, nothing, "hp 50 enhanced 2", {"Enhance"}},
    FlagCase{"ShieldWall", "ShieldWall", On::Ally, SET(ShieldWall, protectTurns = 2), 1, nothing,
             "hp 50 protected 2", {"Protected"}},
    FlagCase{"ASecondProtectReplacesTheCount", "BloodShield", On::Ally, SET(BloodShield, protectedTurns = 2), 1,
             protectedForOneTurn, "hp 50 protected 2", {"Protected"}},
    FlagCase{"ASecondTauntReplacesTheCount", "Taunt", On::Self, SET(Taunt, tauntTurns = 3), 2, nothing,
             "hp 100 taunt 3", {"Taunt", "Taunt"}},
    FlagCase{"Provoke", "Provoke", On::Self, SET(Provoke, tauntTurns = 2), 1, nothing, "hp 100 taunt 2", {"Taunt"}},
    FlagCase{"MarkTargetTenAtLevelOneStoresTen", "MarkTarget", On::Enemy,
             SET(MarkTarget, damage = 20, numberOfTurns = 3, bonusDamage = 10), 1, nothing,
             "hp 80 marked 3/10", {"20"}},
    FlagCase{"ASecondMarkReplacesTurnsAndAmountAndTheFirstCounts", "BlindingLight", On::Enemy,
             SET(BlindingLight, damage = 20, numberOfTurns = 2, bonusDamage = 4), 2, nothing,
             "hp 56 marked 2/4", {"20", "24"}},
    FlagCase{"WeaponBonusesAdd", "ElectricWeapons", On::Ally,
             SET(ElectricWeapons, bonusDamage = 8, bonusDamageTurns = 3), 2, nothing,
             "hp 50 bonus 16/3", {"Bonus Damage", "Bonus Damage"}},
    FlagCase{"IgniteWeapon", "IgniteWeapon", On::Ally, SET(IgniteWeapon, bonusDamage = 5, bonusDamageTurns = 2), 1,
             nothing, "hp 50 bonus 5/2", {"Bonus Damage"}},
    FlagCase{"NextAttackBonusesAdd", "AdvancedTraining", On::Self, SET(AdvancedTraining, bonusDamage = 7), 2, nothing,
             "hp 100 nextAttack 14", {"Bonus Damage", "Bonus Damage"}},
    FlagCase{"StealthHidesTheCasterWhereverItIsPlayed", "Stealth", On::Ally, SET(Stealth, numberOfTurns = 3), 1,
             nothing, "hp 50", {"Stealth"}},
    FlagCase{"ShadowStepStrikesThenHidesTheCaster", "ShadowStep", On::Enemy,
             SET(ShadowStep, damage = 20, numberOfTurns = 2), 1, nothing, "hp 80", {"20", "Stealth"}},
    FlagCase{"PhaseClearsDebuffsAndHidesTheTarget", "Phase", On::Ally, SET(Phase, numberOfTurns = 2), 1,
             stunnedMarkedAndDebuffed, "hp 50 stealthed 2", {"Stealth"}},
    FlagCase{"GuardianOfTheForestStoresTheHealOfTheMoment", "GuardianOfTheForest", On::Ally,
             SET(GuardianOfTheForest, damage = -10, numberOfHits = 3), 1, healingDebuffed,
             "hp 58 healingDebuff 2 healOnHit 3/-8", {"-8", "Heal on Hit"}}),
    [](const ::testing::TestParamInfo<FlagCase>& i) { return std::string(i.param.name); });
// clang-format on

TEST_F(Catalogue, StealthMembersTurnTheSpriteTranslucentOnTheUnitTheyHide) {
    // Both units are on team 1, as Stealth and Phase are each played here by the caster on its
    // ally.
    Glyphwright& caster = unit("Caster", 1, 100);
    Glyphwright& ally = unit("Ally", 1, 100);
    for (Glyphwright* g : {&caster, &ally}) {
        // The sprite is a child object of the unit. The renderer and the animator must sit on the
        // same child, because the alpha is looked up through the animator's object.
        plat::SceneObject* sprite = w.create("Sprite", &g->gameObject());
        sprite->addComponent<plat::SpriteRenderer>();
        g->animator = sprite->addComponent<plat::Animator>();
    }
    // Reads the colour without null checks, so it works only on units given both components above.
    auto alpha = [](Glyphwright& g) {
        return g.animator->gameObject().getComponent<plat::SpriteRenderer>()->color.a;
    };
    combatRolls().pushInts({99, 99});  // the crit rolls of the two uses
    Ability& stealth = ability(caster, "Stealth");
    // Played on the ally, yet it is the caster that must turn translucent; the ally's alpha stays
    // at 1.
    play(caster, stealth, ally);
    EXPECT_TRUE(caster.isStealthed);
    EXPECT_FLOAT_EQ(alpha(caster), 0.6f);
    EXPECT_FALSE(ally.isStealthed);
    EXPECT_FLOAT_EQ(alpha(ally), 1.0f);

    // The caster has to be visible again before Phase is played, or the last check could not tell
    // whether Phase had hidden it.
    caster.breakStealth();
    Ability& phase = ability(caster, "Phase");
    play(caster, phase, ally);
    EXPECT_TRUE(ally.isStealthed);
    EXPECT_FLOAT_EQ(alpha(ally), 0.6f);
    EXPECT_FALSE(caster.isStealthed) << "Phase leaves the acting unit as it was";
}

// Two uses separate the two factors: the first has a high level and no rune, the second adds the
// rune at the same level.
TEST_F(Catalogue, AdvancedTrainingTakesTheRuneButNotTheLevel) {
    Glyphwright& caster = unit("Caster", 1, 100);
    // Level 10 multiplies scaled numbers by 1.5, as the mark test below shows. Here that would
    // turn 7 into 10.5, so the expected 7 proves that the level is left out.
    caster.level = 10;
    // The cast is unchecked and right only while the name and the class agree.
    auto& training = static_cast<AdvancedTraining&>(ability(caster, "AdvancedTraining"));
    training.bonusDamage = 7;
    // One crit roll for each of the two uses, even though neither deals damage.
    combatRolls().pushInts({99, 99});
    play(caster, training, caster);
    EXPECT_EQ(caster.singleAttackBonusDamage, 7);

    // Bonuses for the next attack add up, so without this reset the second use would end at 17
    // instead of 10.
    caster.singleAttackBonusDamage = 0;
    training.runeGO = rune("Uncommon");  // x1.4
    run.step();                          // the ability takes its rune when it first runs
    play(caster, training, caster);
    EXPECT_EQ(caster.singleAttackBonusDamage, 10) << "9.8 to the nearest";
    // The card shows the plain field, 7, although the rune is in place and the stored bonus was
    // 10.
    EXPECT_EQ(training.getDescription(),
              "The Assassin will deal an additional 7 damage with the next attack that deals damage.");
}

// Unlike Advanced Training, the mark takes both the level and the rune, and its card shows the
// scaled amount.
TEST_F(Catalogue, MarkTargetStoresWhatItsCardShows) {
    Glyphwright& caster = unit("Caster", 1, 100);
    Glyphwright& enemy = unit("Enemy", 2, 300);
    caster.level = 10;
    auto& mark = static_cast<MarkTarget&>(ability(caster, "MarkTarget"));
    mark.damage = 20;
    mark.bonusDamage = 10;
    // The number of turns is not scaled: the card still says 3 at level 10 with a rune.
    mark.numberOfTurns = 3;
    mark.runeGO = rune("Common");  // x1.2
    run.step();
    playWithoutCrit(caster, mark, enemy);
    EXPECT_EQ(enemy.markedBonusDamage, 18);  // 10 x 1.5 x 1.2
    // The 36 is 20 x 1.5 x 1.2, and the 18 is the same number that was stored on the enemy.
    EXPECT_EQ(mark.getDescription(),
              "A weak attack that deals 36 damage to an enemy and marks the target causing them to take an "
              "additional 18 damage per attack for 3 activations.");
}

TEST_F(Catalogue, ExperimentalConcoctionMakesTheTargetDueNow) {
    Glyphwright& caster = unit("Caster", 1, 100);
    Glyphwright& ally = unit("Ally", 1, 100);
    // Later than the battle's count of 40, so the unit is not yet due. The two values differ, and
    // neither is 0, so the result shows which one was copied.
    ally.nextActivationNumber = 75;
    bm->activationTurnCount = 40;
    Ability& potion = ability(caster, "ExperimentalConcoction");
    playWithoutCrit(caster, potion, ally);
    EXPECT_EQ(ally.nextActivationNumber, 40);
    // The move in the order is silent: not even a damage number appears.
    EXPECT_TRUE(texts().empty());
}

// The weapon bonus lasts its number of the holder's hits on enemies, then exactly the weapons'
// amount comes off again; a Battle Cry's bonus on the same unit stays.
TEST_F(Catalogue, AWeaponBonusRunsOutAfterItsHitsAndIsTakenBack) {
    Glyphwright& holder = unit("Holder", 1, 100);
    Glyphwright& enemy = unit("Enemy", 2, 300);
    // Set before the weapon is used, so the total becomes 6 + 8 + 8 = 22. It later shows whether
    // the weapons take off their own share or simply clear the field.
    holder.bonusDamage = 6;  // another source's bonus
    auto& weapon = static_cast<ElectricWeapons&>(ability(holder, "ElectricWeapons"));
    weapon.bonusDamage = 8;
    weapon.bonusDamageTurns = 2;
    combatRolls().pushInts({99, 99, 99, 99, 99, 99});  // two weapon uses, three strikes and a heal
    play(holder, weapon, holder);
    play(holder, weapon, holder);  // adds again, count set again
    EXPECT_EQ(holder.bonusDamage, 22);
    // The count is replaced and not added, which would have given 4.
    EXPECT_EQ(holder.bonusDamageTurns, 2);

    Ability& strike = ability(holder, "AssassinAttack");
    strike.damage = 10;
    Ability& heal = ability(holder, "FlashHeal");
    heal.damage = -10;
    // The first counted hit. It takes the count from 2 to 1 and leaves the bonus whole.
    play(holder, strike, enemy);
    EXPECT_EQ(enemy.currentHealth, 268);  // 10 + 22
    play(holder, heal, holder);           // not a hit on an enemy: the count stays
    EXPECT_EQ(holder.bonusDamageTurns, 1);
    // The last counted hit still gets the full 32, from 268 to 236. The bonus comes off only after
    // the damage is worked out.
    play(holder, strike, enemy);
    EXPECT_EQ(enemy.currentHealth, 236);
    EXPECT_EQ(holder.bonusDamageTurns, 0);
    // 22 - 16: both uses are taken back together, and the 6 from elsewhere is untouched.
    EXPECT_EQ(holder.bonusDamage, 6);
    play(holder, strike, enemy);
    EXPECT_EQ(enemy.currentHealth, 220);  // 10 + 6: the bonus is gone and does not stack up
}

// ---------------------------------------------------------------- descriptions

// D and B(x) show 40 as 42, 20 as 21 and 10 as 10; fields print unscaled.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Flags, CardTexts, ::testing::Values(
    TextCase{"Haste", SET(Haste, hasteAmount = 3, hasteTurns = 4),
             "Apply the Haste buff to target ally reducing cast time by 3 for 4 activations."},
    TextCase{"BlazingSpeed", SET(BlazingSpeed, hasteAmount = 3, hastedTurns = 2),
             "Apply the Haste buff to target ally reducing cast time by 3 for 2 activations."},
    TextCase{"Frenzy", SET(Frenzy, hasteTurns = 3),
             "Apply the blessing Haste to the Berserker increasing their initiative for 3 turns."},
    TextCase{"UnholySpeed", SET(UnholySpeed, hasteAmount = 2, hasteTurns = 3),
             "Apply the blessing Haste to target ally increasing their initiative by 2 for 3 turns."},
    TextCase{"Inspire", SET(Inspire, hasteAmount = 4, hasteTurns = 5),
             "An ability that applies the buff Haste all allies increasing reducing cast time by 4 for 5 activations."},
    TextCase{"CombatElixir", SET(CombatElixir, numberOfEnhancedTurns = 2),
             "Apply Enhance and a small Haste to target ally for 2 activations."},
    TextCase{"EssenceTransfer", SET(EssenceTransfer, damage = -40, numberOfEnhancedTurns = 2),
             "Heal ally Glyphwright for 42 damage. Additionally, apply Enhance to ally for 2 activations."},
    TextCase{"GatheringStorm", SET(GatheringStorm, numberOfEnhancedTurns = 2),
             "Apply Enhance to target ally for 2 activations."},
    TextCase{"ShieldWall", SET(ShieldWall, protectTurns = 2),
             "An ability that applies the buff Protect to all allies for 2 activations."},
    TextCase{"BloodShield", SET(BloodShield, protectedTurns = 3),
             "Apply the buff Protect to target ally Glyphwright for 3 activations."},
    TextCase{"Taunt", SET(Taunt, tauntTurns = 2),
             "Taunt the enemy team causing all enemy Glyphwrights to target the Captain for 2 activations."},
    TextCase{"Provoke", SET(Provoke, tauntTurns = 2),
             "Taunt the enemy team causing all enemy Glyphwrights to target the Rift Walker for 2 activations."},
    TextCase{"MarkTarget", SET(MarkTarget, damage = 40, bonusDamage = 10, numberOfTurns = 3),
             "A weak attack that deals 42 damage to an enemy and marks the target causing them to take an "
             "additional 10 damage per attack for 3 activations."},
    TextCase{"BlindingLight", SET(BlindingLight, damage = 40, bonusDamage = 20, numberOfTurns = 2),
             "An attack that deals 42 damage to an enemy and marks the target causing them to take an additional "
             "21 damage per attack for 2 activations."},
    TextCase{"ElectricWeapons", SET(ElectricWeapons, bonusDamage = 8, bonusDamageTurns = 3),
             "The targeted ally will deal an additional 8 damage with each attack for 3 activations."},
    TextCase{"IgniteWeapon", SET(IgniteWeapon, bonusDamage = 10, bonusDamageTurns = 2),
             "The targeted ally will deal an additional 10 damage with each attack for 2 activations."},
    TextCase{"AdvancedTraining", SET(AdvancedTraining, bonusDamage = 20),
             "The Assassin will deal an additional 20 damage with the next attack that deals damage."},
    TextCase{"Stealth", SET(Stealth),
             "Causes the assassin to enter stealth. When stealthed, the Assassin is unable to be targeted by non "
             "Area of Effect spells. Dealing or taking damage will remove the Assassin from stealth."},
    TextCase{"ShadowStep", SET(ShadowStep, damage = 40),
             "A fast attack that deals 42 and applies Stealth to the Assassin."},
    TextCase{"Phase", SET(Phase),
             "The Rift Walker causes an ally to phase to another dimension removing all debuffs from the "
             "Glyphwright. The Glyphwright can only be be hit by area of effect abilities. Dealing or taking damage "
             "will remove the Glyphwright from being phased."},
    TextCase{"GuardianOfTheForest", SET(GuardianOfTheForest, damage = -40, numberOfHits = 3),
             "This ability causes the target Glyphwrght to heal 42 each time they take damage for 3 hits, and "
             "cannot be dispelled."},
    TextCase{"ExperimentalConcoction", SET(ExperimentalConcoction),
             "Move target Glyphwright to be next in initiative order."}),
    catalogue_test::textCaseName);
// clang-format on

}  // namespace
