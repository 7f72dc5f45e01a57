// The results screen's controller, one in every battle scene. The battle end writes the turn
// count and the outcome (the fields of BattleResults, battle/battle_results.h) and then starts
// the results once.
//
// For now the results note the hand-over and offer the end panel's buttons (the battle screen's
// tryAgainButton and mainMenuButton) at once; experience, rewards, rating and the end-of-match
// save come with the results screen.
#pragma once

#include "battle/battle_results.h"
#include "platform/object.h"

class PostBattleManager : public BattleResults {
    GW_COMPONENT(PostBattleManager, BattleResults)
  public:
    // Runs the results of the battle that has just ended.
    void startPostBattleRoutine() override;

    // How often the results were started in this scene; a battle hands over exactly once.
    int timesStarted() const { return timesStarted_; }

  private:
    int timesStarted_ = 0;
};
