// A step-by-step tutorial overlay as the battle drives it (the frontend's TutorialScreens is
// one): the battle shows a panel by activating its object and waits while its text is typed.
#pragma once

#include "platform/object.h"

class TutorialOverlay : public plat::Component {
    GW_COMPONENT(TutorialOverlay, plat::Component)
  public:
    // The current step's text is still being typed out.
    virtual bool typing() const = 0;
};
