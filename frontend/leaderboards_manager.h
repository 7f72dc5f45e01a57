// The leaderboard's controller. So far it holds the answer row that the game-server request
// frame reads (server_answers.h); the leaderboard screen joins this class as it is built.
#pragma once

#include <string>
#include <string_view>

#include "frontend/game_server.h"
#include "platform/field.h"

class LeaderboardsManager {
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

    static std::string fixJson(std::string_view value) { return GameServer::wrapArray(value); }
};
