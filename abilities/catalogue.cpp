/*
 * Adds a heal straight to a unit's health and passes on its full amount, including what the cap
 * removes.
 */
#include "abilities/catalogue.h"

#include "model/combat_text.h"
#include "model/glyphwright.h"

namespace catalogue {

void directHeal(Glyphwright& unit, int heal) {
    unit.currentHealth += heal;
    CombatTextManager::CreateText(unit.gameObject().position(), amount(-heal), true);
    if (unit.currentHealth > unit.maxHealth) unit.currentHealth = unit.maxHealth;
}

}  // namespace catalogue
