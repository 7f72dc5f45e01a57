// What the catalogue's families share: the roll call of its classes and the pieces of their
// descriptions.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "abilities/catalogue.h"
#include "abilities/register.h"
#include "model/glyphwright.h"
#include "model/rune.h"
#include "platform/world.h"
#include "support/fake_battle.h"

namespace {

// The smallest Ability that can be instantiated: both overrides are empty, because the test below
// reads only its plain fields through the catalogue helpers.
class Piece : public Ability {
  public:
    void useAbility() override {}
    std::string getDescription() override { return {}; }
};

}  // namespace

TEST(CatalogueFamilies, EveryListedClassIsRegisteredByNameOnceAndIsAnAbility) {
    const auto& classes = catalogueClasses();
    // Without this check an empty list would skip the loop and pass.
    ASSERT_FALSE(classes.empty());
    std::set<std::string> names;
    for (const plat::ClassInfo* c : classes) {
        EXPECT_TRUE(names.insert(c->name).second) << c->name << " listed twice";
        // Compares addresses, so a different class found under the same name fails too.
        EXPECT_EQ(plat::ClassRegistry::find(c->name), c) << c->name;
        EXPECT_TRUE(c->isA(Ability::staticClassInfo())) << c->name;
        EXPECT_TRUE(c->create) << c->name << " cannot be made from a template";
    }
}

TEST(CatalogueFamilies, DescriptionPiecesShowTheDisplayAmounts) {
    plat::World w;
    auto* battle = w.create("BattleManager")->addComponent<test_support::FakeBattle>();
    plat::SceneObject* heroObject = w.create("Hero");
    auto* hero = heroObject->addComponent<Glyphwright>();
    hero->level = 1;
    battle->currentCharacter = heroObject;
    auto* a = w.create("Piece", heroObject)->addComponent<Piece>();

    // Level 1: the display factor 1/20 + 1 in single precision (1.0499999523...).
    a->damage = 40;
    // 40 x 1.05 is 42; raw below leaves the factor out.
    EXPECT_EQ(catalogue::scaled(*a), "42");
    EXPECT_EQ(catalogue::raw(*a), "40");
    a->damage = -40;
    EXPECT_EQ(catalogue::healed(*a), "42") << "a heal shows as a positive number";
    EXPECT_EQ(catalogue::scaled(*a), "-42");
    // Both signs must give 20 x 1.05 = 21 with no minus.
    for (int d : {20, -20}) {
        a->damage = d;
        EXPECT_EQ(catalogue::magnitude(*a), "21") << d;
    }
    // In exact arithmetic this would be 10.5, a tie; the single-precision factor falls just below
    // it, so the result is 10.
    EXPECT_EQ(catalogue::scaledBonus(*a, 10), "10") << "10.4999... to the nearest";

    // Level 10 with a rune of 1.2: 30 x 1.5 x 1.2.
    hero->level = 10;
    // Level 10 gives 10/20 + 1 = 1.5, and the rune multiplies that by 1.2. The bonus takes both
    // factors as well: 10 x 1.5 x 1.2 = 18.
    plat::SceneObject* runeObject = w.create("Rune");
    runeObject->addComponent<Rune>()->rarityLevel = 1;
    a->runeGO = runeObject;
    a->damage = 30;
    EXPECT_EQ(catalogue::scaled(*a), "54");
    EXPECT_EQ(catalogue::raw(*a), "30");
    EXPECT_EQ(catalogue::scaledBonus(*a, 10), "18");

    // Floats in 7 significant digits, doubles in 15, without trailing zeros.
    EXPECT_EQ(catalogue::decimal(12.5f), "12.5");
    EXPECT_EQ(catalogue::decimal(20.0f), "20");
    EXPECT_EQ(catalogue::decimal(0.1f), "0.1");
    // The stray digits of both sums lie beyond the 15th significant digit, so rounding there
    // removes them.
    EXPECT_EQ(catalogue::decimal(1.1 * 100 - 100), "10") << "10.000000000000014";
    EXPECT_EQ(catalogue::decimal(0.1 + 0.2), "0.3");

    // When the flag is set the passed ending is ignored; otherwise it comes back unchanged,
    // leading space included.
    a->isPercentage = true;
    EXPECT_EQ(catalogue::percentOr(*a, "."), " percent.");
    a->isPercentage = false;
    EXPECT_EQ(catalogue::percentOr(*a, " damage."), " damage.");
}
