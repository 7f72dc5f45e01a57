// The abilities that heal after striking: who heals by how much after the hit, from the hit's
// finalDamage or a template amount, and Penance's payment with its floor of 1.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "abilities/strike_heal_abilities.h"
#include "family_fixture.h"
#include "model/rune.h"

namespace {

using family_test::Family;

// ---------------------------------------------------------------- heals by the damage dealt

struct HealCase {
    const char* name;
    // Builds the ability on the caster once the test runs. The rows hold different ability
    // classes, so the type is hidden behind a function returning the base class.
    std::function<Ability&(Family&, Glyphwright&)> make;
    int casterHealth;
    int allyHealth, allyMax;
    // Changes the enemy before the strike, for example by making it guarded or immune.
    std::function<void(Glyphwright& enemy)> dress;
    // Health lost out of the enemy's 200, which can be 0 while the heal is still due.
    int enemyLoses;
    int casterAfter, allyAfter;
    const char* healText;  // the last floating text, as passed
};

// GoogleTest finds this by argument lookup and prints the row's name when a case fails.
void PrintTo(const HealCase& c, std::ostream* os) {
    *os << c.name;
}

// make is public so that the free function strikeFor, which is no member of the fixture, can reach
// the ability builder.
class HealsAfterStriking : public Family, public ::testing::WithParamInterface<HealCase> {
  public:
    template <class T>
    T& make(Glyphwright& caster, int damage) {
        return ability<T>(caster, damage);
    }
};

template <class T>
std::function<Ability&(Family&, Glyphwright&)> strikeFor(int damage) {
    // The table's rows are made before any fixture exists, so this returns a recipe that keeps the
    // damage by value. The cast down from Family holds only while the recipe is called with a
    // HealsAfterStriking, as the test below does.
    return [damage](Family& f, Glyphwright& c) -> Ability& {
        return static_cast<HealsAfterStriking&>(f).make<T>(c, damage);
    };
}
auto open = [](Glyphwright&) {};

TEST_P(HealsAfterStriking, HealStraightToHealthByWhatTheHitDealt) {
    const HealCase& c = GetParam();
    // The ally is created before the caster, and the tie row relies on it: both stand at 30, and
    // the ally, being the earlier, goes to 42. Swapping these two lines would change who is
    // healed.
    Glyphwright& ally = unit("Ally", 1, c.allyHealth, c.allyMax);
    Glyphwright& caster = unit("Caster", 1, c.casterHealth);
    Glyphwright& enemy = unit("Enemy", 2, 200, 200);
    ally.healingDebuff = true;  // a direct heal does not pass the healing debuff
    c.dress(enemy);
    Ability& a = c.make(*this, caster);

    playWithoutCrit(caster, a, enemy);

    // The guarded and immune rows expect 0 lost here and yet a caster rising from 50 to 70, so the
    // heal does not follow the health the enemy really lost.
    EXPECT_EQ(200 - enemy.currentHealth, c.enemyLoses);
    EXPECT_EQ(caster.currentHealth, c.casterAfter);
    EXPECT_EQ(ally.currentHealth, c.allyAfter);
    // The text shows the amount before the cap: a caster at 90 gains only 10 points, but the text
    // reads -20.
    EXPECT_EQ(texts().back(), c.healText);
    expectAllRollsUsed();
}

INSTANTIATE_TEST_SUITE_P(
    Table, HealsAfterStriking,
    ::testing::Values(
        // Twice the damage dealt to the acting unit, the whole amount shown, then capped.
        HealCase{"FlagellationAt90", strikeFor<Flagellation>(10), 90, 100, 100, open, 10, 100, 100, "-20"},
        HealCase{"ConsumeFleshAt50", strikeFor<ConsumeFlesh>(10), 50, 100, 100, open, 10, 70, 100, "-20"},
        HealCase{"BloodPactOnAGuardedEnemy", strikeFor<BloodPact>(10), 50, 100, 100,
                 [](Glyphwright& e) { e.isGuarded = true; }, 0, 70, 100, "-20"},
        HealCase{"FlagellationOnAnImmuneEnemy", strikeFor<Flagellation>(10), 50, 100, 100,
                 [](Glyphwright& e) { e.isImmune = true; }, 0, 70, 100, "-20"},
        // The lowest unit of the side in whole points (30 of 200 before 90 of 100), healed in full
        // though it carries a healing debuff.
        HealCase{"LightsHammerLowestInPoints", strikeFor<LightsHammer>(12), 90, 30, 200, open, 12, 90, 42,
                 "-12"},
        HealCase{"TemplarAttackOnItself", strikeFor<TemplarAttack>(12), 20, 30, 200, open, 12, 32, 30, "-12"},
        HealCase{"LightsHammerTieGoesToTheEarlier", strikeFor<LightsHammer>(12), 30, 30, 200, open, 12, 30,
                 42, "-12"}),
    [](const ::testing::TestParamInfo<HealCase>& i) { return std::string(i.param.name); });

TEST_F(Family, AHitTheShieldsTakeWholeHealsNothingAndStillShowsTheText) {
    Glyphwright& caster = unit("Caster", 1, 50);
    Glyphwright& enemy = unit("Enemy", 2);
    DamageShield& shield = effect<DamageShield>(enemy, "Damage Shield", EffectList::Buffs);
    shield.isShield = true;
    // 30 points of shield against a strike of 10 absorb it whole, which brings finalDamage to 0,
    // unlike guarding or immunity in the table above. Twice 0 heals nothing.
    shield.shieldAmount = 30;
    Flagellation& a = ability<Flagellation>(caster, 10);
    playWithoutCrit(caster, a, enemy);
    EXPECT_EQ(a.finalDamage, 0);
    EXPECT_EQ(caster.currentHealth, 50);
    EXPECT_EQ(texts().back(), "0");
    expectAllRollsUsed();
}

// ---------------------------------------------------------------- Dark Covenant

TEST_F(Family, DarkCovenantHealsEveryActiveAllyOncePerEnemyItReaches) {
    // The level doubles as the caster's team, and 3 - level gives the other side. Nothing removes
    // the first pass's units, so its enemies are on the caster's side in the second; the level in
    // each name keeps the two groups apart.
    for (int level : {1, 2}) {
        Glyphwright& caster = unit("Caster" + std::to_string(level), level, 50, 100, level);
        Glyphwright& full = unit("Full" + std::to_string(level), level);
        Glyphwright& fallen = unit("Fallen" + std::to_string(level), level, 0);
        // Set by hand, as the heal must pass over a unit because it is inactive.
        fallen.inactive = true;
        Glyphwright& enemy1 = unit("EnemyA" + std::to_string(level), 3 - level, 200, 200);
        Glyphwright& enemy2 = unit("EnemyB" + std::to_string(level), 3 - level, 200, 200);
        DarkCovenant& a = ability<DarkCovenant>(caster, 5);
        a.AoE = true;
        a.healAmount = -10;

        // One roll for each of the two plays, high enough that neither strike is critical. The
        // check after the loop fails if one is left over.
        combatRolls().pushInts({99, 99});
        play(caster, a, enemy1);  // the resolver calls it once per enemy hit
        play(caster, a, enemy2);
        // 10 x 1.05 = 10.5 (to the nearest even: 10) at level 1; 10 x 1.1 = 11 at level 2.
        const int heal = level == 1 ? 10 : 11;
        // Two enemies hit means two heals: 50 + 2 x 10 = 70 at level 1, and 50 + 2 x 11 = 72 at
        // level 2.
        EXPECT_EQ(caster.currentHealth, 50 + 2 * heal) << level;
        EXPECT_EQ(full.currentHealth, 100) << level;
        EXPECT_EQ(fallen.currentHealth, 0) << "not active";
        EXPECT_EQ(texts().back(), "-" + std::to_string(heal)) << "shown for a unit at full health too";
        // The strike of 5 is rounded in the text as well: 5.25 gives 5 at level 1, and 5.5 goes to
        // the even 6 at level 2.
        EXPECT_EQ(a.getDescription(),
                  "Attack all enemy Glyphwrights for " + std::to_string(level == 1 ? 5 : 6) +
                      " damage. For each enemy Glyphwright hit, heal all ally Glyphwrights " +
                      std::to_string(heal) + " damage.");
        // Lets the second pass start without the first caster as the acting unit.
        bm->currentCharacter.reset();
    }
    expectAllRollsUsed();
}

// ---------------------------------------------------------------- Penance

struct PenanceCase {
    int health;
    int after;
};

class PenancePays : public Family, public ::testing::WithParamInterface<PenanceCase> {};

TEST_P(PenancePays, ItsScaledSelfDamageButNeverItsLastPoint) {
    const PenanceCase& c = GetParam();
    Glyphwright& caster = unit("Cultist", 1, c.health);
    Glyphwright& ally = unit("Ally", 1, 10);
    caster.isGuarded = caster.isImmune = true;  // the payment goes past both
    // The negative damage is a heal. It lands unscaled at level 1, taking the ally from 10 to 30,
    // whereas the card text below applies the level factor and says 21.
    Penance& penance = ability<Penance>(caster, -20, "defense");
    penance.selfDamage = 8;

    playWithoutCrit(caster, penance, ally);
    EXPECT_EQ(ally.currentHealth, 30);
    // 8 x 1.05 = 8.4 gives 8.
    EXPECT_EQ(caster.currentHealth, c.after);
    // The text gives the full payment even when the floor cuts it short: from 5 health only 4
    // points are lost, yet 8 is shown.
    EXPECT_EQ(texts().back(), "8");
    EXPECT_EQ(
        penance.getDescription(),
        "Heal target Glyphwright for 21 damage and deal 8 damage to the Cultist. This cannot reduce the "
        "Cultist health below 1.");
    expectAllRollsUsed();
}

// 20 - 8 leaves 12 and 9 - 8 lands exactly on 1, while 8 - 8 = 0 and 5 - 8 = -3 are both raised to
// 1.
INSTANTIATE_TEST_SUITE_P(Table, PenancePays,
                         ::testing::Values(PenanceCase{5, 1}, PenanceCase{9, 1}, PenanceCase{8, 1},
                                           PenanceCase{20, 12}),
                         [](const ::testing::TestParamInfo<PenanceCase>& i) {
                             // Test names must be unique within the suite, so two rows cannot
                             // share a starting health.
                             return "At" + std::to_string(i.param.health);
                         });

TEST_F(Family, PenanceWithARuneAndConsumeFleshsRawText) {
    Glyphwright& caster = unit("Cultist", 1, 100, 100, 10);
    plat::SceneObject* runeObject = w.create("Rune");
    runeObject->addComponent<Rune>()->rarityLevel = 1;  // x 1.2
    Penance& penance = ability<Penance>(caster, -20, "defense");
    penance.selfDamage = 8;
    penance.runeGO = runeObject;
    ConsumeFlesh& flesh = ability<ConsumeFlesh>(caster, 25);
    // The same rune and level 10 leave this text at the raw 25, while Penance's 20 becomes 20 x
    // 1.5 x 1.2 = 36.
    flesh.runeGO = runeObject;
    // No card is played in this test, so the acting unit is set by hand before the descriptions
    // are read.
    bm->currentCharacter = caster.gameObject();
    // 8 x 1.5 x 1.2 = 14.4.
    EXPECT_EQ(
        penance.getDescription(),
        "Heal target Glyphwright for 36 damage and deal 14 damage to the Cultist. This cannot reduce the "
        "Cultist health below 1.");
    EXPECT_EQ(flesh.getDescription(),
              "A fast attack that deals 25 to an enemy and heals the Abomination for twice the damage done.");
}

}  // namespace
