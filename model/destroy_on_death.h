// Hides a summoned unit and its unit frame 2 seconds after its health first drops to 0.
#pragma once

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

class DestroyOnDeath : public plat::Component {
    GW_COMPONENT(DestroyOnDeath, plat::Component)
  public:
    plat::Ref<plat::SceneObject> glyphwright;           // its own unit object
    plat::Ref<plat::SceneObject> glyphwrightHealthBar;  // the unit frame when it was added

    static void describe(plat::ClassBuilder<DestroyOnDeath>& b) {
        GW_FIELDS(b, glyphwright, glyphwrightHealthBar);
    }

    void awake() override;
    void lateUpdate() override;
    plat::Routine hideUnitObjects();

  private:
    // One fade per death: once begun it runs to the end even if health rises again.
    bool hiding_ = false;
};
