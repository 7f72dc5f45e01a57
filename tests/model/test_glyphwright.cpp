/*
 * Checks the numbers a hero unit derives from its fields, the record it is saved as, and the
 * loading of the hero roster from content files. The unit tests set fields directly on a unit in a
 * fresh world, call one method and compare the result, often together with the captured log lines.
 * The roster tests reuse that fixture but point the template library at a temporary folder, so
 * they must write their hero files before the roster is loaded.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "model/ability.h"
#include "model/glyphwright.h"
#include "model/glyphwright_skin.h"
#include "model/records.h"
#include "model/register.h"
#include "model/rune.h"
#include "platform/register.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/world.h"

namespace {

class GlyphwrightTest : public ::testing::Test {
  protected:
    GlyphwrightTest() {}

    Glyphwright* makeUnit(const std::string& name = "Assassin") {
        auto* g = w.create(name)->addComponent<Glyphwright>();
        g->displayName = name;
        return g;
    }
    // A live copy of one of the five rune templates.
    plat::SceneObject* rune(const std::string& rarityName) {
        return w.instantiate(*w.templates().get("runes/" + rarityName));
    }
    plat::SceneObject* skin(const std::string& displayName, bool locked) {
        auto* o = w.create(displayName);
        auto* s = o->addComponent<GlyphwrightSkin>();
        s->displayName = displayName;
        // Differs from the display name on purpose, so a test can tell which of the two was
        // stored.
        s->skinName = displayName + "Sheet";
        s->skinLocked = locked;
        return o;
    }

    plat::World w;
    plat::TestServices services;
};

struct HealthCase {
    int originalHealth;
    int level;
    const char* rune;  // rune template name, empty for none
    float expected;
};

TEST_F(GlyphwrightTest, MaximumHealthScalesWithLevelAndRune) {
    // The level factor is level / 20 + 1, so level 10 gives 0.5 + 1 = 1.5. Level 1 is exempt: 100
    // stays 100 and does not become 105. The rune multiplier is applied after the level.
    const HealthCase cases[] = {
        {100, 10, "Rare", 240.0f},       // 100 x 1.5 x 1.6
        {100, 10, "Legendary", 300.0f},  // 100 x 1.5 x 2.0
        {100, 1, "", 100.0f},            // level 1 leaves the base health
        {100, 1, "Rare", 160.0f},        // ... times the rune only
        {100, 20, "", 200.0f},           // level 20 doubles it
        {100, 20, "Legendary", 400.0f},
        {100, 10, "", 150.0f},
        // The level factor is single precision (13 / 20 + 1 = 1.64999998f) ...
        {91, 13, "", 150.149994f},
        // ... and the rune multiplier is applied in double, then narrowed: 82.5 x 1.2 gives
        // exactly 99, where a single-precision product would give 99.0000076.
        {50, 13, "Common", 99.0f},
        {91, 13, "Rare", 240.23999f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.originalHealth) + " at level " + std::to_string(c.level) + " rune " +
                     c.rune);
        // A new unit for each case, so that a rune found for an earlier case cannot carry over
        // into one without a rune.
        Glyphwright* g = makeUnit();
        g->originalHealth = c.originalHealth;
        g->level = c.level;
        if (*c.rune) g->runeGO = rune(c.rune);
        // Compared exactly, not within a tolerance, because the order of the rounding steps is
        // part of what is tested.
        EXPECT_EQ(g->getGlyphwrightMaxHealth(), c.expected);
        if (*c.rune) {
            // The call itself fills in the rune component from the object in the slot; the test
            // only sets the slot.
            ASSERT_TRUE(g->rune);
            EXPECT_EQ(&g->rune->gameObject(), g->runeGO.get());
        } else {
            EXPECT_FALSE(g->rune);
        }
    }
}

TEST_F(GlyphwrightTest, MaximumHealthWritesItsStepsToTheLog) {
    Glyphwright* g = makeUnit();
    g->originalHealth = 100;
    g->level = 10;
    g->runeGO = rune("Rare");
    services.captureLog().clear();
    g->getGlyphwrightMaxHealth();
    // The first three lines are the level, level / 20 and the finished factor. The last belongs to
    // the rune step.
    EXPECT_EQ(services.captureLog().lines,
              (std::vector<std::string>{"10", "0.5", "1.5", "Set Health from init"}));

    // Level 1 skips the level step and its lines; no rune, no rune line.
    g->level = 1;
    g->runeGO.reset();
    services.captureLog().clear();
    EXPECT_EQ(g->getGlyphwrightMaxHealth(), 100.0f);
    EXPECT_TRUE(services.captureLog().lines.empty());
}

TEST_F(GlyphwrightTest, RuneSlotWithoutRuneKeepsLevelledHealth) {
    Glyphwright* g = makeUnit();
    g->originalHealth = 100;
    g->level = 10;
    // The slot is filled, but its object has no rune component. The multiplier is skipped with a
    // log message, and the level step still counts: 100 x 1.5 = 150.
    g->runeGO = w.create("NotARune");
    EXPECT_EQ(g->getGlyphwrightMaxHealth(), 150.0f);
    EXPECT_FALSE(g->rune);
    EXPECT_TRUE(services.captureLog().contains("has no Rune"));
}

TEST_F(GlyphwrightTest, SpeedWords) {
    // A lower initiative means a faster unit. The cases sit on both sides of each boundary: 20 and
    // above is very slow, then each word covers two values, down to 13 and below for very fast.
    const std::map<int, std::string> cases = {
        {30, "Very Slow"}, {20, "Very Slow"}, {19, "Slow"}, {18, "Slow"},      {17, "Normal"},
        {16, "Normal"},    {15, "Fast"},      {14, "Fast"}, {13, "Very Fast"}, {1, "Very Fast"},
    };
    Glyphwright* g = makeUnit();
    for (const auto& [initiative, word] : cases) {
        g->initiative = initiative;
        EXPECT_EQ(g->getInitiativeString(), word) << "initiative " << initiative;
    }
}

TEST_F(GlyphwrightTest, ChanceToHitAndTotalEvasion) {
    struct Case {
        int evasion, bonusEvasion;
        bool stunned;
        int chance, total;
    };
    // The chance is 100 minus both evasions, so 10 and 5 give 85. Only the chance is limited at 0:
    // the total still reports 60 + 50 = 110. Being stunned sets the chance to 100 but leaves the
    // total as it is.
    const Case cases[] = {
        {0, 0, false, 100, 0},    {10, 5, false, 85, 15}, {60, 50, false, 0, 110},  // never below 0
        {60, 50, true, 100, 110},  // a stunned unit is always hit
        {10, 0, true, 100, 10},
    };
    Glyphwright* g = makeUnit();
    for (const auto& c : cases) {
        g->evasion = c.evasion;
        g->bonusEvasion = c.bonusEvasion;
        g->stunned = c.stunned;
        EXPECT_EQ(g->getChanceToHit(), c.chance)
            << c.evasion << "+" << c.bonusEvasion << " stunned " << c.stunned;
        EXPECT_EQ(g->getTotalEvasion(), c.total);
    }
}

TEST_F(GlyphwrightTest, StoredRecordFieldByField) {
    Glyphwright* g = makeUnit("Mage Hunter");
    g->runeGO = rune("Epic");
    g->glyphwrightLocked = false;
    g->glyphwrightInDeck = true;
    g->orderInDeck = 2;
    g->level = 7;
    g->talentPoints = 3;
    g->skinId = 1;
    g->expereince = 420;
    g->allTalents = {"Runic Blessing", "Savage Strikes"};

    // The lock flag is the opposite of the equipped flag, so a record that mixed up the two would
    // fail.
    auto ability = [&](const std::string& name, bool equipped, int slot, const char* runeName) {
        auto* o = w.create(name);
        auto* a = o->addComponent<Ability>();
        a->abilityName = name;
        a->selectedAbility = equipped;
        a->orderInGlyphwright = slot;
        a->abilityLocked = !equipped;
        if (runeName) a->runeGO = rune(runeName);
        return plat::Ref<plat::SceneObject>(o);
    };
    // The second ability is not equipped yet has slot 3, to show that such a slot is stored as 0.
    g->allAbilities = {ability("Precision Shot", true, 2, "Rare"), ability("Blizzard", false, 3, nullptr)};
    g->skins = {skin("Default", false), skin("Frost Warden", true)};

    services.captureLog().clear();
    const GlyphwrightData d = g->getSerializableData();
    EXPECT_EQ(d.glyphwrightName, "Mage Hunter");
    // Rarity is stored as a number: Epic is 4, Rare is 3, and 0 stands for no rune.
    EXPECT_EQ(d.runeRarity, 4);
    EXPECT_FALSE(d.glyphwrightLocked);
    EXPECT_TRUE(d.glyphwrightInDeck);
    EXPECT_EQ(d.orderInDeck, 2);
    EXPECT_EQ(d.level, 7);
    EXPECT_EQ(d.talentPoints, 3);
    EXPECT_EQ(d.skinId, 1);
    EXPECT_EQ(d.experience, 420);
    EXPECT_EQ(d.talents, g->allTalents);

    ASSERT_EQ(d.allAbilities.size(), 2u);
    EXPECT_EQ(d.allAbilities[0].abilityName, "Precision Shot");
    EXPECT_EQ(d.allAbilities[0].runeRarity, 3);
    EXPECT_EQ(d.allAbilities[0].orderInGlyphwright, 2);
    EXPECT_FALSE(d.allAbilities[0].abilityLocked);
    EXPECT_TRUE(d.allAbilities[0].selectedAbility);
    EXPECT_EQ(d.allAbilities[1].abilityName, "Blizzard");
    EXPECT_EQ(d.allAbilities[1].runeRarity, 0);
    EXPECT_EQ(d.allAbilities[1].orderInGlyphwright, 0);  // not equipped: its old slot is not stored
    EXPECT_TRUE(d.allAbilities[1].abilityLocked);
    EXPECT_FALSE(d.allAbilities[1].selectedAbility);

    ASSERT_EQ(d.allSkins.size(), 2u);
    EXPECT_EQ(d.allSkins[0].skinName, "Default");
    EXPECT_FALSE(d.allSkins[0].skinLocked);
    EXPECT_EQ(d.allSkins[1].skinName, "Frost Warden");  // the display name, not the sheet name
    EXPECT_TRUE(d.allSkins[1].skinLocked);
    // Only skins other than the base skin are logged, name then lock flag.
    EXPECT_EQ(services.captureLog().lines, (std::vector<std::string>{"Frost Warden", "True"}));

    // The record owns new lists: later changes to the unit do not reach it.
    g->allTalents.push_back("Bolster");
    EXPECT_EQ(d.talents.size(), 2u);
}

TEST_F(GlyphwrightTest, HeroOutsideThePartyIsStoredWithoutPlaceOrRune) {
    Glyphwright* g = makeUnit();
    g->glyphwrightInDeck = false;
    g->orderInDeck = 3;  // a stale place from an earlier party
    g->glyphwrightLocked = true;
    const GlyphwrightData d = g->getSerializableData();
    // Being outside the party overrides the stale 3, so a stored place of 0 goes with the flag
    // below.
    EXPECT_EQ(d.orderInDeck, 0);
    EXPECT_FALSE(d.glyphwrightInDeck);
    EXPECT_TRUE(d.glyphwrightLocked);
    EXPECT_EQ(d.runeRarity, 0);
    EXPECT_TRUE(d.allAbilities.empty());
    EXPECT_TRUE(d.allSkins.empty());
}

TEST_F(GlyphwrightTest, SkinIdOutsideTheSkinsFallsBackToTheBaseSkin) {
    Glyphwright* g = makeUnit();
    g->skins = {skin("Default", false), skin("Shadow Stalker", true)};
    g->skinId = 1;
    ASSERT_NE(g->wornSkin(), nullptr);
    EXPECT_EQ(g->wornSkin()->displayName, "Shadow Stalker");
    EXPECT_TRUE(services.captureLog().lines.empty());

    // With two skins the valid ids are 0 and 1. The bad ones are the first id past the end, one
    // far beyond it and a negative one; each must give the first skin and a message naming the id.
    for (int bad : {2, 99, -1}) {
        services.captureLog().clear();
        g->skinId = bad;
        ASSERT_NE(g->wornSkin(), nullptr) << bad;
        EXPECT_EQ(g->wornSkin()->displayName, "Default") << bad;
        EXPECT_TRUE(
            services.captureLog().contains("skinId " + std::to_string(bad) + " is not a skin of Assassin"));
    }

    g->skins.clear();
    g->skinId = 0;
    // With no skins there is nothing to fall back to, so callers must expect null.
    EXPECT_EQ(g->wornSkin(), nullptr);
}

TEST_F(GlyphwrightTest, ConstructionStartsWithOpaqueWhiteAndZeroes) {
    // Built on its own, without a scene object, so these values come from construction alone and
    // not from a template.
    Glyphwright g;
    EXPECT_EQ(g.lerpedColor, (plat::Color{1, 1, 1, 1}));
    EXPECT_EQ(g.currentHealth, 0);
    EXPECT_FALSE(g.inactive);
    EXPECT_FALSE(g.castingAbility);
    EXPECT_EQ(g.role, Glyphwright::ROLETYPE::Damage);
}

// ---------------------------------------------------------------- templates in content/
// (the roster as a whole: tests/abilities/test_roster.cpp)

TEST_F(GlyphwrightTest, AbilityTemplatesCarryTheirTypeAndNumbers) {
    // Reads the component from the template itself, without making a live copy.
    const auto* wall = w.templates().get("abilities/WallOfFire")->getComponent<Ability>();
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->abilityName, "Wall of Fire");
    EXPECT_EQ(wall->type, "offense");
    EXPECT_TRUE(wall->AoE);
    EXPECT_TRUE(wall->immuneToDodge);
    const auto* heal = w.templates().get("abilities/FlashHeal")->getComponent<Ability>();
    EXPECT_EQ(heal->type, "defense");
    // Healing is stored as negative damage.
    EXPECT_LT(heal->damage, 0);
    EXPECT_EQ(heal->abilityType, Ability::ABILITYTYPE::Heal);
    const auto* stalwart = w.templates().get("abilities/Stalwart")->getComponent<Ability>();
    EXPECT_TRUE(stalwart->isPassive);
    EXPECT_EQ(stalwart->passiveType, "ally-damage-received");
}

// A content folder of our own, for the roster's errors.
class RosterErrors : public GlyphwrightTest {
  protected:
    RosterErrors() {
        // One folder per process and test: ctest runs tests side by side, and an object's
        // address is the same in every process under the sanitizers.
        dir = std::filesystem::temp_directory_path() /
              ("gw_roster_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folders must exist first: an output file stream does not create them, and a failed
        // write would pass unnoticed.
        std::filesystem::create_directories(dir / "heroes");
        std::filesystem::create_directories(dir / "abilities");
        w.templates().setContentRoot(dir.string());
        // The component kind is given under "component" here because "type" is a field of the
        // ability itself. The hero files below have no such clash and use "type" for the kind.
        write("abilities/Strike.json",
              R"({"components": [{"component": "Ability", "abilityName": "Strike", "type": "offense"}]})");
        write("abilities/Nameless.json", R"({"components": [{"component": "Ability", "type": "offense"}]})");
        write("abilities/NotAnAbility.json", R"({"components": []})");
    }
    ~RosterErrors() override { std::filesystem::remove_all(dir); }
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before anything loads it.
    void write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }
    // The abilities go into the JSON array as they are, so the caller supplies the quotes and
    // commas. An "@" entry names another template, while "/Base" points to the child written here.
    // Names are not escaped and must not contain quotes or backslashes.
    void hero(const std::string& name, const std::string& abilities,
              const std::string& skinName = "Default") {
        write(
            "heroes/" + name + ".json",
            R"({"components": [{"type": "Glyphwright", "displayName": ")" + name +
                R"(", "defaultAbilities": [)" + abilities +
                R"(], "skins": ["/Base"]}], "children": [{"name": "Base", "components": [{"type": "GlyphwrightSkin", "displayName": ")" +
                skinName + R"("}]}]})");
    }
    // Only content errors are caught; another exception would fail the test. A roster that loads
    // gives an empty string, which matches none of the messages looked for.
    std::string failure() {
        try {
            loadHeroRoster(w.templates());
        } catch (const plat::ContentError& e) {
            return e.what();
        }
        return {};
    }
    std::filesystem::path dir;
};

TEST_F(RosterErrors, NamesTheHeroAndTheAbilityItCannotResolve) {
    // The first ability resolves and the second does not, so the message must name index 1. The
    // result is kept in a variable because the roster should be loaded only once per test.
    hero("Knight", R"("@abilities/Strike", "@abilities/Missing")");
    const std::string e = failure();
    EXPECT_NE(e.find("heroes/Knight.json"), std::string::npos) << e;
    EXPECT_NE(e.find("defaultAbilities[1]"), std::string::npos) << e;
    EXPECT_NE(e.find("abilities/Missing"), std::string::npos) << e;
    EXPECT_TRUE(services.captureLog().contains("Hero roster: "));
    EXPECT_TRUE(services.captureLog().contains("abilities/Missing"));
}

// A library lists a folder once, so each broken roster has a test (and a folder) of its own.
TEST_F(RosterErrors, RejectsAbilityEntriesThatAreNotAbilities) {
    // This file exists and loads but has no components, so the reference resolves and the later
    // check for an ability has to reject it.
    hero("Knight", R"("@abilities/NotAnAbility")");
    EXPECT_EQ(failure(), "heroes/Knight: defaultAbilities[0]: \"abilities/NotAnAbility\" is not an Ability");
}

TEST_F(RosterErrors, RejectsAbilitiesWithoutAName) {
    hero("Rogue", R"("@abilities/Nameless")");
    EXPECT_NE(failure().find("\"abilities/Nameless\" has no abilityName"), std::string::npos);
}

TEST_F(RosterErrors, BaseSkinMustComeFirst) {
    // The ability is valid, which leaves the name of the first skin as the only thing to reject.
    hero("Knight", R"("@abilities/Strike")", "Gold");
    EXPECT_EQ(failure(), "heroes/Knight: skins[0] must be the base skin \"Default\", found \"Gold\"");
    EXPECT_TRUE(services.captureLog().contains("Hero roster: heroes/Knight: skins[0]"));
}

TEST_F(RosterErrors, AGoodRosterLoads) {
    // Uses the same helper as the failing cases, which shows that its files are valid and that the
    // errors above come from the one entry each test changes.
    hero("Knight", R"("@abilities/Strike")");
    const auto heroes = loadHeroRoster(w.templates());
    ASSERT_EQ(heroes.size(), 1u);
    EXPECT_EQ(heroes[0]->getComponent<Glyphwright>()->displayName, "Knight");
}

}  // namespace
