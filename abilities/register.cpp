#include "abilities/register.h"

#include "abilities/passive_abilities.h"
#include "abilities/plain_abilities.h"
#include "platform/object.h"

// One line per family; a family's header lists its classes.
#define GW_CATALOGUE_FAMILIES(X) \
    GW_PLAIN_ABILITIES(X)        \
    GW_PASSIVE_ABILITIES(X)

#define GW_ABILITY_CLASS_INFO(Class, kind) &Class::staticClassInfo(),

const std::vector<const plat::ClassInfo*>& catalogueClasses() {
    // Taking a class's description registers it by name.
    static const std::vector<const plat::ClassInfo*> classes{GW_CATALOGUE_FAMILIES(GW_ABILITY_CLASS_INFO)};
    return classes;
}

void registerAbilityComponents() {
    (void)catalogueClasses();
}
