// The signed-in player, shared by every scene: the main menu fills it at sign-in, the party
// screen, the forge, the results screen and the daily quests change it, and every save sends
// values from it. Nothing of it is stored on the device.
//
// The experience tables, the level reward tables, the loading tips and the rating divisions are
// template data
// (content/player/PlayerTables.json, component PlayerTables); start-up calls
// PlayerStatus::loadTables once. Until then the tables read as zeros, no tip exists and no
// rating earns a division.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/records.h"
#include "platform/calendar.h"
#include "platform/object.h"

namespace plat {
class TemplateLibrary;
}

// Entry k of an experience table is the experience at which level k begins; entries 0 and 1
// are 0 and the last index is the top level.
using ExperienceTable = std::array<int, records::kMaxLevel + 1>;

// What a hero gains on reaching a level (the results screen's level-ups and the party screen's
// empower window both pay it).
struct LevelReward {
    int level = 0;
    int talentPoints = 0;
    int currency = 0;
    int uncommonRunes = 0;
    int rareRunes = 0;
    int epicRunes = 0;
    int legendaryRunes = 0;
    GW_RECORD(LevelReward, level, talentPoints, currency, uncommonRunes, rareRunes, epicRunes, legendaryRunes)
};

// What a profile level-up grants at `level`: hero unlock tokens and runes (the results screen,
// the menu's quest level-ups and the level-up popup all pay and show it).
struct ProfileLevelReward {
    int level = 0;
    int unlockTokens = 0;
    int uncommonRunes = 0;
    int rareRunes = 0;
    int epicRunes = 0;
    int legendaryRunes = 0;
    GW_RECORD(ProfileLevelReward, level, unlockTokens, uncommonRunes, rareRunes, epicRunes, legendaryRunes)
};

// The template that carries the player tables.
class PlayerTables : public plat::Component {
    GW_COMPONENT(PlayerTables, plat::Component)
  public:
    std::vector<int> glyphwrightLevelArray;  // hero experience table, 21 entries
    std::vector<int> profileLevelArray;      // profile experience table, 21 entries
    std::vector<std::string> loadingTips;
    // Ratings above the first limit earn a division; each further limit passed is one division
    // better: limits L0 < L1 < ... < Ln give division n+1 for L0 < rating <= L1, ... and
    // division 1 above Ln.
    std::vector<int> divisionRatingLimits;
    // One row per hero level 2 to 20 that pays anything; a level without a row pays nothing.
    std::vector<LevelReward> glyphwrightLevelRewards;
    // The same for profile levels 2 to 20.
    std::vector<ProfileLevelReward> profileLevelRewards;

    static void describe(plat::ClassBuilder<PlayerTables>& b) {
        GW_FIELDS(b, glyphwrightLevelArray, profileLevelArray, loadingTips, divisionRatingLimits,
                  glyphwrightLevelRewards, profileLevelRewards);
    }
};

class PlayerStatus {
  public:
    PlayerStatus() = delete;

    static inline bool loggedIn = false;
    static inline bool receivedArenaSeasonRewards = false;
    static inline bool finalTutorial = false;
    static inline bool applyRuneTutorial = false;
    static inline int playerId = 0;
    static inline std::string firstName;
    static inline std::string lastName;
    static inline std::string userName;
    static inline std::string email;
    static inline std::string apiToken;  // secret: never log it
    static inline int level = 0;
    static inline int experience = 0;  // 0 marks a new player
    static inline int currency = 0;
    static inline int dailyCompetitiveGames = 0;
    static inline int currentArenaSeason = 0;
    static inline plat::DateTime seasonEndDate;
    static inline plat::DateTime dailyCompetitiveDeadline;
    static inline plat::DateTime lastQuestReceivedDate;
    static inline int competitivePoints = 0;
    static inline int glyphwrightUnlockTokens = 0;
    static inline int abilityUnlockTokens = 0;
    static inline int matchmakingRating = 0;
    static inline double partyStrength = 0.0;
    static inline RuneData runeData;
    static inline AllGlyphwrightData allGlyphwrightData;
    static inline AllLevelData allLevelData;

    // Opponent account ids of the last battles, oldest first (0 for a computer opponent).
    static std::vector<int>& previousOpponentIds() { return opponentIds; }
    static std::vector<QuestData>& activeQuests() { return quests; }

    static inline ExperienceTable glyphwrightLevelArray{};
    static inline ExperienceTable profileLevelArray{};
    static inline std::vector<std::string> loadingTips;
    static inline std::vector<int> divisionRatingLimits;
    static inline std::vector<LevelReward> glyphwrightLevelRewards;
    static inline std::vector<ProfileLevelReward> profileLevelRewards;

    // Appends the opponent of a battle that starts, dropping the oldest first so that the list
    // keeps the last three.
    static void addPreviousOpponent(int opponentId);

    // What reaching profile `level` grants: its row of the profile reward table, or nothing (a
    // reward whose level is that level and every amount 0).
    static ProfileLevelReward profileLevelReward(int level);

    // The level an experience reaches on a table: the highest k from 1 to 20 whose entry the
    // experience has reached.
    static int levelForExperience(const ExperienceTable& table, int experience);
    // The experience at which a level begins, none for a level outside 1..20.
    static std::optional<int> experienceForLevel(const ExperienceTable& table, int level);

    // What a hero gains on reaching `level`: its row of the reward table, or nothing (a reward
    // whose level is that level and every amount 0).
    static LevelReward glyphwrightLevelReward(int level);

    // The arena division of a rating, 1 best; none up to the first limit.
    static std::optional<int> ratingDivision(int rating);

    // "Tip: " and one loading tip drawn uniformly with the cosmetic stream; empty text when no
    // tip is loaded.
    static std::string drawLoadingTip();

    // Fills the tables, the tips and the division limits from the template "player/PlayerTables".
    // Throws plat::ContentError naming the file and the key when a table does not have 21
    // non-decreasing entries starting 0, 0, when there is no tip, when the limits do not rise, or
    // when a reward row names a level outside 2..20, a level named before, or a negative amount.
    static void loadTables(plat::TemplateLibrary& library);

    // Back to the state at process start (tables and tips unloaded), for tests.
    static void reset();
    // Forgets the signed-in player (identity, token, account, counters) and keeps the tables and
    // tips: log-out, and an account load that failed half-way.
    static void clearPlayer();

  private:
    static inline std::vector<int> opponentIds;
    static inline std::vector<QuestData> quests;
};
