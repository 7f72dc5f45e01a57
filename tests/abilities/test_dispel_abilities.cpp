// The dispel family: what each member strips from a unit, Dispel's hit by the count, the debuff
// side with and without the stun, Ice Block's immunity, and the on-hit totals a stripped Life
// Leech or Retaliation gives back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "abilities/dispel_abilities.h"
#include "abilities/flag_abilities.h"
#include "abilities/plain_abilities.h"
#include "family_fixture.h"
#include "model/ability_effect_icon.h"

namespace {

using family_test::Family;

// Matches a whole text, so "Immune" would not find "Immune (30)", and says nothing about order or
// repeats.
bool shows(const std::vector<std::string>& texts, const std::string& word) {
    return std::find(texts.begin(), texts.end(), word) != texts.end();
}

// ---------------------------------------------------------------- Dispel's count

struct DispelCase {
    const char* name;
    // Runs on the fresh enemy before the ability is played, so all it sets is in place when the
    // strip counts.
    std::function<void(Glyphwright&)> dress;  // what the enemy carries
    int count;                                // things stripped
    int hit;                                  // the number of the hit (damage 10, caster bonus 3)
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of DispelCase;
// a failure then prints the case name instead of raw bytes.
void PrintTo(const DispelCase& c, std::ostream* os) {
    *os << c.name;
}

class DispelCount : public Family, public ::testing::WithParamInterface<DispelCase> {};

// The expected hit is damage times things stripped, plus the flat bonus: four things give 10 * 4 +
// 3 = 43. The strip has to come before the hit, both to know the factor and to take away a guard
// that would stop the blow.
TEST_P(DispelCount, HitsForTheDamageTimesWhatItStrippedAndRestoresItsDamage) {
    const DispelCase& c = GetParam();
    Glyphwright& caster = unit("Caster", 1);
    Glyphwright& enemy = unit("Enemy", 2, 200, 200);
    caster.bonusDamage = 3;  // a flat addition of the pipeline, on top of the multiplied damage
    c.dress(enemy);
    Dispel& dispel = ability<Dispel>(caster, 10);

    playWithoutCrit(caster, dispel, enemy);

    EXPECT_EQ(dispel.finalDamage, c.hit);
    EXPECT_EQ(enemy.currentHealth, 200 - c.hit) << "a stripped guard or protect no longer holds";
    // The multiplied damage serves one use only. Were 40 left behind after four strips, the next
    // Dispel would multiply from 40 instead of 10.
    EXPECT_EQ(dispel.damage, 10);
    EXPECT_TRUE(enemy.buffs.empty());
    EXPECT_FALSE(enemy.taunt || enemy.isHasted || enemy.isGuarded || enemy.isProtected || enemy.isEnhanced);
    // One sum covers four counters; zero means each is zero as long as none goes negative.
    EXPECT_EQ(enemy.tauntTurns + enemy.hastedTurns + enemy.hasteAmount + enemy.protectedTurns, 0);
    // Holds for the case with nothing to strip as well: the text reports the use, not a success.
    EXPECT_TRUE(shows(texts(), "Dispelled"));
    // Read after the play, so the 10 also shows that neither the multiplier nor the caster's bonus
    // of 3 reaches the card text.
    EXPECT_EQ(dispel.getDescription(),
              "Dispel all buffs from enemy Glyphwright. For each debuff that is displled, deal 10 damage.");
    expectAllRollsUsed();
}

// The three cases cover list entries mixed with flags, an empty strip and flags alone. With
// nothing stripped the factor is 0, and 10 * 0 + 3 leaves just the flat bonus of 3.
INSTANTIATE_TEST_SUITE_P(Table, DispelCount,
                         ::testing::Values(DispelCase{"TwoBuffsATauntAndAHaste",
                                                      [](Glyphwright& e) {
                                                          // Each entry of the buff list counts as one thing,
                                                          // whatever its name: both objects here carry the
                                                          // same component.
                                                          for (const char* n : {"Shield", "Evasion"}) {
                                                              plat::SceneObject* o =
                                                                  plat::world().create(n, &e.gameObject());
                                                              o->addComponent<DamageShield>();
                                                              e.buffs.emplace_back(o);
                                                          }
                                                          e.taunt = true;
                                                          e.tauntTurns = 2;
                                                          // The flag, amount and turns of the haste count as
                                                          // one thing together, so the total is 2 buffs + 1
                                                          // taunt + 1 haste = 4.
                                                          e.isHasted = true;
                                                          e.hasteAmount = 4;
                                                          e.hastedTurns = 2;
                                                      },
                                                      4, 43},
                                           DispelCase{"Nothing", [](Glyphwright&) {}, 0, 3},
                                           DispelCase{"GuardProtectAndEnhanceByFlagsAlone",
                                                      [](Glyphwright& e) {
                                                          // The buff list stays empty here: a set flag is
                                                          // enough to be counted, and the protect with its
                                                          // turns is still one thing, giving 3 and a hit of 10
                                                          // * 3 + 3 = 33.
                                                          e.isGuarded = true;
                                                          e.isProtected = true;
                                                          e.protectedTurns = 2;
                                                          e.isEnhanced = true;
                                                      },
                                                      3, 33}),
                         [](const ::testing::TestParamInfo<DispelCase>& i) {
                             // gtest needs these names to be unique and made of letters, digits
                             // and underscores, so a new case name can hold no spaces.
                             return std::string(i.param.name);
                         });

// ---------------------------------------------------------------- the debuff side

// A unit frame with a debuff icon in its grid.
plat::SceneObject& frameWithDebuffIcon(plat::World& w, Glyphwright& unit) {
    plat::SceneObject* frame = w.create("Frame");
    plat::SceneObject* grid = w.create("DebuffGrid", frame);
    w.create("Icon", grid);
    // The health bar is the link made here from the unit to its icons, so it must be set before
    // the ability is played.
    unit.healthBar = frame;
    return *grid;
}

TEST_F(Family, CleanseLiftsAStunCleansingFireDoesNotAndBothLeaveTheIcons) {
    Glyphwright& caster = unit("Caster", 1);
    // Each round builds its own ally with the same afflictions, so the second ability doesn't meet
    // a unit the first has already cleared.
    for (bool cleanse : {true, false}) {
        Glyphwright& ally = unit(cleanse ? "Cleansed" : "Burnt", 1, 50);
        ally.stunned = true;
        ally.isMarked = true;
        effect<DamageOverTime>(ally, "Poison", EffectList::Debuffs, 5);
        effect<HealOverTime>(ally, "Renew", EffectList::Debuffs, -5);  // a heal over time kept in debuffs
        plat::SceneObject& grid = frameWithDebuffIcon(w, ally);
        // The casts give both branches of the conditional one type, Ability&. The negative damage
        // heals: 50 - (-10) = 60.
        Ability& a = cleanse ? static_cast<Ability&>(ability<Cleanse>(caster, -10, "defense"))
                             : static_cast<Ability&>(ability<CleansingFire>(caster, -10, "defense"));

        playWithoutCrit(caster, a, ally);

        EXPECT_EQ(ally.currentHealth, 60) << "the hit first";
        EXPECT_TRUE(ally.debuffs.empty());
        // The one expected difference between the two: the stun is gone after Cleanse and still
        // there after CleansingFire.
        EXPECT_EQ(ally.stunned, !cleanse);
        EXPECT_TRUE(ally.isMarked) << "neither lifts a mark";
        EXPECT_TRUE(grid.children().front()->activeSelf()) << "the icons run out on their own";
    }
    const std::vector<std::string> shown = texts();
    // The texts of both rounds add up: two for two plays, although four debuffs were removed.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Dispelled"), 2);
    expectAllRollsUsed();
}

// Dispel goes by the list an effect is kept in, not by whether it helps its holder, so this heal
// survives.
TEST_F(Family, DispelLeavesAHealOverTimeKeptInDebuffs) {
    Glyphwright& caster = unit("Caster", 1);
    Glyphwright& enemy = unit("Enemy", 2);
    effect<HealOverTime>(enemy, "Renew", EffectList::Debuffs, -5);
    Dispel& dispel = ability<Dispel>(caster, 0);
    playWithoutCrit(caster, dispel, enemy);
    EXPECT_EQ(enemy.debuffs.size(), 1u);
    expectAllRollsUsed();
}

TEST_F(Family, IceBlockClearsDebuffsAndFlagsHidesTheIconsAndMakesTheUnitImmune) {
    Glyphwright& caster = unit("Caster", 1);
    Glyphwright& ally = unit("Ally", 1, 50);
    Glyphwright& enemy = unit("Enemy", 2);
    ally.stunned = true;
    ally.isMarked = true;
    ally.markedTurns = 2;
    ally.markedBonusDamage = 5;
    ally.healingDebuff = true;
    ally.healingDebuffTurns = 2;
    effect<HealOverTime>(ally, "Renew", EffectList::Debuffs, -5);
    plat::SceneObject& grid = frameWithDebuffIcon(w, ally);
    IceBlock& block = ability<IceBlock>(caster, 0, "defense");
    AssassinAttack& strike = ability<AssassinAttack>(enemy, 30);

    play(caster, block, ally);  // no hit pipeline: nothing drawn
    EXPECT_TRUE(ally.debuffs.empty());
    EXPECT_FALSE(ally.stunned || ally.isMarked || ally.healingDebuff);
    // The sum is 2 + 5 + 2. Clearing lowers the flags alone, so code reading these counters has to
    // look at the flag first.
    EXPECT_EQ(ally.markedTurns + ally.markedBonusDamage + ally.healingDebuffTurns, 9) << "counters stay";
    EXPECT_FALSE(grid.children().front()->activeSelf());
    EXPECT_TRUE(ally.isImmune);
    // Comparing the whole list also shows that no "Dispelled" appears, unlike with the other
    // strips.
    EXPECT_EQ(texts(), std::vector<std::string>{"Immune"});

    playWithoutCrit(enemy, strike, ally);
    EXPECT_EQ(ally.currentHealth, 50);
    // The text carries the 30 that was held off, while the health stays at 50.
    EXPECT_EQ(texts().back(), "Immune (30)");
    expectAllRollsUsed();
}

// ---------------------------------------------------------------- Spell Eater

TEST_F(Family, SpellEaterEnhancesItsUserOnlyWhenThereWasABuffToEat) {
    Glyphwright& caster = unit("Caster", 1);
    Glyphwright& stealthy = unit("Stealthy", 2, 200, 200);
    Glyphwright& taunting = unit("Taunting", 2, 200, 200);
    stealthy.isStealthed = true;
    taunting.taunt = true;
    SpellEater& eater = ability<SpellEater>(caster, 20);
    eater.numberOfEnhancedTurns = 2;

    // Scripted once for both plays; the check at the end fails if a number is left over.
    combatRolls().pushInts({99, 99});
    play(caster, eater, stealthy);
    EXPECT_FALSE(caster.isEnhanced) << "stealth is not a buff";
    EXPECT_EQ(stealthy.currentHealth, 180);
    EXPECT_TRUE(shows(texts(), "Dispelled"));

    // Starts above the 2 turns the ability gives, so the result tells overwriting (2) from adding
    // (7) and from keeping the larger value (5).
    caster.enhancedTurns = 5;
    play(caster, eater, taunting);
    EXPECT_TRUE(caster.isEnhanced);
    EXPECT_EQ(caster.enhancedTurns, 2) << "overwritten, not extended";
    EXPECT_FALSE(taunting.taunt);
    // The enhancement is set before the hit is worked out: the damage of 20 takes 30 here, against
    // 20 from the stealthy unit.
    EXPECT_EQ(taunting.currentHealth, 170) << "its own hit is already enhanced";
    EXPECT_TRUE(shows(texts(), "Enhance"));
    expectAllRollsUsed();
}

// ---------------------------------------------------------------- on-hit totals

TEST_F(Family, AStrippedLifeLeechOrRetaliationGivesItsAmountBackOnce) {
    Glyphwright& caster = unit("Caster", 1);
    Glyphwright& ally = unit("Ally", 1);
    Glyphwright& enemy = unit("Enemy", 2, 200, 200);

    // A Life Leech on the ally (the placing ability raised the total), cleansed.
    effect<HealAttackerOnHit>(ally, AbilityEffect::kLifeLeech, EffectList::Debuffs, -6);
    // Set by hand because the effect is put straight into the list. The total must match the
    // amounts listed, or the strip would not bring it back to 0.
    ally.healAttackerOnHitAmount = -6;
    Cleanse& cleanse = ability<Cleanse>(caster, 0, "defense");
    playWithoutCrit(caster, cleanse, ally);
    EXPECT_EQ(ally.healAttackerOnHitAmount, 0);
    // Phase clears the debuffs the same way.
    effect<HealAttackerOnHit>(ally, AbilityEffect::kLifeLeech, EffectList::Debuffs, -4);
    ally.healAttackerOnHitAmount = -4;
    Phase& phase = ability<Phase>(caster, 0, "defense");
    phase.numberOfTurns = 1;
    playWithoutCrit(caster, phase, ally);
    EXPECT_EQ(ally.healAttackerOnHitAmount, 0);
    EXPECT_TRUE(ally.debuffs.empty());

    // A Retaliation whose icon sits in the buff grid: the dispel ends it through the icon as
    // well, and the amount still comes back only once.
    AbilityEffect& retaliation =
        effect<DamageAttackerOnHit>(enemy, AbilityEffect::kRetaliation, EffectList::Buffs, 4);
    effect<DamageAttackerOnHit>(enemy, AbilityEffect::kRetaliation, EffectList::Buffs, 3);  // no icon
    // The total of both effects, 4 + 3. Giving the first back twice, once through the icon and
    // once through the list, would end at 7 - 4 - 4 - 3 = -4.
    enemy.damageAttackerOnHitAmount = 7;
    plat::SceneObject* frame = w.create("Frame");
    plat::SceneObject* icon = w.create("Icon", w.create("BuffsGrid", frame));
    // Ties the icon to the first effect only, so one strip covers an effect reachable by two ways
    // and one reachable by the list alone.
    icon->addComponent<AbilityEffectIcon>()->abilityEffect = &retaliation;
    enemy.healthBar = frame;
    SanctifiedStrike& strike = ability<SanctifiedStrike>(caster, 10);
    playWithoutCrit(caster, strike, enemy);
    EXPECT_EQ(enemy.damageAttackerOnHitAmount, 0);
    EXPECT_EQ(caster.currentHealth, 100) << "the strike came after the strip: no Retaliation";
    // Two buffs were stripped, yet the hit stays at 10: this strike doesn't multiply by the count
    // as Dispel does.
    EXPECT_EQ(enemy.currentHealth, 190);

    // The next reaction adds its own amount only.
    effect<DamageAttackerOnHit>(enemy, AbilityEffect::kRetaliation, EffectList::Buffs, 5);
    // Adds to the running total as a placing ability would, so an error left by the strip would
    // show: from -4 it would reach 1, not 5.
    enemy.damageAttackerOnHitAmount += 5;
    EXPECT_EQ(enemy.damageAttackerOnHitAmount, 5);
    expectAllRollsUsed();
}

}  // namespace
