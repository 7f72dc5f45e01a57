/*
 * Switches its object off on waking when the scene or controller it names is not registered.
 */
#include "frontend/screen_gate.h"

#include "platform/world.h"

bool ScreenGate::screenExists() const {
    if (!scene.empty() && !world().hasScene(scene)) return false;
    return controller.empty() || plat::ClassRegistry::find(controller) != nullptr;
}

void ScreenGate::awake() {
    if (!screenExists()) gameObject().setActive(false);
}
