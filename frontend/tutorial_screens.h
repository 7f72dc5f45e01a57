// The step-by-step tutorial overlay of a screen. Members are added as the rest of the class is
// built.
#pragma once

#include <string>

#include "platform/object.h"

class TutorialScreens : public plat::Component {
    GW_COMPONENT(TutorialScreens, plat::Component)
public:
    bool isTyping = false;          // the current screen's text is still being typed out
    std::string endScreenFunction;  // sent to "BattleManager" when a further screen shows

    static void describe(plat::ClassBuilder<TutorialScreens>& b) { GW_FIELDS(b, isTyping, endScreenFunction); }
};
