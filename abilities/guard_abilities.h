// The guard abilities: after their hit on an ally they guard it, so the next hit an enemy lands
// on it is ignored and spends the guard. Five move their team's one guard onto the target (every
// living unit of the acting unit's team loses its guard first); Bulwark guards that whole team.
// The hit pipeline spends a guard and shows "Ignored (...)"; nothing else here looks at it.
#pragma once

#include <string>
#include <vector>

#include "abilities/catalogue.h"
#include "model/ability.h"

// The family's classes, one line each. Kinds: guardOne moves the guard onto the target, guardAll
// guards the acting unit's whole team.
#define GW_GUARD_ABILITIES(X)    \
    X(BloodGuard, guardOne)      \
    X(BoneShield, guardOne)      \
    X(Bulwark, guardAll)         \
    X(Guard, guardOne)           \
    X(RighteousShield, guardOne) \
    X(Sacrifice, guardOne)

// What the six share: the hit, the list of the acting unit's living team, and the guards. Its
// members differ only in how far the guard reaches.
class GuardAbility : public Ability {
    GW_COMPONENT(GuardAbility, Ability)
  public:
    // The living units of the acting unit's team at the last use, the acting unit included, in
    // the battle's order; made anew at each use.
    std::vector<plat::Ref<plat::SceneObject>> friendlyGlyphwrights;
    static void describe(plat::ClassBuilder<GuardAbility>& b) { GW_FIELDS(b, friendlyGlyphwrights); }

    // The hit on the current target, then findFriendlyGlyphwrights and guardTarget.
    void useAbility() override;
    std::string getDescription() override;
    void findFriendlyGlyphwrights();
    void guardTarget();

  protected:
    enum class Reach { Target, WholeTeam };
    explicit GuardAbility(Reach reach) : reach_(reach) {}

  private:
    Reach reach_;
};

#define GW_GUARD_CLASS_(Class, reach)                         \
    class Class : public GuardAbility {                       \
        GW_COMPONENT(Class, GuardAbility)                     \
      public:                                                 \
        Class() : GuardAbility(GuardAbility::Reach::reach) {} \
    };
#define GW_ABILITY_DECLARE_guardOne(Class) GW_GUARD_CLASS_(Class, Target)
#define GW_ABILITY_DECLARE_guardAll(Class) GW_GUARD_CLASS_(Class, WholeTeam)

GW_GUARD_ABILITIES(GW_ABILITY_DECLARE)
