// The arena search ("MatchmakingLoading"): asks the game server for an opponent near the
// player's rating, widening the range by 50 on each of up to six tries, rejects the last three
// opponents, the player's own account and opponents without a stored party, fetches the
// opponent's name, falls back to a computer opponent when no try succeeds, publishes the
// opponent in OpponentStatus and then loads "Battle" in the background, entered with a tap.
//
// A search lost in transport, an opponent whose record or name does not read, and a name
// answer without a name all go back to the main menu with a notice (GameStatus::menuNotice)
// rather than leaving the player on a search that goes nowhere.
//
// Tests: tests/frontend/test_matchmaking.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/field.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace plat {
class Image;
class ProgressBar;
struct SceneLoad;
class Text;
class WebRequest;
}  // namespace plat

class MatchmakingManager : public plat::Component {
    GW_COMPONENT(MatchmakingManager, plat::Component)
  public:
    // The find-match answer (or the fixed text "Could not find opponent.").
    struct OpponentAccountData {
        int account_id = 0;
        int level = 0;
        int matchmaking_rating = 0;
        std::string all_glyphwright_data;  // JSON text of an AllGlyphwrightData
        std::string shield_end_time;       // MM/dd/yyyy HH:mm:ss
        GW_RECORD(OpponentAccountData, account_id, level, matchmaking_rating, all_glyphwright_data,
                  shield_end_time)
    };

    // The opponent-name answer.
    struct OpponentUserProfileData {
        std::string username;
        GW_RECORD(OpponentUserProfileData, username)
    };

    plat::Ref<plat::Text> loadingText, hintText, searchingText;
    int attempts = 0;  // searches sent
    int range = 0;     // rating range of the last search
    plat::Ref<plat::Image> background;
    plat::Ref<plat::ProgressBar> loadingBar;
    std::vector<plat::Sprite> backgrounds;
    plat::Ref<plat::SceneObject> loadingContainer, matchmakingContainer;

    static void describe(plat::ClassBuilder<MatchmakingManager>& b);

    static constexpr int kMaxAttempts = 6;
    static constexpr int kRangeStep = 50;
    static constexpr int kComputerRatingCap = 2000;

    void start() override;
    void findMatch();
    void retryMatchmaking();
    void getOpponentUserInformation();
    void loadMainMenu();
    void loadBattle();
    void StartLoading();

    const std::shared_ptr<plat::SceneLoad>& sceneLoad() const { return load_; }

  private:
    void onSearchAnswer(const plat::WebRequest& r);
    void acceptOpponent(const OpponentAccountData& opponent);
    void onNameAnswer(const plat::WebRequest& r);
    void showLoading();
    // Back to the menu, which shows the notice once.
    void giveUp(const std::string& notice);
    std::shared_ptr<plat::SceneLoad> load_;
};
