// The roster's templates hand each unit, and the Raise Dead summon, to the decision list of its
// own class, not to the battle's simple stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "model/ai_interface.h"
#include "model/glyphwright.h"
#include "platform/object.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/world.h"

namespace {

std::string listClassOf(const plat::SceneObject& o) {
    std::string out;
    for (const auto& c : o.components()) {
        if (dynamic_cast<const AIInterface*>(c.get())) out += (out.empty() ? "" : ", ") + c->classInfo().name;
    }
    return out.empty() ? "none" : out;
}

TEST(RosterLists, EveryUnitAndTheSummonCarryTheListOfTheirClass) {
    plat::World w;
    plat::TestServices services;
    for (plat::SceneObject* o : loadUnitRoster(w.templates())) {
        std::string name = o->getComponent<Glyphwright>()->displayName;
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        EXPECT_EQ(listClassOf(*o), name + "AI") << name;
    }
    // The Zombie strikes and bites once wounded, which is the Imp's list.
    EXPECT_EQ(listClassOf(*w.templates().get("summons/Zombie")), "ImpAI");
}

}  // namespace
