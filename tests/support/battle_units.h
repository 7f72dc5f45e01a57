// Battle units and their cards made by hand for a test scene: the part every fixture shares,
// before each sets the numbers its cases need.
#pragma once

#include <string>

#include "model/ability.h"
#include "model/battle_controller.h"
#include "model/glyphwright.h"
#include "platform/templates.h"
#include "platform/world.h"

namespace test_support {

// A unit tagged as the battle looks for it, named, on its side and on the battle's unit list.
inline Glyphwright& addUnit(plat::World& w, BattleController& battle, const std::string& name, int team,
                            plat::SceneObject* parent = nullptr) {
    plat::SceneObject* o = w.create(name, parent);
    o->tag = "Glyphwright";
    auto* g = o->addComponent<Glyphwright>();
    g->displayName = name;
    g->teamNumber = team;
    battle.activeGlyphwrights.emplace_back(o);
    return *g;
}

// An ability of class T made by hand under the unit, named and of its type ("offense",
// "defense", "selfcast"), equipped; the case sets its numbers.
template <class T>
T& equipNew(plat::World& w, Glyphwright& owner, const std::string& name, const std::string& type) {
    plat::SceneObject* o = w.create(name, &owner.gameObject());
    T* a = o->template addComponent<T>();
    a->abilityName = name;
    a->type = type;
    owner.selectedAbilities.emplace_back(o);
    return *a;
}

// An ability of the catalogue from its template, equipped on the unit.
inline Ability& equipTemplate(plat::World& w, Glyphwright& owner, const std::string& templateName) {
    plat::SceneObject* o =
        w.instantiate(*w.templates().get("abilities/" + templateName), &owner.gameObject());
    owner.selectedAbilities.emplace_back(o);
    return *o->getComponent<Ability>();
}

}  // namespace test_support
