/*
 * Gives the single-hit abilities their behaviour and their card texts. One macro run over the
 * family list writes the same useAbility for each member marked hit, so those members differ in
 * play through their template data and not through code here. Each getDescription builds its
 * string anew from the object's current numbers by way of the catalogue helpers. The words around
 * the numbers are fixed, so a change of targeting or dodge rules in a template needs a matching
 * edit of the text.
 */
#include "abilities/plain_abilities.h"

#include "abilities/catalogue.h"
#include "model/glyphwright.h"

using namespace catalogue;

// Every member but CircleOfHealing: one run of the hit pipeline.
GW_PLAIN_ABILITIES(GW_ABILITY_USE)

// Texts with raw(*this) print the template damage without the level and rune scaling of the
// display amounts, as their siblings' texts do not; heals are negative damage, so they show its
// negation.

std::string AbominationAttack::getDescription() {
    return "A basic attack that deals " + raw(*this) + " to an enemy.";
}

std::string AssassinAttack::getDescription() {
    return "A basic attack that deals " + scaled(*this) + " to an enemy.";
}

// The passive number goes through scaledBonus here and in ImpenetrableDefenses, while ShadyTactics
// prints the same field through amount, so equal template values can read differently on the
// cards.
std::string BattleVeteran::getDescription() {
    return "An instant attack that deals " + scaled(*this) +
           " damage, additionally increaes damage done by all allies by " +
           scaledBonus(*this, passiveAdjustmentNumber) + percentOr(*this, ".");
}

std::string Blizzard::getDescription() {
    return "Hit all enemy Glyphwrights dealing " + scaled(*this) + " damage to each enemy.";
}

std::string BloodKnightAttack::getDescription() {
    return "A basic attack that deals " + scaled(*this) + " to an enemy.";
}

std::string BoneSpike::getDescription() {
    return "A strong attack that deals " + scaled(*this) + " damage.";
}

std::string CauterizeWounds::getDescription() {
    return "Heal the Flame Bearer for " + healed(*this) + " damage.";
}

// Written by hand because the list marks this class own, which makes room for the additional
// ccImmunity method. Marking it hit would define the class and this method a second time and stop
// the build.
void CircleOfHealing::useAbility() {
    executeBaseAbility();
}
std::string CircleOfHealing::getDescription() {
    return "Heal an ally Glyphwrights for " + healed(*this) + " damage.";
}
// Does nothing when there is no acting unit. The flag goes on the caster, not on the healed ally,
// and this class never clears it.
void CircleOfHealing::ccImmunity() {
    if (Glyphwright* acting = caster()) acting->immuneToCC = true;
}

std::string FanOfBlades::getDescription() {
    return "An area of effect attack that hits all enemy Glyphwrights dealing " + scaled(*this) +
           " to each enemy.";
}

std::string FlameBearerAttack::getDescription() {
    return "A basic attack that deals " + scaled(*this) + " to an enemy.";
}

std::string FlashHeal::getDescription() {
    return "Instantly heal target Glyphwright for " + healed(*this) + " damage.";
}

std::string FocusedStrike::getDescription() {
    return "A strong attack that deals " + raw(*this) + ". damage to target Glyphwright.";
}

std::string HealingVapors::getDescription() {
    return "Heal all ally Glyphwrights for " + healed(*this) + " damage.";
}

std::string Immolate::getDescription() {
    return "A strong attack that deals " + scaled(*this) + ". damage to target Glyphwright.";
}

std::string ImpenetrableDefenses::getDescription() {
    return "An instant attack that deals " + scaled(*this) +
           " damage, additionally reduces damage taken by all allies by " +
           scaledBonus(*this, passiveAdjustmentNumber) + percentOr(*this, " damage.");
}

std::string MageHunterAttack::getDescription() {
    return "A basic attack that deals " + raw(*this) + " to an enemy.";
}

std::string MendFlesh::getDescription() {
    return "Heal target Glyphwright for " + healed(*this) + " damage.";
}

// The promise about dodging is plain text: this class has no code of its own for it, so it rests
// on the template's data.
std::string PrecisionShot::getDescription() {
    return "A basic attack that deals " + scaled(*this) +
           " damage to an enemy. This ability cannot be dodged.";
}

std::string PriestHeal::getDescription() {
    return "Heal target Glyphwright for " + healed(*this) + " damage.";
}

std::string PurgingSlash::getDescription() {
    return "A basic attack that deals " + scaled(*this) + " damage.";
}

std::string Reap::getDescription() {
    return "A strong attack that deals " + scaled(*this) + " damage.";
}

std::string ShadyTactics::getDescription() {
    // The same positive number whichever sign the template gives its heal; the crit bonus is raw.
    return "An instant ability that heals the Sword Master " + magnitude(*this) +
           " damage, additionally increases ally Glyphwrights critical strike chance for abilities by " +
           amount(passiveAdjustmentNumber) + percentOr(*this, "");
}

std::string ThunderousStrike::getDescription() {
    return "A strong attack that deals " + scaled(*this) + " damage to target Glyphwright.";
}

std::string WallOfFire::getDescription() {
    return "Hit all enemy Glyphwrights dealing " + scaled(*this) +
           " damage to each enemy. This ability cannot be dodged.";
}
