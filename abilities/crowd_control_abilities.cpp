/*
 * Runs a normal hit and then puts a control effect on the current target. For the classes in the
 * list, the macro writes useAbility as the hit pipeline followed by one step, and a shared step
 * hands the ability to one of the small routines below. ShieldBash and Singe spell out the same
 * order by hand because each has a second step. The routines hold no state: they pick the target
 * and leave the effect itself to Ability's operations.
 */
#include "abilities/crowd_control_abilities.h"

#include "abilities/catalogue.h"
#include "model/combat_manager.h"
#include "model/glyphwright.h"

using namespace catalogue;

namespace {

// A plain Ability& is enough, since the target and the stun both come from the base class. With no
// target the step does nothing.
void stunCurrentTarget(Ability& a) {
    if (Glyphwright* t = a.currentTarget()) a.stunEnemy(*t);
}

void interruptCurrentTarget(Ability& a) {
    if (Glyphwright* t = a.currentTarget()) a.interruptEnemy(*t);
}

// Slam and PowerShot look the resolver up again before they stun.
void findResolverAndStun(Ability& a) {
    // The lookup replaces the ability's stored combatManager, and the new value stays after the
    // use. It comes after the hit but before the stun.
    a.combatManager = CombatManager::find();
    stunCurrentTarget(a);
}

// numberOfTurns is declared in each class by the list, not in Ability, so this has to be a
// template to read it.
template <class A>
void debuffHealing(A& a) {
    a.setHealingDebuff(a.numberOfTurns);
}

}  // namespace

// For Kick this writes a useAbility that calls executeBaseAbility and then castInterrupt, and a
// castInterrupt that calls interruptCurrentTarget(*this). The routines must therefore be declared
// above this line. Entries of kind own expand to nothing, and RitualOfFire gets only its
// useAbility, with its step written further down.
GW_CROWD_CONTROL_ABILITIES(GW_ABILITY_USE)

// ---------------------------------------------------------------- stuns

std::string BloodCharge::getDescription() {
    return "An attack that stuns the target and deals " + scaled(*this);
}

std::string BullRush::getDescription() {
    return "An attack that stuns the target and deals " + scaled(*this) + " damage.";
}

std::string Exorcise::getDescription() {
    return "An attack that stuns the target and deals " + scaled(*this) + " damage.";
}

std::string HolyDefender::getDescription() {
    return "An attack that stuns the target and deals " + scaled(*this) + " damage.";
}

std::string TurnEvil::getDescription() {
    return "An attack that stuns the target and deals " + scaled(*this) + " damage.";
}

std::string SpineSlash::getDescription() {
    // raw prints the template damage as stored, so this number does not move with level or rune as
    // the scaled ones above do.
    return "An attack that stuns the target and deals " + raw(*this);
}

std::string WingBuffet::getDescription() {
    return "An attack that stuns the target and deals " + raw(*this);
}

std::string Slam::getDescription() {
    return "A strong attack that deals " + raw(*this) + " to an enemy and stuns the target.";
}

std::string PowerShot::getDescription() {
    return "A strong attack that deals " + scaled(*this) + " damage to an enemy and stuns the target.";
}

// ---------------------------------------------------------------- interrupts

std::string Kick::getDescription() {
    return "An attack that interrupts the target and deals " + scaled(*this);
}

std::string RestrictingVines::getDescription() {
    return "An attack that interrupts the target and deals " + scaled(*this) + " damage.";
}

std::string Silence::getDescription() {
    return "An attack that deals " + scaled(*this) + " damage and interrupts all enemies.";
}

std::string ChokingVapors::getDescription() {
    // Fixed text: the class still runs the hit pipeline before its interrupt, so the wording
    // relies on the template's damage.
    return "An attack that deals no damage but interrupts all enemies.";
}

void ShieldBash::useAbility() {
    executeBaseAbility();
    castInterrupt();
    // Dispel multiplies its damage by the number this returns. Here the hit has already run, so
    // the result is dropped and the buffs removed do not change the damage.
    dispelBuffs();
}
void ShieldBash::castInterrupt() {
    interruptCurrentTarget(*this);
}
std::string ShieldBash::getDescription() {
    return "An attack that interrupts the target, removes all buffs and deals " + scaled(*this) + " damage.";
}

void Singe::useAbility() {
    executeBaseAbility();
    castInterrupt();
    burning();
}
void Singe::castInterrupt() {
    interruptCurrentTarget(*this);
}
void Singe::burning() {
    // The effects come from the ability's templates, not from a name in this code. They go into
    // the debuff list, which is where FireBlast looks for AbilityEffect::kBurning.
    if (Glyphwright* t = currentTarget())
        placeEffects(*t, {.list = EffectList::Debuffs, .rune = true, .level = true});
}
std::string Singe::getDescription() {
    return "An attack that interrupts the target and applies the debuff Burning";
}

// ---------------------------------------------------------------- healing debuffs

std::string FesteringStrike::getDescription() {
    return "A strong attack that deals " + raw(*this) +
           " and applies a debuff that reduces the healing received by the target.";
}

std::string Hemorrhage::getDescription() {
    return "A strong attack that deals " + scaled(*this) +
           " and applies a debuff that reduces the healing received by the target.";
}

std::string PoisenedBlades::getDescription() {
    return "A fast attack that deals " + scaled(*this) +
           " and applies a debuff that reduces the healing received by the target.";
}

std::string BroadheadShot::getDescription() {
    return "A strong attack that deals " + scaled(*this) +
           " and applies a debuff that reduces the healing received by the target.";
}

// ---------------------------------------------------------------- immunity

// The word shows even on a unit that was immune already; the turn count is replaced.
void RitualOfFire::applyCCImmunity() {
    // Called by the list's useAbility after the hit. The target is checked once here because both
    // calls below need a unit to work on.
    Glyphwright* t = currentTarget();
    if (!t) return;
    showStatusWord(*t, "Immune to Crowd Control");
    setCCImmunity(*t, numberOfTurns);
}
std::string RitualOfFire::getDescription() {
    return "Target Glyphwright becomes immune to crowd control effects for " + amount(numberOfTurns) + ".";
}
