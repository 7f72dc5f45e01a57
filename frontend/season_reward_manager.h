// The arena season reward, on the main menu: after each account load the menu asks for the
// player's latest season history; while its reward is open the final rating decides the
// division, whose ArenaSeasonReward (gold, arena points, skins, runes) goes to the player state,
// the reward screen shows it, the account record saves it, and then the history is marked as
// received on the server.
//
// A reward is granted once. Only a history that says outright that its reward is open grants
// (a record without the flag does not); one visit grants at most once (the button cannot run it
// twice); and once the reward save has succeeded this device remembers the history, so when the
// received mark was lost the next start sends the mark again instead of granting again.
//
// Tests: tests/frontend/test_season_reward.cpp.
#pragma once

#include <string>
#include <vector>

#include "platform/field.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

class MainMenuManager;
namespace plat {
class Text;
class WebRequest;
}  // namespace plat

// One division's reward; values set in the main menu scene.
class ArenaSeasonReward : public plat::Component {
    GW_COMPONENT(ArenaSeasonReward, plat::Component)
  public:
    int currencyReward = 0;
    int compCurrencyReward = 0;
    std::vector<plat::Ref<plat::SceneObject>> skins;  // skin templates; their displayName unlocks
    std::vector<int> numberOfRunes;                   // by rarity, common first; from 5 on ignored

    static void describe(plat::ClassBuilder<ArenaSeasonReward>& b) {
        GW_FIELDS(b, currencyReward, compCurrencyReward, skins, numberOfRunes);
    }
};

class SeasonRewardManager : public plat::Component {
    GW_COMPONENT(SeasonRewardManager, plat::Component)
  public:
    struct SeasonHistory {
        int id = 0;
        int account_id = 0;
        int season = 0;
        int matchmaking_rating = 0;  // the final rating of that season
        int final_position = 0;
        int active_players_in_season = 0;
        bool received_season_reward = false;
        GW_RECORD(SeasonHistory, id, account_id, season, matchmaking_rating, final_position,
                  active_players_in_season, received_season_reward)
    };

    int previousMMR = 0;
    std::vector<plat::Ref<ArenaSeasonReward>> seasonOneRewards;  // Division 1 first; six
    plat::Ref<plat::Text> compCurrencySeasonReward, currencySeasonReward, divisionPlacement, finalNotoriety;
    plat::Ref<plat::SceneObject> seasonRewardScreen;
    plat::Ref<plat::SceneObject> runeReward;             // "AmountBackground/Amount", "Mask/Rune"
    plat::Ref<plat::SceneObject> glyphwrightSkinReward;  // "SkinNameBackground/SkinName"
    plat::Ref<plat::SceneObject> rewardListContainer;
    plat::Color commonRuneColor, uncommonRuneColor, rareRuneColor, epicRuneColor, legendaryRuneColor;
    plat::Ref<MainMenuManager> mainMenuManager;  // found by name at start

    static void describe(plat::ClassBuilder<SeasonRewardManager>& b);

    static constexpr int kDivisions = 6;

    void start() override;
    void getLatestSeasonHistory();
    void getStatsForRewards();
    void assignRewards();
    void giveSeasonOneReward(int index);
    void spawnRuneReward(int count, plat::Color color);
    void saveDeck();
    void setSeasonHistoryReceivedRewardTrue();

    // The division of a final rating, 1 to 6: every rating of 1600 or less gets Division 6.
    static int rewardDivision(int finalRating);
    // The device's note that the reward of this player's history was saved.
    static std::string grantedKey(int playerId);

  private:
    // The answer grants only when it says in so many words that its reward is open.
    static bool rewardOpen(const std::string& answerText);
    void onHistory(const plat::WebRequest& r);
    void getAllPlayers(bool allUsers);
    // Grants the open reward of this history, or only marks it when this device saved it already.
    void grantOnce(const SeasonHistory& history);

    int historyId_ = 0;
    bool granted_ = false;
    bool asking_ = false;
    int playerCount_ = 0;
};
