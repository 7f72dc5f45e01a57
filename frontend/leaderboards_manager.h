// The leaderboard ("Leaderboards"): the arena ranking the game server returns, one row per
// player with place, name and rating, a crown on the first place and the player's own row
// marked. The list is asked for once when the scene starts; the back button returns to the menu.
//
// Names come from other players: their texts are shown as typed, never as rich-text tags.
//
// Tests: tests/frontend/test_leaderboard.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontend/game_server.h"
#include "platform/field.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace plat {
class Text;
}

// On the row template; references set in the template.
class LeaderboardListItem : public plat::Component {
    GW_COMPONENT(LeaderboardListItem, plat::Component)
  public:
    plat::Ref<plat::SceneObject> leaderImage;  // the first-place crown
    plat::Ref<plat::Text> userName, position, rating;

    static void describe(plat::ClassBuilder<LeaderboardListItem>& b) {
        GW_FIELDS(b, leaderImage, userName, position, rating);
    }
};

class LeaderboardsManager : public plat::Component {
    GW_COMPONENT(LeaderboardsManager, plat::Component)
  public:
    // One row of the leaderboard answer (a JSON array of them). The id and the rating travel
    // as texts of digits.
    struct LeaderboardData {
        int level = 0;
        std::string account_id;
        std::string matchmaking_rating;
        std::string username;
        GW_RECORD(LeaderboardData, level, account_id, matchmaking_rating, username)
    };

    plat::Ref<plat::SceneObject> leaderboardListItem;  // the row template
    plat::Ref<plat::SceneObject> listContainer;

    static void describe(plat::ClassBuilder<LeaderboardsManager>& b);

    static std::string fixJson(std::string_view value) { return GameServer::wrapArray(value); }

    void start() override;
    void getLeaderboardList();
    void back();
    // Rebuilds the shown list: highest rating first (equal ratings keep the answer's order).
    // Throws when a row's account id or rating is not a whole number; the rows before it stay.
    void createLeaderboardList(std::vector<LeaderboardData> rows);
};
