// The effect-applying abilities: after their hit, a new copy of each of their effect templates
// on a unit (poisons, bleeds, burns and curses on enemies, heals over time, an evasion buff on
// the user, and OathOfBlood's bleed on its own user). The numbers of an effect are its
// template's; the ability adds its rune and, for most members, the acting unit's level. Every use
// places new effects, whatever the hit did (a guarded or immune target still receives them).
#pragma once

#include <string>

#include "abilities/catalogue.h"
#include "model/ability.h"

// The family's classes, one line each (abilities/catalogue.h says what the kinds write); the step
// is the class's placing method.
#define GW_EFFECT_ABILITIES(X)                  \
    X(Envenom, step, applyAggravate)            \
    X(DruidAttack, step, applyAggravate)        \
    X(QuickStrike, step, addCurse)              \
    X(BlinkStrike, step, applyAggravate)        \
    X(BloodRitual, step, applyAggravate)        \
    X(BrandingStrike, step, addBurning)         \
    X(Conflagrate, step, conflagrate)           \
    X(CurseOfPain, step, applyAggravate)        \
    X(Peck, step, applyAggravate)               \
    X(PoisonFlask, step, poison)                \
    X(PoisonVolley, step, poisonVolley)         \
    X(PriestAttack, step, applyBurning)         \
    X(RenewHope, step, applyRenew)              \
    X(SerratedBlades, step, applyAggravate)     \
    X(Stomp, step, applyAggravate)              \
    X(UnhallowedFlames, step, applyCurse)       \
    X(Rejuvenation, step, applyRejuvenation)    \
    X(OathOfBlood, step, applyAggravate)        \
    X(FancyFootwork, step, increaseEvasion)     \
    X(LightningReflexes, step, increaseEvasion) \
    X(RiftWalk, step, increaseEvasion)

GW_EFFECT_ABILITIES(GW_ABILITY_DECLARE)
