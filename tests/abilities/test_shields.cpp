// The shield, on-hit and bonus-damage abilities from their templates: the amounts they compute
// with the rune and the acting unit's level, the one-per-unit rule of the on-hit effects, the
// running totals on the unit, and their card texts.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "abilities/shield_abilities.h"
#include "catalogue_fixture.h"
#include "model/ability.h"
#include "model/ability_effect.h"
#include "model/glyphwright.h"

namespace {

using catalogue_test::CardTexts;
using catalogue_test::Catalogue;
using catalogue_test::TextCase;

struct AmountCase {
    const char* ability;
    int level;
    const char* rune;   // none when null
    int amount;         // the ability's own field: shield, on-hit amount or bonus
    const char* state;  // of the unit the card is played on
    std::vector<std::string> texts;
};

void PrintTo(const AmountCase& c, std::ostream* os) {
    *os << c.ability << " level " << c.level << " rune " << (c.rune ? c.rune : "none") << " amount "
        << c.amount;
}

class AmountUse : public Catalogue, public ::testing::WithParamInterface<AmountCase> {};

// The shields go on an ally (50 of 100), Life Leech on an enemy (100 of 300), Retaliation and
// Battle Cry on an ally; each for 3 turns. Healing Light strikes for 20 (scaled like any hit) and
// heals its user (50 of 100) through the Life Leech it has just placed.
TEST_P(AmountUse, ComputesItsAmountFromTheRuneAndTheLevel) {
    const AmountCase& c = GetParam();
    Glyphwright& caster = unit("Caster", 1, 50, 100);
    Glyphwright& ally = unit("Ally", 1, 50, 100);
    Glyphwright& enemy = unit("Enemy", 2, 100);
    caster.level = c.level;
    Ability& a = ability(caster, c.ability);
    if (auto* s = dynamic_cast<HolyAegis*>(&a)) s->shieldAmount = c.amount, s->numberOfTurns = 3;
    if (auto* s = dynamic_cast<HolyInfusion*>(&a)) s->shieldAmount = c.amount, s->numberOfTurns = 3;
    if (auto* s = dynamic_cast<ShadowShield*>(&a)) s->shieldAmount = c.amount, s->numberOfTurns = 3;
    if (auto* s = dynamic_cast<HealingLight*>(&a))
        s->healAttackerOnHitAmount = c.amount, s->numberOfTurns = 3;
    if (auto* s = dynamic_cast<SpikedDefenses*>(&a))
        s->damageAttackerOnHitAmount = c.amount, s->numberOfTurns = 3;
    if (auto* s = dynamic_cast<BattleCry*>(&a)) s->bonusDamage = c.amount, s->bonusDamageTurns = 3;
    a.damage = dynamic_cast<HealingLight*>(&a) ? 20 : 0;
    if (c.rune) {
        a.runeGO = rune(c.rune);
        run.step();  // the ability takes its rune
    }
    Glyphwright& target = dynamic_cast<HealingLight*>(&a) ? enemy : ally;
    playWithoutCrit(caster, a, target);
    EXPECT_EQ(state(target), c.state);
    EXPECT_EQ(texts(), c.texts);
    if (dynamic_cast<HealingLight*>(&a)) {
        EXPECT_EQ(caster.currentHealth, 50 - target.healAttackerOnHitAmount);
    }
}

// Shields: the rune first, then from level 2 the level factor (10 x 1.25 = 12.5 is stored as 12;
// 20 x 1.8 = 36, x 1.5 = 54). Life Leech -10 at level 5 is -12.5, stored as -12. Battle Cry
// applies the level factor at every level: 10 x 1.05 = 10.4999995 gives 10, 12.5 gives 12.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, AmountUse, ::testing::Values(
    AmountCase{"HolyInfusion", 1, nullptr, 10, "hp 50 buffs[Damage Shield L1 s10 t3]", {"Damage Shield"}},
    AmountCase{"HolyInfusion", 5, nullptr, 10, "hp 50 buffs[Damage Shield L1 s12 t3]", {"Damage Shield"}},
    AmountCase{"ShadowShield", 10, nullptr, 20, "hp 50 buffs[Damage Shield L1 s30 t3]", {"Damage Shield"}},
    AmountCase{"ShadowShield", 1, "Epic", 20, "hp 50 buffs[Damage Shield L1 s36 t3]", {"Damage Shield"}},
    AmountCase{"HolyAegis", 5, "Epic", 10, "hp 50 buffs[Damage Shield L1 s22 t3]", {"Damage Shield"}},
    AmountCase{"HolyAegis", 10, "Epic", 20, "hp 50 buffs[Damage Shield L1 s54 t3]", {"Damage Shield"}},
    AmountCase{"HealingLight", 1, nullptr, -10, "hp 80 leech -10 debuffs[Life Leech L1 d-10 t3]", {"-10", "20"}},
    AmountCase{"HealingLight", 5, nullptr, -10, "hp 75 leech -12 debuffs[Life Leech L1 d-12 t3]", {"-12", "25"}},
    AmountCase{"HealingLight", 10, "Common", -10, "hp 64 leech -18 debuffs[Life Leech L1 d-18 t3]", {"-18", "36"}},
    AmountCase{"SpikedDefenses", 5, nullptr, 10, "hp 50 retaliation 12 buffs[Retaliation L1 d12 t3]", {}},
    AmountCase{"SpikedDefenses", 10, "Rare", 10, "hp 50 retaliation 24 buffs[Retaliation L1 d24 t3]", {}},
    AmountCase{"BattleCry", 1, nullptr, 10, "hp 50 bonus 10/0 buffs[Bonus Damage L1 d10 t3]", {"Bonus Damage"}},
    AmountCase{"BattleCry", 5, nullptr, 10, "hp 50 bonus 12/0 buffs[Bonus Damage L1 d12 t3]", {"Bonus Damage"}},
    AmountCase{"BattleCry", 10, nullptr, 10, "hp 50 bonus 15/0 buffs[Bonus Damage L1 d15 t3]", {"Bonus Damage"}},
    AmountCase{"BattleCry", 10, "Common", 10, "hp 50 bonus 18/0 buffs[Bonus Damage L1 d18 t3]", {"Bonus Damage"}}));
// clang-format on

TEST_F(Catalogue, ASecondOnHitEffectOfAKindIsRefusedButTheHitLands) {
    Glyphwright& caster = unit("Caster", 1, 50, 100);
    Glyphwright& ally = unit("Ally", 1, 50, 100);
    Glyphwright& enemy = unit("Enemy", 2, 300);
    auto& light = static_cast<HealingLight&>(ability(caster, "HealingLight"));
    light.healAttackerOnHitAmount = -10;
    light.damage = 20;
    auto& spikes = static_cast<SpikedDefenses&>(ability(caster, "SpikedDefenses"));
    spikes.damageAttackerOnHitAmount = 6;
    combatRolls().pushInts({99, 99, 99, 99});
    play(caster, light, enemy);
    play(caster, spikes, ally);
    services.captureLog().clear();

    play(caster, light, enemy);
    EXPECT_EQ(services.captureLog().count("Cannot add second buff"), 1u);
    EXPECT_EQ(enemy.debuffs.size(), 1u);
    EXPECT_EQ(enemy.healAttackerOnHitAmount, -10);
    EXPECT_EQ(enemy.currentHealth, 260) << "the refused use still strikes";
    play(caster, spikes, ally);
    EXPECT_EQ(services.captureLog().count("Cannot add second buff"), 2u);
    EXPECT_EQ(ally.buffs.size(), 1u);
    EXPECT_EQ(ally.damageAttackerOnHitAmount, 6);
}

TEST_F(Catalogue, WithTwoTemplatesBothArePlacedAndTheTotalRisesByBoth) {
    Glyphwright& caster = unit("Caster", 1, 100);
    Glyphwright& ally = unit("Ally", 1, 100);
    auto& spikes = static_cast<SpikedDefenses&>(ability(caster, "SpikedDefenses"));
    spikes.damageAttackerOnHitAmount = 5;
    spikes.abilityEffects.push_back(spikes.abilityEffects.front());
    playWithoutCrit(caster, spikes, ally);
    EXPECT_EQ(state(ally), "hp 100 retaliation 10 buffs[Retaliation L1 d5 t3, Retaliation L1 d5 t3]");
}

TEST_F(Catalogue, ShieldAndBonusWordsShowWithoutATemplate) {
    Glyphwright& caster = unit("Caster", 1, 100);
    Glyphwright& ally = unit("Ally", 1, 100);
    for (const char* name : {"HolyInfusion", "BattleCry"}) {
        Ability& a = ability(caster, name);
        a.abilityEffects.clear();
        playWithoutCrit(caster, a, ally);
    }
    EXPECT_EQ(state(ally), "hp 100");
    EXPECT_EQ(texts(), (std::vector<std::string>{"Damage Shield", "Bonus Damage"}));
}

// Dispelling one ally's Battle Cry takes back that ally's bonus and leaves the other ally's alone.
TEST_F(Catalogue, DispellingOneBonusEndsOnlyItsOwnEffect) {
    Glyphwright& caster = unit("Caster", 1, 100);
    Glyphwright& first = unit("First", 1, 100);
    Glyphwright& second = unit("Second", 1, 100);
    Glyphwright& enemy = unit("Enemy", 2, 100);
    frame(first);
    frame(second);
    auto& cry = static_cast<BattleCry&>(ability(caster, "BattleCry"));
    cry.bonusDamage = 10;
    combatRolls().pushInts({99, 99, 99});
    play(caster, cry, first);
    play(caster, cry, second);
    run.step();  // the effects first run: their icons join the frames
    ASSERT_EQ(first.bonusDamage, 10);

    Ability& bash = ability(enemy, "ShieldBash");
    bash.damage = 0;
    play(enemy, bash, first);
    EXPECT_EQ(first.bonusDamage, 0);
    EXPECT_TRUE(first.buffs.empty());
    EXPECT_EQ(second.bonusDamage, 10);
    EXPECT_EQ(second.buffs.size(), 1u);
}

// ---------------------------------------------------------------- descriptions

// The display amounts at level 1: 20 shows 21, 40 shows 42, -10 shows 10 (-10.499...).
// clang-format off
INSTANTIATE_TEST_SUITE_P(Shields, CardTexts, ::testing::Values(
    TextCase{"HolyAegis", SET(HolyAegis, shieldAmount = 20, numberOfTurns = 3),
             "Give all ally Glyphwrights a damage sheild absorbing 21 damage, or lasting for 3 activations."},
    TextCase{"HolyInfusion", SET(HolyInfusion, shieldAmount = 20, numberOfTurns = 2),
             "Sheild target Glyphwright absorbing a total of 21 damage, or lasting for 2 activations."},
    TextCase{"ShadowShield", SET(ShadowShield, shieldAmount = 40, numberOfTurns = 4),
             "Sheild target Glyphwright absorbing a total of 42 damage, or lasting for 4 activations."},
    TextCase{"HealingLight", SET(HealingLight, healAttackerOnHitAmount = -10, numberOfTurns = 3),
             "An ability that causes allies to heal 10 damage with each attack that hits target Glyphwright and lasts 3 "
             "activations."},
    TextCase{"SpikedDefenses", SET(SpikedDefenses, damageAttackerOnHitAmount = 20, numberOfTurns = 2),
             "Deal 21 damage to attacking Glyphwrights for each attack that hits target Glyphwright. Lasts 2 activations."},
    TextCase{"BattleCry", SET(BattleCry, bonusDamage = 40, bonusDamageTurns = 3),
             "An ability that causes all allies to deal 42 bonus damage with each attack for 3 activations."}),
    catalogue_test::textCaseName);
// clang-format on

TEST_F(Catalogue, OnHitTextsWriteTheUnnegatedAmountToTheLog) {
    Glyphwright& caster = unit("Caster", 1, 100);
    bm->currentCharacter = caster.gameObject();
    auto& light = static_cast<HealingLight&>(ability(caster, "HealingLight"));
    light.healAttackerOnHitAmount = -10;
    services.captureLog().clear();
    (void)light.getDescription();
    EXPECT_EQ(services.captureLog().lines.back(), "-10");
}

}  // namespace
