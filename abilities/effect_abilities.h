// The effect-applying abilities: after their hit, a new copy of each of their effect templates
// on a unit (poisons, bleeds, burns and curses on enemies, heals over time, an evasion buff on
// the user, and OathOfBlood's bleed on its own user). The numbers of an effect are its
// template's; the ability adds its rune and, for most members, the acting unit's level. Every use
// places new effects, whatever the hit did (a guarded or immune target still receives them).
#pragma once

#include <string>

#include "abilities/catalogue.h"
#include "model/ability.h"

// The family's classes, one line each (abilities/catalogue.h says what the kinds write): the step
// is the class's placing method, the routine says how it places (effect_abilities.cpp).
#define GW_EFFECT_ABILITIES(X)                                     \
    X(Envenom, shared, applyAggravate, placeOnTargetWithLevel)     \
    X(DruidAttack, shared, applyAggravate, placeOnTargetWithLevel) \
    X(QuickStrike, shared, addCurse, placeOnTargetWithLevel)       \
    X(BlinkStrike, shared, applyAggravate, placeOnTargetWithLevel) \
    X(BloodRitual, shared, applyAggravate, placeOnTargetWithLevel) \
    X(BrandingStrike, shared, addBurning, placeOnTargetWithLevel)  \
    X(Conflagrate, shared, conflagrate, placeOnTargetWithLevel)    \
    X(CurseOfPain, shared, applyAggravate, placeOnTargetWithLevel) \
    X(Peck, shared, applyAggravate, placeOnTargetWithLevel)        \
    X(PoisonFlask, shared, poison, placeOnTargetWithLevel)         \
    X(PoisonVolley, shared, poisonVolley, placeOnTargetWithLevel)  \
    X(PriestAttack, shared, applyBurning, placeOnTargetWithLevel)  \
    X(RenewHope, shared, applyRenew, placeOnTarget)                \
    X(SerratedBlades, shared, applyAggravate, placeOnTarget)       \
    X(Stomp, shared, applyAggravate, placeOnTarget)                \
    X(UnhallowedFlames, shared, applyCurse, placeOnTarget)         \
    X(Rejuvenation, shared, applyRejuvenation, placeBuffOnTarget)  \
    X(OathOfBlood, shared, applyAggravate, placeOnTheUser)         \
    X(FancyFootwork, shared, increaseEvasion, evade)               \
    X(LightningReflexes, shared, increaseEvasion, evade)           \
    X(RiftWalk, shared, increaseEvasion, evade)

GW_EFFECT_ABILITIES(GW_ABILITY_DECLARE)
