// The battle as the model, the ability catalogue and the decision lists see it, faked: it holds
// the turn state they read (the unit list, the acting unit, the tick counter) and records the
// calls they make, in order, with no turn engine behind them. Its endTurn empties the acting
// unit, as the real one does, so "the turn has ended" reads the same.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "model/battle_controller.h"

namespace test_support {

class FakeBattle : public BattleController {
    GW_COMPONENT(FakeBattle, BattleController)
  public:
    std::vector<std::string> calls;  // "endTurn", "useAbilityCard", "applyBattleTalents Hero", ...
    bool holdCards = false;          // what tutorialHoldsCards answers

    int count(std::string_view call) const { return static_cast<int>(std::ranges::count(calls, call)); }

    void endTurn() override {
        calls.emplace_back("endTurn");
        currentCharacter.reset();
    }
    void useAbilityCard() override { calls.emplace_back("useAbilityCard"); }
    void discardAbilityAndDraw() override {
        calls.emplace_back("discardAbilityAndDraw");
        hasDiscarded = true;
    }
    void hidePriamryAbilityContainer() override { calls.emplace_back("hidePriamryAbilityContainer"); }
    void checkForVictoryConditions() override { calls.emplace_back("checkForVictoryConditions"); }
    void applyBattleTalents(plat::SceneObject& unit) override {
        calls.push_back("applyBattleTalents " + unit.name);
    }
    bool tutorialHoldsCards() const override { return holdCards; }
};

}  // namespace test_support
