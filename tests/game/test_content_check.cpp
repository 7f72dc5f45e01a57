// The content check and the game's start on a copy of the real content folder with one file
// corrupted: each corruption gives one clear error naming the file and the key, from both.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/content_check.h"
#include "model/player_status.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/world.h"
#include "support/content_copy.h"

namespace {

namespace fs = std::filesystem;
using test_support::ContentCopy;

// One isolated run: a world that reads its templates from `root` instead of the default folder.
// `services` is declared first, so it is constructed before `world` and destroyed after it. The
// destructor resets PlayerStatus, whose state is not tied to this world and would otherwise reach
// the next run in the same process.
struct ContentRun {
    plat::TestServices services;
    plat::World world;
    explicit ContentRun(const std::string& root) { world.templates().setContentRoot(root); }
    ~ContentRun() { PlayerStatus::reset(); }
};

// Every problem of a check, and the error of a start ("" when it starts).
std::vector<std::string> checkProblems(const std::string& root) {
    ContentRun run(root);
    // The list is moved into the return value before `run` is destroyed, so it outlives the world
    // that produced it.
    return checkContent(run.world.templates()).problems;
}

// Only plat::ContentError counts as an answer; another exception escapes and fails the test. The
// empty string contains none of the texts the callers search for, so a start that succeeds fails
// their checks too.
std::string startError(const std::string& root) {
    ContentRun run(root);
    try {
        loadStartContent(run.world.templates());
    } catch (const plat::ContentError& e) {
        return e.what();
    }
    return {};
}

TEST(ContentCheck, TheContentOfTheTreeChecksCleanAndStarts) {
    plat::TestServices services;
    plat::World world;
    const ContentReport report = checkContent(world.templates());
    // gtest evaluates the streamed message only when the expectation fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    std::vector<std::string> folders;
    for (const auto& f : report.folders) folders.push_back(f.name);
    // Subfolders are part of their folder's count; the art sources and the server's data are not
    // templates.
    for (const char* f : {"abilities", "heroes", "player", "scenes", "skins", "talents", "ui", "units"})
        EXPECT_NE(std::find(folders.begin(), folders.end(), f), folders.end()) << f;
    EXPECT_EQ(std::find(folders.begin(), folders.end(), "art"), folders.end());
    EXPECT_EQ(std::find(folders.begin(), folders.end(), "server"), folders.end());
    const fs::path root = plat::defaultContentRoot();
    // The expected number is counted from the disk, subfolders included, so adding a skin needs no
    // change here.
    std::size_t skins = 0;
    for (const auto& e : fs::recursive_directory_iterator(root / "skins"))
        skins += e.path().extension() == ".json" ? 1 : 0;
    const auto skinFolder = std::find_if(report.folders.begin(), report.folders.end(),
                                         [](const ContentReport::Folder& f) { return f.name == "skins"; });
    // Fatal, because the next line dereferences the iterator.
    ASSERT_NE(skinFolder, report.folders.end());
    EXPECT_EQ(skinFolder->templates, skins);
    // This test builds its world without ContentRun, so it has to reset the shared player state
    // itself.
    PlayerStatus::reset();
}

struct Corruption {
    const char* name;
    const char* file;
    const char* from;  // empty: the whole file becomes `to`
    const char* to;
    // The path without its extension: heroes/Assassin.json is named as heroes/Assassin.
    const char* where;  // the file's key, as the error names it
    // Any text the message must contain. Where no single key is at fault it is a piece of the
    // message instead, such as "parse error at byte" or "contain itself".
    const char* key;    // the key the error names
    // When true, `from` is the bare key name without quotes or colon, as in NoDamagingCard. The
    // other rows leave it out and replace a piece of text.
    bool list = false;  // `from` names a list that becomes `to`
};

// Builds nested JSON objects, each the only child of the one around it. Two levels give {"name":
// "n", "children": [{"name": "n", "children": []}]}; zero levels give an empty string.
std::string deepChildren(int levels) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += R"({"name": "n", "children": [)";
        close += "]}";
    }
    return open + close;
}

// Ends in a comma because it replaces a name entry that has further keys after it. The table below
// keeps a pointer from c_str(), so this string must be a named constant defined before the table:
// constants in one source file are initialised in order of definition.
const std::string kDeep = R"("name": "AssassinAttack", "children": [)" + deepChildren(100) + "],";

// Each row makes one fault. Most leave valid JSON, so the refusal has to come from the meaning of
// a value: 2147483647 still fits a 32-bit int, and the frameCount row turns the old number into
// the value of a spare key "x". Indexes in the expected keys follow the order in the real file: in
// profileLevelRewards level 3 is at [1] and level 20 at [18], so reordering that list means
// changing these rows.
const Corruption kCorruptions[] = {
    {"TruncatedJson", "heroes/Assassin.json", R"("talentTree": "@talents/trees/Damage")",
     R"("talentTree": "@tal)", "heroes/Assassin", "parse error at byte"},
    {"WrongType", "heroes/Assassin.json", R"("initiative": #)", R"("initiative": "fast")", "heroes/Assassin",
     "initiative"},
    {"MissingDisplayName", "heroes/Assassin.json", R"("displayName": "Assassin",)", "", "heroes/Assassin",
     "displayName"},
    {"HugeInitiative", "heroes/Assassin.json", R"("initiative": #)", R"("initiative": 2147483647)",
     "heroes/Assassin", "initiative"},
    {"NegativeHealth", "heroes/Assassin.json", R"("originalHealth": #)", R"("originalHealth": -5)",
     "heroes/Assassin", "originalHealth"},
    {"RoleOutOfRange", "heroes/Assassin.json", R"("role": "Damage")", R"("role": 7)", "heroes/Assassin",
     "role"},
    {"KeyGivenTwice", "heroes/Assassin.json", R"("initiative": #)", R"("initiative": 14, "initiative": 15)",
     "heroes/Assassin", "initiative"},
    {"NumberBeyondDouble", "abilities/AssassinAttack.json", R"("damage": #)", R"("damage": 1e400)",
     "abilities/AssassinAttack", "1e400"},
    {"NegativeCastTime", "abilities/AssassinAttack.json", R"("castTime": #)", R"("castTime": -2)",
     "abilities/AssassinAttack", "castTime"},
    {"MissingAbilityName", "abilities/AssassinAttack.json", R"("abilityName": "Assassin Attack",)", "",
     "abilities/AssassinAttack", "abilityName"},
    {"MissingTemplate", "heroes/Assassin.json", R"("@abilities/AssassinAttack")",
     R"("@abilities/AssassinAttackz")", "heroes/Assassin", "abilities/AssassinAttackz"},
    {"NotAnAbility", "heroes/Assassin.json", R"("@abilities/AssassinAttack")", R"("@talents/Precision")",
     "heroes/Assassin", "allAbilities[0]"},
    {"SelfReference", "abilities/AssassinAttack.json", R"("name": "AssassinAttack",)",
     R"("instance": "@abilities/AssassinAttack", "name": "AssassinAttack",)", "abilities/AssassinAttack",
     "contain itself"},
    {"DeepNesting", "abilities/AssassinAttack.json", R"("name": "AssassinAttack",)", kDeep.c_str(),
     "abilities/AssassinAttack", "children"},
    {"LeavesTheContentFolder", "heroes/Assassin.json", R"("talentTree": "@talents/trees/Damage")",
     R"("talentTree": "@../../etc/passwd")", "heroes/Assassin", "talentTree"},
    {"EmptyLoadingTip", "player/PlayerTables.json", R"("loadingTips": [)", R"("loadingTips": ["", )",
     "player/PlayerTables", "loadingTips[0]: empty tip"},
    {"ProfileRewardBeyondTheTopLevel", "player/PlayerTables.json", R"({"level": 20, "unlockTokens": 1})",
     R"({"level": 21, "unlockTokens": 1})", "player/PlayerTables", "profileLevelRewards[18].level"},
    {"NegativeProfileReward", "player/PlayerTables.json", R"({"level": 3, "uncommonRunes": 5})",
     R"({"level": 3, "uncommonRunes": -5})", "player/PlayerTables",
     "profileLevelRewards[1]: an amount is negative"},
    {"NoDamagingCard", "heroes/Assassin.json", "defaultAbilities", R"(["@abilities/PriestHeal"])",
     "heroes/Assassin", "defaultAbilities", true},
    {"SkinSheetInASubfolder", "skins/Assassin/DefaultAttack.json", R"("frameCount": )",
     R"("frameCount": -1, "x": )", "skins/Assassin/DefaultAttack", "frameCount"},
    {"TalentTreeInASubfolder", "talents/trees/Damage.json", R"("talentPoints": 0)", R"("talentPoints": [])",
     "talents/trees/Damage", "talentPoints"},
};

class CorruptedContent : public ::testing::TestWithParam<Corruption> {};

TEST_P(CorruptedContent, GivesOneErrorNamingTheFileAndTheKeyFromTheCheckAndFromTheStart) {
    const Corruption& c = GetParam();
    // A fresh copy for each row, so the corruptions do not add up.
    const ContentCopy content;
    if (c.list) {
        content.replaceList(c.file, c.from, c.to);
    } else {
        content.replace(c.file, c.from, c.to);
    }

    const std::vector<std::string> problems = checkProblems(content.root());
    std::string all;
    for (const std::string& p : problems) all += "\n" + p;
    // Exactly one, even when other files refer to the broken one: heroes/Assassin names
    // abilities/AssassinAttack, yet a fault in the ability must not be reported again for the
    // hero. Fatal, since problems[0] is read next.
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "no problem found" : all);
    EXPECT_NE(problems[0].find(c.where), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(c.key), std::string::npos) << problems[0];

    const std::string started = startError(content.root());
    // The start has to name the same file and key, but its wording is not compared with the
    // check's here.
    EXPECT_NE(started.find(c.where), std::string::npos) << started;
    EXPECT_NE(started.find(c.key), std::string::npos) << started;
}

// Uses the row's name as the test's suffix instead of a number. gtest therefore needs these names
// to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Content, CorruptedContent, ::testing::ValuesIn(kCorruptions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContentCheck, ARosterOfFewerThanThreeDistinctHeroesIsRefused) {
    const ContentCopy content;
    // Every file but one names the same hero: a random party of three distinct heroes cannot be drawn.
    content.renameHeroesBut("Assassin", "Priest");
    const std::vector<std::string> problems = checkProblems(content.root());
    ASSERT_EQ(problems.size(), 1u);
    // Names are counted, not files: the shared name and the one left alone make 2, one short of a
    // party.
    EXPECT_NE(problems[0].find("heroes: 2 heroes of distinct displayName"), std::string::npos) << problems[0];
    // No single file is at fault here, so the whole message must be the same from both sides.
    EXPECT_EQ(startError(content.root()), problems[0]);
}

TEST(ContentCheck, EveryBrokenFileIsReportedNotOnlyTheFirstOfItsFolder) {
    const ContentCopy content;
    // The two files fail at different stages: this one does not parse, while the next is valid
    // JSON with an unregistered component type.
    content.write("ui/Broken.json", "{");
    content.write("ui/markers/AlsoBroken.json", R"({"components": [{"type": "NoSuchComponent"}]})");
    const std::vector<std::string> problems = checkProblems(content.root());
    ASSERT_EQ(problems.size(), 2u);
    // The order matters too: the file directly in the folder comes before the one in its
    // subfolder.
    EXPECT_NE(problems[0].find("ui/Broken"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("ui/markers/AlsoBroken"), std::string::npos) << problems[1];
    EXPECT_NE(problems[1].find("NoSuchComponent"), std::string::npos) << problems[1];
}

}  // namespace
