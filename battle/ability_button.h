// One card of the card row. Members are added as the rest of the class is built.
#pragma once

#include "platform/object.h"

class AbilityButton : public plat::Component {
    GW_COMPONENT(AbilityButton, plat::Component)
public:
    bool dragDisabled = false;  // the card cannot be dragged

    static void describe(plat::ClassBuilder<AbilityButton>& b) { GW_FIELDS(b, dragDisabled); }
};
