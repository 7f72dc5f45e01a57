// The small icon with a turn count on a unit frame: one per status effect, and one per status
// flag of the unit (stun immunity, haste, stealth ...), where `abilityEffect` is none.
#pragma once

#include "platform/object.h"
#include "platform/ref.h"

class AbilityEffect;

namespace plat {
class Text;
}

class AbilityEffectIcon : public plat::Component {
    GW_COMPONENT(AbilityEffectIcon, plat::Component)
  public:
    int turnCount = 0;
    plat::Ref<plat::Text> turnCountString;
    plat::Ref<AbilityEffect> abilityEffect;  // none for a flag icon

    static void describe(plat::ClassBuilder<AbilityEffectIcon>& b);

    void start() override;
    // A spent shield takes its icon away at once; the effect itself stays until its turns end.
    void update() override;

    // One turn passed: the count goes down, and at 0 the icon object goes at the end of the frame
    // (callers walking a grid's children may keep walking; the object is still there until then).
    void reduceTurnCount();
    // Shows a count set from outside (the flag icons follow their unit's counters).
    void setTurnCount(int count);

  private:
    void showCount();
};
