/*
 * Covers what the ability base can do without a battle: it names the fields and their ranges for
 * the class builder, gives fallbacks for the two interface methods, and turns an ability into its
 * stored record.
 */
#include "model/ability.h"

#include <stdexcept>

#include "model/battle_controller.h"
#include "model/combat_manager.h"
#include "model/combat_text.h"
#include "model/records.h"
#include "model/rune.h"

void Ability::describe(plat::ClassBuilder<Ability>& b) {
    GW_FIELDS(b, abilityType, abilityName, type, levelUnlock, damage, finalDamage, focusGeneration, focusCost,
              castTime, orderInGlyphwright, shieldAmountDesc, crit, isStun, isInterrupt, isPassive,
              abilityLocked, selectedAbility, disabled, immuneToDodge, AoE, doesNotRequireHitOnFirstTarget,
              doesNotBreakStealth, immuneToCC, abilityEffects, runeGO, targetSpecialEffects, combatManager,
              battleManager, combatLog, rune, spellIcon, passiveType, passiveAdjustmentNumber, isPercentage);
    GW_RANGE(b, levelUnlock, 0, records::kMaxLevel);
    GW_RANGE(b, damage, -1000000, 1000000);  // a heal is negative
    GW_RANGE(b, focusGeneration, 0, 100);    // runic charge runs 0 to 100
    GW_RANGE(b, focusCost, 0, 100);
    GW_RANGE(b, castTime, 0, 1000);
    GW_RANGE(b, shieldAmountDesc, 0, 1000000);
    GW_RANGE(b, crit, 0.0f, 100.0f);
    GW_RANGE(b, passiveAdjustmentNumber, -1000000, 1000000);
}

void Ability::useAbility() {
    // Reached when a concrete class does not override useAbility; the ability's name in the
    // message shows which template is concerned.
    throw std::logic_error("useAbility is not implemented for the ability \"" + abilityName + "\"");
}

std::string Ability::getDescription() {
    return "This ability needs a description";
}

AbilityData Ability::getSerializableData() const {
    AbilityData d;
    d.abilityName = abilityName;
    // Reads runeGO and not the rune link, because start fills that link and a record may be wanted
    // for an ability that has not started. Without a rune object, or without a Rune on it, the
    // stored rarity is 0.
    const Rune* r = runeGO ? runeGO->getComponent<Rune>() : nullptr;
    d.runeRarity = r ? r->rarityLevel : 0;
    // The slot field may still hold an old place after unequipping; only an equipped one counts.
    d.orderInGlyphwright = selectedAbility ? orderInGlyphwright : 0;
    d.abilityLocked = abilityLocked;
    d.selectedAbility = selectedAbility;
    return d;
}
