// The plain abilities: each one hit of the shared pipeline and nothing else, told apart by their
// template numbers and their descriptions. BattleVeteran, ImpenetrableDefenses and ShadyTactics
// also carry passive data, which counts while they are equipped (the combat resolver's passive
// adjustments and the crit roll); playing their card only strikes or heals.
#pragma once

#include <string>

#include "abilities/catalogue.h"
#include "model/ability.h"

// The family's classes, one line each (abilities/catalogue.h says what the kinds write).
#define GW_PLAIN_ABILITIES(X)    \
    X(AbominationAttack, hit)    \
    X(AssassinAttack, hit)       \
    X(BattleVeteran, hit)        \
    X(Blizzard, hit)             \
    X(BloodKnightAttack, hit)    \
    X(BoneSpike, hit)            \
    X(CauterizeWounds, hit)      \
    X(CircleOfHealing, own)      \
    X(FanOfBlades, hit)          \
    X(FlameBearerAttack, hit)    \
    X(FlashHeal, hit)            \
    X(FocusedStrike, hit)        \
    X(HealingVapors, hit)        \
    X(Immolate, hit)             \
    X(ImpenetrableDefenses, hit) \
    X(MageHunterAttack, hit)     \
    X(MendFlesh, hit)            \
    X(PrecisionShot, hit)        \
    X(PriestHeal, hit)           \
    X(PurgingSlash, hit)         \
    X(Reap, hit)                 \
    X(ShadyTactics, hit)         \
    X(ThunderousStrike, hit)     \
    X(WallOfFire, hit)

GW_PLAIN_ABILITIES(GW_ABILITY_DECLARE)

class CircleOfHealing : public Ability {
    GW_COMPONENT(CircleOfHealing, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
    // Makes the acting unit immune to crowd control without touching its turn counter. Not part
    // of the ability's use; kept as a public step for callers that want it.
    void ccImmunity();
};
