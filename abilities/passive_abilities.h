// The passive abilities: playing the card does nothing. Their passive data (passiveType,
// passiveAdjustmentNumber, isPercentage) works through the combat resolver's adjustments and
// the crit roll while they are among the unit's selected abilities, played or not.
#pragma once

#include <string>

#include "model/ability.h"

class AxeSpecialist : public Ability {
    GW_COMPONENT(AxeSpecialist, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class HolyAura : public Ability {
    GW_COMPONENT(HolyAura, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class ShadowForm : public Ability {
    GW_COMPONENT(ShadowForm, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class Stalwart : public Ability {
    GW_COMPONENT(Stalwart, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};
