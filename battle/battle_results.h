// The results screen as the battle end hands over to it (progression's PostBattleManager is it).
// The battle end writes the turn count and the outcome, then starts the results once.
#pragma once

#include "platform/object.h"

class BattleResults : public plat::Component {
    GW_COMPONENT(BattleResults, plat::Component)
  public:
    int turnCount = 0;     // turns begun in the battle
    bool victory = false;  // false for a defeat or a surrender

    static void describe(plat::ClassBuilder<BattleResults>& b) { GW_FIELDS(b, turnCount, victory); }

    // Runs the results of the battle that has just ended.
    virtual void startPostBattleRoutine() = 0;
};
