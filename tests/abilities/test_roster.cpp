// The roster in content/: a unit for every computer decision list, collectable heroes and
// campaign creatures apart, each ready to stand in a battle, and every class of the catalogue
// carried by at least one of them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "abilities/register.h"
#include "model/ability.h"
#include "model/glyphwright.h"
#include "model/glyphwright_skin.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/world.h"

namespace {

// The units the 27 decision lists are named after.
const std::set<std::string> kDecisionListUnits = {
    "Abomination",  "Alchemist",        "Arbalist",  "Assassin",    "Berserker",     "Blood Champion",
    "Blood Knight", "Captain",          "Cleric",    "Cultist",     "Druid",         "Enraged Mushroom",
    "Flame Bearer", "Glowing Mushroom", "Green Imp", "Griffin",     "Imp",           "Mage Hunter",
    "Necromancer",  "Priest",           "Ranger",    "Rift Walker", "Shadow Priest", "Stormcaller",
    "Sword Master", "Templar",          "Vampire",
};
// Each name here must also stand in the list above: the checks pick names from that list or from
// the roster, and this set only tells which expectation applies. Griffin, for instance, is
// expected to be absent from the heroes and Priest to be present.
const std::set<std::string> kCreatures = {"Enraged Mushroom", "Glowing Mushroom", "Green Imp", "Griffin",
                                          "Imp"};

// Every test gets a fresh world, and the units it looks at are loaded through that world's
// templates, so a pointer from units() should not be kept beyond the test.
class Roster : public ::testing::Test {
  protected:
    plat::World w;
    plat::TestServices services;

    // Indexes the roster by display name. emplace keeps the first unit when a name comes up again,
    // and the expectation then reports the duplicate. It has to be an EXPECT, since the ASSERT
    // macros return without a value and this method returns a map.
    std::map<std::string, const Glyphwright*> units() {
        std::map<std::string, const Glyphwright*> byName;
        for (plat::SceneObject* o : loadUnitRoster(w.templates())) {
            const Glyphwright* g = o->getComponent<Glyphwright>();
            EXPECT_TRUE(byName.emplace(g->displayName, g).second) << g->displayName << " twice";
        }
        return byName;
    }
    // Looks only at the default abilities, so a class found solely in allAbilities does not count
    // as carried. Several abilities of one class fold into one name.
    static std::set<std::string> classesOf(const Glyphwright& g) {
        std::set<std::string> out;
        for (const auto& a : g.defaultAbilities) out.insert(abilityOf(a)->classInfo().name);
        return out;
    }
};

TEST_F(Roster, HoldsAUnitForEveryDecisionListWithTheCreaturesOutOfTheCollection) {
    std::set<std::string> names;
    for (const auto& [name, unit] : units()) names.insert(name);
    // Comparing whole sets fails on a missing unit and on an extra one alike.
    EXPECT_EQ(names, kDecisionListUnits);

    std::set<std::string> heroes;
    for (plat::SceneObject* o : loadHeroRoster(w.templates()))
        heroes.insert(o->getComponent<Glyphwright>()->displayName);
    for (const std::string& name : kDecisionListUnits)
        EXPECT_EQ(heroes.count(name), kCreatures.count(name) ? 0u : 1u) << name;
}

TEST_F(Roster, EveryUnitCanStandInABattle) {
    std::set<Glyphwright::ROLETYPE> heroRoles;
    for (const auto& [name, g] : units()) {
        const bool creature = kCreatures.count(name) > 0;
        EXPECT_EQ(g->gameObject().tag, "Glyphwright") << name;
        EXPECT_GT(g->originalHealth, 0) << name;
        EXPECT_GT(g->initiative, 0) << name;
        EXPECT_TRUE(g->spriteRenderer && g->animator) << name;
        EXPECT_TRUE(g->glyphwrightImage.valid() && g->glyphwrightPortraitPixelImage.valid()) << name;
        // A hero has a talent tree and a skin to unlock besides its base skin; a creature neither.
        EXPECT_EQ(static_cast<bool>(g->talentTree), !creature) << name;
        // Comparing with !creature checks both directions: a hero with one skin fails, and so does
        // a creature with two.
        EXPECT_EQ(g->skins.size() >= 2, !creature) << name;
        if (!creature) heroRoles.insert(g->role);
        for (const auto& skinObject : g->skins) {
            const auto* skin = skinObject->getComponent<GlyphwrightSkin>();
            // The sheet path is built from the unit's display name, the skin's name and the
            // variant, so renaming a unit or a skin breaks this lookup unless the sheets are
            // renamed with it.
            for (const char* variant : {"", "Attack", "Death"}) {
                EXPECT_TRUE(
                    GlyphwrightSkin::loadSheet(GlyphwrightSkin::sheetPath(name, skin->skinName, variant)))
                    << name << " " << skin->skinName << variant;
            }
        }
        // From level 1 a free strike, so a side whose charge has run dry still fights.
        bool freeStrike = false;
        for (const auto& a : g->defaultAbilities) {
            const Ability* ability = abilityOf(a);
            // One ability has to meet all four conditions by itself; a free heal and a costly
            // strike together do not count. A heal, whose damage is negative, fails the last one.
            freeStrike |= ability->levelUnlock <= 1 && ability->focusCost == 0 &&
                          ability->type == "offense" && ability->damage > 0;
        }
        EXPECT_TRUE(freeStrike) << name;
    }
    // The heroes together must cover exactly three roles. Creatures are left out above, so a role
    // held only by a creature would not help.
    EXPECT_EQ(heroRoles.size(), 3u);
}

TEST_F(Roster, EveryCardIsATemplateOfACatalogueClassAndEveryClassHasAnOwner) {
    std::set<std::string> catalogue, owned;
    for (const plat::ClassInfo* c : catalogueClasses()) catalogue.insert(c->name);
    for (const auto& [name, g] : units()) {
        // Both lists must hold proper catalogue templates, but ownership further down is taken
        // from the default list alone.
        for (const auto* list : {&g->defaultAbilities, &g->allAbilities}) {
            for (const auto& a : *list) {
                // rfind with start position 0 can match only at the very beginning, so a result of
                // 0 means the key starts with the prefix; a key with it further in gives npos and
                // fails.
                EXPECT_EQ(w.templates().keyOf(a.get()).rfind("abilities/", 0), 0u) << name << ": " << a->name;
                const std::string type = abilityOf(a)->classInfo().name;
                EXPECT_TRUE(catalogue.count(type)) << name << ": " << type << " is not a catalogue class";
            }
        }
        for (const std::string& type : classesOf(*g)) owned.insert(type);
    }
    // Gathers every unowned class before the check, so one failing run names them all.
    std::vector<std::string> unowned;
    for (const std::string& type : catalogue)
        if (!owned.count(type)) unowned.push_back(type);
    EXPECT_TRUE(unowned.empty()) << "no unit carries " << ::testing::PrintToString(unowned);
}

TEST_F(Roster, AnAbilityWhoseTextNamesAHeroBelongsToThatHero) {
    // Pairs of ability class and display name. The check runs one way: the named hero must carry
    // the class by default, while other units may carry it too.
    const std::pair<const char*, const char*> named[] = {
        {"Frenzy", "Berserker"},
        {"Taunt", "Captain"},
        {"Provoke", "Rift Walker"},
        {"Phase", "Rift Walker"},
        {"RiftWalk", "Rift Walker"},
        {"Stealth", "Assassin"},
        {"ShadowStep", "Assassin"},
        {"AdvancedTraining", "Assassin"},
        {"FancyFootwork", "Assassin"},
        {"LightningReflexes", "Mage Hunter"},
        {"OathOfBlood", "Cultist"},
        {"Peck", "Griffin"},
        {"CauterizeWounds", "Flame Bearer"},
        {"ShadyTactics", "Sword Master"},
        {"HolyAura", "Priest"},
        {"ShadowForm", "Priest"},
        {"Leech", "Mage Hunter"},
        {"SpellEater", "Mage Hunter"},
        {"Flagellation", "Cultist"},
        {"Penance", "Cultist"},
        {"Repentance", "Cultist"},
        {"BloodPact", "Blood Knight"},
        {"ConsumeFlesh", "Abomination"},
        {"Swipe", "Griffin"},
    };
    const auto byName = units();
    for (const auto& [type, hero] : named) {
        // An ASSERT, because at() on the next line would throw for a name missing from the roster.
        ASSERT_TRUE(byName.count(hero)) << hero;
        EXPECT_TRUE(classesOf(*byName.at(hero)).count(type)) << hero << " lacks " << type;
    }
    // The tutorial's Assassin fights with its poison and its stealth from level 1.
    std::set<std::string> firstLevel;
    // at() cannot throw here: the table above has Assassin rows, and the test would have ended
    // there had the unit been missing. The level bound is the one used for the free strike.
    for (const auto& a : byName.at("Assassin")->defaultAbilities)
        if (abilityOf(a)->levelUnlock <= 1) firstLevel.insert(abilityOf(a)->classInfo().name);
    EXPECT_TRUE(firstLevel.count("Envenom") && firstLevel.count("Stealth"));
}

}  // namespace
