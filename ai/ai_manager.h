// The base of every decision list: a component beside the unit's Glyphwright that answers the
// turn hand-over (AIInterface, model/ai_interface.h).
#pragma once

#include <stdexcept>

#include "model/ai_interface.h"
#include "platform/object.h"

// Raised by a decision list that has no turn of its own to play.
class NotImplementedError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// It has no turn of its own: a unit that carries only the base raises NotImplementedError when
// its turn is handed over.
class AIManager : public plat::Component, public AIInterface {
    GW_COMPONENT(AIManager, plat::Component)
  public:
    void startAITurn() override;
};
