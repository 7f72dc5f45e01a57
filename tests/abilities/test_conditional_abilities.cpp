// The conditional family: the number each member hands the hit pipeline for the state it finds,
// the template values back after every use (landed, ignored or thrown), and the after-steps of
// Leech and Regrowth.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "abilities/conditional_abilities.h"
#include "abilities/dispel_abilities.h"
#include "abilities/multi_hit_abilities.h"
#include "family_fixture.h"

namespace {

using family_test::Family;

// The acting unit (team 1, level 1, so combat applies no level factor) and the unit it aims at.
struct Scene {
    // References to units of the running test, so a case's dress step can change either side
    // before the ability is played.
    Glyphwright& caster;
    Glyphwright& target;
};

// One row of the table. The test creates both units, calls make for the ability, notes its
// template values, calls dress to set up the state and then plays the ability once. Conditions
// that are only about the target's health need no dress step, since targetHealth and targetMax
// already express them.
struct ConditionCase {
    const char* name;
    bool ally;  // the target is on the caster's side (heals), else an enemy
    int targetHealth, targetMax;
    // Returns the base type so that one test body can play every ability class; the class's own
    // fields must be filled in here, before the base reference hides them.
    std::function<Ability&(Family&, Glyphwright& caster)> make;
    std::function<void(Family&, Scene&)> dress;
    int critRoll;     // of the pipeline's crit roll, from [1, 100)
    int finalDamage;  // the pipeline's number
};

// GoogleTest calls this when it prints a parameter; without it a failing case would be shown as a
// dump of the struct's bytes.
void PrintTo(const ConditionCase& c, std::ostream* os) {
    *os << c.name;
}

// Gives Family's protected helpers to the table's lambdas.
class Conditions : public Family, public ::testing::WithParamInterface<ConditionCase> {
  public:
    // The type matters for the expected numbers, because it decides the crit multiplier: heals in
    // the table pass "defense" or "selfcast" instead of the default.
    template <class T>
    T& make(Glyphwright& caster, int damage, const char* type = "offense") {
        return ability<T>(caster, damage, type);
    }
    // Puts an effect of class T into the chosen list of the holder. The abilities under test look
    // for the name, so it must match exactly.
    template <class T>
    void give(Glyphwright& holder, const char* name, EffectList list) {
        effect<T>(holder, name, list);
    }
};

// The two bonuses add up. At 30 of 60 only the first applies, 10 + 10 = 20; at 15 of 60 both do,
// 10 + 10 + 20 = 40; at 31 of 60 neither does.
Execute& execute(Conditions& f, Glyphwright& caster) {
    Execute& a = f.make<Execute>(caster, 10);
    a.damageThreshold = 50;
    a.damageThreshold2 = 25;
    a.bonusDamage = 10;
    a.bonusDamage2 = 20;
    return a;
}
// Heals are negative damage, so bonusHealing is negative too. At 85 of 100, 15 percent is missing:
// 1.5 steps round to 2, and -20 + 2 x -2 = -24. At 95 the half step rounds to 0 and leaves -20. At
// 45 of 120, 62.5 percent rounds to 62, then 6.2 steps to 6, giving -32.
HealingFlask& flask(Conditions& f, Glyphwright& caster, int bonusHealing) {
    HealingFlask& a = f.make<HealingFlask>(caster, -20, "defense");
    // With -10 per step, 9 steps at 10 of 100 would make -110, but the result stops at three times
    // the template, -60. A maximum of 0 adds no bonus and leaves -20.
    a.bonusHealing = bonusHealing;
    a.percetModifier = 10;
    return a;
}
// For the classes with a single bonusDamage field. The cases use 20 and 15, so 35 means the
// condition was met and 20 means it was not.
template <class T>
T& withBonus(Conditions& f, Glyphwright& caster, int damage, int bonus) {
    T& a = f.make<T>(caster, damage);
    a.bonusDamage = bonus;
    return a;
}
Ambush& ambush(Conditions& f, Glyphwright& caster) {
    Ambush& a = f.make<Ambush>(caster, 25);
    a.stealthDamageMultiplier = 1.5;
    a.doesNotBreakStealth = true;
    return a;
}

// For cases where the units' starting values already are the state under test.
auto nothing = [](Family&, Scene&) {};
// The cast to Conditions is valid because this table runs only on that fixture, and give is a
// member of it. The lambda keeps just the pointer to the name, which is fine for string literals,
// as they live as long as the program.
template <class T>
std::function<void(Family&, Scene&)> effectNamed(const char* name, EffectList list = EffectList::Debuffs) {
    return [name, list](Family& f, Scene& s) { static_cast<Conditions&>(f).give<T>(s.target, name, list); };
}

// Checks two things at once: finalDamage carries the adjusted number, while damage and crit are
// back at their template values after the play.
TEST_P(Conditions, HandThePipelineTheNumberTheStateCallsForAndRestoreTheTemplate) {
    const ConditionCase& c = GetParam();
    Glyphwright& caster = unit("Caster", 1);
    Glyphwright& target = unit("Target", c.ally ? 1 : 2, c.targetHealth, c.targetMax);
    Scene s{caster, target};
    Ability& a = c.make(*this, caster);
    // Noted before the dress step and the play, so the comparison at the end is against the
    // untouched template.
    const int damage = a.damage;
    const float crit = a.crit;
    c.dress(*this, s);

    // Exactly one roll is queued, and the last check demands that it was used, so a use that
    // rolled for a crit twice or not at all would be noticed.
    combatRolls().pushInts({c.critRoll});
    play(caster, a, target);

    EXPECT_EQ(a.finalDamage, c.finalDamage);
    EXPECT_EQ(a.damage, damage);
    EXPECT_EQ(a.crit, crit);
    expectAllRollsUsed();
}

// Roll 99 crits nothing but a crit chance of 100; a heal (not "offense") crits at x2, a strike at x1.5.
INSTANTIATE_TEST_SUITE_P(
    Table, Conditions,
    ::testing::Values(
        // Execute's thresholds, 50 and 25 percent: exactly at one counts as below it.
        ConditionCase{
            "ExecuteAtHalf", false, 30, 60,
            [](Family& f, Glyphwright& c) -> Ability& { return execute(static_cast<Conditions&>(f), c); },
            nothing, 99, 20},
        ConditionCase{
            "ExecuteAtAQuarter", false, 15, 60,
            [](Family& f, Glyphwright& c) -> Ability& { return execute(static_cast<Conditions&>(f), c); },
            nothing, 99, 40},
        ConditionCase{
            "ExecuteAboveHalf", false, 31, 60,
            [](Family& f, Glyphwright& c) -> Ability& { return execute(static_cast<Conditions&>(f), c); },
            nothing, 99, 10},
        // Healing Flask: -20 and -2 per 10 percent missing, rounded half to even at each step.
        ConditionCase{
            "FlaskHalfAStep", true, 95, 100,
            [](Family& f, Glyphwright& c) -> Ability& { return flask(static_cast<Conditions&>(f), c, -2); },
            nothing, 99, -20},
        ConditionCase{
            "FlaskOneAndAHalfSteps", true, 85, 100,
            [](Family& f, Glyphwright& c) -> Ability& { return flask(static_cast<Conditions&>(f), c, -2); },
            nothing, 99, -24},
        ConditionCase{
            "FlaskFiveAndAHalfSteps", true, 45, 100,
            [](Family& f, Glyphwright& c) -> Ability& { return flask(static_cast<Conditions&>(f), c, -2); },
            nothing, 99, -32},
        ConditionCase{
            "FlaskSixPointTwoSteps", true, 45, 120,
            [](Family& f, Glyphwright& c) -> Ability& { return flask(static_cast<Conditions&>(f), c, -2); },
            nothing, 99, -32},
        ConditionCase{
            "FlaskCappedAtThreeTimes", true, 10, 100,
            [](Family& f, Glyphwright& c) -> Ability& { return flask(static_cast<Conditions&>(f), c, -10); },
            nothing, 99, -60},
        ConditionCase{
            "FlaskOnAUnitWithoutMaximum", true, 0, 0,
            [](Family& f, Glyphwright& c) -> Ability& { return flask(static_cast<Conditions&>(f), c, -2); },
            nothing, 99, -20},
        // Ambush: 25 x 1.5 = 37.5 truncated, only while stealthed.
        ConditionCase{
            "AmbushFromStealth", false, 100, 100,
            [](Family& f, Glyphwright& c) -> Ability& { return ambush(static_cast<Conditions&>(f), c); },
            [](Family&, Scene& s) { s.caster.isStealthed = true; }, 99, 37},
        ConditionCase{
            "AmbushInTheOpen", false, 100, 100,
            [](Family& f, Glyphwright& c) -> Ability& { return ambush(static_cast<Conditions&>(f), c); },
            nothing, 99, 25},
        // A sure crit against Poison (or a Rejuvenation buff, for the heal), none against other names.
        ConditionCase{"BackstabPoisoned", false, 100, 100,
                      [](Family& f, Glyphwright& c) -> Ability& {
                          // A roll of 99 crits only at a chance of 100, so 30 x 1.5 = 45 shows
                          // that the crit was made certain.
                          return static_cast<Conditions&>(f).make<Backstab>(c, 30);
                      },
                      effectNamed<DamageOverTime>("Poison"), 99, 45},
        ConditionCase{"BackstabBleeding", false, 100, 100,
                      [](Family& f, Glyphwright& c) -> Ability& {
                          // Bleed has the same effect class as Poison here, so a result of 30
                          // proves that the name decides and not the class.
                          return static_cast<Conditions&>(f).make<Backstab>(c, 30);
                      },
                      effectNamed<DamageOverTime>("Bleed"), 99, 30},
        ConditionCase{"RegrowthOnRejuvenation", true, 10, 100,
                      [](Family& f, Glyphwright& c) -> Ability& {
                          // The sure crit of a heal doubles -20 to -40. The effect has to be in
                          // the buffs for this.
                          return static_cast<Conditions&>(f).make<Regrowth>(c, -20, "defense");
                      },
                      effectNamed<HealOverTime>("Rejuvenation", EffectList::Buffs), 99, -40},
        ConditionCase{"RegrowthWithRejuvenationAsADebuff", true, 10, 100,
                      [](Family& f, Glyphwright& c) -> Ability& {
                          // Same name and class as in the case before, but effectNamed puts it
                          // into the debuffs by default; only the buffs count, so the heal stays
                          // at -20.
                          return static_cast<Conditions&>(f).make<Regrowth>(c, -20, "defense");
                      },
                      effectNamed<HealOverTime>("Rejuvenation"), 99, -20},
        // A bonus for a named debuff.
        ConditionCase{"FireBlastBurning", false, 100, 100,
                      [](Family& f, Glyphwright& c) -> Ability& {
                          // Burning on the target adds the bonus: 20 + 15 = 35.
                          return withBonus<FireBlast>(static_cast<Conditions&>(f), c, 20, 15);
                      },
                      effectNamed<DamageOverTime>("Burning"), 99, 35},
        ConditionCase{"MindBlastCursed", false, 100, 100,
                      [](Family& f, Glyphwright& c) -> Ability& {
                          // MindBlast has the same numbers as FireBlast but answers to Curse.
                          return withBonus<MindBlast>(static_cast<Conditions&>(f), c, 20, 15);
                      },
                      effectNamed<DamageOverTime>("Curse"), 99, 35},
        ConditionCase{"MindBlastBurning", false, 100, 100,
                      [](Family& f, Glyphwright& c) -> Ability& {
                          // Burning earns FireBlast its bonus but not MindBlast, so this one stays
                          // at 20.
                          return withBonus<MindBlast>(static_cast<Conditions&>(f), c, 20, 15);
                      },
                      effectNamed<DamageOverTime>("Burning"), 99, 20},
        ConditionCase{
            "WhirlwindBleeding", false, 100, 100,
            [](Family& f, Glyphwright& c)
                -> Ability& { return withBonus<Whirlwind>(static_cast<Conditions&>(f), c, 20, 15); },
            effectNamed<DamageOverTime>("Bleed"), 99, 35},
        ConditionCase{
            "WhirlwindStrongBleed", false, 100, 100,
            [](Family& f, Glyphwright& c)
                -> Ability& { return withBonus<Whirlwind>(static_cast<Conditions&>(f), c, 20, 15); },
            effectNamed<DamageOverTime>("Strong Bleed"), 99, 20},
        // A bonus for a flag of the target.
        ConditionCase{"CaptainAttackOnAHealingDebuff", false, 100, 100,
                      [](Family& f, Glyphwright& c) -> Ability& {
                          // The condition is the healingDebuff flag on the unit, not a named entry
                          // in its debuffs, so the case sets the flag directly.
                          return withBonus<CaptainAttack>(static_cast<Conditions&>(f), c, 20, 15);
                      },
                      [](Family&, Scene& s) { s.target.healingDebuff = true; }, 99, 35},
        ConditionCase{"HeartStrikeOnAStun", false, 100, 100,
                      [](Family& f, Glyphwright& c) -> Ability& {
                          // Reads the stunned flag; the next case leaves it unset and expects the
                          // plain 20.
                          return withBonus<HeartStrike>(static_cast<Conditions&>(f), c, 20, 15);
                      },
                      [](Family&, Scene& s) { s.target.stunned = true; }, 99, 35},
        ConditionCase{
            "HeartStrikeAwake", false, 100, 100,
            [](Family& f, Glyphwright& c)
                -> Ability& { return withBonus<HeartStrike>(static_cast<Conditions&>(f), c, 20, 15); },
            nothing, 99, 20},
        // Doubled: the protected halving then gives the template size back.
        ConditionCase{"PiercingShotProtected", false, 100, 100,
                      [](Family& f, Glyphwright& c) -> Ability& {
                          // Against protection 20 is doubled to 40 and then halved to 20. Without
                          // the doubling this case would end at 10, so an unchanged 20 is the
                          // proof that it happened.
                          return static_cast<Conditions&>(f).make<PiercingShot>(c, 20);
                      },
                      [](Family&, Scene& s) { s.target.isProtected = true; }, 99, 20},
        ConditionCase{"PiercingShotUnprotected", false, 100, 100,
                      [](Family& f, Glyphwright& c)
                          -> Ability& { return static_cast<Conditions&>(f).make<PiercingShot>(c, 20); },
                      nothing, 99, 20},
        // Repentance on a bleeding Cultist under a healing debuff: -20 x 2 x 0.75.
        ConditionCase{"RepentanceBleedingAndDebuffed", true, 10, 100,
                      [](Family& f, Glyphwright& c) -> Ability& {
                          // The bleeding target doubles -20 to -40, and the healing debuff then
                          // takes a quarter off, which leaves -30.
                          return static_cast<Conditions&>(f).make<Repentance>(c, -20, "selfcast");
                      },
                      [](Family& f, Scene& s) {
                          // Both conditions are needed to tell the two steps apart: with the Bleed
                          // alone the number would be -40.
                          static_cast<Conditions&>(f).give<DamageOverTime>(s.target, "Bleed",
                                                                           EffectList::Debuffs);
                          s.target.healingDebuff = true;
                      },
                      99, -30},
        // Half the acting unit's missing health, truncated: 45 / 2 at 55 of 100.
        ConditionCase{"EnragedStrikeAt55", false, 100, 100,
                      [](Family& f, Glyphwright& c) -> Ability& {
                          // The caster's own health counts, not the target's: 100 - 55 = 45
                          // missing, half of it is 22.5, cut to 22, and 10 + 22 = 32. At full
                          // health nothing is added.
                          return static_cast<Conditions&>(f).make<EnragedStrike>(c, 10);
                      },
                      [](Family&, Scene& s) { s.caster.currentHealth = 55; }, 99, 32},
        ConditionCase{"EnragedStrikeUnhurt", false, 100, 100,
                      [](Family& f, Glyphwright& c)
                          -> Ability& { return static_cast<Conditions&>(f).make<EnragedStrike>(c, 10); },
                      nothing, 99, 10}),
    [](const ::testing::TestParamInfo<ConditionCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- after the hit

TEST_F(Family, LeechHealsItsUserByTheDamageDealtEvenWhenAGuardIgnoredIt) {
    // Starts at 95 so that a heal of 12 runs into the maximum of 100 while the text still shows
    // the full amount.
    Glyphwright& caster = unit("Caster", 1, 95);
    Glyphwright& bleeding = unit("Bleeding", 2);
    Glyphwright& guarded = unit("Guarded", 2);
    // The Bleed doubles Leech from 6 to 12, hence 100 - 12 = 88 on this target. The guarded unit
    // has no Bleed and so gets the plain 6.
    effect<DamageOverTime>(bleeding, AbilityEffect::kBleed, EffectList::Debuffs);
    guarded.isGuarded = true;
    Leech& leech = ability<Leech>(caster, 6);

    // One crit roll for each of the two plays; the guarded hit uses up its roll as well.
    combatRolls().pushInts({99, 99});
    play(caster, leech, bleeding);
    EXPECT_EQ(bleeding.currentHealth, 88);
    EXPECT_EQ(caster.currentHealth, 100) << "capped after the text";
    // The heal comes after the strike, so its text is the last one.
    EXPECT_EQ(texts().back(), "-12") << "shown as the heal of the whole 12";

    // Lowered so that the cap cannot hide the second heal: 50 + 6 = 56.
    caster.currentHealth = 50;
    play(caster, leech, guarded);
    EXPECT_EQ(guarded.currentHealth, 100);
    EXPECT_EQ(caster.currentHealth, 56) << "the computed number, though the guard took it";
    // The doubling for the first target must not have stayed in the template.
    EXPECT_EQ(leech.damage, 6);
    expectAllRollsUsed();
}

TEST_F(Family, RegrowthPlacesItsHealOverTimeIntoTheTargetsBuffs) {
    // Level 7 instead of the default 1, so that the casterLevel checked below can only have come
    // from this unit.
    Glyphwright& caster = unit("Caster", 1, 100, 100, 7);
    Glyphwright& ally = unit("Ally", 1, 10);
    plat::SceneObject* mist = w.templates().get("effects/Soothing Mist");
    Regrowth& regrowth = ability<Regrowth>(caster, -10, "defense");
    // A single effect in the list, so exactly one buff is expected on the ally.
    regrowth.abilityEffects = {mist};

    playWithoutCrit(caster, regrowth, ally);
    // These two ASSERTs end the test before an empty list is indexed or a null pointer is read.
    ASSERT_EQ(ally.buffs.size(), 1u);
    const AbilityEffect* placed = AbilityEffect::of(ally.buffs[0]);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->abilityEffectName, "Soothing Mist");
    EXPECT_EQ(placed->casterLevel, 7);
    EXPECT_TRUE(ally.debuffs.empty());
    expectAllRollsUsed();
}

// ---------------------------------------------------------------- restoring

// Every class that changes its own damage or crit for one use gets the template values back when
// the hit was ignored (a guard, or an immunity) and when it threw (a crit roll outside its range).
TEST_F(Family, PreparedHitsGiveBackDamageAndCritAfterAGuardAndAfterAThrow) {
    // The units are set up so that the conditions of the table above hold together: 60 missing
    // health for EnragedStrike, stealth for Ambush, and an enemy at 10 of 100 for Execute and
    // HealingFlask. If a condition did not hold, the ability would have nothing to restore and the
    // checks would pass without testing anything.
    Glyphwright& caster = unit("Caster", 1, 40);
    caster.isStealthed = true;
    Glyphwright& enemy = unit("Enemy", 2, 10);
    // Poison serves Backstab, Bleed serves Whirlwind, Leech and Repentance, Burning serves
    // FireBlast, Curse serves MindBlast, and the Rejuvenation buff serves Regrowth.
    effect<DamageOverTime>(enemy, "Poison", EffectList::Debuffs);
    effect<DamageOverTime>(enemy, "Bleed", EffectList::Debuffs);
    effect<DamageOverTime>(enemy, "Burning", EffectList::Debuffs);
    effect<DamageOverTime>(enemy, "Curse", EffectList::Debuffs);
    effect<HealOverTime>(enemy, "Rejuvenation", EffectList::Buffs);
    // In this order, the flags that HeartStrike, CaptainAttack and PiercingShot react to.
    enemy.stunned = enemy.healingDebuff = enemy.isProtected = true;

    // HealingFlask must stay at index 2: the checks below compare with prepared[2] to expect -10
    // there and 10 for the others.
    std::vector<Ability*> prepared{&ability<Execute>(caster, 10),       &ability<Consume>(caster, 10),
                                   &ability<HealingFlask>(caster, -10), &ability<Ambush>(caster, 10),
                                   &ability<Backstab>(caster, 10),      &ability<Regrowth>(caster, 10),
                                   &ability<FireBlast>(caster, 10),     &ability<MindBlast>(caster, 10),
                                   &ability<Whirlwind>(caster, 10),     &ability<Leech>(caster, 10),
                                   &ability<Repentance>(caster, 10),    &ability<PiercingShot>(caster, 10),
                                   &ability<CaptainAttack>(caster, 10), &ability<HeartStrike>(caster, 10),
                                   &ability<EnragedStrike>(caster, 10), &ability<Dispel>(caster, 10),
                                   &ability<ChainLightning>(caster, 10)};
    for (Ability* a : prepared) {
        // A value other than zero, so that a crit merely reset to 0 would fail as well.
        a->crit = 3;
        // The commas keep all the assignments under the one if. The enemy at 10 percent is below
        // the threshold of 50, so a bonus applies.
        if (auto* e = dynamic_cast<Execute*>(a))
            e->bonusDamage = e->bonusDamage2 = 5, e->damageThreshold = 50;
        // With 90 percent missing this makes 9 steps of -1, so the flask prepares -19 and has to
        // return to -10.
        if (auto* h = dynamic_cast<HealingFlask*>(a)) h->bonusHealing = -1, h->percetModifier = 10;
        // Prepares 10 x 3 = 30 for the one use.
        if (auto* m = dynamic_cast<Ambush*>(a)) m->stealthDamageMultiplier = 3;
        // Dispel strips the guard before its hit; the immunity ignores that hit instead.
        enemy.isGuarded = enemy.isImmune = true;
        enemy.taunt = true;  // something for Dispel to count
        // First way out: the hit is computed but ignored, and play returns normally.
        playWithoutCrit(caster, *a, enemy);
        EXPECT_EQ(a->damage, a == prepared[2] ? -10 : 10) << a->abilityName << " after a guard";
        EXPECT_EQ(a->crit, 3.0f) << a->abilityName << " after a guard";

        // Both are cleared for the second way out, which is to end in the throw and not in an
        // ignored hit.
        enemy.isGuarded = enemy.isImmune = false;
        // Set again because Dispel's first play may have used the taunt up.
        enemy.taunt = true;
        combatRolls().pushInts({100});  // outside [1, 100): the crit roll throws
        // The exception leaves play in the middle of the hit, so the values can only be back if
        // they are restored while it passes through.
        EXPECT_THROW(play(caster, *a, enemy), std::logic_error) << a->abilityName;
        EXPECT_EQ(a->damage, a == prepared[2] ? -10 : 10) << a->abilityName << " after a throw";
        EXPECT_EQ(a->crit, 3.0f) << a->abilityName << " after a throw";
    }
    // The enemy still has its starting health after two plays of every ability: the first hit was
    // ignored and the second threw before any damage was applied.
    EXPECT_EQ(enemy.currentHealth, 10) << "nothing landed";
}

}  // namespace
