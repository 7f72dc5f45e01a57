// The plain and passive abilities of the catalogue, from their templates: one hit of the real
// pipeline per use (or nothing for a passive), and their descriptions with the display amounts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "abilities/plain_abilities.h"
#include "abilities/register.h"
#include "catalogue_fixture.h"
#include "model/ability.h"
#include "model/combat_manager.h"
#include "model/combat_text.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "model/register.h"
#include "platform/register.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/world.h"
#include "support/fake_battle.h"

namespace {

using catalogue_test::Catalogue;

// ---------------------------------------------------------------- useAbility

enum class Aim { Enemy, Ally, Self };

// One row of the play table. The test derives both the expected health and the expected size of
// finalDamage from healthAfter, so a row needs no separate damage figure.
struct UseCase {
    const char* ability;
    Aim aim;
    // The only integer scripted for the play. The case-name generator also reads it: below 50 the
    // name gets a "Crit" suffix.
    int critRoll;
    int healthAfter;  // of the unit aimed at: enemies start at 300/300, allies and the caster at 100/300
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// UseCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const UseCase& c, std::ostream* os) {
    *os << c.ability << " roll " << c.critRoll;
}

class PlainUse : public Catalogue, public ::testing::WithParamInterface<UseCase> {};

// Puts a friend, a foe and a second foe on the field whatever the row aims at, plays the ability
// once with one scripted roll, and then checks the target, the untouched second foe and the number
// of rolls drawn.
TEST_P(PlainUse, RunsTheHitPipelineOnceOnTheCurrentTarget) {
    const UseCase& c = GetParam();
    Glyphwright& caster = unit("Caster", 1, 100);
    Glyphwright& ally = unit("Ally", 1, 100);
    Glyphwright& enemy = unit("Enemy", 2, 300);
    Glyphwright& bystander = unit("Bystander", 2, 300);
    Ability& a = ability(caster, c.ability);
    // Self is the fall-through case: whatever is neither Enemy nor Ally aims at the caster.
    Glyphwright& target = c.aim == Aim::Enemy ? enemy : c.aim == Aim::Ally ? ally : caster;

    // The roll has to be queued before the play, since the pipeline draws it while the hit is
    // carried out.
    combatRolls().pushInts({c.critRoll});
    play(caster, a, target);

    EXPECT_EQ(target.currentHealth, c.healthAfter);
    EXPECT_EQ(bystander.currentHealth, 300);  // an area ability is spread by the resolver, not by itself
    // Only the size is compared, so one check serves damage and heals. AssassinAttack leaving 260
    // of 300 must report 40, and FlashHeal raising 100 to 130 must report 30.
    EXPECT_EQ(std::abs(a.finalDamage), std::abs(c.healthAfter - (c.aim == Aim::Enemy ? 300 : 100)));
    // Exactly one crit roll: one run of the pipeline.
    EXPECT_EQ(combatRolls().intsLeft(), 0u);
    // An empty queue alone would not reveal a second roll, because a draw beyond the script is
    // counted here instead.
    EXPECT_EQ(combatRolls().fallbackDraws(), 0);
    EXPECT_TRUE(combatRolls().errors().empty());
    EXPECT_EQ(floatingTexts(), 1u);
}

// Level-1 caster: no level factor on a hit. Crit roll 99 never crits these templates; roll 1
// crits every template whose crit chance is above 1 (x1.5 for "offense", x2 for a heal).
// Battle Veteran's own equipped passive (10 percent more damage by the team) counts on its hit:
// 25 x 1.1 = 27.5 gives 28.
INSTANTIATE_TEST_SUITE_P(
    Table, PlainUse,
    ::testing::Values(
        UseCase{"AbominationAttack", Aim::Enemy, 99, 266}, UseCase{"AssassinAttack", Aim::Enemy, 99, 260},
        UseCase{"AssassinAttack", Aim::Enemy, 1, 240}, UseCase{"BattleVeteran", Aim::Enemy, 99, 272},
        UseCase{"Blizzard", Aim::Enemy, 99, 270}, UseCase{"BloodKnightAttack", Aim::Enemy, 99, 268},
        UseCase{"BoneSpike", Aim::Enemy, 99, 260}, UseCase{"CauterizeWounds", Aim::Self, 99, 145},
        UseCase{"CircleOfHealing", Aim::Ally, 99, 155}, UseCase{"FanOfBlades", Aim::Enemy, 99, 275},
        UseCase{"FlameBearerAttack", Aim::Enemy, 99, 260}, UseCase{"FlashHeal", Aim::Ally, 99, 130},
        UseCase{"FlashHeal", Aim::Ally, 1, 160}, UseCase{"FocusedStrike", Aim::Enemy, 99, 230},
        UseCase{"HealingVapors", Aim::Ally, 99, 125}, UseCase{"Immolate", Aim::Enemy, 99, 235},
        UseCase{"ImpenetrableDefenses", Aim::Enemy, 99, 280},
        UseCase{"MageHunterAttack", Aim::Enemy, 99, 262}, UseCase{"MendFlesh", Aim::Ally, 99, 140},
        UseCase{"PrecisionShot", Aim::Enemy, 99, 255}, UseCase{"PriestHeal", Aim::Ally, 99, 140},
        UseCase{"PurgingSlash", Aim::Enemy, 99, 264}, UseCase{"Reap", Aim::Enemy, 99, 250},
        UseCase{"ShadyTactics", Aim::Self, 99, 120}, UseCase{"ThunderousStrike", Aim::Enemy, 99, 232},
        UseCase{"WallOfFire", Aim::Enemy, 99, 265}),
    [](const ::testing::TestParamInfo<UseCase>& i) {
        // Test names must be unique within a suite, and AssassinAttack and FlashHeal each appear
        // with rolls 99 and 1. The suffix keeps those pairs apart, so a second non-crit row for
        // the same ability would clash.
        return std::string(i.param.ability) + (i.param.critRoll < 50 ? "Crit" : "");
    });

// Here the team 2 unit strikes the team 1 unit, the reverse of the table above, with the campaign
// level and difficulty set through LevelManager's static members before the strike.
TEST_F(Catalogue, ACampaignEnemysStrikeCarriesTheDifficulty) {
    LevelManager::level = 4;
    LevelManager::DifficultyMultiplier(5);
    Glyphwright& enemy = unit("Enemy", 2, 300);
    Glyphwright& hero = unit("Hero", 1, 300);
    Ability& a = ability(enemy, "AssassinAttack");
    // The crit has to be ruled out: an offense crit is also x1.5 and would give the same 60 damage
    // by itself, so the result could not be put down to the difficulty.
    playWithoutCrit(enemy, a, hero);
    EXPECT_EQ(hero.currentHealth, 240);  // 40 x 1.5
}

// Compares two readings of one ability on a level-3 caster: the description keeps the plain 50,
// while the hit is multiplied by 3/20 + 1.
TEST_F(Catalogue, AHigherLevelScalesTheHitButNotTheRawDescription) {
    Glyphwright& caster = unit("Caster", 1, 100);
    Glyphwright& enemy = unit("Enemy", 2, 300);
    caster.level = 3;
    Ability& a = ability(caster, "AbominationAttack");
    a.damage = 50;
    combatRolls().pushInts({99});
    // With a level-3 acting unit in place, a description of 50 shows that this ability leaves the
    // level out, not merely that no level was available.
    bm->currentCharacter = caster.gameObject();
    EXPECT_EQ(a.getDescription(), "A basic attack that deals 50 to an enemy.");
    play(caster, a, enemy);
    // An exact 1.15 would give 57.5, which rounds to 58. The single-precision factor falls just
    // short of it, so changing the arithmetic to double can move this result by one.
    EXPECT_EQ(enemy.currentHealth, 243);  // 50 x 1.1499999761 = 57.49... gives 57
}

TEST_F(Catalogue, PassivesDoNothingWhenPlayed) {
    Glyphwright& caster = unit("Caster", 1, 100);
    Glyphwright& ally = unit("Ally", 1, 100);
    Glyphwright& enemy = unit("Enemy", 2, 300);
    plat::ScriptedRandomStream& rolls = combatRolls();  // scripted before the plays, with nothing to draw
    // The passives pile up on the same caster, so the later ones are played with the earlier ones
    // already equipped. Each is aimed at the caster, a friend and a foe, twelve plays in all.
    for (const char* name : {"AxeSpecialist", "HolyAura", "ShadowForm", "Stalwart"}) {
        Ability& a = ability(caster, name);
        for (Glyphwright* target : {&caster, &ally, &enemy}) play(caster, a, *target);
        EXPECT_EQ(a.finalDamage, 0) << name;
    }
    EXPECT_EQ(caster.currentHealth, 100);
    EXPECT_EQ(ally.currentHealth, 100);
    EXPECT_EQ(enemy.currentHealth, 300);
    EXPECT_EQ(rolls.fallbackDraws(), 0);  // not even a crit roll
    EXPECT_EQ(floatingTexts(), 0u);
}

TEST_F(Catalogue, AnEquippedPassiveCountsWithoutBeingPlayed) {
    Glyphwright& caster = unit("Caster", 1, 300);
    Glyphwright& enemy = unit("Enemy", 2, 300);
    Ability& strike = ability(caster, "AssassinAttack");
    // One roll for each of the two plays. Both are 99, so the difference between the hits comes
    // from the passive alone.
    combatRolls().pushInts({99, 99});
    play(caster, strike, enemy);
    EXPECT_EQ(enemy.currentHealth, 260);
    ability(caster, "ShadowForm");  // 10 percent more damage done, never played
    play(caster, strike, enemy);
    // The second hit starts from 260: 40 x 1.1 = 44, and 260 - 44 = 216.
    EXPECT_EQ(enemy.currentHealth, 216);  // 40 + 10 percent
}

TEST_F(Catalogue, AxeSpecialistsFlatCritPointsMakeALowRollCrit) {
    Glyphwright& caster = unit("Caster", 1, 300);
    Glyphwright& enemy = unit("Enemy", 2, 300);
    Ability& strike = ability(caster, "AbominationAttack");  // crit 5
    ability(caster, "AxeSpecialist");                        // +10 crit points, scaled to 10 at level 1
    // A roll crits when it is below the crit chance. 14 fails against the strike's own 5 but
    // passes against 5 + 10 = 15, and it is the highest roll that does.
    combatRolls().pushInts({14});
    play(caster, strike, enemy);
    EXPECT_EQ(enemy.currentHealth, 249);  // 34 x 1.5 = 51
}

// Runs the resolver's area path directly on three enemies and scripts the second one's hit roll as
// a dodge, once for an ability that can be dodged and once for one that cannot.
TEST_F(Catalogue, AnAreaStrikeHitsEveryEnemyThatDoesNotDodge) {
    struct Case {
        const char* ability;
        int damage;
        // Health of the second enemy: still 300 when the dodge counts, 300 - 35 = 265 when the
        // ability ignores it.
        int dodgerHealth;
    };
    // Blizzard can be dodged; Wall of Fire cannot.
    for (const Case& c : {Case{"Blizzard", 30, 300}, Case{"WallOfFire", 35, 265}}) {
        // Both cases share one fixture. Units left from the first round would otherwise be in the
        // field again, taking hits and drawing rolls meant for the second.
        bm->activeGlyphwrights.clear();
        Glyphwright& caster = unit(std::string("Caster ") + c.ability, 1, 100);
        std::vector<Glyphwright*> enemies;
        for (int i = 0; i < 3; ++i) {
            Glyphwright& e = unit(std::string(c.ability) + " enemy " + std::to_string(i), 2, 300);
            // With 10 evasion a hit roll of 5 is a dodge and a roll of 50 is a hit.
            e.evasion = 10;
            enemies.push_back(&e);
        }
        Ability& a = ability(caster, c.ability);
        bm->currentCharacter = caster.gameObject();
        // The area routine is called directly, so the selected ability and the target are set by
        // hand first.
        cm->selectedAbility = a;
        cm->currentTarget = enemies[0]->gameObject();
        // hit and crit roll for the first, a dodging roll for the second, hit and crit for the third
        if (a.immuneToDodge) {
            // An ability immune to dodging still draws the hit roll, then goes on to a crit roll:
            // two draws for each of three enemies, six in all.
            combatRolls().pushInts({50, 99, 5, 99, 50, 99});
        } else {
            // A dodge ends that enemy's turn in the sequence with no crit roll, which leaves five.
            // Were one drawn, it would take the third enemy's 50 and shift the rest.
            combatRolls().pushInts({50, 99, 5, 50, 99});
        }
        cm->executeAoEAbility();
        EXPECT_EQ(enemies[0]->currentHealth, 300 - c.damage) << c.ability;
        EXPECT_EQ(enemies[1]->currentHealth, c.dodgerHealth) << c.ability;
        EXPECT_EQ(enemies[2]->currentHealth, 300 - c.damage) << c.ability;
        EXPECT_EQ(combatRolls().intsLeft(), 0u) << c.ability;
        EXPECT_EQ(combatRolls().fallbackDraws(), 0) << c.ability;
    }
}

TEST_F(Catalogue, CircleOfHealingsImmunityStepIsSeparateFromItsUse) {
    Glyphwright& caster = unit("Caster", 1, 100);
    Glyphwright& ally = unit("Ally", 1, 100);
    // ccImmunity is reached through the concrete class. The cast is unchecked and relies on the
    // template of this name carrying a CircleOfHealing.
    auto& circle = static_cast<CircleOfHealing&>(ability(caster, "CircleOfHealing"));
    caster.immuneToCCTurns = 4;
    playWithoutCrit(caster, circle, ally);
    // The heal by itself must leave the flag off; only the separate call below turns it on, and
    // for the caster rather than the healed ally.
    EXPECT_FALSE(caster.immuneToCC);
    circle.ccImmunity();
    EXPECT_TRUE(caster.immuneToCC);
    EXPECT_EQ(caster.immuneToCCTurns, 4);
    EXPECT_FALSE(ally.immuneToCC);
}

// ---------------------------------------------------------------- getDescription

struct TextCase {
    const char* ability;
    // Negative for heals; the text shows the size without the sign, so -40 reads as 42.
    int damage;
    int passiveAdjustmentNumber;
    // Picks the wording and also whether the number is scaled. For BattleVeteran 10 percent stays
    // 10, while a flat 20 is scaled like damage and reads 21.
    bool isPercentage;
    // Compared character for character, punctuation included, so any rewording of an ability has
    // to be repeated here.
    const char* text;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.ability << " " << c.damage;
}

class Descriptions : public Catalogue, public ::testing::WithParamInterface<TextCase> {};

// In a battle with a level-1 acting unit the display factor is 1/20 + 1 in single precision
// (1.0499999523...): 40 shows 42, 10 shows 10 (10.4999...), 20 shows 21 (20.999...).
TEST_P(Descriptions, ReadExactlyWithTheDisplayAmounts) {
    const TextCase& c = GetParam();
    Glyphwright& caster = unit("Caster", 1, 100);
    // Supplies the level for the display factor. Without an acting unit a damage of 40 would read
    // 40, not 42.
    bm->currentCharacter = caster.gameObject();
    Ability& a = ability(caster, c.ability);
    // The row's numbers replace the template's, so these texts do not depend on the balance values
    // that the play table checks.
    a.damage = c.damage;
    a.passiveAdjustmentNumber = c.passiveAdjustmentNumber;
    a.isPercentage = c.isPercentage;
    EXPECT_EQ(static_cast<AbilityInterface&>(a).getDescription(), c.text);
}

// AbominationAttack, FocusedStrike and MageHunterAttack show 40 where the other damage rows show
// 42: their texts print the raw damage. Abilities with a passive number appear twice, once for
// each wording.
INSTANTIATE_TEST_SUITE_P(
    Table, Descriptions,
    ::testing::Values(
        TextCase{"AbominationAttack", 40, 0, false, "A basic attack that deals 40 to an enemy."},
        TextCase{"AssassinAttack", 40, 0, false, "A basic attack that deals 42 to an enemy."},
        TextCase{
            "BattleVeteran", 40, 10, true,
            "An instant attack that deals 42 damage, additionally increaes damage done by all allies by 10 "
            "percent."},
        TextCase{
            "BattleVeteran", 40, 20, false,
            "An instant attack that deals 42 damage, additionally increaes damage done by all allies by 21."},
        TextCase{"Blizzard", 40, 0, false, "Hit all enemy Glyphwrights dealing 42 damage to each enemy."},
        TextCase{"BloodKnightAttack", 40, 0, false, "A basic attack that deals 42 to an enemy."},
        TextCase{"BoneSpike", 40, 0, false, "A strong attack that deals 42 damage."},
        TextCase{"CauterizeWounds", -40, 0, false, "Heal the Flame Bearer for 42 damage."},
        TextCase{"CircleOfHealing", -40, 0, false, "Heal an ally Glyphwrights for 42 damage."},
        TextCase{"FanOfBlades", 40, 0, false,
                 "An area of effect attack that hits all enemy Glyphwrights dealing 42 to each enemy."},
        TextCase{"FlameBearerAttack", 40, 0, false, "A basic attack that deals 42 to an enemy."},
        TextCase{"FlashHeal", -40, 0, false, "Instantly heal target Glyphwright for 42 damage."},
        TextCase{"FocusedStrike", 40, 0, false,
                 "A strong attack that deals 40. damage to target Glyphwright."},
        TextCase{"HealingVapors", -40, 0, false, "Heal all ally Glyphwrights for 42 damage."},
        TextCase{"Immolate", 40, 0, false, "A strong attack that deals 42. damage to target Glyphwright."},
        TextCase{
            "ImpenetrableDefenses", 40, 10, true,
            "An instant attack that deals 42 damage, additionally reduces damage taken by all allies by 10 "
            "percent."},
        TextCase{
            "ImpenetrableDefenses", 40, 20, false,
            "An instant attack that deals 42 damage, additionally reduces damage taken by all allies by 21 "
            "damage."},
        TextCase{"MageHunterAttack", 40, 0, false, "A basic attack that deals 40 to an enemy."},
        TextCase{"MendFlesh", -40, 0, false, "Heal target Glyphwright for 42 damage."},
        TextCase{"PrecisionShot", 40, 0, false,
                 "A basic attack that deals 42 damage to an enemy. This ability cannot be dodged."},
        TextCase{"PriestHeal", -40, 0, false, "Heal target Glyphwright for 42 damage."},
        TextCase{"PurgingSlash", 40, 0, false, "A basic attack that deals 42 damage."},
        TextCase{"Reap", 40, 0, false, "A strong attack that deals 42 damage."},
        TextCase{"ShadyTactics", -20, 5, true,
                 "An instant ability that heals the Sword Master 21 damage, additionally increases ally "
                 "Glyphwrights "
                 "critical strike chance for abilities by 5 percent."},
        TextCase{"ShadyTactics", 20, 5, false,
                 "An instant ability that heals the Sword Master 21 damage, additionally increases ally "
                 "Glyphwrights "
                 "critical strike chance for abilities by 5"},
        TextCase{"ThunderousStrike", 40, 0, false,
                 "A strong attack that deals 42 damage to target Glyphwright."},
        TextCase{
            "WallOfFire", 40, 0, false,
            "Hit all enemy Glyphwrights dealing 42 damage to each enemy. This ability cannot be dodged."},
        TextCase{
            "AxeSpecialist", 0, 10, true,
            "A passve that increase the Glyphwrights crit chance for all equipped abilities by 10 percent."},
        TextCase{"AxeSpecialist", 0, 10, false,
                 "A passve that increase the Glyphwrights crit chance for all equipped abilities by 10"},
        TextCase{"HolyAura", 0, 10, true,
                 "A passve that increases healing done by the Priest by 10 percent."},
        TextCase{"HolyAura", 0, 10, false, "A passve that increases healing done by the Priest by 10"},
        TextCase{"ShadowForm", 0, 10, true,
                 "A passive that increases damage done by the Priest by 10 percent."},
        TextCase{"ShadowForm", 0, 10, false, "A passive that increases damage done by the Priest by 10"},
        TextCase{"Stalwart", 0, 5, true, "A passve that reduces damage taken by all allies by 5 percent."},
        TextCase{"Stalwart", 0, 5, false, "A passve that reduces damage taken by all allies by 5"}),
    [](const ::testing::TestParamInfo<TextCase>& i) {
        // The index keeps the names unique, since several abilities have two rows.
        return std::string(i.param.ability) + "_" + std::to_string(i.index);
    });

// Level 10 gives 10/20 + 1 = 1.5 and the rune 1.2, so 30 reads 54 where both apply. The three raw
// texts keep 30 although they get the same rune and acting unit.
TEST_F(Catalogue, DescriptionsScaleWithTheActingUnitsLevelAndTheRuneUnlessRaw) {
    Glyphwright& caster = unit("Caster", 1, 100);
    caster.level = 10;
    bm->currentCharacter = caster.gameObject();
    plat::SceneObject* rune = w.instantiate(*w.templates().get("runes/Common"));  // x1.2
    struct Case {
        const char* ability;
        const char* text;
    };
    const Case cases[] = {
        {"AssassinAttack", "A basic attack that deals 54 to an enemy."},  // 30 x 1.5 x 1.2
        {"AbominationAttack", "A basic attack that deals 30 to an enemy."},
        {"MageHunterAttack", "A basic attack that deals 30 to an enemy."},
        {"FocusedStrike", "A strong attack that deals 30. damage to target Glyphwright."},
    };
    for (const Case& c : cases) {
        Ability& a = ability(caster, c.ability);
        a.damage = 30;
        a.runeGO = rune;
        EXPECT_EQ(a.getDescription(), c.text);
    }
}

TEST_F(Catalogue, DescriptionsNeedNoBattle) {
    // Neither a battle nor the party screen: only the rune scales.
    plat::World elsewhere;
    // Built in a world of its own rather than through the fixture's helper, which would attach the
    // ability to a unit.
    plat::SceneObject* o = elsewhere.instantiate(*elsewhere.templates().get("abilities/AssassinAttack"));
    Ability& a = *o->getComponent<Ability>();
    a.damage = 40;
    // No rune is set either, so 40 stays 40, where the same ability reads 42 with a level-1 unit
    // acting.
    EXPECT_EQ(a.getDescription(), "A basic attack that deals 40 to an enemy.");
}

}  // namespace
