// The conditional abilities: each use first changes the ability's own damage (or crit) by the
// state of the target or of the acting unit at that moment, then runs the hit pipeline on the
// changed number, and puts the template value back afterwards however the hit went
// (PreparedHit). Leech then heals its user by the damage dealt; Regrowth places its heal over
// time on its target.
//
// The "save" fields (baseHeal, originalCrit, originalDamage, baseDamage) hold the value found at
// the start of the use until its end; they carry nothing from one use to the next.
#pragma once

#include <string>

#include "abilities/catalogue.h"
#include "model/ability.h"

// The family's classes, one line each; all are declared below with their fields and steps.
#define GW_CONDITIONAL_ABILITIES(X) \
    X(Ambush, own)                  \
    X(Backstab, own)                \
    X(CaptainAttack, own)           \
    X(Consume, own)                 \
    X(EnragedStrike, own)           \
    X(Execute, own)                 \
    X(FireBlast, own)               \
    X(HealingFlask, own)            \
    X(HeartStrike, own)             \
    X(Leech, own)                   \
    X(MindBlast, own)               \
    X(PiercingShot, own)            \
    X(Regrowth, own)                \
    X(Repentance, own)              \
    X(Whirlwind, own)

#define GW_CONDITIONAL_CLASS_(Class, step) \
    GW_COMPONENT(Class, Ability)           \
  public:                                  \
    void useAbility() override;            \
    std::string getDescription() override; \
    void step();

// More damage against a target at or below either health threshold (percent of its maximum);
// both bonuses add when both hold.
class Execute : public Ability {
    GW_CONDITIONAL_CLASS_(Execute, calculateDamage)
    int bonusDamage = 0;
    int bonusDamage2 = 0;
    float damageThreshold = 0;
    float damageThreshold2 = 0;
    static void describe(plat::ClassBuilder<Execute>& b) {
        GW_FIELDS(b, bonusDamage, bonusDamage2, damageThreshold, damageThreshold2);
    }
};

// Execute under another name.
class Consume : public Execute {
    GW_COMPONENT(Consume, Execute)
};

// A heal that grows by bonusHealing per percetModifier points of the target's missing health, at
// most three times the template heal.
class HealingFlask : public Ability {
    GW_CONDITIONAL_CLASS_(HealingFlask, setPrimaryHealAmount)
    int baseHeal = 0;
    int bonusHealing = 0;
    float percetModifier = 0;
    static void describe(plat::ClassBuilder<HealingFlask>& b) {
        GW_FIELDS(b, baseHeal, bonusHealing, percetModifier);
    }
};

// More damage while its user is stealthed.
class Ambush : public Ability {
    GW_CONDITIONAL_CLASS_(Ambush, setAmbushDamage)
    double stealthDamageMultiplier = 1;
    static void describe(plat::ClassBuilder<Ambush>& b) { GW_FIELDS(b, stealthDamageMultiplier); }
};

// A sure crit against a poisoned target.
class Backstab : public Ability {
    GW_CONDITIONAL_CLASS_(Backstab, setCrit)
    float originalCrit = 0;
    static void describe(plat::ClassBuilder<Backstab>& b) { GW_FIELDS(b, originalCrit); }
};

// A sure crit on a target with Rejuvenation, then its own heal over time into the target's buffs.
class Regrowth : public Ability {
    GW_CONDITIONAL_CLASS_(Regrowth, setCrit)
    float originalCrit = 0;
    static void describe(plat::ClassBuilder<Regrowth>& b) { GW_FIELDS(b, originalCrit); }
    void applyHoT();
};

// More damage against a burning target.
class FireBlast : public Ability {
    GW_CONDITIONAL_CLASS_(FireBlast, setDamage)
    int originalDamage = 0;
    int bonusDamage = 0;
    static void describe(plat::ClassBuilder<FireBlast>& b) { GW_FIELDS(b, originalDamage, bonusDamage); }
};

#define GW_BONUS_STRIKE_(Class, step)                                                                 \
    class Class : public Ability {                                                                    \
        GW_CONDITIONAL_CLASS_(Class, step)                                                            \
        int baseDamage = 0;                                                                           \
        int bonusDamage = 0;                                                                          \
        static void describe(plat::ClassBuilder<Class>& b) { GW_FIELDS(b, baseDamage, bonusDamage); } \
    };
// More damage against a cursed target, a bleeding one, a stunned one and one under a healing
// debuff.
GW_BONUS_STRIKE_(MindBlast, setPrimaryMindBlastDamage)
GW_BONUS_STRIKE_(Whirlwind, setPrimaryWhirlwindDamage)
GW_BONUS_STRIKE_(HeartStrike, setHeartStrikeDamage)
GW_BONUS_STRIKE_(CaptainAttack, setAttackDamage)

#define GW_SAVING_STRIKE_(Class, step)                                                   \
    class Class : public Ability {                                                       \
        GW_CONDITIONAL_CLASS_(Class, step)                                               \
        int baseDamage = 0;                                                              \
        static void describe(plat::ClassBuilder<Class>& b) { GW_FIELDS(b, baseDamage); } \
    };
// Double against a bleeding target (Repentance: a heal on a bleeding Cultist) or a protected one;
// EnragedStrike adds half its user's missing health.
GW_SAVING_STRIKE_(Repentance, setHealAmount)
GW_SAVING_STRIKE_(PiercingShot, setPiercingShotDamage)
GW_SAVING_STRIKE_(EnragedStrike, setEnragedStrikeDamage)

// Double against a bleeding target, then its user heals by the damage dealt.
class Leech : public Ability {
    GW_CONDITIONAL_CLASS_(Leech, setLeechDamage)
    int baseDamage = 0;
    static void describe(plat::ClassBuilder<Leech>& b) { GW_FIELDS(b, baseDamage); }
    void leechHealth();
};
