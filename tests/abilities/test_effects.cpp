// The effect-applying abilities from their templates: which unit receives the effects, in which
// list, with the rune and caster level each member gives them, and their card texts.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "abilities/effect_abilities.h"
#include "catalogue_fixture.h"
#include "model/ability.h"
#include "model/ability_effect.h"
#include "model/glyphwright.h"

namespace {

using catalogue_test::CardTexts;
using catalogue_test::Catalogue;
using catalogue_test::On;
using catalogue_test::Sides;
using catalogue_test::TextCase;

struct EffectCase {
    const char* name;
    const char* ability;
    On on;    // the unit the card is played on
    On look;  // the unit whose state is compared
    int damage;
    int uses;
    void (*setUp)(Glyphwright& target, Ability& a);
    const char* state;
    std::vector<std::string> texts;
};

void PrintTo(const EffectCase& c, std::ostream* os) {
    *os << c.name;
}

class EffectUse : public Catalogue, public ::testing::WithParamInterface<EffectCase> {};

// A level-5 caster (factor 1.25 on the hit) whose ability carries a Common rune (x1.2): a damage
// of 20 strikes for 30. The effects' own numbers are their templates'; the list shows each
// effect's caster level and "R" for the rune it took.
TEST_P(EffectUse, PlacesNewEffectsOnTheReceiver) {
    const EffectCase& c = GetParam();
    const Sides s = sides();
    s.caster.level = 5;
    Ability& a = ability(s.caster, c.ability);
    a.damage = c.damage;
    a.runeGO = rune("Common");
    run.step();  // the ability takes its rune
    c.setUp(s[c.on], a);
    for (int i = 0; i < c.uses; ++i) {
        playWithoutCrit(s.caster, a, s[c.on]);
    }
    EXPECT_EQ(state(s[c.look]), c.state);
    EXPECT_EQ(texts(), c.texts);
}

void nothing(Glyphwright&, Ability&) {}
void noTemplates(Glyphwright&, Ability& a) {
    a.abilityEffects.clear();
}
void guarded(Glyphwright& t, Ability&) {
    t.isGuarded = true;
}
void immune(Glyphwright& t, Ability&) {
    t.isImmune = true;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, EffectUse, ::testing::Values(
    EffectCase{"TwoEnvenomsStack", "Envenom", On::Enemy, On::Enemy, 20, 2, nothing,
               "hp 40 debuffs[Poison L5 R, Poison L5 R]", {"30", "30"}},
    EffectCase{"DruidAttack", "DruidAttack", On::Enemy, On::Enemy, 20, 1, nothing, "hp 70 debuffs[Bleed L5 R]", {"30"}},
    EffectCase{"QuickStrike", "QuickStrike", On::Enemy, On::Enemy, 20, 1, nothing, "hp 70 debuffs[Curse L5 R]", {"30"}},
    EffectCase{"BlinkStrike", "BlinkStrike", On::Enemy, On::Enemy, 20, 1, nothing, "hp 70 debuffs[Bleed L5 R]", {"30"}},
    EffectCase{"BloodRitualWithoutDamage", "BloodRitual", On::Enemy, On::Enemy, 0, 1, nothing,
               "hp 100 debuffs[Bleed L5 R]", {}},
    EffectCase{"BrandingStrike", "BrandingStrike", On::Enemy, On::Enemy, 20, 1, nothing,
               "hp 70 debuffs[Burning L5 R]", {"30"}},
    EffectCase{"Conflagrate", "Conflagrate", On::Enemy, On::Enemy, 20, 1, nothing,
               "hp 70 debuffs[Burning L5 R]", {"30"}},
    EffectCase{"CurseOfPain", "CurseOfPain", On::Enemy, On::Enemy, 20, 1, nothing, "hp 70 debuffs[Curse L5 R]", {"30"}},
    EffectCase{"PeckBleedsHeavily", "Peck", On::Enemy, On::Enemy, 20, 1, nothing,
               "hp 70 debuffs[Strong Bleed L5 R]", {"30"}},
    EffectCase{"PoisonFlask", "PoisonFlask", On::Enemy, On::Enemy, 20, 1, nothing, "hp 70 debuffs[Poison L5 R]", {"30"}},
    EffectCase{"PoisonVolley", "PoisonVolley", On::Enemy, On::Enemy, 20, 1, nothing,
               "hp 70 debuffs[Poison L5 R]", {"30"}},
    EffectCase{"PriestAttack", "PriestAttack", On::Enemy, On::Enemy, 20, 1, nothing,
               "hp 70 debuffs[Burning L5 R]", {"30"}},
    EffectCase{"RenewHopeHealsFromTheDebuffsWithoutTheLevel", "RenewHope", On::Ally, On::Ally, 0, 1, nothing,
               "hp 50 debuffs[Renew L1 R]", {}},
    EffectCase{"SerratedBladesKeepsTheTemplateLevel", "SerratedBlades", On::Enemy, On::Enemy, 20, 1, nothing,
               "hp 70 debuffs[Bleed L1 R]", {"30"}},
    EffectCase{"Stomp", "Stomp", On::Enemy, On::Enemy, 20, 1, nothing, "hp 70 debuffs[Strong Bleed L1 R]", {"30"}},
    EffectCase{"UnhallowedFlames", "UnhallowedFlames", On::Enemy, On::Enemy, 20, 1, nothing,
               "hp 70 debuffs[Burning L1 R]", {"30"}},
    EffectCase{"RejuvenationIsABuff", "Rejuvenation", On::Ally, On::Ally, 0, 1, nothing,
               "hp 50 buffs[Rejuvenation L5 R]", {}},
    EffectCase{"OathOfBloodBleedsItsUser", "OathOfBlood", On::Enemy, On::Self, 20, 1, nothing,
               "hp 100 debuffs[Bleed L5 R]", {"30"}},
    EffectCase{"FancyFootworkEvadesAtOnceWithoutTheRune", "FancyFootwork", On::Self, On::Self, 0, 1, nothing,
               "hp 100 evasion+25 buffs[Evasion L1]", {"Evasion"}},
    EffectCase{"LightningReflexes", "LightningReflexes", On::Self, On::Self, 0, 1, nothing,
               "hp 100 evasion+25 buffs[Evasion L1]", {"Evasion"}},
    EffectCase{"RiftWalkSaysEvasionEvenWithNoTemplate", "RiftWalk", On::Self, On::Self, 0, 1, noTemplates,
               "hp 100", {"Evasion"}},
    EffectCase{"AGuardedTargetStillReceivesItsEffects", "Envenom", On::Enemy, On::Enemy, 20, 1, guarded,
               "hp 100 debuffs[Poison L5 R]", {"Ignored (30)"}},
    EffectCase{"AnImmuneTargetStillReceivesItsEffects", "BrandingStrike", On::Enemy, On::Enemy, 20, 1, immune,
               "hp 100 immune debuffs[Burning L5 R]", {"Immune (30)"}}),
    [](const ::testing::TestParamInfo<EffectCase>& i) { return std::string(i.param.name); });
// clang-format on

// Each placed effect is an object of its own: several placed in one use or by an area ability
// tick and count down one by one, and ending one leaves the others as they were.
TEST_F(Catalogue, EveryPlacedEffectIsItsOwnObject) {
    Glyphwright& caster = unit("Caster", 1, 300);
    std::vector<Glyphwright*> enemies;
    for (const char* name : {"First", "Second", "Third"}) enemies.push_back(&unit(name, 2, 300));
    Ability& oath = ability(caster, "OathOfBlood");
    oath.AoE = true;
    bm->currentCharacter = caster.gameObject();
    cm->selectedAbility = oath;
    cm->currentTarget = enemies[0]->gameObject();
    combatRolls().pushInts({50, 99, 50, 99, 50, 99});  // hit and crit rolls for each enemy
    cm->executeAoEAbility();
    ASSERT_EQ(caster.debuffs.size(), 3u) << "one full set for every enemy reached";
    std::set<const plat::SceneObject*> objects;
    for (const auto& o : caster.debuffs) objects.insert(o.get());
    EXPECT_EQ(objects.size(), 3u);

    // One turn of the holder: each bleed ticks once and loses one turn.
    const int turns = AbilityEffect::of(caster.debuffs[0])->activeTurnCount;
    const int before = caster.currentHealth;
    for (const auto& o : caster.debuffs)
        static_cast<AbilityEffectInterface&>(*AbilityEffect::of(o)).applyAbilityEffectTurn();
    for (const auto& o : caster.debuffs) AbilityEffect::of(o)->activeTurnCount -= 1;
    EXPECT_EQ(before - caster.currentHealth, 3 * AbilityEffect::of(caster.debuffs[0])->damage);
    for (const auto& o : caster.debuffs) EXPECT_EQ(AbilityEffect::of(o)->activeTurnCount, turns - 1);
}

// An area member gives every enemy it reaches its own full set, each with the rune and the level
// of the use; the caster levelling later leaves the placed effects as they were.
TEST_F(Catalogue, AnAreaMemberGivesEveryUnitItReachesItsOwnSet) {
    Glyphwright& caster = unit("Caster", 1, 100);
    Glyphwright& first = unit("First", 2, 100);
    Glyphwright& second = unit("Second", 2, 100);
    caster.level = 5;
    Ability& volley = ability(caster, "PoisonVolley");
    ASSERT_TRUE(volley.AoE);
    volley.damage = 20;
    volley.runeGO = rune("Common");
    run.step();  // the ability takes its rune
    bm->currentCharacter = caster.gameObject();
    cm->selectedAbility = volley;
    combatRolls().pushInts({99, 99, 99, 99});  // a hit and a crit roll on each enemy
    cm->executeAoEAbility();
    caster.level = 9;
    EXPECT_EQ(state(first), "hp 70 debuffs[Poison L5 R]");
    EXPECT_EQ(state(second), "hp 70 debuffs[Poison L5 R]");
    ASSERT_EQ(first.debuffs.size(), 1u);
    ASSERT_EQ(second.debuffs.size(), 1u);
    EXPECT_NE(first.debuffs[0].get(), second.debuffs[0].get());
}

// ---------------------------------------------------------------- descriptions

// D shows 40 as 42 (the effects' own amounts are not scaled below level 2); SerratedBlades and Stomp
// show the template number.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Effects, CardTexts, ::testing::Values(
    TextCase{"Envenom", SET(Ability, damage = 40),
             "A basic attack that deals 42 to an enemy. Additionally applies Poison to the enemy, causing damage over time."},
    TextCase{"DruidAttack", SET(Ability, damage = 40),
             "A basic attack that deals 42 to an enemy. Additionally applies a Bleed on the enemy."},
    TextCase{"QuickStrike", SET(Ability, damage = 40),
             "An instant attack that deals 42 damage and applies the debuff Curse."},
    TextCase{"BlinkStrike", SET(Ability, damage = 40),
             "Hit all enemy Glyphwrights dealing 42 damage to each enemy and apply the Bleed debuff to each enemy hit."},
    TextCase{"BloodRitual", SET(Ability),
             "A medium speed attack that applies Bleed to all enemies causing them to take damage over time."},
    TextCase{"BrandingStrike", SET(Ability, damage = 40),
             "A strong attack that deals 42 damage to target Glyphwright and applies the debuff Burning."},
    TextCase{"Conflagrate", SET(Ability, damage = 40), "A strong attack that deals 42 damage to target Glyphwright."},
    TextCase{"CurseOfPain", SET(Ability), "Applies Curse to the enemy, causing damage over time."},
    TextCase{"Peck", SET(Ability),
             "The Griffin pecks with his beak, doing heavy damage and applying a heavy bleed effect."},
    TextCase{"PoisonFlask", SET(Ability), "An attack that applies Poison to all enemies, this attack cannot be dodged."},
    TextCase{"PoisonVolley", SET(Ability, damage = 40),
             "An attack that hits all enemy Glyphwrights dealing 42 damage, and additionally applies Poison."},
    TextCase{"PriestAttack", SET(Ability, damage = 40), "A basic attack that deals 42 damage to an enemy."},
    TextCase{"RenewHope", SET(Ability), "Apply Renew to the target Glyphwrigt, causing a heal over time."},
    TextCase{"SerratedBlades", SET(Ability, damage = 40),
             "A basic attack that deals 40 to an enemy. Additionally applies Bleed to the enemy, causing damage over time."},
    TextCase{"Stomp", SET(Ability, damage = 40), "Hit all enemy Glyphwrights dealing 40 to each enemy."},
    TextCase{"UnhallowedFlames", SET(Ability, damage = 40),
             "An attack that hits all enemy Glyphwrights dealing 42, and additionally applies Burning."},
    TextCase{"Rejuvenation", SET(Ability),
             "This ability applies the buff Rejuvenation to all allies causing them to heal over time."},
    TextCase{"OathOfBlood", SET(Ability, damage = 40),
             "A basic attack that deals 42 to an enemy. Additionally applies a Bleed on the Cultist."},
    TextCase{"FancyFootwork", SET(Ability), "Apply the buff Evasion to the Assassin."},
    TextCase{"LightningReflexes", SET(Ability), "Apply the buff Evasion to the Mage Hunter."},
    TextCase{"RiftWalk", SET(Ability), "Apply the buff Evasion to the Rift Walker."}),
    catalogue_test::textCaseName);
// clang-format on

}  // namespace
