// The arena search's controller. So far it holds the two answer records of the search that the
// game-server request frame reads (game_server.h, server_answers.h); the search screen joins
// this class as it is built.
#pragma once

#include <string>

#include "platform/field.h"

class MatchmakingManager {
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
};
