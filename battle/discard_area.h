// The discard area of the hand panel: a card dropped on it is discarded and a new one drawn,
// once a turn. The battle screen shows the area while a card is selected and no discard has
// been made this turn.
#pragma once

#include "platform/input.h"
#include "platform/object.h"
#include "platform/ref.h"

class BattleManager;

class DiscardArea : public plat::Component, public plat::DropHandler {
    GW_COMPONENT(DiscardArea, plat::Component)
  public:
    plat::Ref<BattleManager> battleManager;  // found by the object name "BattleManager"

    static void describe(plat::ClassBuilder<DiscardArea>& b);

    void start() override;
    void onDrop(plat::PointerEvent& e) override;
};
