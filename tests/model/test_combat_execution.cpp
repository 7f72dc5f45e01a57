// The execution routines on the virtual clock: instant, melee, cast and area abilities, the
// tutorial hold, cancelled casts and strikes that find nothing left to land on.
#include "platform/log.h"
#include "tests/model/test_combat_fixture.h"

using namespace combat_test;

namespace {

// Plays whole turns through the combat manager and checks what they leave behind: recorded
// strikes, rune charge, booked turn numbers, positions and the calls made on the fake battle
// controller. Each duel places a hero and a foe on opposite sides and makes the hero the acting
// unit. A test sets up the ability, scripts the rolls, and then starts the action by a card drop
// or by launching the manager's routine itself. The clock moves only when the runner is stepped,
// so an action without waits is finished when the starting call returns, while walks and cast
// banners are driven with runUntil.
struct Duel : HeroAndFoe {
    // The base struct is built before this member, so the hero already exists when the ability is
    // attached to it.
    RecordingAbility& strike = cw.ability(hero, "Strike", "offense");
    // The foe stands one unit higher than the hero so that a walk has to take its height from the
    // target. Tick counter and activation number both start at 20, so a booking can be read
    // directly as 20 plus the cast time.
    Duel() {
        hero.gameObject().setPosition({-4, 0, 0});
        foe.gameObject().setPosition({4, 1, 0});
        hero.initiative = 10;
        hero.nextActivationNumber = 20;
        cw.bm->activationTurnCount = 20;
        cw.act(hero);
    }
    // The player's path: choose the card, aim it, start it.
    void play(Ability& a, Glyphwright& target) {
        // The order matters: choosing the card selects the ability and books the turn, the target
        // is set next, and the drop then starts the action. A card the side cannot afford leaves
        // the drop without effect, so cost and charge must be set before this is called.
        cw.cm->prepareAbility(a.gameObject());
        cw.cm->currentTarget = target.gameObject();
        cw.cm->abilityDroppedOnPlayArea();
    }
    double now() const { return cw.w.timeAsDouble(); }
};

}  // namespace

TEST(CombatExecution, InstantRangedAbilityResolvesAndEndsInTheSameCall) {
    Duel d;
    // Cost and gain differ on purpose: 30 in the pool, less 10, plus 25 leaves 45, so a missing
    // payment or a missing gain gives another total.
    d.strike.focusCost = 10;
    d.strike.focusGeneration = 25;
    d.cw.cm->playerRunicCharge = 30;
    auto* heroAnim = d.hero.gameObject().addComponent<plat::Animator>();
    // A roll lands when it is not below the target's total evasion, so 60 hits a foe whose evasion
    // the test has left alone.
    d.cw.combatRolls().pushInts({60});
    d.play(d.strike, d.foe);

    ASSERT_EQ(d.strike.uses.size(), 1u);
    EXPECT_EQ(d.strike.uses[0].target, "Foe");
    // Nothing has stepped the world since the card was dropped, so equal times show that the
    // strike happened inside the call, without a wait.
    EXPECT_EQ(d.strike.uses[0].time, 0.0 + d.now());
    EXPECT_TRUE(heroAnim->isTriggerSet("Attack"));
    EXPECT_TRUE(d.cw.turnEnded());
    EXPECT_EQ(d.cw.cm->playerRunicCharge, 30 - 10 + 25);
    EXPECT_EQ(d.hero.nextActivationNumber, 20) << "booked at tick 20 plus no cast time";
    // The card leaves the hand and the card row hides before the strike; the turn ends once.
    EXPECT_EQ(d.cw.bm->calls,
              (std::vector<std::string>{"useAbilityCard", "hidePriamryAbilityContainer", "endTurn"}));
    EXPECT_FALSE(d.cw.cm->selectedAbility);
    EXPECT_FALSE(d.cw.cm->animateCombatMove);
    EXPECT_EQ(d.hero.gameObject().position(), (plat::Vec3{-4, 0, 0})) << "a ranged unit does not move";
    const auto& log = d.cw.services.captureLog();
    EXPECT_TRUE(log.contains("Execute Instant Ability Start"));
    EXPECT_TRUE(log.contains("Execute Instant Ability End"));
}

TEST(CombatExecution, MeleeWalksInStrikesAndWalksBack) {
    Duel d;
    d.hero.isMelee = true;
    // Both parents are read before the play because the walk moves the hero under the other team's
    // object and puts it back later.
    plat::SceneObject* teamOne = d.hero.gameObject().parent();
    plat::SceneObject* teamTwo = d.foe.gameObject().parent();
    // The fixture has already stepped the world once during its own setup, so durations are
    // measured from this moment and not from zero.
    const double start = d.now();
    d.cw.combatRolls().pushInts({60});
    d.play(d.strike, d.foe);

    EXPECT_TRUE(d.strike.uses.empty()) << "no strike before the walk";
    EXPECT_TRUE(d.cw.cm->animateCombatMove);
    // The foe stands at x 4 and y 1. Two units to its left is x 2, and the height is copied from
    // the foe, not kept from the hero.
    EXPECT_EQ(d.cw.cm->newPosition, (plat::Vec3{2, 1, 0})) << "team 1 stops 2 units left of its target";
    EXPECT_EQ(d.hero.gameObject().parent(), teamTwo);

    // The runner stops at the first step on which the strike has been recorded, so the clock then
    // shows the length of the walk in, half a second.
    d.cw.run.runUntil([&] { return !d.strike.uses.empty(); });
    EXPECT_DOUBLE_EQ(d.strike.uses[0].time - start, 0.5);
    EXPECT_NEAR(d.hero.gameObject().position().x, 2.0f, 0.01f) << "the walk reached the target";
    EXPECT_FALSE(d.cw.turnEnded());

    // The destination switches back to the hero's starting place when the return walk begins: 0.5
    // s in plus 1 s at the target is 1.5 s. The hero is under its own team again from this moment,
    // before it has arrived.
    d.cw.run.runUntil([&] { return d.cw.cm->newPosition == plat::Vec3{-4, 0, 0}; });
    EXPECT_DOUBLE_EQ(d.now() - start, 1.5) << "1 s at the target";
    EXPECT_EQ(d.hero.gameObject().parent(), teamOne);
    EXPECT_FALSE(d.cw.turnEnded());

    d.cw.run.runUntil([&] { return d.cw.turnEnded(); });
    // The return takes another 0.5 s, and the turn ends only after it: 0.5 + 1 + 0.5 = 2 s.
    EXPECT_DOUBLE_EQ(d.now() - start, 2.0);
    EXPECT_NEAR(d.hero.gameObject().position().x, -4.0f, 0.01f);
    EXPECT_FALSE(d.cw.cm->animateCombatMove);
    EXPECT_FALSE(d.cw.cm->walkingGlyphwright);
    EXPECT_EQ(d.cw.bm->count("endTurn"), 1);
}

TEST(CombatExecution, TeamTwoMeleeStopsRightOfItsTargetAndDefenseNeverWalks) {
    Duel d;
    d.foe.isMelee = true;
    RecordingAbility& bite = d.cw.ability(d.foe, "Bite", "offense");
    // The foe has to be the acting unit before the card is prepared, because the booking and the
    // rune pool both go by the acting unit.
    d.cw.act(d.foe);
    d.cw.cm->prepareAbility(bite.gameObject());
    d.cw.cm->currentTarget = d.hero.gameObject();
    d.cw.combatRolls().pushInts({60});
    d.cw.cm->startRoutine(d.cw.cm->executeAbility());  // the computer's way in
    // The hero stands at x -4, so two units to its right is x -2. The destination is already set
    // when the routine's start returns, before any step.
    EXPECT_EQ(d.cw.cm->newPosition, (plat::Vec3{-2, 0, 0}));
    d.cw.run.runUntil([&] { return d.cw.turnEnded(); });
    EXPECT_EQ(bite.uses.size(), 1u);

    // A melee unit playing a defense ability stays where it is.
    Duel e;
    e.hero.isMelee = true;
    RecordingAbility& mend = e.cw.ability(e.hero, "Mend", "defense");
    e.play(mend, e.hero);
    // The turn is over without a single step of the clock, which leaves no room for a walk
    // although the hero is a melee unit.
    EXPECT_TRUE(e.cw.turnEnded());
    EXPECT_EQ(mend.uses.size(), 1u);
    EXPECT_EQ(e.hero.gameObject().position(), (plat::Vec3{-4, 0, 0}));
    // No roll was scripted in this half, so a hit check would have had to use a fallback draw.
    // Zero fallback draws therefore means that no roll took place.
    EXPECT_EQ(e.cw.combatRolls().fallbackDraws(), 0) << "a friendly target is never rolled";
}

TEST(CombatExecution, ACastBooksThenResolvesAfterTheBannerOnItsNextTurn) {
    Duel d;
    // The text manager has to exist before the cast resolves, or the banner could not be found
    // among the floating texts below.
    d.cw.addCombatText();
    // These numbers are followed over two turns. The booking becomes 20 + 4 = 24. The pool goes
    // from 50 to 30 when the cast starts and to 35 when it resolves, so cost and gain fall at
    // different moments.
    d.strike.castTime = 4;
    d.strike.focusCost = 20;
    d.strike.focusGeneration = 5;
    d.strike.immuneToCC = true;
    // The counter is set to 0 beforehand so that the check below can tell the immunity flag, which
    // the cast switches on, from the number of turns, which it must not touch.
    d.hero.immuneToCCTurns = 0;
    d.cw.cm->playerRunicCharge = 50;
    // The highlight and the side panel start hidden and the timer starts visible, so each has to
    // be switched by the resolution for the checks on it to pass.
    plat::SceneObject* highlight = d.cw.w.create("CastingHighlight", &d.hero.gameObject());
    highlight->setActive(false);
    plat::SceneObject* timer = d.cw.w.create("Timer", &d.hero.gameObject());
    d.cw.cm->playerContainer = d.cw.w.create("PlayerContainer");
    d.cw.cm->playerContainer->setActive(false);
    plat::SceneObject* bar = d.cw.w.create("SmallBar");
    bar->tag = "GlyphwrightHealthBarSmall";

    d.play(d.strike, d.foe);
    EXPECT_TRUE(d.cw.turnEnded()) << "starting a cast ends the turn at once";
    EXPECT_TRUE(d.strike.uses.empty());
    EXPECT_TRUE(d.hero.casting);
    EXPECT_TRUE(d.hero.immuneToCC);
    EXPECT_EQ(d.hero.immuneToCCTurns, 0) << "the immunity's counter is left alone";
    EXPECT_EQ(d.hero.castingAbility.get(), &d.strike);
    EXPECT_EQ(d.hero.savedTargetGlyphwright.get(), &d.foe.gameObject());
    EXPECT_EQ(d.hero.nextActivationNumber, 24) << "booked at the tick plus the cast time";
    EXPECT_EQ(d.cw.cm->playerRunicCharge, 30) << "paid when the cast begins, nothing gained yet";
    EXPECT_EQ(d.cw.combatRolls().fallbackDraws(), 0) << "no roll";
    EXPECT_EQ(d.cw.bm->count("useAbilityCard"), 1);
    EXPECT_EQ(d.cw.bm->count("endTurn"), 1);

    // The owner's next turn: the turn engine starts the delayed routine.
    d.cw.run.runFor(1);
    // The tick counter is moved to the number booked for the hero, and the hero is made the acting
    // unit again, since the end of the first turn cleared it.
    d.cw.bm->activationTurnCount = 24;
    d.cw.act(d.hero);
    const double start = d.now();
    d.cw.combatRolls().pushInts({60});
    // The routine runs up to its first wait as soon as it is started, so the banner and panel
    // checks that follow need no step.
    d.cw.bm->startRoutine(d.cw.cm->executeDelayedAbility());
    EXPECT_FALSE(timer->activeSelf());
    EXPECT_TRUE(highlight->activeSelf());
    EXPECT_TRUE(d.cw.cm->playerContainer->activeSelf()) << "the caster's side panel shows with the banner";
    EXPECT_EQ(count(d.cw.floatingTexts(), "Strike"), 1) << "the banner shows the ability's name";
    EXPECT_TRUE(d.strike.uses.empty());

    d.cw.run.runUntil([&] { return d.cw.turnEnded(); });
    ASSERT_EQ(d.strike.uses.size(), 1u);
    // The banner holds the strike back for 2 s. The hero does not walk, so the strike and the end
    // of the turn fall on the same moment.
    EXPECT_DOUBLE_EQ(d.strike.uses[0].time - start, 2.0);
    EXPECT_DOUBLE_EQ(d.now() - start, 2.0);
    EXPECT_FALSE(highlight->activeSelf());
    EXPECT_FALSE(d.cw.cm->playerContainer->activeSelf());
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_FALSE(d.hero.casting);
    // The pool held 30 after the cost was taken at the start of the cast, so 35 shows the gain of
    // 5 and no second payment.
    EXPECT_EQ(d.cw.cm->playerRunicCharge, 35);
    EXPECT_EQ(d.cw.bm->count("endTurn"), 2) << "the resolution ends the second turn";
    EXPECT_EQ(d.cw.bm->count("useAbilityCard"), 1) << "the resolution plays no further card";
    EXPECT_EQ(d.cw.services.captureLog().count("Execute Instant Ability End"), 1u)
        << "only the start of the cast logs; the resolution does not";
}

TEST(CombatExecution, MeleeCastTakesFourSecondsAndBreaksStealthAfterTheStrike) {
    Duel d;
    d.hero.isMelee = true;
    d.hero.isStealthed = true;
    d.hero.stealthedTurns = 2;
    d.strike.castTime = 2;
    d.cw.act(d.hero);
    // Casting state is written by hand here: the flag, the ability and the saved target stand in
    // for a booked cast, and no earlier turn has to be played.
    d.hero.casting = true;
    d.hero.castingAbility = d.strike;
    d.hero.savedTargetGlyphwright = d.foe.gameObject();
    d.cw.combatRolls().pushInts({60});
    const double start = d.now();
    d.cw.bm->startRoutine(d.cw.cm->executeDelayedAbility());
    d.cw.run.runUntil([&] { return !d.strike.uses.empty(); });
    EXPECT_DOUBLE_EQ(d.strike.uses[0].time - start, 2.5) << "2 s banner, 0.5 s walk in";
    // The recording ability notes the caster's stealth at the moment of the strike. Still being
    // stealthed there, and visible at the end of the turn, places the loss of stealth after the
    // hit.
    EXPECT_TRUE(d.strike.uses[0].casterStealthed) << "a resolved cast breaks stealth after its strike";
    d.cw.run.runUntil([&] { return d.cw.turnEnded(); });
    // The whole turn is 2 s of banner, 0.5 s in, 1 s at the target and 0.5 s back, 4 s together.
    EXPECT_DOUBLE_EQ(d.now() - start, 4.0);
    EXPECT_FALSE(d.hero.isStealthed);
    EXPECT_EQ(d.hero.stealthedTurns, 0);
}

TEST(CombatExecution, ACastWhoseTargetDiedMovesToTheWeakestOrIsCancelled) {
    Duel d;
    Glyphwright& hurt = d.cw.unit("Hurt", 2, 40, 100);
    // This unit has less health than Hurt, 10 against 40, so it would be picked if stealth did not
    // rule it out.
    Glyphwright& hidden = d.cw.unit("Hidden", 2, 10, 100);
    hidden.isStealthed = true;
    d.cw.act(d.hero);
    d.hero.casting = true;
    d.hero.castingAbility = d.strike;
    d.hero.savedTargetGlyphwright = d.foe.gameObject();
    d.foe.inactive = true;
    d.cw.combatRolls().pushInts({60});
    d.cw.bm->startRoutine(d.cw.cm->executeDelayedAbility());
    d.cw.run.runUntil([&] { return d.cw.turnEnded(); });
    ASSERT_EQ(d.strike.uses.size(), 1u);
    EXPECT_EQ(d.strike.uses[0].target, "Hurt") << "the wounded, non-stealthed enemy with least health";

    // Every remaining enemy hidden: cancelled at once, the cost kept.
    hurt.isStealthed = true;
    d.cw.run.runFor(1);
    d.cw.act(d.hero);
    d.hero.casting = true;
    d.hero.castingAbility = d.strike;
    d.hero.savedTargetGlyphwright = d.foe.gameObject();
    // A pool of 5 and a gain of 30 make a wrongly paid cancellation visible, as it would leave 35.
    d.strike.focusGeneration = 30;
    d.cw.cm->playerRunicCharge = 5;
    d.cw.bm->calls.clear();
    d.cw.bm->startRoutine(d.cw.cm->executeDelayedAbility());
    // Checked without stepping the clock, so a cancelled cast does not wait for the banner. The
    // use count further down stays at 1, left from the first half.
    EXPECT_TRUE(d.cw.turnEnded());
    EXPECT_FALSE(d.hero.casting) << "no longer casting, so the turn engine moves it on as a normal turn";
    EXPECT_EQ(d.strike.uses.size(), 1u);
    EXPECT_EQ(d.cw.cm->playerRunicCharge, 5);
    EXPECT_EQ(d.cw.bm->calls, (std::vector<std::string>{"endTurn"})) << "ended once";
}

TEST(CombatExecution, AnAreaCastWhoseTargetDiedStillReachesTheWholeSide) {
    Duel d;
    Glyphwright& second = d.cw.unit("Second", 2);
    Glyphwright& third = d.cw.unit("Third", 2);
    d.strike.AoE = true;
    d.cw.act(d.hero);
    d.hero.casting = true;
    d.hero.castingAbility = d.strike;
    d.hero.savedTargetGlyphwright = d.foe.gameObject();
    d.foe.inactive = true;
    // Two rolls for two living enemies. The fallen target needs none, and the units are struck in
    // the order in which they joined.
    d.cw.combatRolls().pushInts({60, 60});
    d.cw.bm->startRoutine(d.cw.cm->executeDelayedAbility());
    d.cw.run.runUntil([&] { return d.cw.turnEnded(); });
    ASSERT_EQ(d.strike.uses.size(), 2u);
    EXPECT_EQ(d.strike.uses[0].target, second.displayName);
    EXPECT_EQ(d.strike.uses[1].target, third.displayName);
}

TEST(CombatExecution, AreaOffenseRollsEachEnemyOnceAndAlwaysGains) {
    Duel d;
    Glyphwright& second = d.cw.unit("Second", 2);
    Glyphwright& fallen = d.cw.unit("Fallen", 2, 0);
    fallen.inactive = true;
    Glyphwright& third = d.cw.unit("Third", 2);
    d.cw.unit("Ally", 1);
    d.strike.AoE = true;
    d.strike.focusGeneration = 10;
    // The strike takes the full 100 health, so an enemy that is hit is at 0 when the death check
    // comes.
    d.strike.healthTaken = 100;
    d.cw.cm->missSoundEffect = d.cw.w.create("MissSound");
    // Counted after the miss sound's template exists. No text manager is present in this test, so
    // a dodge adds no floating text and the copied sound is the one new object.
    const std::size_t objectsBefore = d.cw.w.objectCount();
    // One roll per living enemy in list order: Foe gets 60 and is hit, Second gets 0, below its
    // evasion of 10, and dodges, Third gets 60 and is hit. Fallen takes no number.
    d.cw.combatRolls().pushInts({60, 0, 60});
    d.foe.evasion = 10;
    second.evasion = 10;
    third.evasion = 10;
    // The aim is at the second unit, yet the strikes start with Foe, because an area ability goes
    // through the side from the front whatever was aimed at.
    d.play(d.strike, second);
    std::vector<std::string> struck;
    for (const auto& u : d.strike.uses) struck.push_back(u.target);
    EXPECT_EQ(struck, (std::vector<std::string>{"Foe", "Third"})) << "Second dodged; the fallen are skipped";
    // None left over and no fallback draw together prove that exactly three rolls were made.
    EXPECT_EQ(d.cw.combatRolls().intsLeft(), 0u);
    EXPECT_EQ(d.cw.combatRolls().fallbackDraws(), 0);
    EXPECT_TRUE(d.foe.inactive) << "the death check ran after the area strike";
    EXPECT_TRUE(third.inactive);
    EXPECT_FALSE(second.inactive);
    // The gain of 10 is paid once for the action, not once for each unit struck.
    EXPECT_EQ(d.cw.cm->playerRunicCharge, 10);
    EXPECT_EQ(d.cw.w.objectCount(), objectsBefore + 1) << "one miss, one copy of the miss sound";
    EXPECT_EQ(d.cw.cm->currentTarget.get(), nullptr) << "cleared when the action ended";

    // Every enemy dodging still gains the charge.
    Duel e;
    e.strike.AoE = true;
    e.strike.focusGeneration = 10;
    e.foe.evasion = 100;
    e.cw.combatRolls().pushInts({50});
    e.play(e.strike, e.foe);
    EXPECT_TRUE(e.strike.uses.empty());
    EXPECT_EQ(e.cw.cm->playerRunicCharge, 10);
    EXPECT_TRUE(e.cw.turnEnded());
}

TEST(CombatExecution, AreaDefenseReachesEveryLivingFriendWithoutRolls) {
    Duel d;
    Glyphwright& ally = d.cw.unit("Ally", 1);
    d.cw.unit("Down", 1, 0).inactive = true;
    RecordingAbility& ring = d.cw.ability(d.hero, "Ring", "defense");
    ring.AoE = true;
    d.play(ring, ally);
    std::vector<std::string> struck;
    for (const auto& u : ring.uses) struck.push_back(u.target);
    // The order is that of the side, although the card was dropped on the ally. The fallen friend
    // is passed over.
    EXPECT_EQ(struck, (std::vector<std::string>{"Hero", "Ally"}));
    EXPECT_EQ(d.cw.combatRolls().fallbackDraws(), 0);
    EXPECT_TRUE(d.cw.turnEnded());
}

TEST(CombatExecution, ADodgedStrikeGainsNothingAndChecksNoDeaths) {
    Duel d;
    d.cw.addCombatText();
    // The talent and the ability's gain are both in place, so a pool still at 0 shows that neither
    // adds anything after a miss.
    d.cw.learn(d.hero, "Runic Blessing", 5);
    d.strike.focusGeneration = 10;
    d.foe.evasion = 50;
    // This unit has 0 health but is not marked as fallen, so a death check would mark it at once.
    // Its flag shows whether the check ran.
    Glyphwright& doomed = d.cw.unit("Doomed", 2, 0);
    plat::SceneObject* miss = d.cw.w.create("MissSound");
    d.cw.cm->missSoundEffect = miss;
    const std::size_t objectsBefore = d.cw.w.objectCount();
    // 10 is below the foe's evasion of 50, so the strike is dodged.
    d.cw.combatRolls().pushInts({10});
    d.play(d.strike, d.foe);
    EXPECT_TRUE(d.strike.uses.empty());
    EXPECT_EQ(d.cw.cm->playerRunicCharge, 0);
    EXPECT_FALSE(doomed.inactive) << "no death check after a miss";
    EXPECT_EQ(count(d.cw.floatingTexts(), "Dodge"), 1);
    EXPECT_GT(d.cw.w.objectCount(), objectsBefore) << "a copy of the miss sound was made";
    EXPECT_TRUE(d.cw.turnEnded());

    // doesNotRequireHitOnFirstTarget skips the roll.
    Duel e;
    e.strike.doesNotRequireHitOnFirstTarget = true;
    // With an evasion of 100 a roll from [0, 100) could not hit, so the recorded strike can only
    // come from leaving the roll out.
    e.foe.evasion = 100;
    e.play(e.strike, e.foe);
    EXPECT_EQ(e.strike.uses.size(), 1u);
    EXPECT_EQ(e.cw.combatRolls().fallbackDraws(), 0);
}

TEST(CombatExecution, StealthEndsBeforeAnInstantStrikeUnlessTheAbilityKeepsIt) {
    Duel d;
    d.hero.isStealthed = true;
    d.hero.stealthedTurns = 3;
    d.strike.doesNotBreakStealth = true;
    d.cw.combatRolls().pushInts({60});
    d.play(d.strike, d.foe);
    EXPECT_TRUE(d.hero.isStealthed);

    Duel e;
    e.hero.isStealthed = true;
    e.hero.stealthedTurns = 3;
    auto* sprite = e.hero.gameObject().addComponent<plat::SpriteRenderer>();
    // Alpha starts at 0.3 and must end at 1, while the other three channels keep their unusual
    // values. Painting the sprite plain white would fail.
    sprite->color = {0.5f, 0.6f, 0.7f, 0.3f};
    e.hero.animator = e.hero.gameObject().addComponent<plat::Animator>();
    e.cw.combatRolls().pushInts({60});
    e.play(e.strike, e.foe);
    ASSERT_EQ(e.strike.uses.size(), 1u);
    EXPECT_FALSE(e.strike.uses[0].casterStealthed) << "played now, the stealth ends before the strike";
    EXPECT_FALSE(e.hero.isStealthed);
    EXPECT_EQ(e.hero.stealthedTurns, 0);
    EXPECT_EQ(sprite->color, (plat::Color{0.5f, 0.6f, 0.7f, 1.0f}));
}

TEST(CombatExecution, TheTutorialHoldStopsBeforeAnythingIsSpent) {
    Duel d;
    d.cw.bm->holdCards = true;
    d.strike.focusCost = 10;
    // The hold comes after the booking, 20 + 2 = 22, but before the payment, the card's removal
    // and the cast itself. The checks below follow that order.
    d.strike.castTime = 2;
    d.cw.cm->playerRunicCharge = 40;
    d.play(d.strike, d.foe);
    EXPECT_TRUE(d.cw.services.captureLog().contains("Execute Instant Ability Start"));
    EXPECT_FALSE(d.cw.turnEnded());
    EXPECT_EQ(d.cw.cm->playerRunicCharge, 40);
    EXPECT_EQ(d.hero.abilitiesInHand.size(), 1u) << "the card stays in the hand";
    EXPECT_TRUE(d.strike.uses.empty());
    EXPECT_FALSE(d.hero.casting);
    EXPECT_TRUE(d.cw.cm->selectTarget) << "the booking stays";
    EXPECT_EQ(d.hero.nextActivationNumber, 22);
    EXPECT_TRUE(d.cw.bm->calls.empty()) << "no card left the hand, no turn ended";

    // Once the panel is closed the same card plays.
    d.cw.bm->holdCards = false;
    // The card is not prepared again and no target is set, so the selection made before the hold
    // has to survive it. The cost of 10 is now taken, 40 to 30.
    d.cw.cm->abilityDroppedOnPlayArea();
    EXPECT_TRUE(d.cw.turnEnded());
    EXPECT_EQ(d.cw.cm->playerRunicCharge, 30);
    EXPECT_TRUE(d.hero.casting);
}

TEST(CombatExecution, AStrikeWithNothingLeftToLandOnEndsQuietly) {
    // The computer aimed at a unit of a side that has nobody standing any more.
    Duel d;
    d.foe.inactive = true;
    d.strike.focusGeneration = 10;
    d.cw.cm->prepareAbility(d.strike.gameObject());
    d.cw.cm->currentTarget = d.foe.gameObject();
    // The routine is started directly because the computer does not go through a card drop. Foe is
    // the sole unit of its side, so no replacement can be found.
    d.cw.cm->startRoutine(d.cw.cm->executeAbility());
    EXPECT_TRUE(d.strike.uses.empty());
    EXPECT_TRUE(d.cw.turnEnded());
    EXPECT_EQ(d.cw.bm->count("endTurn"), 1) << "the turn ended exactly once";
    EXPECT_EQ(d.cw.cm->playerRunicCharge, 0);
    EXPECT_EQ(d.cw.combatRolls().fallbackDraws(), 0) << "no roll against a fallen unit";

    // The same when the aimed-at object itself is gone.
    Duel e;
    plat::SceneObject* gone = e.cw.w.create("Gone");
    gone->addComponent<Glyphwright>()->teamNumber = 2;
    e.cw.cm->prepareAbility(e.strike.gameObject());
    e.cw.cm->currentTarget = gone;
    e.cw.w.destroy(gone);
    e.hero.isMelee = true;
    // Destroying an object takes effect with a step, so the world is stepped once to make the
    // target really gone before the routine starts.
    e.cw.run.step();
    e.cw.cm->startRoutine(e.cw.cm->executeAbility());
    e.cw.run.runUntil([&] { return e.cw.turnEnded(); }, 5);
    EXPECT_TRUE(e.cw.turnEnded());
    // Foe is still standing in this duel, so the lack of a strike shows that a destroyed target is
    // not replaced, unlike the fallen one in the next case.
    EXPECT_TRUE(e.strike.uses.empty());
    EXPECT_EQ(e.cw.bm->count("endTurn"), 1);

    // A fallen target with a living unit beside it is still struck: the hit moves over.
    Duel f;
    f.cw.unit("Beside", 2, 70);
    f.foe.inactive = true;
    // One roll is enough, since the fallen target takes none and the unit that replaces it takes
    // this one.
    f.cw.combatRolls().pushInts({60});
    f.cw.cm->prepareAbility(f.strike.gameObject());
    f.cw.cm->currentTarget = f.foe.gameObject();
    f.cw.cm->startRoutine(f.cw.cm->executeAbility());
    EXPECT_EQ(f.strike.uses.size(), 1u);
}

TEST(CombatExecution, AnAbilityThatFailsStillEndsTheTurn) {
    Duel d;
    d.strike.fail = true;
    d.cw.combatRolls().pushInts({60});
    d.play(d.strike, d.foe);
    // The ability throws in the middle of the strike. The manager has to catch that, log its
    // message and still finish the action, or the battle would stay on this turn.
    EXPECT_TRUE(d.cw.turnEnded());
    EXPECT_TRUE(d.cw.services.captureLog().contains("Error: useAbility is not implemented"));
}

TEST(CombatExecution, AStrikeThatKillsChecksDeathsAndPaysTheBonus) {
    Duel d;
    d.strike.healthTaken = 100;
    d.strike.focusGeneration = 5;
    d.cw.combatRolls().pushInts({60});
    d.play(d.strike, d.foe);
    EXPECT_TRUE(d.foe.inactive);
    EXPECT_EQ(d.cw.cm->playerRunicCharge, 5);
    // The 50 goes to the pool of the side that lost its unit, while the striking side receives
    // just the ability's own gain of 5.
    EXPECT_EQ(d.cw.cm->opponentRunicCharge, 50);
}

namespace {
// An ability that does what every catalogue ability does: run the shared hit pipeline.
class PipelineAbility : public Ability {
  public:
    // Unlike the recording ability, which lowers health directly, this one goes through the shared
    // hit code, so damage passives and the critical roll take part.
    void useAbility() override { executeBaseAbility(); }
    std::string getDescription() override { return "Pipeline"; }
};
}  // namespace

TEST(CombatExecution, ThePipelineHitUsesTheResolversAdjustmentsAndDeaths) {
    Duel d;
    plat::SceneObject* o = d.cw.w.create("Cleave", &d.hero.gameObject());
    auto* cleave = o->addComponent<PipelineAbility>();
    cleave->abilityName = "Cleave";
    cleave->type = "offense";
    cleave->damage = 100;
    cleave->focusGeneration = 5;
    // The object is built by hand, without the fixture's helper, so it has to be entered in both
    // the hero's equipped abilities and its hand.
    d.hero.selectedAbilities.emplace_back(o);
    d.hero.abilitiesInHand.emplace_back(o);
    d.hero.level = 1;
    d.cw.passive(d.hero, "self-damage-done", 10, true);  // 100 becomes 110
    // The foe has exactly the raised damage as health: 100 plus 10 percent is 110. If the passive
    // were ignored, 10 health would remain and the unit would stand.
    d.foe.currentHealth = d.foe.maxHealth = 110;
    d.cw.combatRolls().pushInts({60, 99});  // hit, no crit
    d.play(*cleave, d.foe);
    EXPECT_EQ(d.cw.combatRolls().intsLeft(), 0u);
    EXPECT_TRUE(d.cw.combatRolls().errors().empty()) << "hit from [0, 100), crit from [1, 100)";
    EXPECT_EQ(d.foe.currentHealth, 0);
    EXPECT_TRUE(d.foe.inactive) << "the resolver's death check after the strike";
    EXPECT_EQ(d.cw.cm->playerRunicCharge, 5);
    EXPECT_EQ(d.cw.cm->opponentRunicCharge, 50);
    EXPECT_TRUE(d.cw.turnEnded());
}
