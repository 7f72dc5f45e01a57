#include "abilities/passive_abilities.h"

#include "abilities/catalogue.h"

using catalogue::amount;
using catalogue::percentOr;

// A passive's card does nothing when played; its amount is printed unscaled.

void AxeSpecialist::useAbility() {}
std::string AxeSpecialist::getDescription() {
    return "A passve that increase the Glyphwrights crit chance for all equipped abilities by " +
           amount(passiveAdjustmentNumber) + percentOr(*this, "");
}

void HolyAura::useAbility() {}
std::string HolyAura::getDescription() {
    return "A passve that increases healing done by the Priest by " + amount(passiveAdjustmentNumber) +
           percentOr(*this, "");
}

void ShadowForm::useAbility() {}
std::string ShadowForm::getDescription() {
    return "A passive that increases damage done by the Priest by " + amount(passiveAdjustmentNumber) +
           percentOr(*this, "");
}

void Stalwart::useAbility() {}
std::string Stalwart::getDescription() {
    return "A passve that reduces damage taken by all allies by " + amount(passiveAdjustmentNumber) +
           percentOr(*this, "");
}
