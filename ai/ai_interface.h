// The computer player's side of the turn hand-over.
//
// Every unit template that can stand on team 2 carries one component implementing AIInterface:
// a per-class decision list derived from AIManager. At the end of a team-2 unit's turn start
// (and from the auto-combat button, for either team) the battle controller finds that component
// on the acting unit's object and calls startAITurn. The decision list plays the turn and must
// end it exactly once through BattleManager::endTurn, on every path, errors included.
#pragma once

#include <stdexcept>

#include "platform/object.h"

class AIInterface {
  public:
    virtual ~AIInterface() = default;
    virtual void startAITurn() = 0;
};

// Raised by a decision list that has no turn of its own to play.
class NotImplementedError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// The base of every decision list. It has no turn of its own: a unit that carries only the
// base raises NotImplementedError when its turn is handed over.
class AIManager : public plat::Component, public AIInterface {
    GW_COMPONENT(AIManager, plat::Component)
  public:
    void startAITurn() override;
};
