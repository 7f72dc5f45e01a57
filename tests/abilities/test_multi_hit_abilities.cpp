// The multi-hit family: the blows each member lands in one use, with every random pick, hit roll
// and crit roll scripted; what they do once no living enemy is left; and a whole turn of Rapid
// Fire through the real turn engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abilities/multi_hit_abilities.h"
#include "battle/battle_manager.h"
#include "family_fixture.h"
#include "model/ai_interface.h"
#include "model/rune.h"
#include "model/talent.h"
#include "support/battle_units.h"
#include "support/stepped_battle.h"
#include "tests/model/test_combat_fixture.h"

namespace {

using family_test::Family;

// The numbers shown, in order, leaving out status words.
std::vector<std::string> numbers(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const std::string& t : texts) {
        if (CombatText::parseWholeNumber(t)) out.push_back(t);
    }
    return out;
}

// ---------------------------------------------------------------- jumps

TEST_F(Family, ChainLightningJumpsWithHalfTheNumberEachTimeAndRestoresIt) {
    Glyphwright& caster = unit("Caster", 1);
    Glyphwright& first = unit("First", 2);
    Glyphwright& second = unit("Second", 2);
    Glyphwright& third = unit("Third", 2);
    ChainLightning& a = ability<ChainLightning>(caster, 20);
    a.additionalShots = 3;

    // The first strike's crit; then each jump: the pick among the others, its hit roll, its crit.
    combatRolls().pushInts({99, 0, 50, 99, 1, 50, 99, 0, 50, 99});
    play(caster, a, first);
    // From First: Second, Third; from Second: First, Third; from Third: First, Second.
    EXPECT_EQ(numbers(texts()), (std::vector<std::string>{"20", "10", "5", "2"}));
    EXPECT_EQ(first.currentHealth, 78);
    EXPECT_EQ(second.currentHealth, 90);
    EXPECT_EQ(third.currentHealth, 95);
    EXPECT_EQ(a.damage, 20);
    EXPECT_EQ(a.shotsFired, 0);
    EXPECT_EQ(cm->currentTarget.get(), &first.gameObject()) << "the unit picked last";
    expectAllRollsUsed();
}

TEST_F(Family, JumpsSkipTheLastUnitHitAndItsNameAndFindNobodyAgainstASingleEnemy) {
    Glyphwright& caster = unit("Caster", 1);
    Glyphwright& twin = unit("Twin", 2);
    Glyphwright& twinToo = unit("Twin", 2);
    Glyphwright& other = unit("Other", 2);
    Swipe& swipe = ability<Swipe>(caster, 10);
    swipe.additionalAttacks = 1;
    ChainLightning& chain = ability<ChainLightning>(caster, 20);
    chain.additionalShots = 2;

    // Swipe from a Twin: the only candidate is Other (index 0).
    combatRolls().pushInts({99, 0, 50, 99});
    play(caster, swipe, twin);
    EXPECT_EQ(twin.currentHealth, 90);
    EXPECT_EQ(twinToo.currentHealth, 100);
    EXPECT_EQ(other.currentHealth, 90);
    EXPECT_EQ(swipe.attacksDone, 0);
    expectAllRollsUsed();

    // A dodged jump shows "Dodge" and draws no crit; then the next jump goes on from the unit
    // that was aimed at.
    other.evasion = 60;
    combatRolls().pushInts({99, 0, 10, 0, 50, 99});
    play(caster, chain, twin);
    EXPECT_EQ(texts().back(), "5");
    EXPECT_EQ(other.currentHealth, 90) << "dodged";
    EXPECT_EQ(twin.currentHealth, 65) << "20, then the second jump's 5 (from Other, back to a Twin)";
    EXPECT_EQ(chain.damage, 20);
    expectAllRollsUsed();

    // A single enemy: every jump finds nobody, draws nothing, and the number still comes back.
    for (Glyphwright* u : {&twinToo, &other}) u->inactive = true;
    playWithoutCrit(caster, chain, twin);
    EXPECT_EQ(twin.currentHealth, 45);
    EXPECT_EQ(chain.damage, 20);
    EXPECT_EQ(chain.shotsFired, 0);
    expectAllRollsUsed();
}

// ---------------------------------------------------------------- repeats

TEST_F(Family, DoubleStrikeStopsOnceItsTargetFallsAndGoesOnAfterADivinityRevival) {
    for (bool divinity : {false, true}) {
        SCOPED_TRACE(divinity);
        Glyphwright& caster = unit("Caster", 1);
        Glyphwright& target = unit("Target", 2, 15, 100);
        if (divinity) {
            plat::SceneObject* tree = w.create("Tree", &target.gameObject());
            target.talentTree = tree->addComponent<TalentTree>();
            auto* talent = w.create("Divinity", tree)->addComponent<Talent>();
            talent->talentName = "Divinity";
            talent->amount = 1;
            target.talentTree->allTalents.emplace_back(talent);
            target.allTalents.push_back("Divinity");
        }
        DoubleStrike& a = ability<DoubleStrike>(caster, 20);
        a.numberOfAttacks = 2;

        // Each attack its own hit roll and crit.
        combatRolls().pushInts({50, 99});
        if (divinity) combatRolls().pushInts({50, 99});
        play(caster, a, target);
        // 15 - 20 falls; with Divinity it comes back at 30 and takes the second 20.
        EXPECT_EQ(target.inactive, !divinity);
        EXPECT_EQ(target.currentHealth, divinity ? 10 : 0);
        EXPECT_EQ(a.attacksMade, 0);
        expectAllRollsUsed();
        target.inactive = true;
    }
}

TEST_F(Family, MortalStrikeLeavesAHealingDebuffAfterEveryHitThatLands) {
    Glyphwright& caster = unit("Caster", 1);
    Glyphwright& target = unit("Target", 2);
    target.evasion = 30;
    MortalStrike& a = ability<MortalStrike>(caster, 10);
    a.numberOfAttacks = 3;
    a.numberOfTurns = 2;

    combatRolls().pushInts({50, 99, 10, 50, 99});  // hit, dodge, hit
    play(caster, a, target);
    EXPECT_EQ(target.currentHealth, 80);
    EXPECT_TRUE(target.healingDebuff);
    EXPECT_EQ(target.healingDebuffTurns, 2);
    int debuffs = 0, dodges = 0;
    for (const std::string& t : texts()) {
        debuffs += t == "Healing Debuff";
        dodges += t == "Dodge";
    }
    EXPECT_EQ(debuffs, 2);
    EXPECT_EQ(dodges, 1);
    expectAllRollsUsed();
}

TEST_F(Family, RapidFirePicksEveryShotAtRandomAndStopsHittingOnceNobodyStands) {
    Glyphwright& caster = unit("Caster", 1);
    Glyphwright& aimedAt = unit("AimedAt", 2, 10);
    Glyphwright& other = unit("Other", 2, 10);
    RapidFire& a = ability<RapidFire>(caster, 12);
    a.additionalShots = 4;

    // Shot 1 at Other (index 1), shot 2 at AimedAt (the only one left); then nobody: no draw.
    combatRolls().pushInts({1, 50, 99, 0, 50, 99});
    play(caster, a, aimedAt);
    EXPECT_TRUE(other.inactive);
    EXPECT_TRUE(aimedAt.inactive);
    EXPECT_EQ(numbers(texts()).size(), 2u);
    EXPECT_EQ(a.shotsFired, 0);
    EXPECT_EQ(bm->count("endTurn"), 0) << "the resolver ends the turn, not the ability";
    expectAllRollsUsed();
    run.runFor(2.5);  // the shots' routines run out on their own
}

// ---------------------------------------------------------------- passed shares and the tornado

struct ShareCase {
    const char* name;
    bool whole;        // SplitShot, else FireBall
    int damage;        // of the primary hit
    bool guarded;      // the primary is guarded
    int others;        // other living enemies
    int primaryAfter;  // health of the primary (from 100)
    int passedTo;      // health of the enemy picked (from 100), when there is one
};

class PassedShares : public Family, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(PassedShares, PassAShareOfTheNumberToOneRandomOtherEnemy) {
    const ShareCase& c = GetParam();
    Glyphwright& caster = unit("Caster", 1);
    Glyphwright& primary = unit("Primary", 2);
    primary.isGuarded = c.guarded;
    std::vector<Glyphwright*> others;
    for (int i = 0; i < c.others; ++i) others.push_back(&unit("Other" + std::to_string(i), 2));
    if (!others.empty()) others.back()->isGuarded = others.back()->isImmune = true;  // nothing stops a share
    Ability& a = c.whole ? static_cast<Ability&>(ability<SplitShot>(caster, c.damage))
                         : static_cast<Ability&>(ability<FireBall>(caster, c.damage));

    combatRolls().pushInts({99});
    if (c.others > 0) combatRolls().pushInts({c.others - 1});
    play(caster, a, primary);
    EXPECT_EQ(primary.currentHealth, c.primaryAfter);
    if (c.others > 0) {
        EXPECT_EQ(others.back()->currentHealth, c.passedTo);
    }
    expectAllRollsUsed();
}

INSTANTIATE_TEST_SUITE_P(
    Table, PassedShares,
    ::testing::Values(ShareCase{"FireBall15Passes7", false, 15, false, 2, 85, 93},
                      ShareCase{"SplitShot15Passes15", true, 15, false, 2, 85, 85},
                      ShareCase{"FireBall1PassesNothing", false, 1, false, 1, 99, 100},
                      ShareCase{"FireBallGuardedPrimaryStillPasses", false, 15, true, 1, 100, 93},
                      ShareCase{"FireBallAlone", false, 15, false, 0, 85, 0}),
    [](const ::testing::TestParamInfo<ShareCase>& i) { return std::string(i.param.name); });

TEST_F(Family, APassedShareOfNothingStillShowsItsText) {
    Glyphwright& caster = unit("Caster", 1);
    Glyphwright& primary = unit("Primary", 2);
    unit("Other", 2);
    FireBall& a = ability<FireBall>(caster, 1);
    combatRolls().pushInts({99, 0});
    play(caster, a, primary);
    EXPECT_EQ(texts(), (std::vector<std::string>{"1", "0"}));
    expectAllRollsUsed();
}

TEST_F(Family, FireTornadoTakesItsTemplateNumberFromEveryOtherEnemyAndBurnsThemAll) {
    Glyphwright& caster = unit("Caster", 1, 100, 100, 10);
    Glyphwright& primary = unit("Primary", 2);
    Glyphwright& shielded = unit("Shielded", 2);
    Glyphwright& fallen = unit("Fallen", 2, 0);
    Glyphwright& ally = unit("Ally", 1);
    fallen.inactive = true;
    shielded.isGuarded = true;
    DamageShield& shield = effect<DamageShield>(shielded, "Damage Shield", EffectList::Buffs);
    shield.isShield = true;
    shield.shieldAmount = 50;
    plat::SceneObject* runeObject = w.create("Rune");
    runeObject->addComponent<Rune>()->rarityLevel = 5;
    FireTornado& a = ability<FireTornado>(caster, 12);
    a.runeGO = runeObject;
    a.abilityEffects = {w.templates().get("effects/Burning")};
    run.step();  // the rune is taken when the ability first runs

    playWithoutCrit(caster, a, primary);
    // The primary's hit at level 10 with a rune of 2.0: 12 x 1.5 x 2; the others exactly 12.
    EXPECT_EQ(primary.currentHealth, 64);
    EXPECT_EQ(shielded.currentHealth, 88);
    EXPECT_EQ(shield.shieldAmount, 50);
    EXPECT_EQ(ally.currentHealth, 100);
    for (Glyphwright* u : {&primary, &shielded}) {
        ASSERT_EQ(u->debuffs.size(), 1u) << u->displayName;
        const AbilityEffect* burning = AbilityEffect::of(u->debuffs[0]);
        EXPECT_EQ(burning->abilityEffectName, "Burning");
        EXPECT_FALSE(burning->rune) << "neither the ability's rune";
        EXPECT_EQ(burning->casterLevel, 1) << "nor its user's level";
        EXPECT_EQ(u->debuffs[0]->parent(), &u->gameObject());
    }
    EXPECT_TRUE(fallen.debuffs.empty());
    expectAllRollsUsed();
}

// ---------------------------------------------------------------- a whole turn

// Plays the first card of its hand at the first living enemy.
class FirstCardAtFirstEnemy : public plat::Component, public AIInterface {
    GW_COMPONENT(FirstCardAtFirstEnemy, plat::Component)
  public:
    void startAITurn() override {
        auto* battle = plat::find("BattleManager")->getComponent<BattleManager>();
        auto* combat = plat::find("CombatManager")->getComponent<CombatManager>();
        Glyphwright& self = *gameObject().getComponent<Glyphwright>();
        for (const auto& o : battle->activeGlyphwrights) {
            const Glyphwright* u = glyphwrightOf(o);
            if (u->teamNumber == self.teamNumber || u->inactive) continue;
            combat->prepareAbility(self.abilitiesInHand.front());
            combat->currentTarget = o;
            startRoutine(combat->executeAbility());
            return;
        }
        battle->endTurn();
    }
};

class CountingBattle : public test_support::SteppedBattle {
    GW_COMPONENT(CountingBattle, test_support::SteppedBattle)
  public:
    int turnsEnded = 0;
    void endTurn() override {
        const bool open = static_cast<bool>(currentCharacter);
        SteppedBattle::endTurn();
        if (open && !currentCharacter) ++turnsEnded;
    }
};

TEST(MultiHitTurn, ShotsThatLeaveNobodyStandingEndTheTurnOnceAndTheBattle) {
    combat_test::BasicCombatWorld<CountingBattle> scene;
    auto& [w, services, run, bm, cm] = scene;
    auto field = [&](const char* name, int team, int initiative) -> Glyphwright& {
        Glyphwright& g = test_support::addUnit(w, *bm, name, team);
        g.initiative = initiative;
        g.originalHealth = 10;
        g.level = 1;
        return g;
    };
    Glyphwright& archer = field("Archer", 2, 10);
    field("HeroA", 1, 20);
    field("HeroB", 1, 20);
    archer.gameObject().addComponent<FirstCardAtFirstEnemy>();
    plat::SceneObject* card = w.create("RapidFire", &archer.gameObject());
    auto* rapid = card->addComponent<RapidFire>();
    rapid->abilityName = "Rapid Fire";
    rapid->type = "offense";
    rapid->damage = 30;
    rapid->additionalShots = 3;
    rapid->doesNotRequireHitOnFirstTarget = true;
    archer.selectedAbilities.emplace_back(card);
    archer.abilityDeck.emplace_back(card);
    run.step();

    services.randomService().script("combat").pushInts({0, 50, 99, 0, 50, 99});
    bm->startNextTurn();
    run.runFor(1.5);

    EXPECT_EQ(bm->turnsEnded, 1);
    EXPECT_TRUE(bm->gameOver);
    EXPECT_EQ(bm->turnCount, 1);
    EXPECT_EQ(services.randomService().script("combat").intsLeft(), 0u);
    run.runFor(2.5);
}

}  // namespace
