/*
 * Holds the signed-in player's shared state and answers lookups on the level, reward, tip and
 * division tables. loadTables has to run before the lookups give useful answers: it checks the
 * template's data and copies it into static tables, which the lookups then read without checking
 * again. Signing out clears the player and leaves the tables, while a full reset drops both.
 */
#include "model/player_status.h"

#include "platform/random.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/text.h"

namespace {

constexpr const char* kTablesKey = "player/PlayerTables";

// Turns the template's list into the fixed-size array. The length is checked first, which keeps
// the reads of entries 0 and 1 and the copy in bounds. Equal neighbours pass, so 50, 50 is
// accepted, while 50, 40 throws and names the index of the 40.
ExperienceTable checkedTable(const std::vector<int>& entries, const std::string& file, const char* key) {
    ExperienceTable table{};
    if (entries.size() != table.size())
        throw plat::ContentError(file + ": " + key + ": expected " +
                                 plat::formatInt(static_cast<long long>(table.size())) + " entries, found " +
                                 plat::formatInt(static_cast<long long>(entries.size())));
    if (entries[0] != 0 || entries[1] != 0)
        throw plat::ContentError(file + ": " + key +
                                 ": entries 0 and 1 must be 0, so a new player is at level 1");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0 && entries[i] < entries[i - 1])
            throw plat::ContentError(file + ": " + key + "[" + plat::formatInt(static_cast<long long>(i)) +
                                     "]: the table must not fall");
        table[i] = entries[i];
    }
    return table;
}

// A reward table: one row per level 2 to 20 at most, no amount negative.
template <class Row, class Amounts>
void checkRewards(const std::vector<Row>& rows, const std::string& file, const char* key, Amounts amounts) {
    std::vector<bool> seen(records::kMaxLevel + 1, false);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const std::string at = file + ": " + key + "[" + plat::formatInt(static_cast<long long>(i)) + "]";
        // Must come before the lookup in seen, which has slots for 0 to kMaxLevel only.
        if (r.level < records::kMinLevel + 1 || r.level > records::kMaxLevel)
            throw plat::ContentError(at + ".level: " + plat::formatInt(r.level) + " is not a level 2 to 20");
        if (seen[static_cast<std::size_t>(r.level)])
            throw plat::ContentError(at + ".level: level " + plat::formatInt(r.level) + " has a row already");
        seen[static_cast<std::size_t>(r.level)] = true;
        // The caller's function lists the amounts of a row, so one check serves both reward types.
        for (int amount : amounts(r)) {
            if (amount < 0) throw plat::ContentError(at + ": an amount is negative");
        }
    }
}

template <class Row>
Row rowOf(const std::vector<Row>& rows, int level) {
    for (const Row& r : rows) {
        if (r.level == level) return r;
    }
    // The amounts keep their default of 0; the level is filled in so the caller still sees which
    // level it asked for.
    Row none;
    none.level = level;
    return none;
}

}  // namespace

// Trims to two entries before appending, so 4, 7, 9 followed by 5 becomes 7, 9, 5. A repeated
// opponent takes a place of its own.
void PlayerStatus::addPreviousOpponent(int opponentId) {
    while (opponentIds.size() > 2) opponentIds.erase(opponentIds.begin());
    opponentIds.push_back(opponentId);
}

// The last entry reached wins, which is the highest level because the table never falls. With
// entries 0, 0, 100, 250 at the start, 120 gives level 2 and 250 gives level 3. While the tables
// are unloaded, every entry is 0 and any experience from 0 up gives the top level.
int PlayerStatus::levelForExperience(const ExperienceTable& table, int experience) {
    int level = records::kMinLevel;
    for (int k = records::kMinLevel + 1; k <= records::kMaxLevel; ++k) {
        if (experience >= table[static_cast<std::size_t>(k)]) level = k;
    }
    return level;
}

std::optional<int> PlayerStatus::experienceForLevel(const ExperienceTable& table, int level) {
    if (level < records::kMinLevel || level > records::kMaxLevel) return std::nullopt;
    return table[static_cast<std::size_t>(level)];
}

LevelReward PlayerStatus::glyphwrightLevelReward(int level) {
    return rowOf(glyphwrightLevelRewards, level);
}

ProfileLevelReward PlayerStatus::profileLevelReward(int level) {
    return rowOf(profileLevelRewards, level);
}

// Counts the limits strictly below the rating. With limits 1000, 1200, 1400, a rating of 1000
// passes none and has no division, 1001 passes one and gets 3 + 1 - 1 = 3, and 1500 passes all
// three and gets 1.
std::optional<int> PlayerStatus::ratingDivision(int rating) {
    int passed = 0;
    for (int limit : divisionRatingLimits) {
        if (rating > limit) ++passed;
    }
    if (passed == 0) return std::nullopt;
    return static_cast<int>(divisionRatingLimits.size()) + 1 - passed;
}

std::string PlayerStatus::drawLoadingTip() {
    // Returning here avoids a draw from an empty range and leaves the cosmetic stream where it
    // was.
    if (loadingTips.empty()) return {};
    const int i = plat::random("cosmetic").range(0, static_cast<int>(loadingTips.size()));
    return "Tip: " + loadingTips[static_cast<std::size_t>(i)];
}

// Every check runs before the first assignment, so a template that fails one leaves the tables
// already in use unchanged.
void PlayerStatus::loadTables(plat::TemplateLibrary& library) {
    const std::string file = library.contentRoot() + "/" + kTablesKey + ".json";
    const plat::SceneObject* o = library.get(kTablesKey);
    const PlayerTables* t = o->getComponent<PlayerTables>();
    if (!t) throw plat::ContentError(file + ": components: no PlayerTables");
    const ExperienceTable hero = checkedTable(t->glyphwrightLevelArray, file, "glyphwrightLevelArray");
    const ExperienceTable profile = checkedTable(t->profileLevelArray, file, "profileLevelArray");
    if (t->loadingTips.empty()) throw plat::ContentError(file + ": loadingTips: no tip");
    for (std::size_t i = 0; i < t->loadingTips.size(); ++i) {
        if (t->loadingTips[i].empty())
            throw plat::ContentError(file + ": loadingTips[" + plat::formatInt(static_cast<long long>(i)) +
                                     "]: empty tip");
    }
    if (t->divisionRatingLimits.empty()) throw plat::ContentError(file + ": divisionRatingLimits: no limit");
    for (std::size_t i = 1; i < t->divisionRatingLimits.size(); ++i) {
        // Equal limits are refused, unlike equal experience entries: two limits of 1200 would be
        // passed together, and no rating could land in the division between them.
        if (t->divisionRatingLimits[i] <= t->divisionRatingLimits[i - 1])
            throw plat::ContentError(file + ": divisionRatingLimits[" +
                                     plat::formatInt(static_cast<long long>(i)) + "]: the limits must rise");
    }
    // The level is left out of the amounts because checkRewards tests its range separately.
    checkRewards(t->glyphwrightLevelRewards, file, "glyphwrightLevelRewards", [](const LevelReward& r) {
        return std::array{r.talentPoints, r.currency,  r.uncommonRunes,
                          r.rareRunes,    r.epicRunes, r.legendaryRunes};
    });
    checkRewards(t->profileLevelRewards, file, "profileLevelRewards", [](const ProfileLevelReward& r) {
        return std::array{r.unlockTokens, r.uncommonRunes, r.rareRunes, r.epicRunes, r.legendaryRunes};
    });
    glyphwrightLevelArray = hero;
    profileLevelArray = profile;
    glyphwrightLevelRewards = t->glyphwrightLevelRewards;
    profileLevelRewards = t->profileLevelRewards;
    loadingTips = t->loadingTips;
    divisionRatingLimits = t->divisionRatingLimits;
}

// Lookups after this see empty tables until loadTables runs again.
void PlayerStatus::reset() {
    clearPlayer();
    glyphwrightLevelArray = {};
    profileLevelArray = {};
    loadingTips.clear();
    divisionRatingLimits.clear();
    glyphwrightLevelRewards.clear();
    profileLevelRewards.clear();
}

// These statics outlive a sign-out, so a new player field needs a line here or its value carries
// over to the next player.
void PlayerStatus::clearPlayer() {
    loggedIn = false;
    receivedArenaSeasonRewards = false;
    finalTutorial = false;
    applyRuneTutorial = false;
    playerId = 0;
    firstName.clear();
    lastName.clear();
    userName.clear();
    email.clear();
    apiToken.clear();
    level = 0;
    experience = 0;
    currency = 0;
    dailyCompetitiveGames = 0;
    currentArenaSeason = 0;
    seasonEndDate = {};
    dailyCompetitiveDeadline = {};
    lastQuestReceivedDate = {};
    competitivePoints = 0;
    glyphwrightUnlockTokens = 0;
    abilityUnlockTokens = 0;
    matchmakingRating = 0;
    partyStrength = 0.0;
    runeData = {};
    allGlyphwrightData = {};
    allLevelData = {};
    opponentIds.clear();
    quests.clear();
}
