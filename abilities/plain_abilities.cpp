#include "abilities/plain_abilities.h"

#include <cstdlib>

#include "abilities/catalogue.h"
#include "model/battle_controller.h"
#include "model/glyphwright.h"
#include "platform/world.h"

using catalogue::amount;
using catalogue::percentOr;

// Texts marked "raw" print the template damage without the level and rune scaling of the display
// amounts, as their siblings' texts do not; heals are negative damage, so they show its negation.

void AbominationAttack::useAbility() {
    executeBaseAbility();
}
std::string AbominationAttack::getDescription() {
    return "A basic attack that deals " + amount(damage) + " to an enemy.";  // raw
}

void AssassinAttack::useAbility() {
    executeBaseAbility();
}
std::string AssassinAttack::getDescription() {
    return "A basic attack that deals " + amount(getDamageWithRune()) + " to an enemy.";
}

void BattleVeteran::useAbility() {
    executeBaseAbility();
}
std::string BattleVeteran::getDescription() {
    return "An instant attack that deals " + amount(getDamageWithRune()) +
           " damage, additionally increaes damage done by all allies by " +
           amount(getBonusDamageWithRune(passiveAdjustmentNumber)) + percentOr(*this, ".");
}

void Blizzard::useAbility() {
    executeBaseAbility();
}
std::string Blizzard::getDescription() {
    return "Hit all enemy Glyphwrights dealing " + amount(getDamageWithRune()) + " damage to each enemy.";
}

void BloodKnightAttack::useAbility() {
    executeBaseAbility();
}
std::string BloodKnightAttack::getDescription() {
    return "A basic attack that deals " + amount(getDamageWithRune()) + " to an enemy.";
}

void BoneSpike::useAbility() {
    executeBaseAbility();
}
std::string BoneSpike::getDescription() {
    return "A strong attack that deals " + amount(getDamageWithRune()) + " damage.";
}

void CauterizeWounds::useAbility() {
    executeBaseAbility();
}
std::string CauterizeWounds::getDescription() {
    return "Heal the Flame Bearer for " + amount(-getDamageWithRune()) + " damage.";
}

void CircleOfHealing::useAbility() {
    executeBaseAbility();
}
std::string CircleOfHealing::getDescription() {
    return "Heal an ally Glyphwrights for " + amount(-getDamageWithRune()) + " damage.";
}
void CircleOfHealing::ccImmunity() {
    const BattleController* bm = BattleController::find();
    if (Glyphwright* acting = bm ? bm->actingUnit() : nullptr) acting->immuneToCC = true;
}

void FanOfBlades::useAbility() {
    executeBaseAbility();
}
std::string FanOfBlades::getDescription() {
    return "An area of effect attack that hits all enemy Glyphwrights dealing " +
           amount(getDamageWithRune()) + " to each enemy.";
}

void FlameBearerAttack::useAbility() {
    executeBaseAbility();
}
std::string FlameBearerAttack::getDescription() {
    return "A basic attack that deals " + amount(getDamageWithRune()) + " to an enemy.";
}

void FlashHeal::useAbility() {
    executeBaseAbility();
}
std::string FlashHeal::getDescription() {
    return "Instantly heal target Glyphwright for " + amount(-getDamageWithRune()) + " damage.";
}

void FocusedStrike::useAbility() {
    executeBaseAbility();
}
std::string FocusedStrike::getDescription() {
    return "A strong attack that deals " + amount(damage) + ". damage to target Glyphwright.";  // raw
}

void HealingVapors::useAbility() {
    executeBaseAbility();
}
std::string HealingVapors::getDescription() {
    return "Heal all ally Glyphwrights for " + amount(-getDamageWithRune()) + " damage.";
}

void Immolate::useAbility() {
    executeBaseAbility();
}
std::string Immolate::getDescription() {
    return "A strong attack that deals " + amount(getDamageWithRune()) + ". damage to target Glyphwright.";
}

void ImpenetrableDefenses::useAbility() {
    executeBaseAbility();
}
std::string ImpenetrableDefenses::getDescription() {
    return "An instant attack that deals " + amount(getDamageWithRune()) +
           " damage, additionally reduces damage taken by all allies by " +
           amount(getBonusDamageWithRune(passiveAdjustmentNumber)) + percentOr(*this, " damage.");
}

void MageHunterAttack::useAbility() {
    executeBaseAbility();
}
std::string MageHunterAttack::getDescription() {
    return "A basic attack that deals " + amount(damage) + " to an enemy.";  // raw
}

void MendFlesh::useAbility() {
    executeBaseAbility();
}
std::string MendFlesh::getDescription() {
    return "Heal target Glyphwright for " + amount(-getDamageWithRune()) + " damage.";
}

void PrecisionShot::useAbility() {
    executeBaseAbility();
}
std::string PrecisionShot::getDescription() {
    return "A basic attack that deals " + amount(getDamageWithRune()) +
           " damage to an enemy. This ability cannot be dodged.";
}

void PriestHeal::useAbility() {
    executeBaseAbility();
}
std::string PriestHeal::getDescription() {
    return "Heal target Glyphwright for " + amount(-getDamageWithRune()) + " damage.";
}

void PurgingSlash::useAbility() {
    executeBaseAbility();
}
std::string PurgingSlash::getDescription() {
    return "A basic attack that deals " + amount(getDamageWithRune()) + " damage.";
}

void Reap::useAbility() {
    executeBaseAbility();
}
std::string Reap::getDescription() {
    return "A strong attack that deals " + amount(getDamageWithRune()) + " damage.";
}

void ShadyTactics::useAbility() {
    executeBaseAbility();
}
std::string ShadyTactics::getDescription() {
    // The same positive number whichever sign the template gives its heal; the crit bonus is raw.
    return "An instant ability that heals the Sword Master " + amount(std::abs(getDamageWithRune())) +
           " damage, additionally increases ally Glyphwrights critical strike chance for abilities by " +
           amount(passiveAdjustmentNumber) + percentOr(*this, "");
}

void ThunderousStrike::useAbility() {
    executeBaseAbility();
}
std::string ThunderousStrike::getDescription() {
    return "A strong attack that deals " + amount(getDamageWithRune()) + " damage to target Glyphwright.";
}

void WallOfFire::useAbility() {
    executeBaseAbility();
}
std::string WallOfFire::getDescription() {
    return "Hit all enemy Glyphwrights dealing " + amount(getDamageWithRune()) +
           " damage to each enemy. This ability cannot be dodged.";
}
