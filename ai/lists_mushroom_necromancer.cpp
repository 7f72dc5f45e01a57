// The rule tables of the lists declared in lists_mushroom_necromancer.h, written as in
// lists_abomination_druid.cpp.
#include "ai/lists_mushroom_necromancer.h"

#include "ai/decision_list.h"
#include "model/ability.h"
#include "model/glyphwright.h"

namespace {

using rules::preferredEnemy;
using rules::unitItself;
using Buffed = AIManager::BuffedPick;
using Unit = Glyphwright;

// Builds the table on the component's own fields by address, so the list is valid for as long as
// the component is, and no longer.
DecisionList enragedMushroomList(EnragedMushroomAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.mushroom;
    l.lowestHealthFriendlyGlyphwright = &a.lowestHealthFriendlyGlyphwright;
    l.counts = {ViewCount::DamagedAllies, ViewCount::CastingAllies, ViewCount::CastingEnemies};
    l.noVisibleEnemy = std::vector<Fallback>{{a.poisonVolley, firstEnemy}};
    // chokingVapors is not held back by enemy taunts, unlike the Flame Bearer's singe. battleCry
    // follows and waits until no ally has bonus damage. poisonVolley needs two or more enemies and
    // a preferred enemy without "Poison", so it is not repeated on a poisoned target; attack then
    // fills the turn.
    l.rules = {
        instantKill(),
        castTimeKill(),
        use(a.chokingVapors).when(firstCastingEnemyOpen, affordable, nothingChosen).at(firstCastingEnemy),
        use(a.battleCry)
            .when(affordable, nothingChosen, noAllyWhere(withBonusDamage))
            .at(field(a.lowestHealthFriendlyGlyphwright)),
        use(a.poisonVolley)
            .when(affordable, moreEnemiesThan(1), lacksDebuff(preferredEnemy, "Poison"), nothingChosen)
            .at(preferredEnemy),
        use(a.attack).when(nothingChosen).at(preferredEnemy),
    };
    l.errorLine = "THERE WAS AN ERROR USING ENRAGED MUSHROOM AI";
    return l;
}

DecisionList flameBearerList(FlameBearerAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.flameBearer;
    l.counts = {ViewCount::CastingAllies, ViewCount::DamagedAllies, ViewCount::CastingEnemies};
    // With no enemy in sight the wall is still aimed at the first enemy, and healing itself is the
    // second choice.
    l.noVisibleEnemy = std::vector<Fallback>{{a.wallOfFire, firstEnemy}, {a.cauterizeWounds, unitItself}};
    // Healing at 40% health or less comes before interrupting, and both come before damage.
    // conflagarate needs just its cost, so wallOfFire gets its chance when conflagarate is too
    // expensive and at least three enemies stand. With two enemies moreEnemiesThan(2) fails and
    // fireBall is played.
    l.rules = {
        instantKill(),
        castTimeKill(),
        use(a.cauterizeWounds).when(affordable, nothingChosen, healthAtMost(unitItself, 0.4)).at(unitItself),
        use(a.singe)
            .when(noEnemyTaunts, firstCastingEnemyOpen, affordable, nothingChosen)
            .at(firstCastingEnemy),
        use(a.conflagarate).when(affordable, nothingChosen).at(preferredEnemy),
        use(a.wallOfFire).when(affordable, moreEnemiesThan(2), nothingChosen).at(preferredEnemy),
        use(a.fireBall).when(nothingChosen).at(preferredEnemy),
    };
    l.errorLine = "THERE WAS AN ERROR USING FLAME BEARER AI";
    return l;
}

DecisionList glowingMushroomList(GlowingMushroomAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.mushroom;
    l.ownStep = [&a] { a.resetPurpleMushroomAI(); };
    l.counts = {ViewCount::CastingAllies, ViewCount::DamagedAllies};
    l.noVisibleEnemy = std::vector<Fallback>{{a.healingFlask, mostDamagedAlly}};
    // Follows the Alchemist's pattern: a chosen heal shuts out combatElixir, and the flask is left
    // for turns on which neither applies. The lambda captures the component because checkForHeal
    // is declared on GlowingMushroomAI, not on the AIManager it is passed.
    l.rules = {
        instantKill(),
        rule({holdsDefenceCard, nothingChosen}, [&a](AIManager&) { a.checkForHeal(); }),
        onLastCastingAlly(a.combatElixir, damageRoleNotEnhanced),
        // Not tested for affordability: the resolver carries it out on a short pool, which stays
        // at its floor of 0.
        use(a.poisonFlask).when(nothingChosen).at(firstEnemy),
    };
    l.errorLine = "THERE WAS AN ERROR USING GLOWING MUSHRROM AI";
    return l;
}

DecisionList greenImpList(GreenImpAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.imp;
    l.ownStep = [&a] { a.resetGreenImpAI(); };
    l.counts = {ViewCount::DamagedAllies, ViewCount::CastingEnemies};
    l.noVisibleEnemy = std::vector<Fallback>{{a.holyInfusion, mostDamagedAlly}};
    // healingLight accepts any turn on which the preferred enemy lacks "Life Leech", so turnEvil
    // is considered once that debuff is in place and no ally is damaged. castTimeKill comes last,
    // as in the Cleric's table, and ranks below the support cards.
    l.rules = {
        // Neither heal is tested for affordability (see the Glowing Mushroom's poisonFlask).
        use(a.holyInfusion).when(anyDamagedAlly, nothingChosen).at(mostDamagedAlly),
        use(a.healingLight).when(lacksDebuff(preferredEnemy, "Life Leech"), nothingChosen).at(preferredEnemy),
        use(a.turnEvil)
            .when(noEnemyTaunts, firstCastingEnemyOpen, affordable, nothingChosen)
            .then(&AIManager::checkForInterrupt),
        castTimeKill(),
    };
    l.errorLine = "THERE WAS AN ERROR USING GREEN IMP AI";
    return l;
}

// Leaves noVisibleEnemy at its default, like the Imp and the Abomination, and has no own step.
DecisionList griffinList(GriffinAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.griffin;
    l.lowestHealthFriendlyGlyphwright = &a.lowestHealthFriendlyGlyphwright;
    l.counts = {ViewCount::DamagedAllies, ViewCount::CastingAllies};
    // wingBuffet passes its decision to checkForStun once no enemy taunts and the cost is covered.
    // peck is used to put "Strong Bleed" on the preferred enemy; while that debuff lasts the rule
    // fails and swipe is played. Neither of these two tests its cost.
    l.rules = {
        instantKill(),
        castTimeKill(),
        use(a.wingBuffet).when(noEnemyTaunts, affordable, nothingChosen).then(&AIManager::checkForStun),
        use(a.peck).when(nothingChosen, lacksDebuff(preferredEnemy, "Strong Bleed")).at(preferredEnemy),
        use(a.swipe).when(nothingChosen).at(preferredEnemy),
    };
    l.errorLine = "THERE WAS AN ERROR USING GRIFFIN AI";
    return l;
}

DecisionList impList(ImpAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.imp;
    l.lowestHealthFriendlyGlyphwright = &a.lowestHealthFriendlyGlyphwright;
    l.counts = {ViewCount::DamagedAllies, ViewCount::CastingAllies};
    // dispel uses the same SkippingStealthed pick in its test and as its target, so the unit found
    // is the unit aimed at; change both together. enragedStrike replaces attack at 75% health or
    // less: at 80% the Imp attacks, at 70% it strikes enraged.
    l.rules = {
        instantKill(),
        castTimeKill(),
        use(a.kick).when(noEnemyTaunts, affordable, nothingChosen).then(&AIManager::checkForInterrupt),
        use(a.dispel)
            .when(noEnemyTaunts, affordable, nothingChosen, hasBuffedPick(Buffed::SkippingStealthed))
            .at(buffedPick(Buffed::SkippingStealthed)),
        use(a.enragedStrike).when(healthAtMost(unitItself, 0.75), nothingChosen).at(preferredEnemy),
        use(a.attack).when(nothingChosen).at(preferredEnemy),
    };
    l.errorLine = "THERE WAS AN ERROR USING IMP AI";
    return l;
}

DecisionList mageHunterList(MageHunterAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.mageHunter;
    l.counts = {ViewCount::CastingAllies, ViewCount::DamagedAllies, ViewCount::CastingEnemies};
    l.noVisibleEnemy = std::vector<Fallback>{{a.blinkStrike, firstEnemy}, {a.silence, firstEnemy}};
    // silence is saved for a worthwhile moment: two casting enemies, or a single one in the healer
    // role. One casting enemy of another role fails both halves of anyOf, and the rule is passed
    // over. leech needs the hunter at half health or less and the enemy at half or more, both ends
    // included, so 50% against 50% still qualifies. doubleStrike closes the table without a cost
    // test.
    l.rules = {
        instantKill(),
        castTimeKill(),
        use(a.silence)
            .when(anyOf({moreCastingEnemiesThan(1), anyCastingEnemyWhere(healerRole)}), firstCastingEnemyOpen,
                  affordable, nothingChosen)
            .at(firstCastingEnemy),
        use(a.spellEater)
            .when(affordable, nothingChosen, hasBuffedPick(Buffed::TauntFirst))
            .at(buffedPick(Buffed::TauntFirst)),
        use(a.blinkStrike).when(affordable, moreEnemiesThan(2), nothingChosen).at(preferredEnemy),
        use(a.leech)
            .when(affordable, nothingChosen, healthAtMost(unitItself, 0.5),
                  healthAtLeast(preferredEnemy, 0.5))
            .at(preferredEnemy),
        use(a.doubleStrike).when(nothingChosen).at(preferredEnemy),
    };
    return l;  // the silent guard
}

DecisionList necromancerList(NecromancerAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.necromancer;
    l.lowestHealthFriendlyGlyphwright = &a.lowestHealthFriendlyGlyphwright;
    l.counts = {ViewCount::DamagedAllies, ViewCount::CastingAllies};
    l.noVisibleEnemy = std::vector<Fallback>{{a.boneShield, mostDamagedAlly}, {a.raiseDead, unitItself}};
    // raiseDead is played on every turn that can pay for it unless castTimeKill has already
    // chosen. On a shorter pool boneShield comes next with a threshold of 0.5, lower than the 0.75
    // the Blood Champion gives guardCaster, and then unholySpeed for a casting ally who is not yet
    // hasted. boneSpike has no cost test and ends the table.
    l.rules = {
        castTimeKill(),
        use(a.raiseDead).when(affordable, nothingChosen).at(unitItself),
        guardCaster(a.boneShield, a.lowestHealthFriendlyGlyphwright, 0.5),
        onLastCastingAlly(a.unholySpeed, damageRoleNotHasted),
        use(a.boneSpike).when(nothingChosen).at(preferredEnemy),
    };
    l.errorLine = "THERE WAS AN ERROR USING NECROMANCER AI";
    return l;
}

}  // namespace

void EnragedMushroomAI::describe(plat::ClassBuilder<EnragedMushroomAI>& b) {
    GW_FIELDS(b, attack, poisonVolley, battleCry, chokingVapors, mushroom, lowestHealthFriendlyGlyphwright);
}
// The temporary list lives until runDecisionList returns, which is as long as its pointers into
// this component are needed by the call.
void EnragedMushroomAI::startAITurn() {
    runDecisionList(enragedMushroomList(*this));
}

void FlameBearerAI::describe(plat::ClassBuilder<FlameBearerAI>& b) {
    GW_FIELDS(b, cauterizeWounds, fireBall, wallOfFire, conflagarate, singe, flameBearer);
}
void FlameBearerAI::startAITurn() {
    runDecisionList(flameBearerList(*this));
}

void GlowingMushroomAI::describe(plat::ClassBuilder<GlowingMushroomAI>& b) {
    GW_FIELDS(b, poisonFlask, combatElixir, healingFlask, healingVapors, mushroom);
}
void GlowingMushroomAI::startAITurn() {
    runDecisionList(glowingMushroomList(*this));
}
// The rule that calls this has already checked nothingChosen, but nothing is tested again between
// the two steps. Keep the area heal first, since swapping the calls would change which heal gets
// the first chance.
void GlowingMushroomAI::checkForHeal() {
    checkForAoEHeal();
    finishHealChain();
}

void GreenImpAI::describe(plat::ClassBuilder<GreenImpAI>& b) {
    GW_FIELDS(b, turnEvil, holyInfusion, healingLight, imp);
}
// The list's own step calls back into this same object, so the table has to be built from *this
// and not from a copy.
void GreenImpAI::startAITurn() {
    runDecisionList(greenImpList(*this));
}

void GriffinAI::describe(plat::ClassBuilder<GriffinAI>& b) {
    GW_FIELDS(b, swipe, peck, wingBuffet, griffin, lowestHealthFriendlyGlyphwright);
}
void GriffinAI::startAITurn() {
    runDecisionList(griffinList(*this));
}

void ImpAI::describe(plat::ClassBuilder<ImpAI>& b) {
    GW_FIELDS(b, attack, dispel, kick, enragedStrike, imp, lowestHealthFriendlyGlyphwright);
}
void ImpAI::startAITurn() {
    runDecisionList(impList(*this));
}

void MageHunterAI::describe(plat::ClassBuilder<MageHunterAI>& b) {
    GW_FIELDS(b, blinkStrike, leech, spellEater, doubleStrike, silence, mageHunter);
}
// No errorLine is set in this list, so the table returns with that member at its default, as the
// Blood Knight's does.
void MageHunterAI::startAITurn() {
    runDecisionList(mageHunterList(*this));
}

void NecromancerAI::describe(plat::ClassBuilder<NecromancerAI>& b) {
    GW_FIELDS(b, boneSpike, boneShield, unholySpeed, impenetrableDefenses, raiseDead, necromancer,
              lowestHealthFriendlyGlyphwright);
}
// All choice of card and target happens inside this call; the override itself keeps no state
// between turns.
void NecromancerAI::startAITurn() {
    runDecisionList(necromancerList(*this));
}
