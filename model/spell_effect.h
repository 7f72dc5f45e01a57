// A visual effect that an ability plays at a target; it removes itself after 5 seconds.
#pragma once

#include "platform/object.h"
#include "platform/routine.h"

class SpellEffect : public plat::Component {
    GW_COMPONENT(SpellEffect, plat::Component)
  public:
    bool addRandomRotation = false;             // the playing ability turns it at random
    bool setParentToTargetGlyphwright = false;  // the playing ability parents it under the target

    static void describe(plat::ClassBuilder<SpellEffect>& b) {
        GW_FIELDS(b, addRandomRotation, setParentToTargetGlyphwright);
    }

    void start() override;
    plat::Routine RemoveEffect();
};
