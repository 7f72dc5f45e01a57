/*
 * Turns the game server's replies into typed answers. Each reader hands GameServer::classify its
 * request, a flag saying whether an error status alone is a failure, the exact texts that may
 * arrive in place of data, and a parser for other bodies. A parser refuses a body by throwing
 * ServerAnswerError. The readers share no state and can be called in any order; the four that
 * yield a player profile share readProfile, so its token rule holds for all of them.
 */
#include "frontend/server_answers.h"

#include <charconv>

namespace {

using Kind = GameServer::AnswerKind;

template <class T>
auto recordReader() {
    // T appears in no parameter and cannot be deduced, so the caller names it, as in
    // recordReader<SeasonRewardManager::SeasonHistory>().
    return [](std::string_view text) { return readServerRecord<T>(text); };
}

// A sign-in answer is used only with a token that can travel unescaped.
MainMenuManager::PlayerProfile readProfile(std::string_view text) {
    auto profile = MainMenuManager::createPlayerProfileJSON(text);
    // The token is tested only for a positive id. A profile with id 0 or below is returned as
    // parsed, whatever its token holds, so callers have to look at the id before using the token.
    if (profile.id > 0 && !GameServer::tokenIsUsable(profile.api_token)) {
        throw ServerAnswerError("the access token holds characters other than letters, digits and dashes");
    }
    return profile;
}

}  // namespace

GameServer::Answer<MainMenuManager::GameData> readGameData(const plat::WebRequest& r) {
    return GameServer::classify<MainMenuManager::GameData>(r, true, {},
                                                           &MainMenuManager::createGameDataFromJSON);
}

GameServer::Answer<MainMenuManager::PlayerProfile> readSignIn(const plat::WebRequest& r) {
    return GameServer::classify<MainMenuManager::PlayerProfile>(r, true, {"No user found."}, &readProfile);
}

GameServer::Answer<MainMenuManager::PlayerProfile> readGoogleSignIn(const plat::WebRequest& r) {
    return GameServer::classify<MainMenuManager::PlayerProfile>(r, true, {"No google user found."},
                                                                &readProfile);
}

GameServer::Answer<MainMenuManager::PlayerProfile> readRegistration(const plat::WebRequest& r) {
    // Both refusals are listed so that the caller can tell from fixedText which of the two fields
    // was already taken.
    return GameServer::classify<MainMenuManager::PlayerProfile>(
        r, true, {"Username already exists.", "Email already in use."}, &readProfile);
}

GameServer::Answer<MainMenuManager::PlayerProfile> readGuestRegistration(const plat::WebRequest& r) {
    return GameServer::classify<MainMenuManager::PlayerProfile>(r, true, {}, &readProfile);
}

GameServer::Answer<MainMenuManager::AccountData> readAccountData(const plat::WebRequest& r) {
    return GameServer::classify<MainMenuManager::AccountData>(r, false, {},
                                                              &MainMenuManager::createAccountDataFromJSON);
}

GameServer::Answer<std::vector<QuestData>> readQuestList(const plat::WebRequest& r) {
    // No quests can arrive in two forms: the exact text "[]" matches as a fixed text, while "[ ]"
    // goes through the parser and gives an empty list. Callers have to handle both.
    return GameServer::classify<std::vector<QuestData>>(r, false, {"[]"}, [](std::string_view text) {
        auto quests = MainMenuManager::JsonHelper::FromJson<QuestData>(MainMenuManager::fixJson(text));
        // The completion date is ours alone; an answer never sets it.
        for (auto& q : quests) q.dateCompleted.reset();
        return quests;
    });
}

GameServer::Answer<MatchmakingManager::OpponentAccountData> readOpponentAccount(const plat::WebRequest& r) {
    return GameServer::classify<MatchmakingManager::OpponentAccountData>(
        r, false, {"Could not find opponent."}, recordReader<MatchmakingManager::OpponentAccountData>());
}

GameServer::Answer<MatchmakingManager::OpponentUserProfileData> readOpponentUser(const plat::WebRequest& r) {
    return GameServer::classify<MatchmakingManager::OpponentUserProfileData>(
        r, false, {}, recordReader<MatchmakingManager::OpponentUserProfileData>());
}

GameServer::Answer<std::vector<LeaderboardsManager::LeaderboardData>> readLeaderboard(
    const plat::WebRequest& r) {
    return GameServer::classify<std::vector<LeaderboardsManager::LeaderboardData>>(
        r, false, {}, [](std::string_view text) {
            return MainMenuManager::JsonHelper::FromJson<LeaderboardsManager::LeaderboardData>(
                LeaderboardsManager::fixJson(text));
        });
}

GameServer::Answer<SeasonRewardManager::SeasonHistory> readSeasonHistory(const plat::WebRequest& r) {
    return GameServer::classify<SeasonRewardManager::SeasonHistory>(
        r, false, {}, recordReader<SeasonRewardManager::SeasonHistory>());
}

GameServer::Answer<int> readPlayerCount(const plat::WebRequest& r) {
    return GameServer::classify<int>(r, false, {}, [](std::string_view text) {
        std::string digits;
        // Quotes are dropped wherever they stand, so 1234 gives the same number with or without
        // them.
        for (char c : text) {
            if (c != '"') digits += c;
        }
        int n = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // The end test refuses trailing characters: "12a" stops after 12 and throws. A value too
        // large for int sets ec and throws as well, while "-5" passes as -5.
        if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
            throw ServerAnswerError("not a whole number of players");
        }
        return n;
    });
}

bool readRewardClaim(const plat::WebRequest& r) {
    // The parser only throws, so a body that matches neither text can never become a record; bool
    // merely fills the template's type.
    const auto a = GameServer::classify<bool>(
        r, true, {kRewardGranted, "Reward already received."},
        [](std::string_view) -> bool { throw ServerAnswerError("not an answer to a reward claim"); });
    // Both texts come back as FixedText, so the kind alone does not mean payment; the comparison
    // separates a new grant from a repeated claim.
    return a.kind == GameServer::AnswerKind::FixedText && a.fixedText == kRewardGranted;
}
