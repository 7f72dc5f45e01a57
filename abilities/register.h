// Registers every ability class of the catalogue by its class name, so ability templates can
// name it ("type": "AssassinAttack"). Call it with the other folders' registrations before any
// hero or ability template is loaded (registerGameComponents does).
#pragma once

#include <vector>

namespace plat {
struct ClassInfo;
}

void registerAbilityComponents();

// The class of every catalogue ability, family by family in list order; the families' lists
// are the only place a class is named, so this is the catalogue's own roll call.
const std::vector<const plat::ClassInfo*>& catalogueClasses();
