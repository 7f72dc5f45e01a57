// Runic charge, deaths, Divinity and the passive and talent adjustments of a hit.
#include "model/rune.h"
#include "tests/model/test_combat_fixture.h"

using namespace combat_test;

TEST(CombatClarity, StartingPoolsDependOnTheNewPlayer) {
    {
        // The constructor argument makes the difference: 0 gives the player a head start of 25,
        // while 1 further down starts the player at 0.
        CombatWorld fresh(0);
        EXPECT_EQ(fresh.cm->playerRunicCharge, 25);
        EXPECT_EQ(fresh.cm->opponentRunicCharge, 0);
        EXPECT_EQ(fresh.cm->maxRunicCharge, 100);
        EXPECT_EQ(fresh.cm->battleManager.get(), fresh.bm) << "found by its object name";
    }
    CombatWorld seasoned(1);
    EXPECT_EQ(seasoned.cm->playerRunicCharge, 0);
    EXPECT_EQ(seasoned.cm->speed, 20);
    EXPECT_EQ(seasoned.cm->buffAllyDamageReceived, "ally-damage-received");
}

// Paying and gaining take their amounts from the selected ability and their pool from the acting
// unit's team, and both keep the pools between 0 and 100.
TEST(CombatClarity, PayAndGainStayWithinBounds) {
    CombatWorld cw;
    Glyphwright& hero = cw.unit("Hero", 1);
    RecordingAbility& a = cw.ability(hero, "A", "offense");
    cw.act(hero);
    // Has to be set before either step, since the cost and the gain are read from this ability.
    cw.cm->selectedAbility = a;
    struct Case {
        int pool, other, cost, gain, afterPay, afterGain, otherAfter;
    };
    // The rows hit the limits in turn: 95 + 10 stops at 100, 5 - 20 stops at 0, and the other pool
    // comes down from 130 to 100 or up from -5 to 0. The third row also shows plain arithmetic, 40
    // - 10 + 5 = 35.
    for (const Case& c : {Case{95, 50, 0, 10, 95, 100, 50}, Case{5, 50, 20, 0, 0, 0, 50},
                          Case{40, 130, 10, 5, 30, 35, 100}, Case{40, -5, 0, 0, 40, 40, 0}}) {
        cw.cm->playerRunicCharge = c.pool;
        cw.cm->opponentRunicCharge = c.other;  // out of bounds: clamped in the same step
        a.focusCost = c.cost;
        a.focusGeneration = c.gain;
        // The payment comes first, and the gain below starts from the clamped result, not from the
        // raw difference.
        cw.cm->decreaseBattleClarity();
        EXPECT_EQ(cw.cm->playerRunicCharge, c.afterPay);
        EXPECT_EQ(cw.cm->opponentRunicCharge, c.otherAfter);
        cw.cm->increaseBattleClarity();
        EXPECT_EQ(cw.cm->playerRunicCharge, c.afterGain);
    }

    // Team 2 pays and gains from its own pool.
    Glyphwright& foe = cw.unit("Foe", 2);
    RecordingAbility& b = cw.ability(foe, "B", "offense");
    b.focusGeneration = 7;
    // Changing the acting unit is what switches the pool; the selected ability is changed with it
    // so that the gain of 7 applies.
    cw.act(foe);
    cw.cm->selectedAbility = b;
    cw.cm->playerRunicCharge = 10;
    cw.cm->opponentRunicCharge = 10;
    cw.cm->increaseBattleClarity();
    EXPECT_EQ(cw.cm->opponentRunicCharge, 17);
    EXPECT_EQ(cw.cm->playerRunicCharge, 10);
}

TEST(CombatClarity, RunicBlessingAddsToEveryGain) {
    CombatWorld cw;
    Glyphwright& hero = cw.unit("Hero", 1);
    // Five points in the talent, and the ability used generates nothing, so the whole gain of 5
    // comes from the talent.
    cw.learn(hero, "Runic Blessing", 5);
    RecordingAbility& a = cw.ability(hero, "A", "offense");
    cw.act(hero);
    cw.cm->selectedAbility = a;
    cw.cm->playerRunicCharge = 0;
    cw.cm->increaseBattleClarity();
    EXPECT_EQ(cw.cm->playerRunicCharge, 5) << "also for an ability that generates nothing";

    // A learnt name without its talent in the tree gives nothing.
    Glyphwright& other = cw.unit("Other", 1);
    // The name is pushed by hand without the talent itself, and Precision gives the unit a tree
    // that lacks Runic Blessing. Both the name and the talent are needed for the bonus.
    other.allTalents.push_back("Runic Blessing");
    cw.learn(other, "Precision", 3);
    cw.act(other);
    cw.cm->increaseBattleClarity();
    EXPECT_EQ(cw.cm->playerRunicCharge, 5);
}

// Drives one unit through the death check with each clearable flag set, then runs the check again
// to see that a unit already down is passed over.
TEST(CombatClarity, AFallenUnitIsClearedHiddenAndRewardsItsOwnSide) {
    CombatWorld cw;
    Glyphwright& hero = cw.unit("Hero", 1);
    // Created with 0 health, so the first death check already finds it fallen.
    Glyphwright& foe = cw.unit("Foe", 2, 0);
    Glyphwright& guard = cw.unit("Guard", 2);
    cw.act(hero);
    foe.taunt = foe.isProtected = foe.isGuarded = foe.isHasted = foe.isEnhanced = true;
    foe.isStealthed = foe.isMarked = foe.healingDebuff = foe.isImmune = foe.immuneToCC = true;
    foe.guardedBy = guard;
    foe.casting = true;
    foe.stunned = true;
    foe.protectedTurns = 2;
    plat::SceneObject* timer = cw.w.create("Timer", &foe.gameObject());
    plat::SceneObject* stun = cw.w.create("StunnedIcon", &foe.gameObject());
    plat::SceneObject* frame = cw.w.create("Frame");
    plat::SceneObject* buffIcon = cw.w.create("Icon", cw.w.create("BuffsGrid", frame));
    plat::SceneObject* debuffIcon = cw.w.create("Icon", cw.w.create("DebuffGrid", frame));
    foe.healthBar = frame;
    auto* anim = cw.w.create("Body", &foe.gameObject())->addComponent<plat::Animator>();
    // 70 + 50 would be 120, so this start value tests the bonus and the upper limit together.
    cw.cm->opponentRunicCharge = 70;
    cw.cm->playerRunicCharge = 10;

    cw.cm->checkForDeaths();
    EXPECT_TRUE(foe.inactive);
    for (bool flag : {foe.taunt, foe.isProtected, foe.isGuarded, foe.isHasted, foe.isEnhanced,
                      foe.isStealthed, foe.isMarked, foe.healingDebuff, foe.isImmune, foe.immuneToCC})
        EXPECT_FALSE(flag);
    EXPECT_FALSE(foe.guardedBy);
    EXPECT_TRUE(foe.casting) << "the cast, stun and counters are left as they are";
    EXPECT_TRUE(foe.stunned);
    EXPECT_EQ(foe.protectedTurns, 2);
    EXPECT_FALSE(timer->activeSelf());
    EXPECT_FALSE(stun->activeSelf());
    EXPECT_FALSE(buffIcon->activeSelf());
    EXPECT_FALSE(debuffIcon->activeSelf());
    EXPECT_TRUE(anim->isTriggerSet("Death"));
    EXPECT_EQ(cw.cm->opponentRunicCharge, 100) << "the side that loses a unit gains 50, clamped";
    EXPECT_EQ(cw.cm->playerRunicCharge, 10);

    // Resolved once only.
    cw.cm->opponentRunicCharge = 0;
    cw.cm->checkForDeaths();
    EXPECT_EQ(cw.cm->opponentRunicCharge, 0);
    EXPECT_FALSE(guard.inactive);
}

// The revive is recorded for the team and not for the unit, so the same hero is lost the second
// time it drops.
TEST(CombatClarity, DivinityRevivesOnceForEachTeam) {
    struct Case {
        int maxHealth, revivedAt;
    };
    // 30 % of 105 is 31.5 and becomes 32, while 30 % of 115 is 34.5 and becomes 34. Rounding
    // halves upwards would give 35 for the second.
    for (const Case& c : {Case{105, 32}, Case{115, 34}, Case{100, 30}}) {
        CombatWorld cw;
        cw.addCombatText();
        Glyphwright& hero = cw.unit("Hero", 1, 0, c.maxHealth);
        cw.learn(hero, "Divinity", 1);
        cw.act(hero);
        cw.cm->checkForDeaths();
        EXPECT_FALSE(hero.inactive);
        EXPECT_EQ(hero.currentHealth, c.revivedAt) << "30 % of " << c.maxHealth << ", halves to even";
        EXPECT_TRUE(cw.cm->teamOneDivinityUsed);
        EXPECT_FALSE(cw.cm->teamTwoDivinityUsed);
        EXPECT_EQ(count(cw.floatingTexts(), "Divinity"), 1);
        EXPECT_EQ(cw.cm->playerRunicCharge, 0) << "a revive pays no death bonus";

        hero.currentHealth = 0;
        cw.cm->checkForDeaths();
        EXPECT_TRUE(hero.inactive) << "spent for the rest of the battle";
    }
}

TEST(CombatClarity, DivinityOfAFallenTeammateSavesTheFirstToDrop) {
    CombatWorld cw;
    Glyphwright& priest = cw.unit("Priest", 1, 0);
    cw.learn(priest, "Divinity", 1);
    // Set by hand, without a death check, so the team's Divinity is still unspent and no death
    // bonus has been paid for the priest.
    priest.inactive = true;  // the holder fell earlier (before its team had a use for it)
    // Health is set and not added to: 30 % of 50 is 15, whereas adding that to -5 would leave 10.
    Glyphwright& first = cw.unit("First", 1, -5, 50);
    Glyphwright& second = cw.unit("Second", 1, 0, 50);
    Glyphwright& foe = cw.unit("Foe", 2, 0);
    // An enemy is acting, so the revive does not depend on whose turn it is.
    cw.act(foe);
    cw.cm->checkForDeaths();
    EXPECT_FALSE(first.inactive);
    EXPECT_EQ(first.currentHealth, 15);
    EXPECT_TRUE(second.inactive) << "units of one side that drop together: the earlier in the list is saved";
    EXPECT_TRUE(foe.inactive) << "team 2 has no Divinity";
    EXPECT_FALSE(cw.cm->teamTwoDivinityUsed);
    // The bonus of 50 is for the second unit alone: the first was revived and the priest was
    // already down.
    EXPECT_EQ(cw.cm->playerRunicCharge, 50);
}

TEST(CombatClarity, DivinityCanReviveAtZeroAndTheNextCheckTakesTheUnit) {
    CombatWorld cw;
    // With a maximum of 1, 30 % is 0.3 and rounds to 0. The revive is spent but leaves the unit at
    // 0 health, so the next check finds it fallen with nothing left to save it.
    Glyphwright& tiny = cw.unit("Tiny", 2, 0, 1);
    cw.learn(tiny, "Divinity", 1);
    cw.cm->checkForDeaths();
    EXPECT_EQ(tiny.currentHealth, 0);
    EXPECT_FALSE(tiny.inactive);
    cw.cm->checkForDeaths();
    EXPECT_TRUE(tiny.inactive);
}

TEST(CombatClarity, DeathsAndVictoryWaitsBeforeTheCheck) {
    CombatWorld cw;
    Glyphwright& hero = cw.unit("Hero", 1);
    Glyphwright& foe = cw.unit("Foe", 2, 0);
    cw.learn(foe, "Divinity", 1);
    // The deaths are resolved as soon as the routine starts, before any time has run; only the
    // victory check waits.
    cw.cm->startRoutine(cw.cm->checkForDeathsAndVictory());
    EXPECT_TRUE(foe.inactive) << "no Divinity on this path";
    EXPECT_FALSE(hero.inactive);
    // The two runs lie either side of the 1.5 seconds: 1.4 is too early, and 1.4 + 0.2 = 1.6 is
    // past it.
    cw.run.runFor(1.4);
    EXPECT_EQ(cw.bm->count("checkForVictoryConditions"), 0);
    cw.run.runFor(0.2);
    EXPECT_EQ(cw.bm->count("checkForVictoryConditions"), 1) << "the victory check 1.5 s after the deaths";
}

namespace {

// Two units on each side, so a passive can be put on the caster, on the target or on a teammate of
// either.
struct Passives {
    CombatWorld cw;
    Glyphwright& caster = cw.unit("Caster", 1);
    Glyphwright& friendOf = cw.unit("Friend", 1);
    Glyphwright& target = cw.unit("Target", 2);
    Glyphwright& guard = cw.unit("Guard", 2);
    RecordingAbility& hit = cw.ability(caster, "Hit", "offense");
    RecordingAbility& heal = cw.ability(caster, "Heal", "defense");
    Passives() {
        // Level 1 still scales flat amounts by 1.05, but small ones round back: 3 becomes 3.15 and
        // counts as 3.
        caster.level = 1;
        friendOf.level = 1;
        target.level = 1;
        guard.level = 1;
        hit.damage = 10;
        heal.damage = -10;
        cw.act(caster);
    }
    float pct(Glyphwright& t, Ability& a) { return cw.cm->adjustAbilityDamageFromPassivesByPercentage(t, a); }
    int flat(Glyphwright& t, Ability& a) { return cw.cm->adjustAbilityDamageFromPassivesByFlatAmount(t, a); }
    int talents(Glyphwright& t, Ability& a) { return cw.cm->adjustAbilitiyDamageFromTalents(t, a); }
};

}  // namespace

// Damage done is added and damage received by the enemy is subtracted: 10 - 5 leaves 5, returned
// as the fraction 0.05.
TEST(CombatAdjustments, PercentagePassivesDoneAndReceived) {
    Passives p;
    p.cw.passive(p.caster, "self-damage-done", 10, true);
    p.cw.passive(p.guard, "ally-damage-received", 5, true);
    EXPECT_EQ(p.pct(p.target, p.hit), 5.0f / 100.0f) << "a hit of 100 becomes 105";

    // Received passives count only against an enemy; done passives whatever the target.
    EXPECT_EQ(p.pct(p.friendOf, p.hit), 10.0f / 100.0f);

    // An ally-damage-done passive counts for its owner's whole team, its fallen owner included.
    p.cw.passive(p.friendOf, "ally-damage-done", 7, true);
    p.friendOf.inactive = true;
    // The teammate's 7 joins the sum although its owner is down: 10 + 7 - 5 = 12.
    EXPECT_EQ(p.pct(p.target, p.hit), 12.0f / 100.0f);

    // A flat passive is not counted by the percentage sum, nor a percentage one by the flat sum.
    p.cw.passive(p.caster, "self-damage-done", 3, false);
    EXPECT_EQ(p.pct(p.target, p.hit), 12.0f / 100.0f);
    EXPECT_EQ(p.flat(p.target, p.hit), 3);

    // Heals: self done, the target's own received, and the team's ally done and received.
    p.cw.passive(p.caster, "self-healing-done", 4, true);
    p.cw.passive(p.friendOf, "self-healing-received", 6, true);
    p.cw.passive(p.friendOf, "ally-healing-received", 8, true);
    p.cw.passive(p.caster, "ally-healing-done", 1, true);
    p.cw.passive(p.guard, "ally-healing-done", 50, true);  // the other side: never counted
    // The sum is 4 done by the caster, 6 and 8 received by the friend and 1 from the team's
    // healing done. On the caster itself the friend's own 6 drops out, which leaves 13.
    EXPECT_EQ(p.pct(p.friendOf, p.heal), 19.0f / 100.0f);
    EXPECT_EQ(p.pct(p.caster, p.heal), 13.0f / 100.0f);
}

TEST(CombatAdjustments, PercentagesAreSinglePrecision) {
    Passives p;
    p.cw.passive(p.caster, "self-damage-done", 7, true);
    const float f = p.pct(p.target, p.hit);
    EXPECT_EQ(f, 7.0f / 100.0f);
    EXPECT_NE(static_cast<double>(f), 0.07) << "the fraction is a float, not a double";
}

TEST(CombatAdjustments, FlatPassivesScaleWithLevelAndRune) {
    struct Case {
        int holderLevel;
        int expected;
    };
    // The caster stays at level 1, so only the teammate's level can explain the results: 10 x 1.5
    // = 15, 10 x 1.05 = 10.5 counted as 10, and 10 x 1.1 = 11.
    for (const Case& c : {Case{10, 15}, Case{1, 10}, Case{2, 11}}) {
        Passives p;
        p.friendOf.level = c.holderLevel;
        p.cw.passive(p.friendOf, "ally-damage-done", 10, false);
        EXPECT_EQ(p.flat(p.target, p.hit), c.expected)
            << "a teammate's passive scales with its own level " << c.holderLevel;
    }

    // The target's own received passive scales with the acting unit's level, not the target's.
    Passives p;
    // The two levels are set far apart to show which one counts: -15 comes from level 10, while
    // the target's level 1 would give -10.
    p.caster.level = 10;
    p.target.level = 1;
    p.cw.passive(p.target, "self-damage-received", 10, false);
    EXPECT_EQ(p.flat(p.target, p.hit), -15);

    // A passive's own rune multiplies after the level.
    plat::SceneObject* runeGO = p.cw.w.create("Rune");
    runeGO->addComponent<Rune>()->rarityLevel = 5;  // 2.0
    Ability& r = p.cw.passive(p.caster, "self-damage-done", 10, false);
    // The rune is put on the passive itself. It makes 10 x 1.5 x 2.0 = 30, and the target's
    // passive still takes 15 off.
    r.runeGO = runeGO;
    EXPECT_EQ(p.flat(p.target, p.hit), -15 + 30);
}

// Healing talents carry negative values, matching the negative damage of a heal, so adding them
// makes the heal larger.
TEST(CombatAdjustments, TalentsForAttacksAndHeals) {
    Passives p;
    p.cw.learn(p.caster, "Savage Strikes", 4);
    p.cw.learn(p.caster, "Opportunist", 6);
    p.cw.learn(p.caster, "Invigorate", -3);
    p.cw.learn(p.target, "Resilience", 2);
    p.cw.learn(p.friendOf, "Blessed", -5);

    EXPECT_EQ(p.talents(p.target, p.hit), 4 - 2);
    p.target.immuneToCC = true;
    EXPECT_EQ(p.talents(p.target, p.hit), 4 + 6 - 2)
        << "Opportunist only against a unit immune to crowd control";

    // The caster's Invigorate and the Blessed of the healed unit add up to -8. Healing itself, the
    // caster has no Blessed and keeps -3.
    EXPECT_EQ(p.talents(p.friendOf, p.heal), -3 - 5);
    EXPECT_EQ(p.talents(p.caster, p.heal), -3);

    p.hit.damage = 0;
    p.heal.damage = 0;
    EXPECT_EQ(p.talents(p.target, p.hit), 0) << "an ability with no number gets no talent";
    EXPECT_EQ(p.talents(p.friendOf, p.heal), 0);

    // The name without its talent in the unit's own tree gives nothing.
    p.hit.damage = 10;
    // Only the name is added, so the guard takes nothing off the caster's 4. Opportunist stays out
    // as well, because the guard is not immune to crowd control.
    p.guard.allTalents.push_back("Resilience");
    EXPECT_EQ(p.talents(p.guard, p.hit), 4);
}
