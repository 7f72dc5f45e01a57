/*
 * Expands the family lists into one vector of class descriptions, filled on the first call to
 * either function, so a class added to its family's list is registered with no edit here.
 */
#include "abilities/register.h"

#include "abilities/conditional_abilities.h"
#include "abilities/crowd_control_abilities.h"
#include "abilities/dispel_abilities.h"
#include "abilities/effect_abilities.h"
#include "abilities/flag_abilities.h"
#include "abilities/guard_abilities.h"
#include "abilities/multi_hit_abilities.h"
#include "abilities/passive_abilities.h"
#include "abilities/plain_abilities.h"
#include "abilities/raise_dead.h"
#include "abilities/shield_abilities.h"
#include "abilities/strike_heal_abilities.h"
#include "platform/object.h"

// One line per family; a family's header lists its classes.
#define GW_CATALOGUE_FAMILIES(X)  \
    GW_PLAIN_ABILITIES(X)         \
    GW_PASSIVE_ABILITIES(X)       \
    GW_CROWD_CONTROL_ABILITIES(X) \
    GW_FLAG_ABILITIES(X)          \
    GW_EFFECT_ABILITIES(X)        \
    GW_SHIELD_ABILITIES(X)        \
    GW_GUARD_ABILITIES(X)         \
    GW_DISPEL_ABILITIES(X)        \
    GW_CONDITIONAL_ABILITIES(X)   \
    GW_STRIKE_HEAL_ABILITIES(X)   \
    GW_MULTI_HIT_ABILITIES(X)     \
    GW_SUMMON_ABILITIES(X)

// The variadic parameter swallows the kind, which has no use here, and the trailing comma lets the
// expansions join into one initializer list.
#define GW_ABILITY_CLASS_INFO(Class, ...) &Class::staticClassInfo(),

const std::vector<const plat::ClassInfo*>& catalogueClasses() {
    // Taking a class's description registers it by name.
    static const std::vector<const plat::ClassInfo*> classes{GW_CATALOGUE_FAMILIES(GW_ABILITY_CLASS_INFO)};
    return classes;
}

// The returned list is dropped because the call is made for its side effect; repeated calls find
// the static already built.
void registerAbilityComponents() {
    (void)catalogueClasses();
}
