// The crowd-control abilities: after their hit, a stun, an interrupt, a healing debuff or an
// immunity to crowd control on the current target (the operations themselves are Ability's:
// stunEnemy, interruptEnemy, setHealingDebuff, setCCImmunity). ShieldBash also strips the
// target's buffs and Singe also sets it burning. Every step runs whatever the hit did: a guarded
// or immune target is still stunned, interrupted or debuffed.
#pragma once

#include <string>

#include "abilities/catalogue.h"
#include "model/ability.h"

// The family's classes, one line each (abilities/catalogue.h says what the kinds write).
#define GW_CROWD_CONTROL_ABILITIES(X)                                            \
    X(BloodCharge, shared, castStun, stunCurrentTarget)                          \
    X(BullRush, shared, castStun, stunCurrentTarget)                             \
    X(Exorcise, shared, castStun, stunCurrentTarget)                             \
    X(HolyDefender, shared, castStun, stunCurrentTarget)                         \
    X(TurnEvil, shared, castStun, stunCurrentTarget)                             \
    X(SpineSlash, shared, castStun, stunCurrentTarget)                           \
    X(WingBuffet, shared, castStun, stunCurrentTarget)                           \
    X(Slam, shared, stunTarget, findResolverAndStun)                             \
    X(PowerShot, shared, stunTarget, findResolverAndStun)                        \
    X(Kick, shared, castInterrupt, interruptCurrentTarget)                       \
    X(RestrictingVines, shared, castInterrupt, interruptCurrentTarget)           \
    X(Silence, shared, castInterrupt, interruptCurrentTarget)                    \
    X(ChokingVapors, shared, castInterrupt, interruptCurrentTarget)              \
    X(ShieldBash, own)                                                           \
    X(Singe, own)                                                                \
    X(FesteringStrike, shared, applyHealingDebuff, debuffHealing, numberOfTurns) \
    X(Hemorrhage, shared, applyHealingDebuff, debuffHealing, numberOfTurns)      \
    X(PoisenedBlades, shared, applyHealingDebuff, debuffHealing, numberOfTurns)  \
    X(BroadheadShot, shared, applyHealingDebuff, debuffHealing, numberOfTurns)   \
    X(RitualOfFire, step, applyCCImmunity, numberOfTurns)

GW_CROWD_CONTROL_ABILITIES(GW_ABILITY_DECLARE)

// After the hit: the interrupt, then every buff of the target stripped. A shield on the target
// still absorbs this hit, since the pipeline comes first.
class ShieldBash : public Ability {
    GW_COMPONENT(ShieldBash, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
    void castInterrupt();
};

// After the hit: the interrupt, then a new copy of each effect template on the target.
class Singe : public Ability {
    GW_COMPONENT(Singe, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
    void castInterrupt();
    void burning();
};
