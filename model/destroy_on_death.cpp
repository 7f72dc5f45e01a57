#include "model/destroy_on_death.h"

#include "model/glyphwright.h"
#include "platform/world.h"

void DestroyOnDeath::awake() {
    glyphwright = &gameObject();
    const Glyphwright* unit = gameObject().getComponent<Glyphwright>();
    glyphwrightHealthBar = unit ? unit->healthBar : nullptr;
}

void DestroyOnDeath::lateUpdate() {
    if (hiding_ || !glyphwright) return;
    const Glyphwright* unit = glyphwright->getComponent<Glyphwright>();
    if (unit && unit->currentHealth <= 0) startRoutine(hideUnitObjects());
}

plat::Routine DestroyOnDeath::hideUnitObjects() {
    hiding_ = true;
    // The fade's progress grows by half the frame time each frame: it is over after 2 s. A timed
    // wait lets a headless run jump over the frames between.
    co_await plat::waitSeconds(2.0);
    hiding_ = false;
    // The frame first: hiding our own object ends this routine.
    if (glyphwrightHealthBar) glyphwrightHealthBar->setActive(false);
    if (glyphwright) glyphwright->setActive(false);
}
