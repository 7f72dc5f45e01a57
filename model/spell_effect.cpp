/*
 * Starts a timer when the effect starts and destroys its object once it runs out.
 */
#include "model/spell_effect.h"

#include "platform/world.h"

namespace {
constexpr double kEffectLifetime = 5.0;
}

void SpellEffect::start() {
    startRoutine(RemoveEffect());
}

plat::Routine SpellEffect::RemoveEffect() {
    co_await plat::waitSeconds(kEffectLifetime);
    plat::destroy(&gameObject());
}
