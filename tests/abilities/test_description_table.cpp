// Every card text of the catalogue, read at level 1 without a rune, one line per class from its
// template, against the checked-in table tests/abilities/descriptions.golden: a changed number or a
// broken text shows up in review as a change of that file. To write the table anew after a
// deliberate change: GW_UPDATE_GOLDEN=1 build-test/tests/gw_tests --gtest_filter='CatalogueTexts.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "abilities/register.h"
#include "model/ability.h"
#include "model/glyphwright.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/world.h"
#include "support/fake_battle.h"

namespace {

const std::string kTable = std::string(GW_TESTS_DIR) + "/abilities/descriptions.golden";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(CatalogueTexts, EveryClassReadsAsTheCheckedInTableSays) {
    plat::World w;
    plat::TestServices services;
    auto* battle = w.create("BattleManager")->addComponent<test_support::FakeBattle>();
    plat::SceneObject* casterObject = w.create("Caster");
    auto* caster = casterObject->addComponent<Glyphwright>();
    caster->level = 1;
    caster->teamNumber = 1;
    battle->currentCharacter = casterObject;

    // One template per class: the one named after the class, else the first in folder order.
    std::map<std::string, const plat::SceneObject*> chosen;
    for (const plat::SceneObject* t : w.templates().loadFolder("abilities")) {
        const Ability* a = abilityOf(t);
        ASSERT_NE(a, nullptr) << t->name;
        const std::string& type = a->classInfo().name;
        if (!chosen.count(type) || t->name == type) chosen[type] = t;
    }
    std::set<std::string> catalogue;
    for (const plat::ClassInfo* c : catalogueClasses()) catalogue.insert(c->name);
    std::set<std::string> described;
    std::string table;
    for (const auto& [type, t] : chosen) {
        described.insert(type);
        Ability& a = *abilityOf(w.instantiate(*t, casterObject));
        table += type + " (" + t->name + "): " + static_cast<AbilityInterface&>(a).getDescription() + "\n";
    }
    EXPECT_EQ(described, catalogue)
        << "every class of the catalogue has a template, and no template another class";
    EXPECT_EQ(described.size(), 142u);

    if (std::getenv("GW_UPDATE_GOLDEN")) {
        std::ofstream(kTable) << table;
        GTEST_SKIP() << "wrote " << kTable;
    }
    std::ifstream in(kTable);
    ASSERT_TRUE(in) << "no table at " << kTable;
    std::stringstream checkedIn;
    checkedIn << in.rdbuf();
    const std::vector<std::string> expected = linesOf(checkedIn.str());
    const std::vector<std::string> actual = linesOf(table);
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        EXPECT_EQ(i < actual.size() ? actual[i] : "(none)", i < expected.size() ? expected[i] : "(none)")
            << "line " << i + 1 << " of " << kTable;
    }
}

}  // namespace
