// The results screen's controller, one in every battle scene. The battle end writes the turn
// count and the outcome and then starts the results once.
//
// For now the results only note the hand-over; experience, rewards, rating and the
// end-of-match save come with the results screen.
#pragma once

#include "platform/object.h"

class PostBattleManager : public plat::Component {
    GW_COMPONENT(PostBattleManager, plat::Component)
  public:
    int turnCount = 0;     // turns begun in the battle
    bool victory = false;  // false for a defeat or a surrender

    static void describe(plat::ClassBuilder<PostBattleManager>& b) { GW_FIELDS(b, turnCount, victory); }

    // Runs the results of the battle that has just ended.
    void startPostBattleRoutine();

    // How often the results were started in this scene; a battle hands over exactly once.
    int timesStarted() const { return timesStarted_; }

  private:
    int timesStarted_ = 0;
};
