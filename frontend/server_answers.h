// The readers of the game server's answers, one per answer shape, each with its request's
// failure rule (game_server.h):
//
// | Reader                 | Requests                         | Error status | Fixed texts |
// |------------------------|----------------------------------|--------------|---------------------------------|
// | readGameData           | game data                        | a failure    | | | readSignIn             |
// "/login", "/loginWithToken"      | a failure    | "No user found."                | | readGoogleSignIn |
// "/loginWithGoogle"               | a failure    | "No google user found."         | | readRegistration |
// "/register", "/validateGuestUser"| a failure    | "Username already exists.",     | | | |              |
// "Email already in use."         | | readGuestRegistration  | "/registerGuest"                 | a failure
// |                                 | | readAccountData        | account data                     | body read
// |                                 | | readQuestList          | quest list                       | body read
// | "[]"                            | | readOpponentAccount    | find match                       | body read
// | "Could not find opponent."      | | readOpponentUser       | opponent name                    | body read
// |                                 | | readLeaderboard        | leaderboard                      | body read
// |                                 | | readSeasonHistory      | season history, user stats (0)   | body read
// |                                 | | readPlayerCount        | user stats (all users)           | body read
// |                                 | The remembered-token request and the account updates are not read
// (GameServer::succeeded).
//
// A profile whose api_token the frame could not send unescaped reads as Unreadable.
#pragma once

#include <vector>

#include "frontend/game_server.h"
#include "frontend/leaderboards_manager.h"
#include "frontend/main_menu_manager.h"
#include "frontend/matchmaking_manager.h"
#include "frontend/season_reward_manager.h"
#include "model/records.h"

GameServer::Answer<MainMenuManager::GameData> readGameData(const plat::WebRequest& r);
GameServer::Answer<MainMenuManager::PlayerProfile> readSignIn(const plat::WebRequest& r);
GameServer::Answer<MainMenuManager::PlayerProfile> readGoogleSignIn(const plat::WebRequest& r);
GameServer::Answer<MainMenuManager::PlayerProfile> readRegistration(const plat::WebRequest& r);
GameServer::Answer<MainMenuManager::PlayerProfile> readGuestRegistration(const plat::WebRequest& r);
GameServer::Answer<MainMenuManager::AccountData> readAccountData(const plat::WebRequest& r);
// A Record answer may hold no quest: an array with no element (for example "[ ]").
GameServer::Answer<std::vector<QuestData>> readQuestList(const plat::WebRequest& r);
GameServer::Answer<MatchmakingManager::OpponentAccountData> readOpponentAccount(const plat::WebRequest& r);
GameServer::Answer<MatchmakingManager::OpponentUserProfileData> readOpponentUser(const plat::WebRequest& r);
GameServer::Answer<std::vector<LeaderboardsManager::LeaderboardData>> readLeaderboard(
    const plat::WebRequest& r);
GameServer::Answer<SeasonRewardManager::SeasonHistory> readSeasonHistory(const plat::WebRequest& r);
// A one-time reward claim (GameServer::claimReward): true only for the answer "Reward granted.";
// "Reward already received.", an error status, a transport failure or any other text pay nothing.
inline constexpr const char* kRewardGranted = "Reward granted.";
bool readRewardClaim(const plat::WebRequest& r);
// The text with its double quotes removed, as a whole number.
GameServer::Answer<int> readPlayerCount(const plat::WebRequest& r);
