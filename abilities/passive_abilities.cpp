/*
 * Builds the card texts of the passive abilities, each from the object's own
 * passiveAdjustmentNumber when it is called, so a changed template number shows up in the wording
 * without an edit here; the matching useAbility bodies come from one macro run over the family
 * list.
 */
#include "abilities/passive_abilities.h"

#include "abilities/catalogue.h"

using namespace catalogue;

// A passive's card does nothing when played; its amount is printed unscaled.
GW_PASSIVE_ABILITIES(GW_ABILITY_USE)

std::string AxeSpecialist::getDescription() {
    return "A passve that increase the Glyphwrights crit chance for all equipped abilities by " +
           amount(passiveAdjustmentNumber) + percentOr(*this, "");
}

std::string HolyAura::getDescription() {
    return "A passve that increases healing done by the Priest by " + amount(passiveAdjustmentNumber) +
           percentOr(*this, "");
}

std::string ShadowForm::getDescription() {
    return "A passive that increases damage done by the Priest by " + amount(passiveAdjustmentNumber) +
           percentOr(*this, "");
}

std::string Stalwart::getDescription() {
    return "A passve that reduces damage taken by all allies by " + amount(passiveAdjustmentNumber) +
           percentOr(*this, "");
}
