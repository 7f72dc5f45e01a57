// The dispel abilities. Dispel, DispersionShot, SanctifiedStrike and SpellEater strip an enemy's
// buffs (the buffs list and the flags taunt, enhance, guard, haste and protect, with the end of
// every effect whose icon sits in its buff grid: Ability::dispelBuffs); Cleanse and CleansingFire
// clear an ally's debuffs after their hit, and IceBlock clears them without a hit and makes the
// unit immune until its next turn. The debuff side runs no end hooks, except that an on-hit
// reaction (Life Leech) gives its amount back to its holder (AbilityEffect::stripList).
#pragma once

#include <string>

#include "abilities/catalogue.h"
#include "model/ability.h"

class Glyphwright;

// The family's classes, one line each. Kind stripThenHit: Ability::dispelBuffs on the current
// target, then the hit with its damage unchanged.
#define GW_DISPEL_ABILITIES(X)        \
    X(Cleanse, own)                   \
    X(CleansingFire, own)             \
    X(Dispel, own)                    \
    X(DispersionShot, stripThenHit)   \
    X(IceBlock, own)                  \
    X(SanctifiedStrike, stripThenHit) \
    X(SpellEater, own)

#define GW_ABILITY_DECLARE_stripThenHit(Class) GW_ABILITY_CLASS_(Class)
#define GW_ABILITY_USE_stripThenHit(Class) \
    void Class::useAbility() {             \
        dispelBuffs();                     \
        executeBaseAbility();              \
    }

GW_DISPEL_ABILITIES(GW_ABILITY_DECLARE)

// Strips and then hits for damage times the number of things stripped; damage is the template
// value again after the use.
class Dispel : public Ability {
    GW_COMPONENT(Dispel, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
    void dispelBuffsAndCalcDamage();
};

// Gives its user Enhance when the target had anything to strip, then strips and hits.
class SpellEater : public Ability {
    GW_COMPONENT(SpellEater, Ability)
  public:
    int numberOfEnhancedTurns = 0;
    static void describe(plat::ClassBuilder<SpellEater>& b) { GW_FIELDS(b, numberOfEnhancedTurns); }
    void useAbility() override;
    std::string getDescription() override;
    void spellEater();
    void applyEnhance();
};

// Hit, then the target's debuffs go and its stun is lifted.
class Cleanse : public Ability {
    GW_COMPONENT(Cleanse, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
    void dispelDebuffs();
};

// As Cleanse, but a stun stays.
class CleansingFire : public Ability {
    GW_COMPONENT(CleansingFire, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
    void dispelDebuffs();
};

// No hit: the debuffs, the healing debuff, the stun and the mark go, the debuff icons are hidden,
// and the unit is immune to the other team's hits until its next turn.
class IceBlock : public Ability {
    GW_COMPONENT(IceBlock, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
    void removeDebuffs(Glyphwright& unit);
};
