// The shield, on-hit and bonus-damage abilities: effects whose strength the ability computes from
// its own fields with its rune and the acting unit's level. Three damage shields, a Life Leech
// (every enemy that hits the holder is healed) and a Retaliation (every enemy that hits the holder
// is struck back), one of each per unit, and a bonus to the damage the holder deals. Besides the
// effect, the on-hit and bonus members raise the unit's running total that the pipeline reads;
// the effect's end takes its amount back.
#pragma once

#include <string>

#include "abilities/catalogue.h"
#include "model/ability.h"

// The family's classes, one line each (abilities/catalogue.h says what the kinds write).
#define GW_SHIELD_ABILITIES(X)                                                          \
    X(HolyAegis, shared, applySheild, shieldFromFields, shieldAmount, numberOfTurns)    \
    X(HolyInfusion, shared, applySheild, shieldFromFields, shieldAmount, numberOfTurns) \
    X(ShadowShield, shared, applySheild, shieldFromFields, shieldAmount, numberOfTurns) \
    X(HealingLight, own)                                                                \
    X(SpikedDefenses, own)                                                              \
    X(BattleCry, step, applyBattleCry, bonusDamage, bonusDamageTurns)

GW_SHIELD_ABILITIES(GW_ABILITY_DECLARE)

// Places its Life Leech before its own hit, so that hit already heals its user.
class HealingLight : public Ability {
    GW_COMPONENT(HealingLight, Ability)
  public:
    int healAttackerOnHitAmount = 0;  // a heal, so negative
    int numberOfTurns = 0;
    static void describe(plat::ClassBuilder<HealingLight>& b) {
        GW_FIELDS(b, healAttackerOnHitAmount, numberOfTurns);
    }
    void useAbility() override;
    std::string getDescription() override;
    void applyHealAttackerOnHit();
};

// Places its Retaliation, then strikes or heals with its own hit.
class SpikedDefenses : public Ability {
    GW_COMPONENT(SpikedDefenses, Ability)
  public:
    int damageAttackerOnHitAmount = 0;
    int numberOfTurns = 0;
    static void describe(plat::ClassBuilder<SpikedDefenses>& b) {
        GW_FIELDS(b, damageAttackerOnHitAmount, numberOfTurns);
    }
    void useAbility() override;
    std::string getDescription() override;
    void applyDamageAttackerOnHit();
};
