/*
 * Pins the text form of the stored records and the behaviour of the readers and range checks
 * around them. Golden strings fix the key order and spacing that plat::toJson writes, and the hero
 * string is also fed to plat::fromJson to test the way back. Later tests hand text or damaged
 * records to the records:: helpers and look at both the result and the captured log. Wherever the
 * log matters, a plat::TestServices is created before the call under test.
 */
#include <gtest/gtest.h>

#include "model/records.h"
#include "platform/services.h"

namespace {

// Must stay the same hero as kSampleHeroJson: change both together. Every value also has to stay
// in range, because HeroRecordCheckMendsEveryIndexingField expects an untouched copy to pass
// without a log line. The two abilities have opposite flags, so exchanging abilityLocked and
// selectedAbility would alter the text.
GlyphwrightData sampleHero() {
    GlyphwrightData h;
    h.glyphwrightName = "Assassin";
    h.runeRarity = 3;
    h.level = 7;
    h.talentPoints = 2;
    h.experience = 1800;
    h.skinId = 1;
    h.glyphwrightLocked = false;
    h.glyphwrightInDeck = true;
    h.orderInDeck = 2;
    h.talents = {"Savage Strikes", "Precision"};
    h.allAbilities = {AbilityData{"Backstab", 0, 1, false, true}, AbilityData{"Vanish", 5, 0, true, false}};
    h.allSkins = {SkinData{"Default", false}, SkinData{"Night Blade", true}};
    return h;
}

// The adjacent raw strings join into one. They are compared character by character, so a blank or
// line break added inside a piece fails the tests.
constexpr const char* kSampleHeroJson =
    R"({"glyphwrightName":"Assassin","runeRarity":3,"level":7,"talentPoints":2,"experience":1800,"skinId":1,)"
    R"("glyphwrightLocked":false,"glyphwrightInDeck":true,"orderInDeck":2,"talents":["Savage Strikes","Precision"],)"
    R"("allAbilities":[{"abilityName":"Backstab","runeRarity":0,"orderInGlyphwright":1,"abilityLocked":false,)"
    R"("selectedAbility":true},{"abilityName":"Vanish","runeRarity":5,"orderInGlyphwright":0,"abilityLocked":true,)"
    R"("selectedAbility":false}],"allSkins":[{"skinName":"Default","skinLocked":false},)"
    R"({"skinName":"Night Blade","skinLocked":true}]})";

}  // namespace

TEST(StoredRecords, HeroCollectionWritesCompactInDeclaredOrder) {
    AllGlyphwrightData all;
    all.allGlyphwrightData.push_back(sampleHero());
    EXPECT_EQ(plat::toJson(all), std::string(R"({"allGlyphwrightData":[)") + kSampleHeroJson + "]}");
}

TEST(StoredRecords, EveryRecordWritesItsGoldenText) {
    // Six different values, so two exchanged counters would show up in the text.
    RuneData runes{1, 2, 3, 4, 5, 600};
    EXPECT_EQ(
        plat::toJson(runes),
        R"({"commonRunes":1,"uncommonRunes":2,"rareRunes":3,"epicRunes":4,"legendaryRunes":5,"currency":600})");

    AllLevelData campaign;
    campaign.allLevelData = {LevelData{1, 3, 0}, LevelData{2, 1, 10}};
    EXPECT_EQ(
        plat::toJson(campaign),
        R"({"allLevelData":[{"id":1,"starRating":3,"difficultyRating":0},{"id":2,"starRating":1,"difficultyRating":10}]})");

    QuestData quest{41, 3, 2, plat::DateTime{2026, 3, 7}};
    // The completion date is never part of the JSON form.
    EXPECT_EQ(plat::toJson(quest), R"({"id":41,"quest_id":3,"progress":2})");

    // A default record still writes every key, with empty lists as [] instead of leaving them out.
    EXPECT_EQ(
        plat::toJson(GlyphwrightData{}),
        R"({"glyphwrightName":"","runeRarity":0,"level":0,"talentPoints":0,"experience":0,"skinId":0,)"
        R"("glyphwrightLocked":false,"glyphwrightInDeck":false,"orderInDeck":0,"talents":[],"allAbilities":[],)"
        R"("allSkins":[]})");
}

TEST(StoredRecords, HeroRecordReadsBackToTheSameText) {
    AllGlyphwrightData all;
    std::string error;
    ASSERT_TRUE(
        plat::fromJson(std::string(R"({"allGlyphwrightData":[)") + kSampleHeroJson + "]}", all, &error))
        << error;
    // Asserted rather than expected, because the next line takes a reference to element 0.
    ASSERT_EQ(all.allGlyphwrightData.size(), 1u);
    const GlyphwrightData& h = all.allGlyphwrightData[0];
    EXPECT_EQ(h.glyphwrightName, "Assassin");
    EXPECT_EQ(h.orderInDeck, 2);
    EXPECT_EQ(h.talents, (std::vector<std::string>{"Savage Strikes", "Precision"}));
    ASSERT_EQ(h.allAbilities.size(), 2u);
    EXPECT_EQ(h.allAbilities[1].runeRarity, 5);
    EXPECT_TRUE(h.allAbilities[1].abilityLocked);
    ASSERT_EQ(h.allSkins.size(), 2u);
    EXPECT_EQ(h.allSkins[1].skinName, "Night Blade");
    // Writing the hero again also covers the fields not checked one by one above, such as
    // experience and skinId.
    EXPECT_EQ(plat::toJson(h), kSampleHeroJson);
}

TEST(StoredRecords, EmptyObjectReadsAsDefaultsWithEmptyLists) {
    GlyphwrightData hero;
    ASSERT_TRUE(plat::fromJson("{}", hero));
    // Comparing the written text covers all fields of the JSON form at once.
    EXPECT_EQ(plat::toJson(hero), plat::toJson(GlyphwrightData{}));

    AllGlyphwrightData all;
    ASSERT_TRUE(plat::fromJson("{}", all));
    EXPECT_TRUE(all.allGlyphwrightData.empty());

    RuneData runes;
    ASSERT_TRUE(plat::fromJson("{}", runes));
    EXPECT_EQ(plat::toJson(runes), plat::toJson(RuneData{}));

    QuestData quest;
    ASSERT_TRUE(plat::fromJson("{}", quest));
    EXPECT_EQ(quest.quest_id, 0);
    // The date does not appear in the written text, so it has to be checked on the record itself.
    EXPECT_FALSE(quest.dateCompleted);
}

TEST(StoredRecords, UnknownKeysAreIgnoredAndMissingKeysDefault) {
    GlyphwrightData hero;
    std::string error;
    // Unknown keys stand at two depths, shoeSize beside the name and colour inside an ability, and
    // extra holds a nested value that has to be skipped whole.
    ASSERT_TRUE(plat::fromJson(
        R"({"glyphwrightName":"Knight","shoeSize":44,"allAbilities":[{"abilityName":"Bash","colour":"red"}],"extra":{"a":[1,2]}})",
        hero, &error))
        << error;
    EXPECT_EQ(hero.glyphwrightName, "Knight");
    EXPECT_EQ(hero.level, 0);
    EXPECT_TRUE(hero.talents.empty());
    EXPECT_TRUE(hero.allSkins.empty());
    ASSERT_EQ(hero.allAbilities.size(), 1u);
    EXPECT_EQ(hero.allAbilities[0].abilityName, "Bash");
    EXPECT_EQ(hero.allAbilities[0].orderInGlyphwright, 0);
    EXPECT_FALSE(hero.allAbilities[0].selectedAbility);
}

TEST(StoredRecords, WrongTypesFailWithThePathOfTheKey) {
    GlyphwrightData hero;
    std::string error;
    EXPECT_FALSE(plat::fromJson(R"({"allAbilities":[{"runeRarity":"high"}]})", hero, &error));
    // Only the path is searched for, so the wording around it may change. The list index is part
    // of the path.
    EXPECT_NE(error.find("allAbilities[0].runeRarity"), std::string::npos) << error;
}

TEST(StoredRecords, CampaignFieldEmptyTextReadsAsEmptyRecord) {
    plat::TestServices services;
    // Empty text and "{}" both give an empty record, but only the empty text logs "No Level Info".
    AllLevelData empty = records::readAllLevelData("");
    EXPECT_TRUE(empty.allLevelData.empty());
    EXPECT_TRUE(services.captureLog().contains("No Level Info"));

    // Without this, the message from the first read would fail the negative check below.
    services.captureLog().clear();
    AllLevelData braces = records::readAllLevelData("{}");
    EXPECT_TRUE(braces.allLevelData.empty());
    EXPECT_FALSE(services.captureLog().contains("No Level Info"));

    AllLevelData one = records::readAllLevelData(R"({"allLevelData":[{"id":4,"starRating":2}]})");
    ASSERT_EQ(one.allLevelData.size(), 1u);
    EXPECT_EQ(one.allLevelData[0].id, 4);
    EXPECT_EQ(one.allLevelData[0].difficultyRating, 0);

    // Unreadable text is reported through the log and an empty record; an exception leaving the
    // call would fail the test.
    AllLevelData broken = records::readAllLevelData("{not json");
    EXPECT_TRUE(broken.allLevelData.empty());
    EXPECT_TRUE(services.captureLog().contains("Error: "));
}

TEST(StoredRecords, QuestListReadsWithoutDatesAndSendsBackAnEmptyDate) {
    plat::TestServices services;
    std::vector<QuestData> quests;
    // The answer carries account_id and dateCompleted, yet the date stays unset in the record, and
    // the account sent back is the argument 77, not the 7 read here.
    ASSERT_TRUE(records::readQuestList(
        R"([{"id":12,"quest_id":4,"progress":1,"account_id":7,"dateCompleted":"03/07/2026"},{"id":13,"quest_id":0}])",
        quests));
    ASSERT_EQ(quests.size(), 2u);
    EXPECT_EQ(quests[0].id, 12);
    EXPECT_EQ(quests[0].quest_id, 4);
    EXPECT_FALSE(quests[0].dateCompleted);
    EXPECT_EQ(quests[1].progress, 0);

    using Fields = std::vector<std::pair<std::string, std::string>>;
    // Fields is a vector of pairs, so the order of the form fields is compared too. An unset date
    // is sent as an empty value, not left out.
    EXPECT_EQ(records::questFormFields(quests[0], 77),
              (Fields{{"account_id", "77"}, {"quest_id", "4"}, {"progress", "1"}, {"date_completed", ""}}));

    QuestData collected = quests[0];
    // The month comes first, padded to two digits, and the time of day is dropped: 7 March 2026,
    // 18:30 becomes "03/07/2026".
    collected.dateCompleted = plat::DateTime{2026, 3, 7, 18, 30, 0};
    EXPECT_EQ(records::questFormFields(collected, 77).back(),
              (std::pair<std::string, std::string>{"date_completed", "03/07/2026"}));

    // quests still holds the two records read above, so an empty result shows that reading
    // replaces the list instead of appending.
    ASSERT_TRUE(records::readQuestList("[]", quests));
    EXPECT_TRUE(quests.empty());

    EXPECT_FALSE(records::readQuestList(R"({"id":1})", quests));
    EXPECT_TRUE(quests.empty());
    EXPECT_TRUE(services.captureLog().contains("Error: "));
}

// The answer must be one JSON array: text that only reads once pasted into the wrapper object
// (and would inject records of its own) is refused.
TEST(StoredRecords, QuestListThatIsNotOneArrayIsRefused) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // In the first row, pasting the text after "Items": would give a readable object with a second
    // Items list. "5" is valid JSON and fails on its type instead, while 1e400 is beyond the range
    // of a double.
    const Case cases[] = {
        {R"([],"Items":[{"id":5,"quest_id":9}])", "parse error"},
        {R"([{"id":1}]} , {"x":[)", "parse error"},
        {R"({"Items":[{"id":5}]})", "the quest list is an object, not a list"},
        {"", "parse error"},
        {"5", "the quest list is a whole number, not a list"},
        {R"([{"id":"5"}])", "Items[0].id: expected a whole number"},
        {R"([{"id":1e400}])", "number overflow"},
    };
    for (const Case& c : cases) {
        plat::TestServices services;
        // Starts with one record, so an empty list afterwards proves that a refusal clears it.
        std::vector<QuestData> quests{QuestData{}};
        EXPECT_FALSE(records::readQuestList(c.text, quests)) << c.text;
        EXPECT_TRUE(quests.empty()) << c.text;
        // Services are new for each case, so this counts the lines of one refusal: exactly one. It
        // also guards the lines[0] reads below.
        ASSERT_EQ(services.captureLog().lines.size(), 1u) << c.text;
        EXPECT_NE(services.captureLog().lines[0].find(std::string("Error: ")), std::string::npos);
        EXPECT_NE(services.captureLog().lines[0].find(c.problem), std::string::npos)
            << c.text << " -> " << services.captureLog().lines[0];
    }
}

// ---------------------------------------------------------------- range checks

TEST(StoredRecordChecks, ValuesOutsideTheirRangeAreRefusedWithALogLine) {
    struct Case {
        const char* name;
        int value;
        int (*check)(int, std::string_view);
        int expected;
    };
    // The rows sit on both sides of each limit. The fallbacks differ: a refused rarity becomes 0,
    // which is itself valid, while a refused level becomes 1 because 0 is out of range.
    const Case cases[] = {
        {"rarity 0 is no rune", 0, records::checkedRuneRarity, 0},
        {"rarity 5 is legendary", 5, records::checkedRuneRarity, 5},
        {"rarity 6 is refused", 6, records::checkedRuneRarity, 0},
        {"rarity -1 is refused", -1, records::checkedRuneRarity, 0},
        {"level 1", 1, records::checkedLevel, 1},
        {"level 20", 20, records::checkedLevel, 20},
        {"level 0 is refused", 0, records::checkedLevel, 1},
        {"level 21 is refused", 21, records::checkedLevel, 1},
    };
    for (const Case& c : cases) {
        plat::TestServices services;
        EXPECT_EQ(c.check(c.value, "Assassin"), c.expected) << c.name;
        // Works because no refused row has its own fallback as input. It checks both directions:
        // an accepted value must not log.
        const bool refused = c.value != c.expected;
        EXPECT_EQ(services.captureLog().contains("Stored record Assassin: "), refused) << c.name;
    }
}

TEST(StoredRecordChecks, SkinIdIsCheckedAgainstTheHerosSkinCount) {
    plat::TestServices services;
    EXPECT_EQ(records::checkedSkinId(2, 3, "Knight"), std::optional<std::size_t>(2));
    EXPECT_TRUE(services.captureLog().lines.empty());
    // With three skins the last index is 2, so an id equal to the count is already refused.
    EXPECT_EQ(records::checkedSkinId(3, 3, "Knight"), std::optional<std::size_t>(0));
    EXPECT_TRUE(services.captureLog().contains("Stored record Knight: skinId 3 is outside 0..2; using 0"));
    // Converted to std::size_t unchecked, -4 would become a huge index.
    EXPECT_EQ(records::checkedSkinId(-4, 3, "Knight"), std::optional<std::size_t>(0));
    // Without skins even index 0 is invalid, so there is no fallback and the result is empty.
    EXPECT_EQ(records::checkedSkinId(0, 0, "Knight"), std::nullopt);
}

TEST(StoredRecordChecks, HeroRecordCheckMendsEveryIndexingField) {
    plat::TestServices services;
    GlyphwrightData hero = sampleHero();
    hero.runeRarity = 9;
    hero.level = 99;
    hero.orderInDeck = 4;
    hero.allAbilities[0].runeRarity = -2;
    hero.allAbilities[1].orderInGlyphwright = -1;
    GlyphwrightData bench = sampleHero();
    bench.glyphwrightName = "Knight";
    bench.glyphwrightInDeck = false;
    bench.orderInDeck = 3;
    // The list holds copies, so the mended values are read from all, not from hero or bench.
    AllGlyphwrightData all{{hero, bench}};

    records::checkRecord(all);

    const GlyphwrightData& h = all.allGlyphwrightData[0];
    EXPECT_EQ(h.runeRarity, 0);
    EXPECT_EQ(h.level, 1);
    EXPECT_EQ(h.orderInDeck, 0);
    EXPECT_FALSE(h.glyphwrightInDeck);  // a party member without a place leaves the party
    EXPECT_EQ(h.allAbilities[0].runeRarity, 0);
    EXPECT_EQ(h.allAbilities[1].orderInGlyphwright, 0);
    EXPECT_EQ(h.allAbilities[1].runeRarity, 5);  // in range: kept
    EXPECT_EQ(h.skinId, 1);                      // needs the skin count: left to checkedSkinId
    EXPECT_EQ(all.allGlyphwrightData[1].orderInDeck, 0);
    EXPECT_TRUE(
        services.captureLog().contains("Stored record Assassin: runeRarity 9 is outside 0..5; using 0"));
    EXPECT_TRUE(services.captureLog().contains("Stored record Assassin: level 99 is outside 1..20; using 1"));
    // Lines about an ability name both the hero and the ability.
    EXPECT_TRUE(services.captureLog().contains("Stored record Assassin / Backstab: runeRarity -2"));
    EXPECT_TRUE(services.captureLog().contains("Stored record Knight: orderInDeck 3"));

    services.captureLog().clear();
    // A record in range has to come through unchanged and without a log line.
    GlyphwrightData good = sampleHero();
    records::checkRecord(good);
    EXPECT_EQ(plat::toJson(good), kSampleHeroJson);
    EXPECT_TRUE(services.captureLog().lines.empty());
}

TEST(StoredRecordChecks, CampaignRecordCheckDropsUnnamedLevelsAndMendsStars) {
    plat::TestServices services;
    // Level 1 is kept as it is, id 0 is dropped, level 2 has both ratings out of range and gets 0
    // for each, and level 3 shows that zero ratings are valid. The survivors keep their order.
    AllLevelData campaign{{LevelData{1, 3, 10}, LevelData{0, 2, 0}, LevelData{2, 7, 11}, LevelData{3, 0, 0}}};
    records::checkRecord(campaign);
    EXPECT_EQ(
        plat::toJson(campaign),
        R"({"allLevelData":[{"id":1,"starRating":3,"difficultyRating":10},{"id":2,"starRating":0,"difficultyRating":0},)"
        R"({"id":3,"starRating":0,"difficultyRating":0}]})");
    EXPECT_TRUE(services.captureLog().contains("names no campaign level; dropped"));
    EXPECT_TRUE(services.captureLog().contains(
        "Stored record campaign level 2: starRating 7 is outside 0..3; using 0"));
}
