// One portrait frame of the initiative track: the tick on which its unit acts. The battle screen
// makes and places the frames (UIManager::updateInitiativeOrderFrames); a frame has no behaviour.
#pragma once

#include "platform/object.h"

class InitiativeOrderFrame : public plat::Component {
    GW_COMPONENT(InitiativeOrderFrame, plat::Component)
  public:
    int nextActiveTurn = 0;

    static void describe(plat::ClassBuilder<InitiativeOrderFrame>& b) { GW_FIELDS(b, nextActiveTurn); }
};
