/*
 * Checks the player's static state and the static settings of the next battle. Experience tables,
 * rating limits and loading tips are read from content through a world's templates, and lookups
 * for levels, rewards and divisions then work on the loaded tables. Faulty tables must be refused
 * without touching what is already there. Since both classes keep their state in statics shared by
 * the whole process, the fixture resets them around each test, and a test that needs tables has to
 * load them first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/level_manager.h"
#include "model/player_status.h"
#include "model/register.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/world.h"

namespace {

class PlayerStatusTest : public ::testing::Test {
  protected:
    // Resetting before as well as after protects in both directions: from state left by other
    // tests in the same process, and for those that run later.
    void SetUp() override {
        PlayerStatus::reset();
        LevelManager::reset();
    }
    void TearDown() override {
        PlayerStatus::reset();
        LevelManager::reset();
    }
    // Declared before the world so that it is built first and destroyed last.
    plat::TestServices services;
    plat::World w;
};

// Only the hero table varies. The other entries are small but well formed, the profile table with
// its 21 entries starting at 0, 0 and never falling, so a refusal can only be about the table
// passed in.
std::string tablesJson(const std::string& heroTable) {
    return R"({"name":"PlayerTables","components":[{"type":"PlayerTables","glyphwrightLevelArray":)" +
           heroTable +
           R"(,"profileLevelArray":[0,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19],"loadingTips":["a"],"divisionRatingLimits":[1]}]})";
}

}  // namespace

TEST_F(PlayerStatusTest, ExperienceTablesComeFromContent) {
    PlayerStatus::loadTables(w.templates());
    // The index is the level, so there are 21 entries for levels 1 to 20. Entry 0 is not a level
    // and holds 0 like entry 1; level 2 starts at 250.
    const ExperienceTable hero{0,    0,    250,  500,  850,   1250,  1750,  2250,  2750,  3250, 4000,
                               5000, 6000, 7500, 9000, 10500, 12000, 13500, 15000, 16500, 18000};
    const ExperienceTable profile{0,     0,     300,   900,   1600,  2500,  3500,  4500,  5500,  6500, 8000,
                                  10000, 12000, 15000, 18000, 21000, 24000, 27000, 30000, 33000, 36000};
    EXPECT_EQ(PlayerStatus::glyphwrightLevelArray, hero);
    EXPECT_EQ(PlayerStatus::profileLevelArray, profile);
    EXPECT_EQ(PlayerStatus::experienceForLevel(PlayerStatus::glyphwrightLevelArray, 20), 18000);
    // Outside levels 1 to 20 there is no value, and that includes index 0 although the table has
    // an entry there.
    EXPECT_EQ(PlayerStatus::experienceForLevel(PlayerStatus::glyphwrightLevelArray, 21), std::nullopt);
    EXPECT_EQ(PlayerStatus::experienceForLevel(PlayerStatus::glyphwrightLevelArray, 0), std::nullopt);
}

TEST_F(PlayerStatusTest, ProfileLevelRewardsComeFromContent) {
    PlayerStatus::loadTables(w.templates());
    struct Case {
        int level, tokens, uncommon, rare, epic, legendary;
    };
    // A token on each even level, runes on the odd ones; nothing outside the levels 2 to 20.
    for (const Case c :
         {Case{1, 0, 0, 0, 0, 0}, Case{2, 1, 0, 0, 0, 0}, Case{3, 0, 5, 0, 0, 0}, Case{9, 0, 5, 0, 0, 0},
          Case{11, 0, 0, 3, 0, 0}, Case{15, 0, 0, 3, 0, 0}, Case{17, 0, 0, 0, 2, 0}, Case{19, 0, 0, 0, 2, 0},
          Case{20, 1, 0, 0, 0, 0}, Case{21, 0, 0, 0, 0, 0}}) {
        const ProfileLevelReward r = PlayerStatus::profileLevelReward(c.level);
        // Comparing all six values as one vector makes a failure print the whole reward. The level
        // asked for is handed back even where nothing is granted, as for 1 and 21.
        EXPECT_EQ((std::vector<int>{r.level, r.unlockTokens, r.uncommonRunes, r.rareRunes, r.epicRunes,
                                    r.legendaryRunes}),
                  (std::vector<int>{c.level, c.tokens, c.uncommon, c.rare, c.epic, c.legendary}));
    }
}

TEST_F(PlayerStatusTest, LevelForExperienceFollowsTheTable) {
    PlayerStatus::loadTables(w.templates());
    const auto& profile = PlayerStatus::profileLevelArray;
    struct Case {
        int experience;
        int level;
    };
    // Reaching a threshold exactly is enough: 299 is still level 1 and 300 is level 2. Experience
    // far beyond the last entry stays at level 20, and a negative amount counts as level 1.
    for (const Case c : {Case{0, 1}, Case{299, 1}, Case{300, 2}, Case{899, 2}, Case{35999, 19},
                         Case{36000, 20}, Case{999999, 20}, Case{-5, 1}}) {
        EXPECT_EQ(PlayerStatus::levelForExperience(profile, c.experience), c.level) << c.experience;
    }
    EXPECT_EQ(PlayerStatus::levelForExperience(PlayerStatus::glyphwrightLevelArray, 250), 2);
}

TEST_F(PlayerStatusTest, RatingDivisions) {
    PlayerStatus::loadTables(w.templates());
    struct Case {
        int rating;
        std::optional<int> division;
    };
    // The numbers run backwards, 1 being the best. Each limit still belongs to the lower side, so
    // 1400 has no division and 1401 enters division 6; from there a division spans 200 points
    // until 2401, above which it stays 1.
    for (const Case c : {Case{0, std::nullopt}, Case{1400, std::nullopt}, Case{1401, 6}, Case{1600, 6},
                         Case{1601, 5}, Case{1800, 5}, Case{1801, 4}, Case{2000, 4}, Case{2001, 3},
                         Case{2200, 3}, Case{2201, 2}, Case{2400, 2}, Case{2401, 1}, Case{5000, 1}}) {
        EXPECT_EQ(PlayerStatus::ratingDivision(c.rating), c.division) << c.rating;
    }
}

TEST_F(PlayerStatusTest, LoadingTipsAreTheFourteenInOrder) {
    PlayerStatus::loadTables(w.templates());
    ASSERT_EQ(PlayerStatus::loadingTips.size(), 14u);
    EXPECT_EQ(PlayerStatus::loadingTips.front(), "Press and Hold an ability to view its details.");
    EXPECT_EQ(PlayerStatus::loadingTips[3],
              "The Mage Hunter can use Spell Steal to consume a Glyphwrights Guard.");
    EXPECT_EQ(PlayerStatus::loadingTips[8], "Taunt is a buff - It can be dispelled!");
    EXPECT_EQ(
        PlayerStatus::loadingTips.back(),
        "Want to know what a certain button does? Check the Help section for information like that and other "
        "helpful information!");

    auto& cosmetic = services.randomService().script("cosmetic");
    // The draws are used as indexes into the fourteen tips, so 13 is the highest valid one. The
    // prefix is added when drawing and is not part of the stored text.
    cosmetic.pushInts({4, 13});
    EXPECT_EQ(PlayerStatus::drawLoadingTip(), "Tip: We don't actually use hamsters to power our servers.");
    EXPECT_EQ(PlayerStatus::drawLoadingTip(), "Tip: " + PlayerStatus::loadingTips[13]);
    EXPECT_TRUE(cosmetic.errors().empty());
}

TEST_F(PlayerStatusTest, FaultyTablesAreRefusedNamingFileAndKey) {
    struct Case {
        const char* table;
        const char* expected;
    };
    // The first table has the wrong length. The other two have the right 21 entries and so get
    // past the count check: one starts with 0 and 5, the other falls from 18 to 1 at its last
    // entry.
    const Case cases[] = {
        {"[0,0,1]", "glyphwrightLevelArray: expected 21 entries, found 3"},
        {"[0,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24]",
         "glyphwrightLevelArray: entries 0 and 1"},
        {"[0,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,1]",
         "glyphwrightLevelArray[20]: the table must not fall"},
    };
    for (const Case& c : cases) {
        plat::World fresh;
        // Puts the faulty text under the name from which loadTables reads, in a world of its own
        // so that the cases do not mix.
        fresh.templates().loadFromText("player/PlayerTables", tablesJson(c.table));
        try {
            PlayerStatus::loadTables(fresh.templates());
            // Reached only when no exception came, which means the faulty table was taken.
            ADD_FAILURE() << "accepted " << c.table;
        } catch (const plat::ContentError& e) {
            // The message must name the file as well as the key and position, so that whoever
            // edits the content can find the entry.
            EXPECT_NE(std::string(e.what()).find("PlayerTables.json: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
        // A refused file leaves the tables as they were.
        EXPECT_EQ(PlayerStatus::glyphwrightLevelArray, ExperienceTable{});
    }
}

TEST_F(PlayerStatusTest, PreviousOpponentsKeepTheThreeLatest) {
    // Four ids go in and the oldest, 11, drops out. The 0 is kept like any other id, so it must
    // not be treated as an empty slot.
    for (int id : {11, 0, 33, 44}) PlayerStatus::addPreviousOpponent(id);
    EXPECT_EQ(PlayerStatus::previousOpponentIds(), (std::vector<int>{0, 33, 44}));
    PlayerStatus::addPreviousOpponent(55);
    EXPECT_EQ(PlayerStatus::previousOpponentIds(), (std::vector<int>{33, 44, 55}));
}

TEST_F(PlayerStatusTest, ResetReturnsToTheStartState) {
    // Everything checked below is first given a value different from its start value, otherwise a
    // forgotten field would pass unnoticed.
    PlayerStatus::loadTables(w.templates());
    PlayerStatus::loggedIn = true;
    PlayerStatus::apiToken = "secret";
    PlayerStatus::level = 12;
    PlayerStatus::partyStrength = 3.5;
    PlayerStatus::seasonEndDate = plat::DateTime{2026, 5, 1};
    PlayerStatus::runeData.epicRunes = 4;
    PlayerStatus::allGlyphwrightData.allGlyphwrightData.emplace_back();
    PlayerStatus::allLevelData.allLevelData.push_back(LevelData{1, 3, 0});
    PlayerStatus::addPreviousOpponent(9);
    PlayerStatus::activeQuests().push_back(QuestData{1, 2, 3, std::nullopt});

    PlayerStatus::reset();

    EXPECT_FALSE(PlayerStatus::loggedIn);
    EXPECT_TRUE(PlayerStatus::apiToken.empty());
    EXPECT_EQ(PlayerStatus::level, 0);
    EXPECT_EQ(PlayerStatus::partyStrength, 0.0);
    EXPECT_EQ(PlayerStatus::seasonEndDate, plat::DateTime{});
    // Compared through their JSON form, which covers all serialised fields at once.
    EXPECT_EQ(plat::toJson(PlayerStatus::runeData), plat::toJson(RuneData{}));
    EXPECT_TRUE(PlayerStatus::allGlyphwrightData.allGlyphwrightData.empty());
    EXPECT_TRUE(PlayerStatus::allLevelData.allLevelData.empty());
    EXPECT_TRUE(PlayerStatus::previousOpponentIds().empty());
    EXPECT_TRUE(PlayerStatus::activeQuests().empty());
    EXPECT_TRUE(PlayerStatus::loadingTips.empty());
    // With no tips there is nothing to draw, and the result is fully empty, without the usual
    // prefix.
    EXPECT_EQ(PlayerStatus::drawLoadingTip(), "");
    // With the limits loaded 3000 would be division 1; no division at all shows that they were
    // cleared too.
    EXPECT_EQ(PlayerStatus::ratingDivision(3000), std::nullopt);
}

// ---------------------------------------------------------------- next battle

TEST_F(PlayerStatusTest, DifficultyMultiplierReadsTheStepScaled) {
    // The overload with an argument stores the step unchanged, the one without returns a tenth of
    // it: 5 is kept as 5.0 and read as 0.5. Use the reading overload in calculations, not the
    // field.
    LevelManager::DifficultyMultiplier(5);
    EXPECT_EQ(LevelManager::difficultyMultiplier, 5.0);
    EXPECT_EQ(LevelManager::DifficultyMultiplier(), 0.5);
    LevelManager::DifficultyMultiplier(10);
    EXPECT_EQ(LevelManager::DifficultyMultiplier(), 1.0);
    LevelManager::DifficultyMultiplier(0);
    EXPECT_EQ(LevelManager::DifficultyMultiplier(), 0.0);
}

TEST_F(PlayerStatusTest, NextBattleKind) {
    using K = LevelManager::BattleKind;
    struct Case {
        bool tutorial;
        std::optional<int> level;
        const char* gameType;
        K kind;
    };
    // The order of the questions decides. The tutorial wins over everything, then a set level
    // chooses practice for 0 and campaign above it, and the game type matters only when no level
    // is set. That is why "horde" with level 7 is still a campaign battle.
    const Case cases[] = {
        {true, 3, "horde", K::Tutorial},
        {false, std::nullopt, "", K::Arena},
        {false, std::nullopt, "horde", K::Horde},
        {false, 0, "horde", K::Practice},
        {false, 0, "", K::Practice},
        {false, 1, "", K::Campaign},
        {false, 7, "horde", K::Campaign},
    };
    for (const Case& c : cases) {
        LevelManager::tutorial = c.tutorial;
        LevelManager::level = c.level;
        LevelManager::gameType = c.gameType;
        EXPECT_EQ(LevelManager::nextBattleKind(), c.kind)
            << c.tutorial << " " << (c.level ? *c.level : -99) << " " << c.gameType;
    }
}

TEST_F(PlayerStatusTest, LevelManagerResetClearsEverything) {
    LevelManager::tutorial = true;
    LevelManager::level = 4;
    LevelManager::gameType = "horde";
    LevelManager::difficultyLevel = 30;
    LevelManager::DifficultyMultiplier(7);
    LevelManager::area = "Forest";
    // The reward refers to a real object, so the reset has to let go of it and not merely zero the
    // numbers.
    LevelManager::glyphwrightReward = w.create("Reward");
    LevelManager::runeTypeReward = 1;
    LevelManager::numberOfRunesReward = 1;
    LevelManager::currencyReward = 100;
    LevelManager::glyphwrightTokenReward = 1;

    LevelManager::reset();

    EXPECT_FALSE(LevelManager::tutorial);
    EXPECT_FALSE(LevelManager::level.has_value());
    EXPECT_TRUE(LevelManager::gameType.empty());
    EXPECT_EQ(LevelManager::difficultyLevel, 0);
    EXPECT_EQ(LevelManager::DifficultyMultiplier(), 0.0);
    EXPECT_TRUE(LevelManager::area.empty());
    EXPECT_FALSE(LevelManager::glyphwrightReward);
    EXPECT_EQ(LevelManager::runeTypeReward + LevelManager::numberOfRunesReward +
                  LevelManager::currencyReward + LevelManager::glyphwrightTokenReward,
              0);
    // The cleared state is itself a valid kind: no tutorial, no level and no game type mean arena.
    EXPECT_EQ(LevelManager::nextBattleKind(), LevelManager::BattleKind::Arena);
}
