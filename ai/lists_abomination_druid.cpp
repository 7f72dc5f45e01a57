// The rule tables of the lists declared in lists_abomination_druid.h. Each reads top to bottom as
// the list plays: prologue options, the no-visible-enemy fallback, then the rules in order (kill
// checks where the list runs them), and the error guard's line.
#include "ai/lists_abomination_druid.h"

#include "ai/decision_list.h"
#include "model/ability.h"
#include "model/glyphwright.h"

namespace {

using rules::preferredEnemy;
using rules::unitItself;
using Buffed = AIManager::BuffedPick;
using Unit = Glyphwright;

// Builds the table for one turn. The list takes the addresses of the component's own Ref fields
// and its lambda holds a reference to the component, so it must not outlive the AbominationAI it
// was built from. noVisibleEnemy stays at its default here, which is not spelled the same as the
// Assassin's explicitly empty list.
DecisionList abominationList(AbominationAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.abomination;
    l.lowestHealthFriendlyGlyphwright = &a.lowestHealthFriendlyGlyphwright;
    // The enrage flag is recomputed through the component, because setEnrage belongs to
    // AbominationAI and the shared skeleton knows nothing of it.
    l.ownStep = [&a] { a.setEnrage(); };
    l.counts = {ViewCount::DamagedAllies, ViewCount::CastingAllies};
    // Order is priority, since the nothingChosen guard makes a rule yield to an earlier choice.
    // slam asks for no more than its cost, so festeringStrike, consumeFlesh and stomp get their
    // turn when slam cannot be paid for. attack has no cost test and closes the table, which
    // leaves a move for the turn when the others fail.
    l.rules = {
        instantKill(),
        castTimeKill(),
        use(a.slam).when(affordable, nothingChosen).at(preferredEnemy),
        use(a.festeringStrike)
            .when(affordable, flagClear(preferredEnemy, &Unit::healingDebuff), nothingChosen)
            .at(preferredEnemy),
        use(a.consumeFlesh).when(healthAtMost(unitItself, 0.6), affordable, nothingChosen).at(preferredEnemy),
        use(a.stomp)
            .when(affordable, moreEnemiesThan(1), lacksDebuff(preferredEnemy, "Strong Bleed"), nothingChosen)
            .at(preferredEnemy),
        use(a.attack).when(nothingChosen).at(preferredEnemy),
    };
    l.errorLine = "THERE WAS AN ERROR USING ABOMINATION AI";
    return l;
}

DecisionList alchemistList(AlchemistAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.alchemist;
    l.ownStep = [&a] { a.resetAlchemistAI(); };
    l.counts = {ViewCount::CastingAllies, ViewCount::DamagedAllies};
    // Pairs of ability and target, in order of preference: both heals come before the flask thrown
    // at an enemy.
    l.noVisibleEnemy = std::vector<Fallback>{
        {a.healingFlask, mostDamagedAlly}, {a.healingVapors, mostDamagedAlly}, {a.poisonFlask, firstEnemy}};
    // The heal rule calls back into the component instead of naming a card, because checkForHeal
    // picks among several heals itself. The lambda ignores its AIManager argument and uses the
    // captured AlchemistAI, where that method is declared. Healing stands ahead of combatElixir,
    // so a heal that gets chosen keeps the elixir from being played on the same turn.
    l.rules = {
        instantKill(),
        onLastCastingAlly(a.experimentalConcoction, damageRole),
        rule({holdsDefenceCard, nothingChosen}, [&a](AIManager&) { a.checkForHeal(); }),
        onLastCastingAlly(a.combatElixir, damageRoleNotEnhanced),
        use(a.poisonFlask).when(nothingChosen).at(firstEnemy),
    };
    l.errorLine = "THERE WAS AN ERROR USING ALCHEMIST AI";
    return l;
}

DecisionList assassinList(AssassinAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.assassin;
    l.counts = {ViewCount::CastingAllies, ViewCount::DamagedAllies, ViewCount::CastingEnemies};
    l.noVisibleEnemy = std::vector<Fallback>{};  // gives up at once
    // Two pairs of rules exclude each other. stealth needs isStealthed clear and ambush needs it
    // set, so stealth on one turn opens the way for ambush on a later one. backstab needs "Poison"
    // on the preferred enemy and envenom needs it absent, so envenom prepares the target that
    // backstab uses. If the matching card of a pair cannot be paid for, play falls through to
    // doMostDamage.
    l.rules = {
        instantKill(),
        castTimeKill(),
        use(a.stealth)
            .when(noDoTDebuff(unitItself), flagClear(unitItself, &Unit::isStealthed), affordable,
                  nothingChosen)
            .at(unitItself),
        use(a.fancyFootwork)
            .when(healthAtMost(unitItself, 0.35), noBonusEvasion(unitItself), affordable, nothingChosen)
            .at(unitItself),
        use(a.ambush)
            .when(flagSet(unitItself, &Unit::isStealthed), affordable, nothingChosen)
            .at(preferredEnemy),
        use(a.backstab)
            .when(carriesDebuff(preferredEnemy, "Poison"), affordable, nothingChosen)
            .at(preferredEnemy),
        use(a.envenom)
            .when(lacksDebuff(preferredEnemy, "Poison"), affordable, nothingChosen)
            .at(preferredEnemy),
        whenNothingChosen(&AIManager::doMostDamage),
    };
    l.errorLine = "THERE WAS AN ERROR USING ASSASSIN AI";
    return l;
}

DecisionList berserkerList(BerserkerAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.berserker;
    l.lowestHealthFriendlyGlyphwright = &a.lowestHealthFriendlyGlyphwright;
    l.counts = {ViewCount::DamagedAllies, ViewCount::CastingAllies};
    // One pick serves both the fallback and the battleCry rule, so the two cannot drift apart in
    // whom they aim at.
    const rules::Pick lowest = field(a.lowestHealthFriendlyGlyphwright);
    l.noVisibleEnemy = std::vector<Fallback>{{a.battleCry, lowest}};
    // execute appears twice on purpose of rank. Against an enemy at 25% health the first rule
    // (0.3) takes it ahead of everything but the kill checks. At 50% that rule fails, and
    // mortalStrike, frenzy and battleCry are tried before the second one (0.6) accepts it. At 70%
    // both fail and doMostDamage decides. Swapping the two thresholds would make the later rule
    // pointless.
    l.rules = {
        instantKill(),
        castTimeKill(),
        use(a.execute).when(affordable, healthAtMost(preferredEnemy, 0.3), nothingChosen).at(preferredEnemy),
        use(a.mortalStrike)
            .when(affordable, flagClear(preferredEnemy, &Unit::healingDebuff), nothingChosen)
            .at(preferredEnemy),
        use(a.frenzy).when(flagClear(unitItself, &Unit::isHasted), affordable, nothingChosen).at(unitItself),
        use(a.battleCry).when(affordable, nothingChosen, noAllyWhere(withBonusDamage)).at(lowest),
        use(a.execute).when(affordable, healthAtMost(preferredEnemy, 0.6), nothingChosen).at(preferredEnemy),
        whenNothingChosen(&AIManager::doMostDamage),
    };
    l.errorLine = "THERE WAS AN ERROR USING BERSERKER AI";
    return l;
}

DecisionList bloodChampionList(BloodChampionAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.bloodChampion;
    l.lowestHealthFriendlyGlyphwright = &a.lowestHealthFriendlyGlyphwright;
    l.counts = {ViewCount::DamagedAllies, ViewCount::CastingAllies};
    l.noVisibleEnemy =
        std::vector<Fallback>{{a.bloodShield, mostDamagedAlly}, {a.essenceTransfer, mostDamagedAlly}};
    // The two support cards have different floors for the champion's own health. essenceTransfer
    // accepts 0.25 and up, and needs an ally other than itself at 0.5 or less; bloodShield needs
    // strictly more than 0.5. At exactly half health the champion can therefore still transfer but
    // not shield. bloodCharge names no target, as checkForStun takes over the decision once the
    // rule's conditions hold.
    l.rules = {
        instantKill(),
        castTimeKill(),
        guardCaster(a.bloodGuard, a.lowestHealthFriendlyGlyphwright, 0.75),
        use(a.essenceTransfer)
            .when(affordable, anyDamagedAlly, nothingChosen, healthAtMost(mostDamagedAlly, 0.5),
                  notItself(mostDamagedAlly), healthAtLeast(unitItself, 0.25))
            .at(mostDamagedAlly),
        use(a.bloodCharge).when(noEnemyTaunts, affordable, nothingChosen).then(&AIManager::checkForStun),
        use(a.bloodShield)
            .when(affordable, nothingChosen, anyDamagedAlly, flagClear(mostDamagedAlly, &Unit::isProtected),
                  healthAbove(unitItself, 0.5))
            .at(mostDamagedAlly),
        use(a.attack).when(nothingChosen).at(preferredEnemy),
    };
    l.errorLine = "THERE WAS AN ERROR USING BLOOD CHAMPION  AI";
    return l;
}

DecisionList bloodKnightList(BloodKnightAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.bloodKnight;
    l.lowestHealthFriendlyGlyphwright = &a.lowestHealthFriendlyGlyphwright;
    l.counts = {ViewCount::DamagedAllies, ViewCount::CastingAllies};
    l.noVisibleEnemy = std::vector<Fallback>{{a.whirlwind, firstEnemy}, {a.bloodRitual, firstEnemy}};
    // whirlwind is listed twice with different rank. The first entry depends on the "Bleed" count
    // and beats bloodPact and bloodRitual; the second needs just its cost and waits until both
    // have been passed over. hemorrhage stands before either, and reap, with no cost test, ends
    // the table.
    l.rules = {
        instantKill(),
        castTimeKill(),
        use(a.hemorrhage)
            .when(affordable, flagClear(preferredEnemy, &Unit::healingDebuff), nothingChosen)
            .at(preferredEnemy),
        use(a.whirlwind).when(affordable, enemiesCarrying("Bleed", 3), nothingChosen).at(preferredEnemy),
        use(a.bloodPact).when(affordable, nothingChosen, healthAtMost(unitItself, 0.5)).at(preferredEnemy),
        use(a.bloodRitual).when(affordable, enemiesCarrying("Bleed", 0), nothingChosen).at(preferredEnemy),
        use(a.whirlwind).when(affordable, nothingChosen).at(preferredEnemy),
        use(a.reap).when(nothingChosen).at(preferredEnemy),
    };
    return l;  // the silent guard
}

DecisionList captainList(CaptainAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.captain;
    l.lowestHealthFriendlyGlyphwright = &a.lowestHealthFriendlyGlyphwright;
    l.counts = {ViewCount::DamagedAllies, ViewCount::CastingAllies};
    l.noVisibleEnemy = std::vector<Fallback>{{a.taunt, unitItself}};
    // taunt is renewed once the captain's own taunt flag is clear, before any ally is shielded.
    // shieldWall is held back while any ally is already protected, so the shield is not stacked.
    // The lambda there captures nothing and judges one ally at a time.
    l.rules = {
        instantKill(),
        castTimeKill(),
        use(a.taunt).when(affordable, flagClear(unitItself, &Unit::taunt), nothingChosen).at(unitItself),
        use(a.shieldWall)
            .when(moreAlliesThan(1), affordable, nothingChosen,
                  noAllyWhere([](const Unit& g) { return g.isProtected; }))
            .at(field(a.lowestHealthFriendlyGlyphwright)),
        use(a.bullRush).when(noEnemyTaunts, affordable, nothingChosen).then(&AIManager::checkForInterrupt),
        use(a.cleave).when(nothingChosen).at(preferredEnemy),
    };
    l.errorLine = "THERE WAS AN ERROR USING CAPTAIN AI";
    return l;
}

DecisionList clericList(ClericAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.cleric;
    l.ownStep = [&a] { a.resetClericAI(); };
    // CastingEnemies accompanies the firstCastingEnemyOpen test in this table, as it does in the
    // other tables with that test. Keep the counts in step with the views the rules read.
    l.counts = {ViewCount::DamagedAllies, ViewCount::CastingEnemies};
    l.noVisibleEnemy =
        std::vector<Fallback>{{a.holyInfusion, mostDamagedAlly}, {a.holyAegis, mostDamagedAlly}};
    // Unlike the damage lists, this one puts castTimeKill last and has no instantKill, so support
    // comes first. holyAegis wins whenever it can be paid for. After it, holyInfusion and
    // healingLight have no cost test, so turnEvil and the rules below it are reached when no ally
    // is damaged and the preferred enemy already carries "Life Leech".
    l.rules = {
        use(a.holyAegis).when(affordable, nothingChosen).at(unitItself),
        use(a.holyInfusion).when(anyDamagedAlly, nothingChosen).at(mostDamagedAlly),
        use(a.healingLight).when(lacksDebuff(preferredEnemy, "Life Leech"), nothingChosen).at(preferredEnemy),
        use(a.turnEvil)
            .when(noEnemyTaunts, firstCastingEnemyOpen, affordable, nothingChosen)
            .then(&AIManager::checkForInterrupt),
        use(a.sanctifiedStrike)
            .when(affordable, nothingChosen, hasBuffedPick(Buffed::TauntFirst))
            .at(buffedPick(Buffed::TauntFirst)),
        castTimeKill(),
    };
    l.errorLine = "THERE WAS AN ERROR USING CLERIC AI";
    return l;
}

DecisionList cultistList(CultistAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.cultist;
    l.counts = {ViewCount::CastingAllies, ViewCount::DamagedAllies, ViewCount::CastingEnemies};
    l.noVisibleEnemy = std::vector<Fallback>{{a.darkCovenant, firstEnemy}, {a.penance, mostDamagedAlly}};
    // darkCovenant takes every turn on which it is affordable and no kill was chosen. The cards
    // below it matter on a shorter pool: repentance at 65% health or less, then penance for a
    // damaged ally other than the cultist, then oathOfBlood while the cultist has no "Bleed".
    // penance and flagellation have no cost test, so they remain open when the pool runs low.
    l.rules = {
        instantKill(),
        castTimeKill(),
        use(a.darkCovenant).when(affordable, nothingChosen).at(preferredEnemy),
        use(a.repentance).when(affordable, nothingChosen, healthAtMost(unitItself, 0.65)).at(unitItself),
        use(a.penance).when(anyDamagedAlly, nothingChosen, notItself(mostDamagedAlly)).at(mostDamagedAlly),
        use(a.oathOfBlood)
            .when(lacksDebuff(unitItself, "Bleed"), affordable, nothingChosen)
            .at(preferredEnemy),
        use(a.flagellation).when(nothingChosen).at(preferredEnemy),
    };
    l.errorLine = "THERE WAS AN ERROR USING CULTIST AI";
    return l;
}

DecisionList druidList(DruidAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.druid;
    l.ownStep = [&a] { a.resetDruidAI(); };
    l.counts = {ViewCount::CastingEnemies, ViewCount::DamagedAllies};
    l.noVisibleEnemy = std::vector<Fallback>{{a.rejuvenation, unitItself},
                                             {a.regrowth, mostDamagedAlly},
                                             {a.guardianOfTheForest, mostDamagedAlly}};
    // The defence check precedes even the kill check. rejuvenation is skipped while any ally
    // carries the buff of that name, which prevents a second cast over a running one.
    // restrictingVines aims directly at the first casting enemy, the same unit its
    // firstCastingEnemyOpen test concerns, where the Cleric's turnEvil hands over to
    // checkForInterrupt.
    l.rules = {
        defenceCheck(),
        instantKill(),
        use(a.guardianOfTheForest).when(affordable, nothingChosen).at(mostDamagedAlly),
        use(a.rejuvenation)
            .when(affordable, nothingChosen, noAllyWhere(withBuff("Rejuvenation")), moreAlliesThan(0))
            .at(unitItself),
        use(a.regrowth).when(anyDamagedAlly, nothingChosen).at(mostDamagedAlly),
        use(a.restrictingVines)
            .when(noEnemyTaunts, firstCastingEnemyOpen, affordable, nothingChosen)
            .at(firstCastingEnemy),
        use(a.attack).when(nothingChosen).at(preferredEnemy),
    };
    l.errorLine = "THERE WAS AN ERROR DRUID AI";
    return l;
}

}  // namespace

// Every Ref field of the class is named here, cards and units alike. A Ref added to the class
// belongs in this list as well.
void AbominationAI::describe(plat::ClassBuilder<AbominationAI>& b) {
    GW_FIELDS(b, stomp, festeringStrike, slam, consumeFlesh, attack, abomination,
              lowestHealthFriendlyGlyphwright);
}
// The table is rebuilt from the current fields each turn and passed as a temporary, so nothing
// from the previous turn's list carries over.
void AbominationAI::startAITurn() {
    runDecisionList(abominationList(*this));
}
void AbominationAI::setEnrage() {
    Glyphwright& me = ownUnit();
    // Assigned rather than set under a condition, so the flag also falls again after healing: at
    // 300 of 1000 health it becomes true, and back at 400 the next run clears it.
    me.isEnhanced = rules::healthFractionAtMost(me, 0.35);
}

void AlchemistAI::describe(plat::ClassBuilder<AlchemistAI>& b) {
    GW_FIELDS(b, poisonFlask, combatElixir, healingFlask, healingVapors, experimentalConcoction, alchemist);
}
void AlchemistAI::startAITurn() {
    runDecisionList(alchemistList(*this));
}
// Reached through the holdsDefenceCard rule of the table. finishHealChain is called whether or not
// the area heal made a choice, so the order of the two calls is what gives the area heal its
// precedence.
void AlchemistAI::checkForHeal() {
    checkForAoEHeal();
    finishHealChain();
}

void AssassinAI::describe(plat::ClassBuilder<AssassinAI>& b) {
    GW_FIELDS(b, assassin, ambush, fancyFootwork, envenom, stealth, backstab);
}
void AssassinAI::startAITurn() {
    runDecisionList(assassinList(*this));
}

void BerserkerAI::describe(plat::ClassBuilder<BerserkerAI>& b) {
    GW_FIELDS(b, attack, frenzy, mortalStrike, execute, battleCry, berserker,
              lowestHealthFriendlyGlyphwright);
}
void BerserkerAI::startAITurn() {
    runDecisionList(berserkerList(*this));
}

void BloodChampionAI::describe(plat::ClassBuilder<BloodChampionAI>& b) {
    GW_FIELDS(b, attack, bloodShield, bloodCharge, essenceTransfer, bloodGuard, bloodChampion,
              lowestHealthFriendlyGlyphwright);
}
void BloodChampionAI::startAITurn() {
    runDecisionList(bloodChampionList(*this));
}

void BloodKnightAI::describe(plat::ClassBuilder<BloodKnightAI>& b) {
    GW_FIELDS(b, bloodPact, reap, whirlwind, hemorrhage, bloodRitual, bloodKnight,
              lowestHealthFriendlyGlyphwright);
}
void BloodKnightAI::startAITurn() {
    runDecisionList(bloodKnightList(*this));
}

void CaptainAI::describe(plat::ClassBuilder<CaptainAI>& b) {
    GW_FIELDS(b, taunt, shieldWall, cleave, bullRush, captain, lowestHealthFriendlyGlyphwright);
}
void CaptainAI::startAITurn() {
    runDecisionList(captainList(*this));
}

void ClericAI::describe(plat::ClassBuilder<ClericAI>& b) {
    GW_FIELDS(b, sanctifiedStrike, turnEvil, holyInfusion, healingLight, holyAegis, cleric);
}
void ClericAI::startAITurn() {
    runDecisionList(clericList(*this));
}

void CultistAI::describe(plat::ClassBuilder<CultistAI>& b) {
    GW_FIELDS(b, cultist, repentance, penance, oathOfBlood, flagellation, darkCovenant);
}
void CultistAI::startAITurn() {
    runDecisionList(cultistList(*this));
}

void DruidAI::describe(plat::ClassBuilder<DruidAI>& b) {
    GW_FIELDS(b, attack, regrowth, rejuvenation, restrictingVines, guardianOfTheForest, druid);
}
void DruidAI::startAITurn() {
    runDecisionList(druidList(*this));
}
