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
#define GW_CROWD_CONTROL_ABILITIES(X)                           \
    X(BloodCharge, step, castStun)                              \
    X(BullRush, step, castStun)                                 \
    X(Exorcise, step, castStun)                                 \
    X(HolyDefender, step, castStun)                             \
    X(TurnEvil, step, castStun)                                 \
    X(SpineSlash, step, castStun)                               \
    X(WingBuffet, step, castStun)                               \
    X(Slam, step, stunTarget)                                   \
    X(PowerShot, step, stunTarget)                              \
    X(Kick, step, castInterrupt)                                \
    X(RestrictingVines, step, castInterrupt)                    \
    X(Silence, step, castInterrupt)                             \
    X(ChokingVapors, step, castInterrupt)                       \
    X(ShieldBash, own)                                          \
    X(Singe, own)                                               \
    X(FesteringStrike, step, applyHealingDebuff, numberOfTurns) \
    X(Hemorrhage, step, applyHealingDebuff, numberOfTurns)      \
    X(PoisenedBlades, step, applyHealingDebuff, numberOfTurns)  \
    X(BroadheadShot, step, applyHealingDebuff, numberOfTurns)   \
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
