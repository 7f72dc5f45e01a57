#include "abilities/effect_abilities.h"

#include "abilities/catalogue.h"
#include "model/glyphwright.h"

using namespace catalogue;

namespace {

// How each member dresses its copies: with the ability's rune always, with the acting unit's level
// where the routine says so. RenewHope's heal over time goes among the debuffs (placeOnTarget), so
// it ticks with them and the debuff-clearing abilities remove it.
void placeOnTargetWithLevel(Ability& a) {
    if (Glyphwright* t = a.currentTarget())
        a.placeEffects(*t, {.list = EffectList::Debuffs, .rune = true, .level = true});
}
void placeOnTarget(Ability& a) {
    if (Glyphwright* t = a.currentTarget()) a.placeEffects(*t, {.list = EffectList::Debuffs, .rune = true});
}
void placeBuffOnTarget(Ability& a) {
    if (Glyphwright* t = a.currentTarget())
        a.placeEffects(*t, {.list = EffectList::Buffs, .rune = true, .level = true});
}
// OathOfBlood's bleed goes on the user, whichever unit was struck: one full set for every unit reached.
void placeOnTheUser(Ability& a) {
    if (Glyphwright* user = a.caster())
        a.placeEffects(*user, {.list = EffectList::Debuffs, .rune = true, .level = true});
}
// The evasion members run the start hook at once, so the evasion counts from this moment; the word
// shows even when the ability has no template to place.
void evade(Ability& a) {
    Glyphwright* t = a.currentTarget();
    if (!t) return;
    a.placeEffects(*t, {.list = EffectList::Buffs, .start = true});
    Ability::showStatusWord(*t, "Evasion");
}

}  // namespace

GW_EFFECT_ABILITIES(GW_ABILITY_USE)

std::string Envenom::getDescription() {
    return "A basic attack that deals " + scaled(*this) +
           " to an enemy. Additionally applies Poison to the enemy, causing damage over time.";
}

std::string DruidAttack::getDescription() {
    return "A basic attack that deals " + scaled(*this) +
           " to an enemy. Additionally applies a Bleed on the enemy.";
}

std::string QuickStrike::getDescription() {
    return "An instant attack that deals " + scaled(*this) + " damage and applies the debuff Curse.";
}

std::string BlinkStrike::getDescription() {
    return "Hit all enemy Glyphwrights dealing " + scaled(*this) +
           " damage to each enemy and apply the Bleed debuff to each enemy hit.";
}

std::string BloodRitual::getDescription() {
    return "A medium speed attack that applies Bleed to all enemies causing them to take damage over time.";
}

std::string BrandingStrike::getDescription() {
    return "A strong attack that deals " + scaled(*this) +
           " damage to target Glyphwright and applies the debuff Burning.";
}

std::string Conflagrate::getDescription() {
    return "A strong attack that deals " + scaled(*this) + " damage to target Glyphwright.";
}

std::string CurseOfPain::getDescription() {
    return "Applies Curse to the enemy, causing damage over time.";
}

std::string Peck::getDescription() {
    return "The Griffin pecks with his beak, doing heavy damage and applying a heavy bleed effect.";
}

std::string PoisonFlask::getDescription() {
    return "An attack that applies Poison to all enemies, this attack cannot be dodged.";
}

std::string PoisonVolley::getDescription() {
    return "An attack that hits all enemy Glyphwrights dealing " + scaled(*this) +
           " damage, and additionally applies Poison.";
}

std::string PriestAttack::getDescription() {
    return "A basic attack that deals " + scaled(*this) + " damage to an enemy.";
}

std::string RenewHope::getDescription() {
    return "Apply Renew to the target Glyphwrigt, causing a heal over time.";
}

std::string SerratedBlades::getDescription() {
    return "A basic attack that deals " + raw(*this) +
           " to an enemy. Additionally applies Bleed to the enemy, causing damage over time.";
}

std::string Stomp::getDescription() {
    return "Hit all enemy Glyphwrights dealing " + raw(*this) + " to each enemy.";
}

std::string UnhallowedFlames::getDescription() {
    return "An attack that hits all enemy Glyphwrights dealing " + scaled(*this) +
           ", and additionally applies Burning.";
}

std::string Rejuvenation::getDescription() {
    return "This ability applies the buff Rejuvenation to all allies causing them to heal over time.";
}

std::string OathOfBlood::getDescription() {
    return "A basic attack that deals " + scaled(*this) +
           " to an enemy. Additionally applies a Bleed on the Cultist.";
}

std::string FancyFootwork::getDescription() {
    return "Apply the buff Evasion to the Assassin.";
}

std::string LightningReflexes::getDescription() {
    return "Apply the buff Evasion to the Mage Hunter.";
}

std::string RiftWalk::getDescription() {
    return "Apply the buff Evasion to the Rift Walker.";
}
