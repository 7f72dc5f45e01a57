#include "abilities/effect_abilities.h"

#include "abilities/catalogue.h"
#include "model/glyphwright.h"

using namespace catalogue;

GW_EFFECT_ABILITIES(GW_ABILITY_USE)

namespace {

// How each member dresses its copies. RenewHope puts its heal over time among the debuffs, so it
// ticks with them and the debuff-clearing abilities remove it.
constexpr EffectPlacement kDebuffWithLevel{.list = EffectList::Debuffs, .rune = true, .level = true};
constexpr EffectPlacement kDebuff{.list = EffectList::Debuffs, .rune = true};
constexpr EffectPlacement kBuffWithLevel{.list = EffectList::Buffs, .rune = true, .level = true};
// The evasion members run the start hook at once, so the evasion counts from this moment.
constexpr EffectPlacement kEvasion{.list = EffectList::Buffs, .start = true};

void placeOnTarget(Ability& a, const EffectPlacement& how) {
    if (Glyphwright* t = a.currentTarget()) a.placeEffects(*t, how);
}

// The word shows even when the ability has no template to place.
void evade(Ability& a) {
    placeOnTarget(a, kEvasion);
    if (Glyphwright* t = a.currentTarget()) Ability::showStatusWord(*t, "Evasion");
}

}  // namespace

void Envenom::applyAggravate() {
    placeOnTarget(*this, kDebuffWithLevel);
}
std::string Envenom::getDescription() {
    return "A basic attack that deals " + scaled(*this) +
           " to an enemy. Additionally applies Poison to the enemy, causing damage over time.";
}

void DruidAttack::applyAggravate() {
    placeOnTarget(*this, kDebuffWithLevel);
}
std::string DruidAttack::getDescription() {
    return "A basic attack that deals " + scaled(*this) +
           " to an enemy. Additionally applies a Bleed on the enemy.";
}

void QuickStrike::addCurse() {
    placeOnTarget(*this, kDebuffWithLevel);
}
std::string QuickStrike::getDescription() {
    return "An instant attack that deals " + scaled(*this) + " damage and applies the debuff Curse.";
}

void BlinkStrike::applyAggravate() {
    placeOnTarget(*this, kDebuffWithLevel);
}
std::string BlinkStrike::getDescription() {
    return "Hit all enemy Glyphwrights dealing " + scaled(*this) +
           " damage to each enemy and apply the Bleed debuff to each enemy hit.";
}

void BloodRitual::applyAggravate() {
    placeOnTarget(*this, kDebuffWithLevel);
}
std::string BloodRitual::getDescription() {
    return "A medium speed attack that applies Bleed to all enemies causing them to take damage over time.";
}

void BrandingStrike::addBurning() {
    placeOnTarget(*this, kDebuffWithLevel);
}
std::string BrandingStrike::getDescription() {
    return "A strong attack that deals " + scaled(*this) +
           " damage to target Glyphwright and applies the debuff Burning.";
}

void Conflagrate::conflagrate() {
    placeOnTarget(*this, kDebuffWithLevel);
}
std::string Conflagrate::getDescription() {
    return "A strong attack that deals " + scaled(*this) + " damage to target Glyphwright.";
}

void CurseOfPain::applyAggravate() {
    placeOnTarget(*this, kDebuffWithLevel);
}
std::string CurseOfPain::getDescription() {
    return "Applies Curse to the enemy, causing damage over time.";
}

void Peck::applyAggravate() {
    placeOnTarget(*this, kDebuffWithLevel);
}
std::string Peck::getDescription() {
    return "The Griffin pecks with his beak, doing heavy damage and applying a heavy bleed effect.";
}

void PoisonFlask::poison() {
    placeOnTarget(*this, kDebuffWithLevel);
}
std::string PoisonFlask::getDescription() {
    return "An attack that applies Poison to all enemies, this attack cannot be dodged.";
}

void PoisonVolley::poisonVolley() {
    placeOnTarget(*this, kDebuffWithLevel);
}
std::string PoisonVolley::getDescription() {
    return "An attack that hits all enemy Glyphwrights dealing " + scaled(*this) +
           " damage, and additionally applies Poison.";
}

void PriestAttack::applyBurning() {
    placeOnTarget(*this, kDebuffWithLevel);
}
std::string PriestAttack::getDescription() {
    return "A basic attack that deals " + scaled(*this) + " damage to an enemy.";
}

void RenewHope::applyRenew() {
    placeOnTarget(*this, kDebuff);
}
std::string RenewHope::getDescription() {
    return "Apply Renew to the target Glyphwrigt, causing a heal over time.";
}

void SerratedBlades::applyAggravate() {
    placeOnTarget(*this, kDebuff);
}
std::string SerratedBlades::getDescription() {
    return "A basic attack that deals " + raw(*this) +
           " to an enemy. Additionally applies Bleed to the enemy, causing damage over time.";
}

void Stomp::applyAggravate() {
    placeOnTarget(*this, kDebuff);
}
std::string Stomp::getDescription() {
    return "Hit all enemy Glyphwrights dealing " + raw(*this) + " to each enemy.";
}

void UnhallowedFlames::applyCurse() {
    placeOnTarget(*this, kDebuff);
}
std::string UnhallowedFlames::getDescription() {
    return "An attack that hits all enemy Glyphwrights dealing " + scaled(*this) +
           ", and additionally applies Burning.";
}

void Rejuvenation::applyRejuvenation() {
    placeOnTarget(*this, kBuffWithLevel);
}
std::string Rejuvenation::getDescription() {
    return "This ability applies the buff Rejuvenation to all allies causing them to heal over time.";
}

// The bleed goes on the user, whichever unit was struck: one full set for every unit reached.
void OathOfBlood::applyAggravate() {
    if (Glyphwright* user = caster()) placeEffects(*user, kDebuffWithLevel);
}
std::string OathOfBlood::getDescription() {
    return "A basic attack that deals " + scaled(*this) +
           " to an enemy. Additionally applies a Bleed on the Cultist.";
}

void FancyFootwork::increaseEvasion() {
    evade(*this);
}
std::string FancyFootwork::getDescription() {
    return "Apply the buff Evasion to the Assassin.";
}

void LightningReflexes::increaseEvasion() {
    evade(*this);
}
std::string LightningReflexes::getDescription() {
    return "Apply the buff Evasion to the Mage Hunter.";
}

void RiftWalk::increaseEvasion() {
    evade(*this);
}
std::string RiftWalk::getDescription() {
    return "Apply the buff Evasion to the Rift Walker.";
}
