// The plain abilities: each one hit of the shared pipeline and nothing else, told apart by their
// template numbers and their descriptions. BattleVeteran, ImpenetrableDefenses and ShadyTactics
// also carry passive data, which counts while they are equipped (the combat resolver's passive
// adjustments and the crit roll); playing their card only strikes or heals.
#pragma once

#include <string>

#include "model/ability.h"

class AbominationAttack : public Ability {
    GW_COMPONENT(AbominationAttack, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class AssassinAttack : public Ability {
    GW_COMPONENT(AssassinAttack, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class BattleVeteran : public Ability {
    GW_COMPONENT(BattleVeteran, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class Blizzard : public Ability {
    GW_COMPONENT(Blizzard, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class BloodKnightAttack : public Ability {
    GW_COMPONENT(BloodKnightAttack, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class BoneSpike : public Ability {
    GW_COMPONENT(BoneSpike, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class CauterizeWounds : public Ability {
    GW_COMPONENT(CauterizeWounds, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class CircleOfHealing : public Ability {
    GW_COMPONENT(CircleOfHealing, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
    // Makes the acting unit immune to crowd control without touching its turn counter. Not part
    // of the ability's use; kept as a public step for callers that want it.
    void ccImmunity();
};

class FanOfBlades : public Ability {
    GW_COMPONENT(FanOfBlades, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class FlameBearerAttack : public Ability {
    GW_COMPONENT(FlameBearerAttack, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class FlashHeal : public Ability {
    GW_COMPONENT(FlashHeal, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class FocusedStrike : public Ability {
    GW_COMPONENT(FocusedStrike, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class HealingVapors : public Ability {
    GW_COMPONENT(HealingVapors, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class Immolate : public Ability {
    GW_COMPONENT(Immolate, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class ImpenetrableDefenses : public Ability {
    GW_COMPONENT(ImpenetrableDefenses, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class MageHunterAttack : public Ability {
    GW_COMPONENT(MageHunterAttack, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class MendFlesh : public Ability {
    GW_COMPONENT(MendFlesh, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class PrecisionShot : public Ability {
    GW_COMPONENT(PrecisionShot, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class PriestHeal : public Ability {
    GW_COMPONENT(PriestHeal, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class PurgingSlash : public Ability {
    GW_COMPONENT(PurgingSlash, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class Reap : public Ability {
    GW_COMPONENT(Reap, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class ShadyTactics : public Ability {
    GW_COMPONENT(ShadyTactics, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class ThunderousStrike : public Ability {
    GW_COMPONENT(ThunderousStrike, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};

class WallOfFire : public Ability {
    GW_COMPONENT(WallOfFire, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
};
