// The main menu's controller. So far it holds what the game-server request frame
// (game_server.h) needs of it: the answer records of the sign-in road and their readers; the
// menu's screens and sign-in join this class as they are built.
//
// Every record reads by key: unknown keys are ignored, a missing key keeps the default, a key of
// the wrong type makes the answer unreadable (ServerAnswerError).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontend/game_server.h"
#include "model/records.h"
#include "platform/field.h"

class MainMenuManager {
  public:
    // The game-data answer: the server's client version, the maintenance flag and the season.
    struct GameData {
        int id = 0;
        std::string version;
        bool maintenance_mode = false;
        int season_number = 0;
        std::string season_start;
        std::string season_end;  // MM/dd/yyyy
        GW_RECORD(GameData, id, version, maintenance_mode, season_number, season_start, season_end)
    };

    // The answer of every sign-in, registration and guest validation; api_token is secret.
    struct PlayerProfile {
        int id = 0;  // 0 or less: a refusal
        std::string first_name;
        std::string last_name;
        std::string username;  // empty for a guest
        std::string email;
        std::string token;  // not read
        std::string api_token;
        GW_RECORD(PlayerProfile, id, first_name, last_name, username, email, token, api_token)
    };

    // The account record; rune_data, all_glyphwright_data and all_level_data hold JSON texts.
    struct AccountData {
        int id = 0;  // below 1: no account record
        int account_id = 0;
        int level = 0;
        int experience = 0;
        int currency = 0;
        int current_season = 0;
        std::string current_season_end_date;
        int received_season_rewards = 0;  // 1 yes, anything else no
        int competitive_currency = 0;
        int weekly_competitive_games = 0;
        std::string weekly_competitive_deadline;
        std::string last_quest_received_date;
        int glyphwright_unlock_tokens = 0;
        int ability_unlock_tokens = 0;
        int matchmaking_rating = 0;
        std::string rune_data;
        std::string all_glyphwright_data;
        std::string all_level_data;
        GW_RECORD(AccountData, id, account_id, level, experience, currency, current_season,
                  current_season_end_date, received_season_rewards, competitive_currency,
                  weekly_competitive_games, weekly_competitive_deadline, last_quest_received_date,
                  glyphwright_unlock_tokens, ability_unlock_tokens, matchmaking_rating, rune_data,
                  all_glyphwright_data, all_level_data)
    };

    // A JSON array read as the object {"Items": [...]}.
    struct JsonHelper {
        template <class T>
        struct Wrapper {
            std::vector<T> Items;
            GW_RECORD(Wrapper, Items)
        };
        // Reads an already wrapped text; throws ServerAnswerError when it is not one.
        template <class T>
        static std::vector<T> FromJson(std::string_view json) {
            return readServerRecord<Wrapper<T>>(json).Items;
        }
    };

    // Each throws ServerAnswerError on a text that does not read as the record.
    static GameData createGameDataFromJSON(std::string_view jsonString);
    static PlayerProfile createPlayerProfileJSON(std::string_view jsonString);
    static AccountData createAccountDataFromJSON(std::string_view jsonString);
    static RuneData createRuneDataFromJSON(std::string_view jsonString);
    static AllGlyphwrightData createGlyphwrightDataFromJSON(std::string_view jsonString);
    // An empty text is a new player's campaign: it reads as "{}" (and logs "No Level Info").
    static AllLevelData createLevelDataFromJSON(std::string_view jsonString);

    // "{\"Items\":" + value + "}".
    static std::string fixJson(std::string_view value) { return GameServer::wrapArray(value); }
};
