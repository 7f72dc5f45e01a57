#include "abilities/shield_abilities.h"

#include <vector>

#include "abilities/catalogue.h"
#include "model/ability_effect.h"
#include "model/glyphwright.h"
#include "model/rune.h"
#include "platform/log.h"
#include "platform/text.h"

using namespace catalogue;

namespace {

int casterLevel(const Ability& a) {
    const Glyphwright* acting = a.caster();
    return acting ? acting->level : 1;
}

double runeMultiplier(const Ability& a) {
    return a.rune ? a.rune->getMultiplierAttribute() : 1.0;
}

// The shield of each template: the rune first (in double precision, to the nearest), then from
// level 2 the level factor in single precision. The word shows even with no template.
void shield(Ability& a, int shieldAmount, int turns) {
    Glyphwright* target = a.currentTarget();
    if (!target) return;
    const int level = casterLevel(a);
    for (AbilityEffect* e :
         a.placeEffects(*target, {.list = EffectList::Buffs, .keepTemplatePlacement = true})) {
        const int withRune = plat::roundHalfEven(shieldAmount * runeMultiplier(a));
        e->shieldAmount =
            level < 2 ? withRune
                      : plat::roundHalfEven(AbilityEffect::levelFactor(level) * static_cast<float>(withRune));
        e->activeTurnCount = turns;
    }
    Ability::showStatusWord(*target, "Damage Shield");
}

// One on-hit effect per unit, told by its kind: with one of that kind already in the list the use
// places nothing and says so in the log. Otherwise each template's amount (rune, then from level 2
// the level factor, each working value logged) goes on the effect and onto the unit's total.
template <class Kind>
void placeOnHit(Ability& a, int baseAmount, int turns, EffectList list, int Glyphwright::*total) {
    Glyphwright* target = a.currentTarget();
    if (!target) return;
    const std::vector<plat::Ref<plat::SceneObject>>& held =
        list == EffectList::Buffs ? target->buffs : target->debuffs;
    for (const auto& o : held) {
        if (o && o->getComponent<Kind>()) {
            plat::debugLog("Cannot add second buff");
            return;
        }
    }
    const int level = casterLevel(a);
    for (AbilityEffect* e : a.placeEffects(*target, {.list = list, .keepTemplatePlacement = true})) {
        double v = baseAmount * runeMultiplier(a);
        plat::debugLog(plat::formatDouble(v));
        if (level > 1) {
            v = plat::roundHalfEven(v * static_cast<double>(AbilityEffect::levelFactor(level)));
            plat::debugLog(plat::formatDouble(v));
        }
        const int n = plat::roundHalfEven(v);
        e->damage = n;
        e->activeTurnCount = turns;
        target->*total += n;
    }
}

template <class A>
void shieldFromFields(A& a) {
    shield(a, a.shieldAmount, a.numberOfTurns);
}

}  // namespace

GW_SHIELD_ABILITIES(GW_ABILITY_USE)

// ---------------------------------------------------------------- shields

std::string HolyAegis::getDescription() {
    return "Give all ally Glyphwrights a damage sheild absorbing " +
           amount(getShieldAmountWithRune(shieldAmount)) + " damage, or lasting for " +
           amount(numberOfTurns) + " activations.";
}

std::string HolyInfusion::getDescription() {
    return "Sheild target Glyphwright absorbing a total of " + amount(getShieldAmountWithRune(shieldAmount)) +
           " damage, or lasting for " + amount(numberOfTurns) + " activations.";
}

std::string ShadowShield::getDescription() {
    return "Sheild target Glyphwright absorbing a total of " + amount(getShieldAmountWithRune(shieldAmount)) +
           " damage, or lasting for " + amount(numberOfTurns) + " activations.";
}

// ---------------------------------------------------------------- on-hit effects

void HealingLight::useAbility() {
    applyHealAttackerOnHit();
    executeBaseAbility();
}
void HealingLight::applyHealAttackerOnHit() {
    placeOnHit<HealAttackerOnHit>(*this, healAttackerOnHitAmount, numberOfTurns, EffectList::Debuffs,
                                  &Glyphwright::healAttackerOnHitAmount);
}
std::string HealingLight::getDescription() {
    const int a = getAmountWithRune(healAttackerOnHitAmount);
    plat::debugLog(amount(a));
    return "An ability that causes allies to heal " + amount(-a) +
           " damage with each attack that hits target Glyphwright and lasts " + amount(numberOfTurns) +
           " activations.";
}

void SpikedDefenses::useAbility() {
    applyDamageAttackerOnHit();
    executeBaseAbility();
}
void SpikedDefenses::applyDamageAttackerOnHit() {
    placeOnHit<DamageAttackerOnHit>(*this, damageAttackerOnHitAmount, numberOfTurns, EffectList::Buffs,
                                    &Glyphwright::damageAttackerOnHitAmount);
}
std::string SpikedDefenses::getDescription() {
    const int a = getAmountWithRune(damageAttackerOnHitAmount);
    plat::debugLog(amount(a));
    return "Deal " + amount(a) +
           " damage to attacking Glyphwrights for each attack that hits target Glyphwright. Lasts " +
           amount(numberOfTurns) + " activations.";
}

// ---------------------------------------------------------------- bonus damage

// The display scaling with the acting unit's level at every level, then the rune: in battle the
// card and the placed amount always agree.
void BattleCry::applyBattleCry() {
    Glyphwright* target = currentTarget();
    if (!target) return;
    for (AbilityEffect* e : placeEffects(*target, {.list = EffectList::Buffs})) {
        e->damage = getBonusDamageWithRune(bonusDamage);
        e->activeTurnCount = bonusDamageTurns;
        target->bonusDamage += getBonusDamageWithRune(bonusDamage);
    }
    showStatusWord(*target, "Bonus Damage");
}
std::string BattleCry::getDescription() {
    return "An ability that causes all allies to deal " + scaledBonus(*this, bonusDamage) +
           " bonus damage with each attack for " + amount(bonusDamageTurns) + " activations.";
}
