// The resolver's choice of ability and target: who may be aimed at, replacements, booking,
// the hit roll, the end-of-action reset, the initiative lists and the presentation of a strike.
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/log.h"
#include "tests/model/test_combat_fixture.h"

using namespace combat_test;

namespace {

// Checks the decisions the combat manager makes around an action: which units may be aimed at, who
// replaces a lost target, when a card books a turn, and how hits, stuns, lists and markers are
// handled. Most tests write the state straight onto the units, call one manager method and compare
// the result, so they hardly need the clock. The shared setup has two units on each side and gives
// the hero one ability of each type. The last test joins the pieces by sending real pointer
// presses through the camera to a strike.
struct Sides {
    CombatWorld cw;
    Glyphwright& hero = cw.unit("Hero", 1);
    Glyphwright& ally = cw.unit("Ally", 1);
    Glyphwright& foe = cw.unit("Foe", 2);
    Glyphwright& other = cw.unit("Other", 2);
    RecordingAbility& strike = cw.ability(hero, "Strike", "offense");
    RecordingAbility& mend = cw.ability(hero, "Mend", "defense");
    RecordingAbility& focus = cw.ability(hero, "Focus", "selfcast");
    Sides() { cw.act(hero); }
    // The manager judges a target by its currently selected ability and the acting unit, so the
    // ability is selected first. The selection stays in place afterwards, and flags set on units
    // earlier in a test carry over into later calls.
    bool valid(Ability& a, const Glyphwright& u) {
        cw.cm->selectedAbility = a;
        return cw.cm->validTarget(u);
    }
};

}  // namespace

TEST(CombatTargeting, OffenseRespectsTauntStealthAndDeath) {
    Sides s;
    EXPECT_TRUE(s.valid(s.strike, s.foe));
    EXPECT_FALSE(s.valid(s.strike, s.ally)) << "an offense ability is never aimed at a friend";
    EXPECT_FALSE(s.valid(s.strike, s.hero));

    s.foe.isStealthed = true;
    EXPECT_FALSE(s.valid(s.strike, s.foe));
    // Stealth is still on from the step before, so this shows that taunt outweighs it.
    s.foe.taunt = true;
    EXPECT_TRUE(s.valid(s.strike, s.foe)) << "a taunting stealthed enemy can be aimed at";
    // Other is alive and visible. The taunt on its neighbour is the one thing that rules it out.
    EXPECT_FALSE(s.valid(s.strike, s.other)) << "while its side taunts, only the taunter";

    // The same unit becomes valid again while the taunt still stands, so an area ability is not
    // bound by it.
    s.strike.AoE = true;
    EXPECT_TRUE(s.valid(s.strike, s.other)) << "an area ability reaches any living enemy";
    s.other.inactive = true;
    EXPECT_FALSE(s.valid(s.strike, s.other)) << "no fallen unit is a target";

    // A taunter that has fallen no longer restricts its side (its death clears the flag).
    s.strike.AoE = false;
    s.other.inactive = false;
    // Health is set to 0 and the death check is left to do the rest. Marking the unit as fallen by
    // hand would not clear its taunt.
    s.foe.currentHealth = 0;
    s.cw.cm->checkForDeaths();
    EXPECT_TRUE(s.valid(s.strike, s.other));
}

TEST(CombatTargeting, DefenseAndSelfcastStayOnTheirSide) {
    Sides s;
    EXPECT_TRUE(s.valid(s.mend, s.ally));
    EXPECT_TRUE(s.valid(s.mend, s.hero)) << "the caster is one of its own allies";
    EXPECT_FALSE(s.valid(s.mend, s.foe));
    s.ally.isStealthed = true;
    EXPECT_TRUE(s.valid(s.mend, s.ally)) << "stealth hides only from enemies";

    EXPECT_TRUE(s.valid(s.focus, s.hero));
    EXPECT_FALSE(s.valid(s.focus, s.ally));
    EXPECT_FALSE(s.valid(s.focus, s.foe));

    // A second copy of the same hero on the same side must not pass as the caster itself.
    Glyphwright& twin = s.cw.unit("Hero", 1);
    EXPECT_FALSE(s.valid(s.focus, twin));
    // Nor a unit of the other side that shares the name.
    Glyphwright& mirror = s.cw.unit("Hero", 2);
    EXPECT_FALSE(s.valid(s.focus, mirror));
}

TEST(CombatTargeting, NothingIsValidWithoutAChoiceOrWhileCasting) {
    Sides s;
    s.cw.cm->selectedAbility.reset();
    EXPECT_FALSE(s.cw.cm->validTarget(s.foe));
    // The helper selects the ability again, so the casting flag is the only thing left that can
    // refuse the target.
    s.hero.casting = true;
    EXPECT_FALSE(s.valid(s.strike, s.foe));
    // Cleared again so that the next refusal comes from the missing acting unit and not from the
    // cast.
    s.hero.casting = false;
    s.cw.bm->currentCharacter.reset();
    EXPECT_FALSE(s.valid(s.strike, s.foe)) << "between turns a tap does nothing";
}

TEST(CombatTargeting, ReplacementPrefersTheWoundedThenLeastHealth) {
    CombatWorld cw;
    Glyphwright& hero = cw.unit("Hero", 1);
    Glyphwright& dead = cw.unit("Dead", 2, 0);
    // The numbers pull the two rules apart. B has the least health, 35, but is at its maximum. A
    // and C are wounded, and A wins between them with 40 against 60.
    Glyphwright& a = cw.unit("A", 2, 40, 100);
    Glyphwright& b = cw.unit("B", 2, 35, 35);
    Glyphwright& c = cw.unit("C", 2, 60, 100);
    dead.inactive = true;
    cw.act(hero);
    cw.cm->selectedAbility = cw.ability(hero, "Strike", "offense");

    cw.cm->currentTarget = dead.gameObject();
    EXPECT_EQ(cw.cm->getNextBestTarget(), &a) << "wounded first, even with more health left than B";
    EXPECT_EQ(cw.cm->currentTarget.get(), &a.gameObject());

    // Nobody wounded: least health, the earliest on a tie.
    a.currentHealth = a.maxHealth = 35;
    c.currentHealth = c.maxHealth = 60;
    // The target is put back on the fallen unit because the previous call moved it to its own
    // choice.
    cw.cm->currentTarget = dead.gameObject();
    EXPECT_EQ(cw.cm->getNextBestTarget()->displayName, "A");

    // Stealthed enemies are no candidates for an offense ability; none left leaves the target.
    for (Glyphwright* u : {&a, &c}) u->isStealthed = true;
    b.inactive = true;
    // Wounded and with just 10 health, this unit would win on both rules if friends were searched.
    cw.unit("Friend", 1, 10, 100);  // the other side is never searched
    cw.cm->currentTarget = dead.gameObject();
    EXPECT_EQ(cw.cm->getNextBestTarget(), nullptr);
    // When no candidate is found the manager's target is left as it was, so a caller has to go by
    // the returned null.
    EXPECT_EQ(cw.cm->currentTarget.get(), &dead.gameObject());
}

TEST(CombatTargeting, ValidateKeepsUsableTargetsAndReplacesTheRest) {
    Sides s;
    auto& cm = *s.cw.cm;
    cm.selectedAbility = s.strike;
    s.foe.currentHealth = 50;
    EXPECT_EQ(cm.validateOrGetNewTarget(s.foe.gameObject()).get(), &s.foe.gameObject());

    // The ally is no valid aim for an offense ability, yet it is kept here: this check replaces
    // fallen units and stealthed enemies, and does not judge the side.
    s.ally.isStealthed = true;
    EXPECT_EQ(cm.validateOrGetNewTarget(s.ally.gameObject()).get(), &s.ally.gameObject())
        << "a stealthed friend stays the target";

    // A stealthed enemy target of a single-target ability is replaced like a dead one.
    s.foe.isStealthed = true;
    cm.currentTarget = s.foe.gameObject();
    // Foe is hidden, which leaves Other as the one visible living enemy, although it is not
    // wounded.
    EXPECT_EQ(cm.validateOrGetNewTarget(s.foe.gameObject()).get(), &s.other.gameObject());

    // An area ability keeps whatever it is given; the area resolution picks its own units.
    s.strike.AoE = true;
    // Other is fallen now and would be replaced for a single-target ability. Foe is still
    // stealthed, which the last case below relies on.
    s.other.inactive = true;
    EXPECT_EQ(cm.validateOrGetNewTarget(s.other.gameObject()).get(), &s.other.gameObject());

    // Nothing left: none.
    s.strike.AoE = false;
    // Foe is stealthed and Other has fallen, so the search comes back empty and the result is no
    // target, not the old one.
    cm.currentTarget = s.foe.gameObject();
    EXPECT_FALSE(cm.validateOrGetNewTarget(s.foe.gameObject()));
}

TEST(CombatTargeting, AreaAbilitiesStartFromTheFirstLivingUnitOfTheirSide) {
    Sides s;
    auto& cm = *s.cw.cm;
    s.strike.AoE = true;
    s.mend.AoE = true;
    cm.currentTarget = s.other.gameObject();
    EXPECT_EQ(cm.getInitialTargetForAbility(s.strike).get(), &s.other.gameObject())
        << "a living target stays";

    // With the aimed-at unit fallen, the start moves to Foe, the first living unit on the enemy
    // side.
    s.other.inactive = true;
    EXPECT_EQ(cm.getInitialTargetForAbility(s.strike).get(), &s.foe.gameObject());
    cm.currentTarget = s.ally.gameObject();
    // For a defense ability the side searched is the caster's own, where the hero comes first.
    s.ally.inactive = true;
    EXPECT_EQ(cm.getInitialTargetForAbility(s.mend).get(), &s.hero.gameObject());

    // A single-target ability keeps its target, fallen or not.
    EXPECT_EQ(cm.getInitialTargetForAbility(s.focus).get(), &s.ally.gameObject());
}

TEST(CombatTargeting, ChoosingACardBooksTheTurnOnlyWhenAffordable) {
    Sides s;
    auto& cm = *s.cw.cm;
    s.cw.bm->activationTurnCount = 12;
    s.hero.nextActivationNumber = 12;
    s.strike.castTime = 3;
    s.strike.focusCost = 30;
    // 20 in the pool against a cost of 30. The card is still selected, but the flag that allows a
    // target to be taken stays off and no turn is booked.
    cm.playerRunicCharge = 20;
    cm.prepareAbility(s.strike.gameObject());
    EXPECT_EQ(cm.selectedAbility.get(), &s.strike);
    EXPECT_FALSE(cm.selectTarget);
    EXPECT_EQ(s.hero.nextActivationNumber, 12) << "an unaffordable card books nothing";

    // A tap or drop on a unit starts nothing while it is unaffordable.
    cm.currentTarget = s.foe.gameObject();
    // The ability and a target are both set here, so what stops the drop is that the card could
    // not be paid.
    cm.abilityDroppedOnPlayArea();
    EXPECT_TRUE(s.strike.uses.empty());
    EXPECT_EQ(cm.playerRunicCharge, 20);

    // The pool now equals the cost exactly, and that is enough. The booking is 12 + 3 = 15.
    cm.playerRunicCharge = 30;
    cm.prepareAbility(s.strike.gameObject());
    EXPECT_TRUE(cm.selectTarget);
    EXPECT_EQ(s.hero.nextActivationNumber, 15) << "tick counter + cast time";

    // A free card books with an empty pool; another card replaces the booking.
    cm.playerRunicCharge = 0;
    s.mend.castTime = 1;
    cm.prepareAbility(s.mend.gameObject());
    EXPECT_EQ(cm.selectedAbility.get(), &s.mend);
    // 12 + 1 = 13. The booking is counted from the tick counter again and not added to the 15 of
    // the previous card.
    EXPECT_EQ(s.hero.nextActivationNumber, 13);

    // The opposing team pays from its own pool.
    s.cw.act(s.foe);
    RecordingAbility& bite = s.cw.ability(s.foe, "Bite", "offense");
    bite.focusCost = 10;
    // The two pools are set so that only one can pay: the foe's side holds exactly the cost of 10
    // and the player's side holds nothing.
    cm.opponentRunicCharge = 10;
    cm.playerRunicCharge = 0;
    cm.prepareAbility(bite.gameObject());
    EXPECT_TRUE(cm.selectTarget);
}

TEST(CombatTargeting, HitRollUsesEvasionStunAndImmuneToDodge) {
    CombatWorld cw;
    cw.addCombatText();
    Glyphwright& hero = cw.unit("Hero", 1);
    Glyphwright& foe = cw.unit("Foe", 2);
    cw.act(hero);
    RecordingAbility& strike = cw.ability(hero, "Strike", "offense");
    cw.cm->selectedAbility = strike;
    // The two values add up to 30, and a roll below that sum is a dodge.
    foe.evasion = 25;
    foe.bonusEvasion = 5;

    auto& rolls = cw.combatRolls();
    // One number for each of the next four checks: 29 is below 30 and misses, 30 hits, 0 hits
    // because the target is stunned, and 99 misses against a total of 105.
    rolls.pushInts({29, 30, 0, 99});
    EXPECT_FALSE(cw.cm->checkForHit(foe));
    EXPECT_TRUE(cw.cm->checkForHit(foe));
    foe.stunned = true;
    EXPECT_TRUE(cw.cm->checkForHit(foe));
    foe.stunned = false;
    foe.bonusEvasion = 80;  // total 105: a roll of 99 is still a dodge
    EXPECT_FALSE(cw.cm->checkForHit(foe));
    EXPECT_EQ(count(cw.floatingTexts(), "Dodge"), 2) << "only misses show a word; the stunned hit shows none";

    strike.immuneToDodge = true;
    // The lowest roll would be a dodge against 105, so the hit comes from the ability's immunity.
    // The number is still drawn, which keeps the sequence of rolls the same whether or not the
    // outcome is already settled.
    rolls.pushInts({0});
    EXPECT_TRUE(cw.cm->checkForHit(foe));
    EXPECT_EQ(count(cw.floatingTexts(), "Dodge"), 2);

    EXPECT_EQ(rolls.intsLeft(), 0u);
    EXPECT_EQ(rolls.fallbackDraws(), 0) << "every roll came from the combat stream";
    EXPECT_TRUE(rolls.errors().empty()) << "the roll is drawn from [0, 100)";
}

TEST(CombatTargeting, FloatingTextOffsetsComeFromTheCosmeticStream) {
    CombatWorld cw;
    cw.addCombatText();
    Glyphwright& hero = cw.unit("Hero", 1);
    Glyphwright& foe = cw.unit("Foe", 2);
    cw.act(hero);
    cw.cm->selectedAbility = cw.ability(hero, "Strike", "offense");
    foe.evasion = 100;
    // The two streams are scripted separately, so a text offset drawn from the wrong one would
    // show up as an unused float here or an extra draw in the combat stream.
    auto& cosmetic = cw.services.randomService().script("cosmetic");
    cosmetic.pushFloats({0.25f});
    // 50 is below the evasion of 100, so the check misses and creates the Dodge text whose offset
    // is being tested.
    cw.combatRolls().pushInts({50});
    EXPECT_FALSE(cw.cm->checkForHit(foe));
    EXPECT_EQ(cosmetic.floatsLeft(), 0u) << "the Dodge text took its offset from the cosmetic stream";
    EXPECT_EQ(cw.combatRolls().intsLeft(), 0u);
    EXPECT_EQ(cw.combatRolls().fallbackDraws(), 0) << "and nothing more from the combat stream";
}

TEST(CombatTargeting, ResetClearsTheChoiceMarkerAndInterrupts) {
    Sides s;
    auto& cm = *s.cw.cm;
    cm.selectedAbility = s.strike;
    cm.currentTarget = s.foe.gameObject();
    cm.selectTarget = true;
    // Another ability than the selected one is disabled, so the reset has to go through the acting
    // unit's abilities and not just the current choice.
    s.mend.disabled = true;
    s.cw.w.create("Marker")->tag = "CurrentTargetIdentifier";
    cm.resetCombatState();
    EXPECT_FALSE(cm.selectedAbility);
    EXPECT_FALSE(cm.currentTarget);
    EXPECT_FALSE(cm.selectTarget);
    EXPECT_FALSE(s.mend.disabled) << "an interrupted ability is usable again after its owner's action";
    EXPECT_TRUE(s.cw.services.captureLog().contains("REset State"));
    // The destroyed marker leaves the world with a step, so the lookup comes after one.
    s.cw.run.step();
    EXPECT_EQ(s.cw.w.findWithTag("CurrentTargetIdentifier"), nullptr);
    // The choice and target are already empty as well, so the reset can be called twice in a row.
    cm.resetCombatState();  // no marker: nothing to destroy, nothing fails
}

TEST(CombatTargeting, InitiativePreviewIsStableAndShiftsTheActingUnit) {
    CombatWorld cw;
    Glyphwright& a = cw.unit("A", 1);
    Glyphwright& b = cw.unit("B", 2);
    Glyphwright& c = cw.unit("C", 1);
    Glyphwright& d = cw.unit("D", 2);
    a.nextActivationNumber = 5;
    b.nextActivationNumber = 9;
    c.nextActivationNumber = 5;
    d.nextActivationNumber = 7;
    d.inactive = true;  // fallen units stay in the preview
    cw.cm->resetInitiativeGlyphwrights();
    std::vector<std::string> order;
    for (const auto& o : cw.bm->initiativePreviewGlyphwrights) order.push_back(o->name);
    // Highest activation number first: B with 9, D with 7, then A and C with 5 each, in the order
    // they were created.
    EXPECT_EQ(order, (std::vector<std::string>{"B", "D", "A", "C"}));

    cw.act(b);
    RecordingAbility& slow = cw.ability(b, "Slow", "offense");
    // A cast time of 2 moves the acting unit two places down the list: B goes from the front to
    // the third place, behind D and A.
    slow.castTime = 2;
    cw.cm->selectedAbility = slow;
    cw.cm->shiftGlyphwrightPreview();
    order.clear();
    for (const auto& o : cw.bm->initiativePreviewGlyphwrights) order.push_back(o->name);
    EXPECT_EQ(order, (std::vector<std::string>{"D", "A", "B", "C"}));

    slow.castTime = 50;  // at most the end of the list
    // This call works on the active list and not on the preview. Moving 50 places stops at the
    // end, and the size check shows that B was moved, not copied.
    cw.cm->shiftGlyphwright();
    EXPECT_EQ(cw.bm->activeGlyphwrights.back().get(), &b.gameObject());
    EXPECT_EQ(cw.bm->activeGlyphwrights.size(), 4u);
}

TEST(CombatTargeting, StunEndsTheTurnAndImmunityDoesNot) {
    CombatWorld cw;
    Glyphwright& hero = cw.unit("Hero", 1);
    Glyphwright& foe = cw.unit("Foe", 2);
    RecordingAbility& cast = cw.ability(hero, "Cast", "offense");
    // Puts the hero into the middle of a cast. It is called before each half because the first
    // half clears all three fields.
    auto casting = [&] {
        hero.casting = true;
        hero.castingAbility = cast;
        hero.savedTargetGlyphwright = foe.gameObject();
    };
    casting();
    hero.isImmune = true;
    cw.act(hero);
    cw.cm->dealWithImmune();
    EXPECT_FALSE(hero.casting);
    EXPECT_FALSE(hero.isImmune);
    EXPECT_FALSE(hero.castingAbility);
    EXPECT_FALSE(hero.savedTargetGlyphwright);
    // Immunity cancels the cast and is used up, but the hero keeps its turn. The stun half relies
    // on this, since it does not set the acting unit again.
    EXPECT_FALSE(cw.turnEnded());

    casting();
    hero.stunned = true;
    cw.cm->dealWithStun();
    EXPECT_FALSE(hero.casting) << "cleared before the turn ends, so the turn engine moves the unit on";
    EXPECT_FALSE(hero.stunned);
    EXPECT_FALSE(hero.castingAbility);
    EXPECT_TRUE(cw.turnEnded());
    EXPECT_EQ(cw.bm->count("endTurn"), 1);
}

TEST(CombatTargeting, StrikePresentationShakesOnlyForThePlayersUnitsBeingHit) {
    CombatWorld cw;
    plat::SceneObject* camera = cw.w.create("Main Camera");
    camera->tag = "MainCamera";
    camera->addComponent<plat::Camera>();
    auto* shake = camera->addComponent<plat::CameraShake>();
    Glyphwright& hero = cw.unit("Hero", 1);
    Glyphwright& foe = cw.unit("Foe", 2);
    auto* heroAnim = hero.gameObject().addComponent<plat::Animator>();
    // The foe's animator sits on a child object and the hero's on the unit itself, so both places
    // are covered.
    auto* foeAnim = cw.w.create("Body", &foe.gameObject())->addComponent<plat::Animator>();

    cw.act(hero);
    cw.cm->currentTarget = foe.gameObject();
    cw.cm->playCameraShake();
    EXPECT_FALSE(shake->isShaking()) << "the player's units striking shake nothing";
    cw.cm->playHitAnimations();
    EXPECT_TRUE(foeAnim->isTriggerSet("Hurt")) << "animators of the target's children too";

    cw.act(foe);
    cw.cm->currentTarget = hero.gameObject();
    // At 0 health the same blow gives two different answers: the camera still shakes, but the hurt
    // animation is left out.
    hero.currentHealth = 0;
    cw.cm->playCameraShake();
    EXPECT_TRUE(shake->isShaking());
    cw.cm->playHitAnimations();
    EXPECT_FALSE(heroAnim->isTriggerSet("Hurt")) << "a unit brought to 0 gets no hurt animation";

    // Health is restored and the target stays the hero, so the side it shares with the acting unit
    // is the only reason left for no animation.
    hero.currentHealth = 50;
    cw.act(hero);
    cw.cm->playHitAnimations();  // a friend (here the caster itself) is never hurt by its own side
    EXPECT_FALSE(heroAnim->isTriggerSet("Hurt"));
}

TEST(CombatTargeting, MarkersFollowStunCastAndDeath) {
    CombatWorld cw;
    Glyphwright& stunned = cw.unit("Stunned", 1);
    Glyphwright& caster = cw.unit("Caster", 2);
    Glyphwright& dead = cw.unit("Dead", 2);
    // The timer starts visible and the stun icon hidden, the state of a unit that is not stunned,
    // so changes can be seen in both directions.
    auto markers = [&](Glyphwright& u) {
        plat::SceneObject* timer = cw.w.create("Timer", &u.gameObject());
        plat::SceneObject* icon = cw.w.create("StunnedIcon", &u.gameObject());
        icon->setActive(false);
        return std::pair{timer, icon};
    };
    auto [t1, i1] = markers(stunned);
    auto [t2, i2] = markers(caster);
    auto [t3, i3] = markers(dead);
    stunned.stunned = true;
    caster.casting = true;
    dead.inactive = true;
    // The fallen unit's icon is switched on first. Otherwise finding it hidden afterwards would
    // prove nothing.
    i3->setActive(true);
    cw.cm->resetInitiativeGlyphwrights();
    cw.cm->updateCastingStunIcons();
    EXPECT_FALSE(t1->activeSelf());
    EXPECT_TRUE(i1->activeSelf());
    EXPECT_TRUE(t2->activeSelf()) << "a living caster keeps its timer";
    EXPECT_FALSE(i2->activeSelf());
    EXPECT_FALSE(t3->activeSelf());
    EXPECT_FALSE(i3->activeSelf());
}

TEST(CombatTargeting, TappingAValidUnitOnThePlayersTurnStartsTheAbility) {
    CombatWorld cw;
    plat::EventSystem& input = plat::EventSystem::install(cw.w);
    plat::SceneObject* camera = cw.w.create("Main Camera");
    camera->tag = "MainCamera";
    camera->addComponent<plat::Camera>();
    Glyphwright& hero = cw.unit("Hero", 1);
    Glyphwright& foe = cw.unit("Foe", 2);
    // The units stand six apart with colliders two wide, so a press on the centre of one cannot
    // touch the other.
    foe.gameObject().setPosition({3, 0, 0});
    foe.gameObject().addComponent<plat::Collider2D>()->size = {2, 2};
    hero.gameObject().setPosition({-3, 0, 0});
    hero.gameObject().addComponent<plat::Collider2D>()->size = {2, 2};
    RecordingAbility& strike = cw.ability(hero, "Strike", "offense");
    cw.act(hero);
    // Presses are given in screen points, so the world positions are converted through the camera
    // once it exists.
    const plat::Vec2 onFoe = plat::Camera::main()->worldToScreenPoint({3, 0, 0});
    const plat::Vec2 onHero = plat::Camera::main()->worldToScreenPoint({-3, 0, 0});

    // No card chosen: the tap only logs what it hit.
    input.pointerDown(onFoe);
    // Pointer events are handled when the world steps, so press and release each get a step of
    // their own.
    cw.run.step();
    input.pointerUp(onFoe);
    cw.run.step();
    EXPECT_TRUE(cw.services.captureLog().contains("Hit Glyphwright"));
    EXPECT_TRUE(strike.uses.empty());

    // The card is prepared once for both presses that follow, so the press on an invalid unit must
    // leave the selection in place.
    cw.cm->prepareAbility(strike.gameObject());
    input.pointerDown(onHero);  // not a valid target for an offense ability
    cw.run.step();
    input.pointerUp(onHero);
    cw.run.step();
    EXPECT_TRUE(strike.uses.empty());

    cw.combatRolls().pushInts({99});
    input.pointerDown(onFoe);
    // One step after the press is enough. The strike starts on the press and does not wait for the
    // release.
    cw.run.step();
    ASSERT_EQ(strike.uses.size(), 1u);
    EXPECT_EQ(strike.uses[0].target, "Foe");
    EXPECT_TRUE(cw.turnEnded());
}
