// The season reward screen's controller. So far it holds the answer record of the season-history
// and user-stats requests that the game-server request frame reads (server_answers.h); the
// reward screen joins this class as it is built.
#pragma once

#include "platform/field.h"

class SeasonRewardManager {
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
};
