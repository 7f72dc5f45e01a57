// The passive abilities: playing the card does nothing. Their passive data (passiveType,
// passiveAdjustmentNumber, isPercentage) works through the combat resolver's adjustments and
// the crit roll while they are among the unit's selected abilities, played or not.
#pragma once

#include <string>

#include "abilities/catalogue.h"
#include "model/ability.h"

// The family's classes, one line each (abilities/catalogue.h says what the kinds write).
#define GW_PASSIVE_ABILITIES(X) \
    X(AxeSpecialist, nothing)   \
    X(HolyAura, nothing)        \
    X(ShadowForm, nothing)      \
    X(Stalwart, nothing)

GW_PASSIVE_ABILITIES(GW_ABILITY_DECLARE)
