// The multi-hit abilities: single-target templates whose class code lands more than one blow or
// reaches more than one unit in one use.
//   DoubleStrike, MortalStrike   numberOfAttacks attacks on the chosen target, each with its own
//                                hit roll; they stop once it has fallen (MortalStrike leaves a
//                                healing debuff after each hit that lands)
//   ChainLightning, Swipe        the chosen target, then jumps to random enemies, each with its
//                                own roll; a jump never picks the unit hit last or one of its
//                                name (ChainLightning halves its number at every jump)
//   RapidFire                    additionalShots shots, each at a random enemy
//   FireBall, Cleave, SplitShot  the chosen target, then a share of the number it took passed
//                                to one random other enemy, without a roll or any defence
//   FireTornado                  the chosen target, then the template damage on every other
//                                enemy and its effects on every enemy
// A further hit sets the resolver's current target to its unit and settles deaths at once, so a
// later pass sees who fell; once no living enemy is left the passes find nobody and do nothing,
// and the resolver ends the turn as after any ability. Every use ends with its counters at 0 and
// damage at the template value, however it ended.
#pragma once

#include <string>
#include <vector>

#include "abilities/catalogue.h"
#include "model/ability.h"
#include "platform/routine.h"

// The family's classes, one line each. Kinds: passHalf and passWhole hit the chosen target and
// pass half of the number, or all of it, to a random other enemy in the named step.
#define GW_MULTI_HIT_ABILITIES(X) \
    X(ChainLightning, own)        \
    X(Cleave, passHalf)           \
    X(DoubleStrike, own)          \
    X(FireBall, passHalf)         \
    X(FireTornado, own)           \
    X(MortalStrike, own)          \
    X(RapidFire, own)             \
    X(SplitShot, passWhole)       \
    X(Swipe, own)

#define GW_PASSED_SHARE_CLASS_(Class, step)                                                        \
    class Class : public Ability {                                                                 \
        GW_COMPONENT(Class, Ability)                                                               \
      public:                                                                                      \
        std::vector<plat::Ref<plat::SceneObject>> enemyGlyphwrights; /* working list of one use */ \
        static void describe(plat::ClassBuilder<Class>& b) { GW_FIELDS(b, enemyGlyphwrights); }    \
        void useAbility() override;                                                                \
        std::string getDescription() override;                                                     \
        void step();                                                                               \
    };
#define GW_ABILITY_DECLARE_passHalf(Class) GW_PASSED_SHARE_CLASS_(Class, GW_PASSED_SHARE_STEP_##Class)
#define GW_ABILITY_DECLARE_passWhole(Class) GW_PASSED_SHARE_CLASS_(Class, GW_PASSED_SHARE_STEP_##Class)
#define GW_PASSED_SHARE_STEP_FireBall fireBall
#define GW_PASSED_SHARE_STEP_Cleave cleave
#define GW_PASSED_SHARE_STEP_SplitShot splitShot

GW_MULTI_HIT_ABILITIES(GW_ABILITY_DECLARE)

class ChainLightning : public Ability {
    GW_COMPONENT(ChainLightning, Ability)
  public:
    int additionalShots = 0;  // jumps after the first strike
    int shotsFired = 0;       // jumps made in this use
    int originalDamage = 0;   // damage at the start of the use
    static void describe(plat::ClassBuilder<ChainLightning>& b) {
        GW_FIELDS(b, additionalShots, shotsFired, originalDamage);
    }
    void useAbility() override;
    std::string getDescription() override;
    void chainLightning();
};

class Swipe : public Ability {
    GW_COMPONENT(Swipe, Ability)
  public:
    int additionalAttacks = 0;
    int attacksDone = 0;
    static void describe(plat::ClassBuilder<Swipe>& b) { GW_FIELDS(b, additionalAttacks, attacksDone); }
    void useAbility() override;
    std::string getDescription() override;
    void swipe();
};

class DoubleStrike : public Ability {
    GW_COMPONENT(DoubleStrike, Ability)
  public:
    int numberOfAttacks = 0;
    int attacksMade = 0;
    static void describe(plat::ClassBuilder<DoubleStrike>& b) { GW_FIELDS(b, numberOfAttacks, attacksMade); }
    void useAbility() override;
    std::string getDescription() override;
    void additionalAttack();
};

class MortalStrike : public Ability {
    GW_COMPONENT(MortalStrike, Ability)
  public:
    int numberOfTurns = 0;  // of the healing debuff each hit leaves
    int numberOfAttacks = 0;
    int attacksMade = 0;
    static void describe(plat::ClassBuilder<MortalStrike>& b) {
        GW_FIELDS(b, numberOfTurns, numberOfAttacks, attacksMade);
    }
    void useAbility() override;
    std::string getDescription() override;
    void additionalAttack();
};

class RapidFire : public Ability {
    GW_COMPONENT(RapidFire, Ability)
  public:
    int additionalShots = 0;  // the number of shots
    int shotsFired = 0;
    static void describe(plat::ClassBuilder<RapidFire>& b) { GW_FIELDS(b, additionalShots, shotsFired); }
    void useAbility() override;
    std::string getDescription() override;
    // One shot: its first part (the shot) runs at once within the use; it then waits 2 s and ends.
    plat::Routine rapidFire();
};

class FireTornado : public Ability {
    GW_COMPONENT(FireTornado, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
    void fireTornado();
};
