/*
 * Builds the Arbalist's rule table from its card fields at the start of a turn and hands it to
 * runDecisionList. The card rules all test nothingChosen, so the first one that passes wins and
 * table order is priority.
 */
#include "ai/arbalist_ai.h"

#include "ai/decision_list.h"
#include "model/ability.h"
#include "model/glyphwright.h"

void ArbalistAI::describe(plat::ClassBuilder<ArbalistAI>& b) {
    GW_FIELDS(b, arbalist, piercingShot, splitShot, spikedDefenses, broadheadShot, dispersionShot);
}

namespace {

DecisionList arbalistList(ArbalistAI& a) {
    using namespace rules;
    DecisionList l;
    l.ownUnit = &a.arbalist;
    l.counts = {ViewCount::CastingAllies, ViewCount::DamagedAllies, ViewCount::CastingEnemies};
    // firstEnemy accepts a stealthed unit, the kind left when this step runs; without a playable,
    // affordable dispersionShot the turn is given up.
    l.noVisibleEnemy = std::vector<Fallback>{{a.dispersionShot, firstEnemy}};
    l.rules = {
        instantKill(),
        castTimeKill(),
        use(a.dispersionShot).when(affordable, nothingChosen).at(preferredEnemy),
        use(a.spikedDefenses).when(anyDamagedAlly, nothingChosen).at(mostDamagedAlly),
        use(a.broadheadShot).when(affordable, nothingChosen).at(preferredEnemy),
        use(a.splitShot).when(affordable, nothingChosen).at(preferredEnemy),
        use(a.piercingShot).when(nothingChosen).at(preferredEnemy),
    };
    l.errorLine = "THERE WAS AN ERROR USING ARBALIST AI";
    return l;
}

}  // namespace

void ArbalistAI::startAITurn() {
    runDecisionList(arbalistList(*this));
}
