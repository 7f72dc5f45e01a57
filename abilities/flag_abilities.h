// The flag abilities: after their hit they set short-lived states on a unit (haste, enhance,
// protect, taunt, mark, weapon bonus, next-attack bonus, stealth, heal on hit, acting next).
// These are fields of the unit with turn counters that the pipeline, the resolver and the turn
// engine read and count down; counters are set (a second use replaces what is left), amounts are
// set too except the bonus damage amounts, which add up. GatheringStorm runs no hit at all.
#pragma once

#include <string>

#include "abilities/catalogue.h"
#include "model/ability.h"

class Glyphwright;

// The family's classes, one line each (abilities/catalogue.h says what the kinds write).
#define GW_FLAG_ABILITIES(X)                                                                          \
    X(Haste, shared, hasteTarget, hasteFromFields, hasteTurns, hasteAmount)                           \
    X(BlazingSpeed, step, hasteTarget, hastedTurns, hasteAmount)                                      \
    X(Frenzy, shared, hasteTarget, hasteFromFields, hasteAmount, hasteTurns)                          \
    X(UnholySpeed, shared, hasteTarget, hasteFromFields, hasteAmount, hasteTurns)                     \
    X(Inspire, step, inspireTarget, hasteTurns, hasteAmount)                                          \
    X(CombatElixir, own)                                                                              \
    X(EssenceTransfer, shared, applyEnhance, enhanceFromFields, numberOfEnhancedTurns)                \
    X(GatheringStorm, own)                                                                            \
    X(ShieldWall, step, applyProtect, protectTurns)                                                   \
    X(BloodShield, step, applyProtect, protectedTurns)                                                \
    X(Taunt, shared, applyTaunt, tauntFromFields, tauntTurns)                                         \
    X(Provoke, shared, applyTaunt, tauntFromFields, tauntTurns)                                       \
    X(MarkTarget, shared, markTarget, markFromFields, numberOfTurns, bonusDamage)                     \
    X(BlindingLight, shared, markTarget, markFromFields, numberOfTurns, bonusDamage)                  \
    X(ElectricWeapons, shared, applyElectricWeapons, weaponFromFields, bonusDamage, bonusDamageTurns) \
    X(IgniteWeapon, shared, applyIgniteWeapon, weaponFromFields, bonusDamage, bonusDamageTurns)       \
    X(AdvancedTraining, step, applyBonusDamage, bonusDamage)                                          \
    X(Stealth, shared, setStealth, stealthTheCaster, numberOfTurns)                                   \
    X(ShadowStep, shared, setStealth, stealthTheCaster, numberOfTurns)                                \
    X(Phase, own)                                                                                     \
    X(GuardianOfTheForest, step, applyHealOnHit, numberOfHits)                                        \
    X(ExperimentalConcoction, own)

GW_FLAG_ABILITIES(GW_ABILITY_DECLARE)

// Enhance and then a haste on the current target.
class CombatElixir : public Ability {
    GW_COMPONENT(CombatElixir, Ability)
  public:
    int hasteAmount = 0;
    int hasteTurns = 0;
    int numberOfEnhancedTurns = 0;
    static void describe(plat::ClassBuilder<CombatElixir>& b) {
        GW_FIELDS(b, hasteAmount, hasteTurns, numberOfEnhancedTurns);
    }
    void useAbility() override;
    std::string getDescription() override;
    void applyEnhance();
    void applyHaste();
};

// Enhance without a hit: no number, no crit.
class GatheringStorm : public Ability {
    GW_COMPONENT(GatheringStorm, Ability)
  public:
    int numberOfEnhancedTurns = 0;
    static void describe(plat::ClassBuilder<GatheringStorm>& b) { GW_FIELDS(b, numberOfEnhancedTurns); }
    void useAbility() override;
    std::string getDescription() override;
    void applyEnhance();
};

// The target's debuffs cleared, then the target stealthed (the acting unit stays as it was).
class Phase : public Ability {
    GW_COMPONENT(Phase, Ability)
  public:
    int numberOfTurns = 0;
    static void describe(plat::ClassBuilder<Phase>& b) { GW_FIELDS(b, numberOfTurns); }
    void useAbility() override;
    std::string getDescription() override;
    // The debuffs list emptied without their end steps (their icons count down by themselves),
    // and the healing debuff, stun and mark flags cleared; counters and the mark amount stay.
    void removeDebuffs(Glyphwright& unit);
    void setStealth();
};

// The target becomes due at the current tick.
class ExperimentalConcoction : public Ability {
    GW_COMPONENT(ExperimentalConcoction, Ability)
  public:
    void useAbility() override;
    std::string getDescription() override;
    void moveTargetGlyphwright();
};
