// The abilities that heal after striking: one run of the hit pipeline, then a change of health
// outside it, from the hit's finalDamage (after shields; in full when a guard or an immunity
// ignored the hit) or from a template amount: the acting unit heals by twice the damage dealt
// (Flagellation, ConsumeFlesh, BloodPact), the lowest-health unit of its side by the damage dealt
// (LightsHammer, TemplarAttack), every active unit of its side by a fixed scaled amount
// (DarkCovenant, once per enemy its area hit reaches), or it pays health for the heal it gave
// (Penance, never below 1).
#pragma once

#include <string>

#include "abilities/catalogue.h"
#include "model/ability.h"

// The family's classes, one line each. Kinds: healSelf (the acting unit heals by twice the damage
// dealt, in the named step), healLowest (the lowest-health unit of its side heals by the damage
// dealt, in healTarget); DarkCovenant and Penance are declared below with their fields.
#define GW_STRIKE_HEAL_ABILITIES(X) \
    X(BloodPact, healSelf)          \
    X(ConsumeFlesh, healSelf)       \
    X(DarkCovenant, own)            \
    X(Flagellation, healSelf)       \
    X(LightsHammer, healLowest)     \
    X(Penance, own)                 \
    X(TemplarAttack, healLowest)

#define GW_STRIKE_HEAL_CLASS_(Class, step)     \
    class Class : public Ability {             \
        GW_COMPONENT(Class, Ability)           \
      public:                                  \
        void useAbility() override;            \
        std::string getDescription() override; \
        void step();                           \
    };
#define GW_ABILITY_DECLARE_healSelf(Class) GW_STRIKE_HEAL_CLASS_(Class, GW_HEAL_SELF_STEP_##Class)
#define GW_ABILITY_DECLARE_healLowest(Class) GW_STRIKE_HEAL_CLASS_(Class, healTarget)
// The self-heal step's name differs between the three.
#define GW_HEAL_SELF_STEP_Flagellation selfHeal
#define GW_HEAL_SELF_STEP_ConsumeFlesh bloodPact
#define GW_HEAL_SELF_STEP_BloodPact bloodPact

GW_STRIKE_HEAL_ABILITIES(GW_ABILITY_DECLARE)

class DarkCovenant : public Ability {
    GW_COMPONENT(DarkCovenant, Ability)
  public:
    int healAmount = 0;  // per ally and call, negative like a heal's damage
    static void describe(plat::ClassBuilder<DarkCovenant>& b) { GW_FIELDS(b, healAmount); }
    void useAbility() override;
    std::string getDescription() override;
    void healAlly();
};

class Penance : public Ability {
    GW_COMPONENT(Penance, Ability)
  public:
    int selfDamage = 0;  // what the acting unit pays per use, positive
    static void describe(plat::ClassBuilder<Penance>& b) { GW_FIELDS(b, selfDamage); }
    void useAbility() override;
    std::string getDescription() override;
    void damageCultist();
};
