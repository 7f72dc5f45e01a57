#include "abilities/dispel_abilities.h"

#include <vector>

#include "model/ability_effect.h"
#include "model/glyphwright.h"

using namespace catalogue;

GW_DISPEL_ABILITIES(GW_ABILITY_USE)

namespace {

// The debuff side of a dispel, on the current target: "Dispelled", its debuffs gone (without
// their end hooks, so their icons run out on their own), and a stun lifted when asked.
void clearDebuffs(const Ability& a, bool liftStun) {
    Glyphwright* t = a.currentTarget();
    if (!t) return;
    Ability::showStatusWord(*t, "Dispelled");
    if (liftStun) t->stunned = false;
    AbilityEffect::stripList(t->debuffs);
}

}  // namespace

// ---------------------------------------------------------------- buff side

void Dispel::useAbility() {
    PreparedHit hit(*this);
    dispelBuffsAndCalcDamage();
    executeBaseAbility();
}

void Dispel::dispelBuffsAndCalcDamage() {
    damage *= dispelBuffs();
}

void SpellEater::useAbility() {
    spellEater();
    executeBaseAbility();
}

void SpellEater::spellEater() {
    const Glyphwright* t = currentTarget();
    // Stealth alone is not a buff to eat.
    if (t &&
        (t->taunt || t->isGuarded || t->isProtected || t->isEnhanced || t->isHasted || !t->buffs.empty()))
        applyEnhance();
    dispelBuffs();
}

void SpellEater::applyEnhance() {
    Glyphwright* acting = caster();
    if (!acting) return;
    acting->isEnhanced = true;
    acting->enhancedTurns = numberOfEnhancedTurns;  // a running Enhance is overwritten, not extended
    showStatusWord(*acting, "Enhance");
}

// ---------------------------------------------------------------- debuff side

void Cleanse::useAbility() {
    executeBaseAbility();
    dispelDebuffs();
}

void Cleanse::dispelDebuffs() {
    clearDebuffs(*this, true);
}

void CleansingFire::useAbility() {
    executeBaseAbility();
    dispelDebuffs();
}

void CleansingFire::dispelDebuffs() {
    clearDebuffs(*this, false);
}

void IceBlock::useAbility() {
    Glyphwright* t = currentTarget();
    if (!t) return;
    removeDebuffs(*t);
    setStatusImmune(*t);
    showStatusWord(*t, "Immune");
}

void IceBlock::removeDebuffs(Glyphwright& unit) {
    AbilityEffect::stripList(unit.debuffs);
    // The counters stay as they are; the flags alone decide.
    unit.healingDebuff = false;
    unit.stunned = false;
    unit.isMarked = false;
    if (plat::SceneObject* grid = unit.healthBar ? unit.healthBar->findChild("DebuffGrid") : nullptr) {
        const std::vector<plat::SceneObject*> icons = grid->children();
        for (plat::SceneObject* icon : icons) icon->setActive(false);
    }
}

// ---------------------------------------------------------------- descriptions

// A text stays one literal, as it reads on the card.
// clang-format off
std::string Dispel::getDescription() {
    return "Dispel all buffs from enemy Glyphwright. For each debuff that is displled, deal " + scaled(*this) + " damage.";
}

std::string DispersionShot::getDescription() {
    return "An attack that hits all enemies, removing all buffs and deals " + scaled(*this) + " damage.";
}

std::string SanctifiedStrike::getDescription() {
    return "An attack that removes all buffs and deals " + scaled(*this) + " damage.";
}

std::string SpellEater::getDescription() {
    return "Attempt to remove all buffs from target enemy Glyphwright. If a buff is removed apply Enhance to the Mage Hunter for " +
           amount(numberOfEnhancedTurns) + " activations.";
}

std::string Cleanse::getDescription() {
    return "Dispel all debuffs from target ally Glyphwright.";
}

std::string CleansingFire::getDescription() {
    return "Dispel all debuffs from target ally Glyphwright.";
}

std::string IceBlock::getDescription() {
    return "Removes all debuffs from target Glyphwright and causes them to be immune to damage until their next activation.";
}
// clang-format on
