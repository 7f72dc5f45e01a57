// The rule tables of the lists declared in lists_priest_vampire.h, written as in
// lists_abomination_druid.cpp.
#include "ai/lists_priest_vampire.h"

#include "ai/decision_list.h"
#include "model/ability.h"
#include "model/glyphwright.h"

namespace {

using rules::preferredEnemy;
using rules::unitItself;
using Buffed = AIManager::BuffedPick;
using Unit = Glyphwright;

// The table holds the address of a.priest, and its two lambdas capture the component by reference,
// so it must not outlive the PriestAI it was built from. The other builders here pass field
// addresses in the same way.
DecisionList priestList(PriestAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.priest;
    // Only the Priest and the Shadow Priest set an own step; both clear the friendly view through
    // it.
    l.ownStep = [&a] { a.resetPriestAI(); };
    l.counts = {ViewCount::DamagedAllies};
    // Three healing cards and one target pick: with no enemy to aim at, neither attack nor
    // exorcise is offered here.
    l.noVisibleEnemy = std::vector<Fallback>{
        {a.mendFlesh, mostDamagedAlly}, {a.flashHeal, mostDamagedAlly}, {a.circleOfHealing, mostDamagedAlly}};
    // The heal chain is tied to the unit's role as well as to an open choice. A Priest whose
    // template gives it another role skips the heals and goes on to the interrupt check.
    l.rules = {
        defenceCheck("Second fail"),
        instantKill(),
        rule({nothingChosen, roleIs(unitItself, Unit::ROLETYPE::Healer)},
             [&a](AIManager&) { a.checkForHeal(); }),
        whenNothingChosen(&AIManager::checkForInterrupt),
    };
    // Only this table sets a line for an incomplete choice; the other lists keep the DecisionList
    // default.
    l.incompleteChoiceLine = "First fail";
    l.errorLine = "THERE WAS AN ERROR USING PRIEST AI";
    return l;
}

DecisionList rangerList(RangerAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.ranger;
    l.counts = {ViewCount::CastingAllies, ViewCount::DamagedAllies, ViewCount::CastingEnemies};
    l.noVisibleEnemy = std::vector<Fallback>{{a.poisonVolley, firstEnemy}};
    // Nearly every card rule asks for nothingChosen, so order is priority: the first rule to make
    // a choice shuts out the later ones. rapidFire has no condition beyond cost, so moving it down
    // would let the situational cards go first. poisonVolley needs more than 2 enemies: with two
    // it is passed over and precisionShot, which has no cost test of its own, closes the list.
    l.rules = {
        instantKill(),
        castTimeKill(),
        use(a.rapidFire).when(affordable, nothingChosen).at(preferredEnemy),
        use(a.powerShot)
            .when(noEnemyTaunts, firstCastingEnemyOpen, affordable, nothingChosen)
            .at(firstCastingEnemy),
        use(a.markTarget)
            .when(flagClear(preferredEnemy, &Unit::isMarked), affordable, nothingChosen)
            .at(preferredEnemy),
        use(a.poisonVolley).when(affordable, moreEnemiesThan(2), nothingChosen).at(preferredEnemy),
        use(a.precisionShot).when(nothingChosen).at(preferredEnemy),
    };
    l.errorLine = "THERE WAS AN ERROR USING RANGER AI";
    return l;
}

DecisionList riftWalkerList(RiftWalkerAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.riftWalker;
    l.lowestHealthFriendlyGlyphwright = &a.lowestHealthFriendlyGlyphwright;
    l.counts = {ViewCount::DamagedAllies, ViewCount::CastingAllies, ViewCount::CastingEnemies};
    // Both fallbacks are aimed at the unit itself, so they need no enemy to be in view.
    l.noVisibleEnemy = std::vector<Fallback>{{a.provoke, unitItself}, {a.riftWalk, unitItself}};
    // phase stands between the two kill checks: protecting a damaged ally from a casting damage
    // dealer gives way to an instant kill but comes before a cast-time one. purgingSlash is listed
    // twice on purpose of order: first against a buffed pick when no enemy taunts, then at the
    // very end against the preferred enemy, where it counts only if brandingStrike left the choice
    // open.
    l.rules = {
        instantKill(),
        use(a.phase)
            .when(anyCastingEnemy, anyCastingEnemyWhere(damageRole), affordable, anyDamagedAlly,
                  nothingChosen)
            .at(mostDamagedAlly),
        castTimeKill(),
        use(a.provoke).when(affordable, flagClear(unitItself, &Unit::taunt), nothingChosen).at(unitItself),
        use(a.riftWalk).when(noBonusEvasion(unitItself), affordable, nothingChosen).at(unitItself),
        use(a.purgingSlash)
            .when(noEnemyTaunts, affordable, nothingChosen, hasBuffedPick(Buffed::Plain))
            .at(buffedPick(Buffed::Plain)),
        use(a.brandingStrike).when(nothingChosen).at(preferredEnemy),
        use(a.purgingSlash).when(nothingChosen).at(preferredEnemy),
    };
    l.errorLine = "THERE WAS AN ERROR USING RIFTWALKER AI";
    return l;
}

DecisionList shadowPriestList(ShadowPriestAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.warlock;
    l.ownStep = [&a] { a.resetShadowPriestAI(); };
    l.counts = {ViewCount::DamagedAllies};
    l.noVisibleEnemy = std::vector<Fallback>{{a.shadowShield, mostDamagedAlly}};
    // consume is tried before instantKill, the reverse of the other lists' opening, and its own
    // choice does not stop the kill check after it. The shield needs both a damaged ally and the
    // most damaged one at 0.5 or below; an ally at 0.6 leaves the turn to dispel, the curse or
    // mindBlast.
    l.rules = {
        use(a.consume).when(affordable, healthAtMost(preferredEnemy, 0.3), nothingChosen).at(preferredEnemy),
        instantKill(),  // replaces Consume when it finds a killing card
        castTimeKill(),
        use(a.shadowShield)
            .when(affordable, anyDamagedAlly, nothingChosen, healthAtMost(mostDamagedAlly, 0.5))
            .at(mostDamagedAlly),
        use(a.dispel)
            .when(affordable, nothingChosen, hasBuffedPick(Buffed::TauntFirst))
            .at(buffedPick(Buffed::TauntFirst)),
        use(a.curseOfPain)
            .when(lacksDebuff(preferredEnemy, "Curse"), affordable, nothingChosen)
            .at(preferredEnemy),
        use(a.mindBlast).when(nothingChosen).at(preferredEnemy),
    };
    l.errorLine = "THERE WAS AN ERROR USING WARLOCK AI";
    // Only this table sets the flag; the others leave it at the DecisionList default.
    l.resetOnError = true;
    return l;
}

DecisionList stormcallerList(StormcallerAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.stormcaller;
    l.lowestHealthFriendlyGlyphwright = &a.lowestHealthFriendlyGlyphwright;
    l.counts = {ViewCount::CastingAllies, ViewCount::DamagedAllies, ViewCount::CastingEnemies};
    l.noVisibleEnemy = std::vector<Fallback>{{a.blizzard, firstEnemy}};
    // iceBlock has the conditions of the Rift Walker's phase plus a health limit of 0.5, and it
    // comes after castTimeKill instead of before it. thunderousStrike asks only for cost and an
    // open choice, so gatheringStorm, blizzard and chainLightning get their chance when the strike
    // was not chosen. Putting a conditional card below it makes that card rarer.
    l.rules = {
        instantKill(),
        castTimeKill(),
        use(a.iceBlock)
            .when(anyCastingEnemy, anyCastingEnemyWhere(damageRole), affordable, anyDamagedAlly,
                  nothingChosen, healthAtMost(mostDamagedAlly, 0.5))
            .at(mostDamagedAlly),
        use(a.thunderousStrike).when(affordable, nothingChosen).at(preferredEnemy),
        onLastCastingAlly(a.gatheringStorm, damageRoleNotEnhanced),
        use(a.blizzard).when(affordable, moreEnemiesThan(2), nothingChosen).at(preferredEnemy),
        use(a.chainLightning).when(nothingChosen).at(preferredEnemy),
    };
    l.errorLine = "THERE WAS AN ERROR USING STORMCALLER AI";
    return l;
}

DecisionList swordMasterList(SwordMasterAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.swordMaster;
    l.counts = {ViewCount::CastingAllies, ViewCount::DamagedAllies, ViewCount::CastingEnemies};
    l.noVisibleEnemy = std::vector<Fallback>{{a.fanOfBlades, firstEnemy}};
    // fanOfBlades asks for more than 1 enemy, so two are enough, where the area cards of the
    // Ranger and the Stormcaller want three. quickStrike has the same sole condition as
    // heartStrike and matters only when heartStrike left nothing chosen.
    l.rules = {
        instantKill(),
        castTimeKill(),
        use(a.kick)
            .when(noEnemyTaunts, firstCastingEnemyOpen, affordable, nothingChosen)
            .at(firstCastingEnemy),
        use(a.fanOfBlades).when(affordable, moreEnemiesThan(1), nothingChosen).at(preferredEnemy),
        use(a.heartStrike).when(nothingChosen).at(preferredEnemy),
        use(a.quickStrike).when(nothingChosen).at(preferredEnemy),
    };
    l.errorLine = "THERE WAS AN ERROR USING SWORD MASTER AI";
    return l;
}

DecisionList templarList(TemplarAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.templar;
    l.lowestHealthFriendlyGlyphwright = &a.lowestHealthFriendlyGlyphwright;
    l.counts = {ViewCount::CastingAllies, ViewCount::DamagedAllies, ViewCount::CastingEnemies};
    l.noVisibleEnemy = std::vector<Fallback>{{a.righteousShield, mostDamagedAlly}};
    // This pick is made from the same field whose address the list received above, so the three
    // tests on it and the shield's target all speak of one unit. Swapping in mostDamagedAlly for
    // just one of them could test one ally and shield another.
    const Pick lowest = field(a.lowestHealthFriendlyGlyphwright);
    // The shield is for others: notItself keeps the Templar from taking it when it is the lowest
    // one. blindingLight tests the same isMarked flag as the Ranger's markTarget, so an enemy that
    // already carries the mark is not picked for it.
    l.rules = {
        instantKill(),
        castTimeKill(),
        use(a.lightsHammer).when(affordable, nothingChosen).at(preferredEnemy),
        use(a.righteousShield)
            .when(affordable, anyDamagedAlly, nothingChosen, flagClear(lowest, &Unit::isGuarded),
                  healthAtMost(lowest, 0.75), notItself(lowest))
            .at(lowest),
        whenNothingChosen(&AIManager::checkForInterrupt),
        use(a.blindingLight)
            .when(flagClear(preferredEnemy, &Unit::isMarked), affordable, nothingChosen)
            .at(preferredEnemy),
        use(a.attack).when(nothingChosen).at(preferredEnemy),
    };
    return l;  // the silent guard
}

DecisionList vampireList(VampireAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.vampire;
    l.lowestHealthFriendlyGlyphwright = &a.lowestHealthFriendlyGlyphwright;
    l.counts = {ViewCount::DamagedAllies, ViewCount::CastingAllies};
    l.noVisibleEnemy = std::vector<Fallback>{{a.bloodGuard, mostDamagedAlly}};
    // essenceTransfer weighs both sides: the ally must be at 0.5 or below and the Vampire at 0.25
    // or above. With an ally at 0.4 and the Vampire at 0.2 the rule does not fire. hemorrhage is
    // kept for a team with a healer and a target without the healing debuff. The list ends in the
    // shared damage search, not in a named card.
    l.rules = {
        instantKill(),
        castTimeKill(),
        guardCaster(a.bloodGuard, a.lowestHealthFriendlyGlyphwright, 0.25),
        use(a.essenceTransfer)
            .when(affordable, anyDamagedAlly, nothingChosen, healthAtMost(mostDamagedAlly, 0.5),
                  notItself(mostDamagedAlly), healthAtLeast(unitItself, 0.25))
            .at(mostDamagedAlly),
        use(a.hemorrhage)
            .when(enemyHasHealer, affordable, flagClear(preferredEnemy, &Unit::healingDebuff), nothingChosen)
            .at(preferredEnemy),
        whenNothingChosen(&AIManager::doMostDamage),
    };
    l.errorLine = "THERE WAS AN ERROR USING VAMPRIRE AI";
    return l;
}

}  // namespace

void PriestAI::describe(plat::ClassBuilder<PriestAI>& b) {
    // The fields named here are the ones a unit template can fill, so a card added to a class has
    // to be added to its describe as well.
    GW_FIELDS(b, attack, exorcise, mendFlesh, flashHeal, circleOfHealing, priest);
}
void PriestAI::startAITurn() {
    // The table is built anew each turn and handed over as a temporary, so it is made from the
    // component's fields as they stand now.
    runDecisionList(priestList(*this));
}
void PriestAI::checkForHeal() {
    // The list's rule has already tested for an open choice; this test keeps the method correct
    // for a caller that has not.
    if (!choiceMade()) checkForInstantHeal();
    // This runs even when an instant heal was just chosen, so the steps inside it have to respect
    // an existing choice themselves.
    finishHealChain();
}

void RangerAI::describe(plat::ClassBuilder<RangerAI>& b) {
    GW_FIELDS(b, ranger, markTarget, poisonVolley, powerShot, precisionShot, rapidFire);
}
void RangerAI::startAITurn() {
    runDecisionList(rangerList(*this));
}

void RiftWalkerAI::describe(plat::ClassBuilder<RiftWalkerAI>& b) {
    GW_FIELDS(b, provoke, riftWalk, brandingStrike, purgingSlash, phase, riftWalker,
              lowestHealthFriendlyGlyphwright);
}
void RiftWalkerAI::startAITurn() {
    runDecisionList(riftWalkerList(*this));
}

void ShadowPriestAI::describe(plat::ClassBuilder<ShadowPriestAI>& b) {
    GW_FIELDS(b, curseOfPain, mindBlast, dispel, shadowShield, consume, warlock);
}
void ShadowPriestAI::startAITurn() {
    runDecisionList(shadowPriestList(*this));
}

void StormcallerAI::describe(plat::ClassBuilder<StormcallerAI>& b) {
    GW_FIELDS(b, stormcaller, lowestHealthFriendlyGlyphwright, blizzard, chainLightning, gatheringStorm,
              iceBlock, thunderousStrike);
}
void StormcallerAI::startAITurn() {
    runDecisionList(stormcallerList(*this));
}

void SwordMasterAI::describe(plat::ClassBuilder<SwordMasterAI>& b) {
    GW_FIELDS(b, swordMaster, fanOfBlades, heartStrike, kick, quickStrike);
}
void SwordMasterAI::startAITurn() {
    runDecisionList(swordMasterList(*this));
}

void TemplarAI::describe(plat::ClassBuilder<TemplarAI>& b) {
    GW_FIELDS(b, templar, lowestHealthFriendlyGlyphwright, attack, blindingLight, holyDefender, lightsHammer,
              righteousShield);
}
void TemplarAI::startAITurn() {
    runDecisionList(templarList(*this));
}

void VampireAI::describe(plat::ClassBuilder<VampireAI>& b) {
    GW_FIELDS(b, attack, hemorrhage, essenceTransfer, bloodGuard, vampire, lowestHealthFriendlyGlyphwright);
}
void VampireAI::startAITurn() {
    runDecisionList(vampireList(*this));
}
