// The game-server request frame against the web test double: every request's method, address
// and form for one player state; the readers of every answer shape with their failure rules;
// the account update routine's log lines; the token rule; and no secret in the log.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/game_server.h"
#include "frontend/game_status.h"
#include "frontend/server_answers.h"
#include "model/opponent_status.h"
#include "model/player_status.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/world.h"

namespace {

using plat::FakeWeb;
using plat::WebMethod;
using Kind = GameServer::AnswerKind;

// Upper and lower case, digits and a dash: the kinds of character a token may have, since it is
// put into the query without escaping. With another character the requests that carry it would be
// refused before sending.
constexpr const char* kToken = "ab12-CD";
constexpr const char* kBase = "https://games.example.org/api";

// Routines are started on a component, so the tests need one in the world; it has no behaviour of
// its own.
class ServerHost : public plat::Component {
    GW_COMPONENT(ServerHost, plat::Component)
};

// One fixed player state, so every form has known values.
void setPlayerState() {
    // The reset comes first, so a field that is not set below has its default and not a value from
    // an earlier test. The expected forms and JSON texts further down repeat these numbers and
    // must change with them.
    PlayerStatus::reset();
    GameStatus::reset();
    OpponentStatus::reset();
    GameStatus::apiUrl = kBase;
    GameStatus::seasonNumber = 4;
    GameStatus::seasonEndDate = {2026, 2, 1, 0, 0, 0};
    PlayerStatus::playerId = 7;
    PlayerStatus::apiToken = kToken;
    PlayerStatus::level = 4;
    PlayerStatus::experience = 1700;
    PlayerStatus::currency = 250;
    PlayerStatus::competitivePoints = 40;
    PlayerStatus::glyphwrightUnlockTokens = 2;
    PlayerStatus::abilityUnlockTokens = 3;
    PlayerStatus::matchmakingRating = 1516;
    PlayerStatus::dailyCompetitiveGames = 2;
    PlayerStatus::dailyCompetitiveDeadline = {2026, 1, 2, 0, 0, 0};
    // Kept different from GameStatus::seasonNumber, so a form that takes the wrong one fails:
    // newArenaSeason() must send 4 and userStats() must send 3. The two player ids, 7 and 9, and
    // the ratings, 1516 and 1484, differ for the same use.
    PlayerStatus::currentArenaSeason = 3;
    PlayerStatus::runeData = RuneData{1, 2, 3, 4, 5, 250};
    GlyphwrightData hero;
    hero.glyphwrightName = "Assassin";
    hero.level = 2;
    hero.talentPoints = 1;
    hero.experience = 300;
    hero.glyphwrightInDeck = true;
    hero.orderInDeck = 1;
    PlayerStatus::allGlyphwrightData.allGlyphwrightData = {hero};
    PlayerStatus::allLevelData.allLevelData = {LevelData{1, 3, 0}};
    OpponentStatus::opponentId = 9;
    OpponentStatus::matchmakingRating = 1484;
}

// The exact JSON text expected for the runes set above. Forms are compared as text, so key order
// and spacing count as well as the values; a new field in the written JSON means a change here.
constexpr const char* kRunes =
    R"({"commonRunes":1,"uncommonRunes":2,"rareRunes":3,"epicRunes":4,"legendaryRunes":5,"currency":250})";
// Fields that setPlayerState() leaves alone appear too, with their defaults: 0, false or an empty
// list.
constexpr const char* kHeroes =
    R"({"allGlyphwrightData":[{"glyphwrightName":"Assassin","runeRarity":0,"level":2,"talentPoints":1,)"
    R"("experience":300,"skinId":0,"glyphwrightLocked":false,"glyphwrightInDeck":true,"orderInDeck":1,)"
    R"("talents":[],"allAbilities":[],"allSkins":[]}]})";
constexpr const char* kLevels = R"({"allLevelData":[{"id":1,"starRating":3,"difficultyRating":0}]})";

// The form as name=value lines, values unencoded, so a table row reads plainly.
std::string formOf(const ServerRequest& r) {
    // Fields are listed in the order they were added and repeated names are kept, so a comparison
    // also catches a swapped or doubled field.
    std::string out;
    for (const auto& [n, v] : r.form.fields()) out += n + "=" + v + "\n";
    return out;
}

// Gives the same layout as formOf(), with a newline after the last field too; without it no form
// would compare equal.
std::string lines(std::initializer_list<std::string> fields) {
    std::string out;
    for (const auto& f : fields) out += f + "\n";
    return out;
}

struct RequestCase {
    const char* name;
    // A function instead of a finished request, so the request is composed from the player state
    // at the moment of the call. setPlayerState() has to run before that.
    std::function<ServerRequest()> build;
    WebMethod method;
    std::string address;  // after the base
    std::string form;
};

std::vector<RequestCase> requestTable() {
    const std::string t = kToken;
    const std::string heroes = kHeroes, runes = kRunes, levels = kLevels;
    // The 31 is the record's own id and appears in none of the expected forms; the server gets
    // quest_id 5. The time 9:30 is dropped as well, since date_completed carries only the date.
    // The lambdas copy quest and save, because they run after this function has returned.
    QuestData quest{31, 5, 2, plat::DateTime{2026, 1, 1, 9, 30, 0}};
    MatchEndSave save{16, -16, plat::DateTime{2026, 1, 1, 17, 0, 0}};
    // The rows up to the guest registrations have no api_token, as there is none before the
    // sign-in; from "validate guest" on it stands in the query, also for POST and PUT, while the
    // fields stay in the form. Where a query has more parameters, the token comes first. The -15
    // of the abandoned battle and the 1500 of the season reward are fixed numbers, not taken from
    // the player's rating of 1516.
    return {
        {"game data", [] { return GameServer::gameData(); }, WebMethod::Get, "/game-data/1", ""},
        {"login", [] { return GameServer::login("a@b.org", "Secret1!"); }, WebMethod::Post, "/login",
         lines({"email=a@b.org", "password=Secret1!"})},
        {"login with token",
         [] { return GameServer::loginWithToken(7, "1b4e28ba-2fa1-41d2-883f-0016d3cca427"); },
         WebMethod::Post, "/loginWithToken", lines({"id=7", "token=1b4e28ba-2fa1-41d2-883f-0016d3cca427"})},
        {"login with google", [] { return GameServer::loginWithGoogle("g-42", "Nyx", "proof-1"); },
         WebMethod::Post, "/loginWithGoogle", lines({"google_id=g-42", "username=Nyx", "auth_code=proof-1"})},
        {"register", [] { return GameServer::registerAccount("Ann", "Lee", "ann", "Secret1!", "a@b.org"); },
         WebMethod::Post, "/register",
         lines({"first_name=Ann", "last_name=Lee", "username=ann", "password=Secret1!", "email=a@b.org"})},
        {"register guest", [] { return GameServer::registerGuest("", "", "", "", "", ""); }, WebMethod::Post,
         "/registerGuest",
         lines({"first_name=", "last_name=", "username=", "password=", "email=", "google_id="})},
        {"register with google",
         [] { return GameServer::registerGuest("", "", "Nyx", "", "", "g-42", "proof-1"); }, WebMethod::Post,
         "/registerGuest",
         lines({"first_name=", "last_name=", "username=Nyx", "password=", "email=", "google_id=g-42",
                "auth_code=proof-1"})},
        {"validate guest",
         [] { return GameServer::validateGuestUser("Ann", "Lee", "ann", "Secret1!", "a@b.org"); },
         WebMethod::Post, "/validateGuestUser?api_token=" + t,
         lines({"id=7", "first_name=Ann", "last_name=Lee", "username=ann", "password=Secret1!",
                "email=a@b.org"})},
        {"remembered token", [] { return GameServer::rememberToken("1b4e28ba-2fa1-41d2-883f-0016d3cca427"); },
         WebMethod::Put, "/user/7?api_token=" + t, lines({"token=1b4e28ba-2fa1-41d2-883f-0016d3cca427"})},
        {"account data", [] { return GameServer::accountData(); }, WebMethod::Get,
         "/account-data/7?api_token=" + t, ""},
        {"quest list", [] { return GameServer::questList(); }, WebMethod::Get, "/quest-data/7?api_token=" + t,
         ""},
        {"abandoned battle", [] { return GameServer::exitGameIncorrectly(); }, WebMethod::Post,
         "/exitGameIncorrectly/?api_token=" + t, lines({"account_id=7", "matchmaking_rating_change=-15"})},
        {"season reward received", [] { return GameServer::seasonRewardReceived(); }, WebMethod::Put,
         "/account-data/7?api_token=" + t, lines({"received_season_rewards=1", "matchmaking_rating=1500"})},
        {"new arena season", [] { return GameServer::newArenaSeason(); }, WebMethod::Put,
         "/account-data/7?api_token=" + t,
         lines({"current_season=4", "current_season_end_date=02/01/2026", "received_season_rewards=0"})},
        {"daily arena counter", [] { return GameServer::dailyArenaCounter(); }, WebMethod::Put,
         "/account-data/7?api_token=" + t,
         lines({"account_id=7", "weekly_competitive_games=2", "weekly_competitive_deadline=01/02/2026",
                "competitive_currency=40"})},
        {"season rewards", [] { return GameServer::seasonRewards(); }, WebMethod::Put,
         "/account-data/7?api_token=" + t,
         lines({"account_id=7", "competitive_currency=40", "ability_unlock_tokens=3",
                "glyphwright_unlock_tokens=2", "all_glyphwright_data=" + heroes, "currency=250",
                "rune_data=" + runes})},
        {"rune inventory", [] { return GameServer::runeInventory(); }, WebMethod::Put,
         "/account-data/7?api_token=" + t,
         lines({"account_id=7", "currency=250", "competitive_currency=40", "rune_data=" + runes})},
        {"hero collection", [] { return GameServer::heroCollection(); }, WebMethod::Put,
         "/account-data/7?api_token=" + t,
         lines({"account_id=7", "currency=250", "competitive_currency=40", "ability_unlock_tokens=3",
                "glyphwright_unlock_tokens=2", "all_glyphwright_data=" + heroes})},
        {"quest rewards", [] { return GameServer::questRewards(); }, WebMethod::Put,
         "/account-data/7?api_token=" + t,
         lines({"account_id=7", "level=4", "currency=250", "competitive_currency=40", "experience=1700",
                "glyphwright_unlock_tokens=2", "rune_data=" + runes})},
        {"quest date", [] { return GameServer::questDate(); }, WebMethod::Put,
         "/account-data/7?api_token=" + t, lines({"account_id=7", "last_quest_received_date=01/01/2026"})},
        {"save quest", [quest] { return GameServer::saveQuest(quest); }, WebMethod::Post,
         "/quest-data/?api_token=" + t,
         lines({"account_id=7", "quest_id=5", "progress=2", "date_completed=01/01/2026"})},
        {"save quest without date",
         [] {
             // A quest without a completion date still sends the field, with nothing after the
             // equals sign.
             return GameServer::saveQuest(QuestData{0, 5, 1, std::nullopt});
         },
         WebMethod::Post, "/quest-data/?api_token=" + t,
         lines({"account_id=7", "quest_id=5", "progress=1", "date_completed="})},
        {"collect quest", [quest] { return GameServer::collectQuest(quest); }, WebMethod::Post,
         "/quest-data/?api_token=" + t,
         lines({"account_id=7", "quest_id=5", "progress=2", "date_completed=01/01/2026", "level=4",
                "currency=250", "competitive_currency=40", "experience=1700", "glyphwright_unlock_tokens=2",
                "rune_data=" + runes})},
        {"abandon quest", [quest] { return GameServer::abandonQuest(quest); }, WebMethod::Post,
         "/quest-data/?api_token=" + t, lines({"account_id=7", "quest_id=5", "abandon=1"})},
        {"end of match", [save] { return GameServer::matchEnd(save); }, WebMethod::Post,
         "/matchEnd/?api_token=" + t,
         lines({"account_id=7", "matchmaking_rating=1516", "matchmaking_rating_change=16", "opponent_id=9",
                "opponent_matchmaking_rating=1484", "opponent_matchmaking_rating_change=-16",
                "shield_end_time=01/01/2026 17:00:00", "level=4", "experience=1700", "currency=250",
                "competitive_currency=40", "weekly_competitive_games=2", "all_glyphwright_data=" + heroes,
                "all_level_data=" + levels, "rune_data=" + runes, "ability_unlock_tokens=3",
                "glyphwright_unlock_tokens=2"})},
        {"find match", [] { return GameServer::findMatch(150); }, WebMethod::Get,
         "/findMatch/?api_token=" + t + "&account_id=7&player_rating=1516&range=150", ""},
        {"opponent name", [] { return GameServer::findOpponentUser(); }, WebMethod::Get,
         "/findOpponentUser/?api_token=" + t + "&account_id=9", ""},
        {"leaderboard", [] { return GameServer::leaderboards(); }, WebMethod::Get,
         "/leaderboards?api_token=" + t, ""},
        {"season history", [] { return GameServer::latestSeasonHistory(); }, WebMethod::Get,
         "/getLatestSeasonHistory/?api_token=" + t + "&account_id=7", ""},
        {"user stats", [] { return GameServer::userStats(true); }, WebMethod::Get,
         "/getUserStats/?api_token=" + t +
             "&account_id=7&matchmaking_rating=1516&all_users=1&current_arena_season=3",
         ""},
        {"season reward mark", [] { return GameServer::seasonHistoryRewardReceived(); }, WebMethod::Put,
         "/setSeasonHistoryReceivedRewardTrue/?api_token=" + t + "&account_id=7", lines({"account_id=7"})},
    };
}

struct FrameFixture : ::testing::Test {
    plat::TestServices services;
    plat::World world;
    plat::HeadlessRunner runner{world};
    ServerHost* host = nullptr;

    void SetUp() override {
        setPlayerState();
        // The type has to be registered before addComponent() can create it.
        plat::registerComponent<ServerHost>();
        host = world.create("Host")->addComponent<ServerHost>();
    }
    void TearDown() override {
        // These classes are static and outlive the fixture, so the state must not reach the next
        // test.
        PlayerStatus::reset();
        GameStatus::reset();
        OpponentStatus::reset();
    }
};

TEST_F(FrameFixture, EveryRequestHasItsAddressMethodAndFormInOrder) {
    for (const auto& c : requestTable()) {
        ServerRequest r = c.build();
        EXPECT_EQ(r.method, c.method) << c.name;
        EXPECT_EQ(r.url(), std::string(kBase) + c.address) << c.name;
        EXPECT_EQ(formOf(r), c.form) << c.name;
        // The token travels in the query, so the path meant for the log has to end before the
        // question mark.
        EXPECT_EQ(r.pathForLog().find('?'), std::string::npos) << c.name;
    }
}

TEST_F(FrameFixture, WhatIsSentIsWhatWasComposed) {
    // The transport gets the verb, the address and the url-encoded form of the request.
    ServerRequest r = GameServer::matchEnd({16, -16, {2026, 1, 1, 17, 0, 0}});
    host->startRoutine(GameServer::request(r, {}));
    runner.step();
    const auto& sent = services.fakeWeb().sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, WebMethod::Post);
    EXPECT_EQ(sent[0].url, r.url());
    EXPECT_EQ(sent[0].body, r.form.encoded());
    // The line above compares against the same encoder and would pass with a wrong encoding. This
    // one checks the text itself: each slash becomes %2F, each colon %3A and the space a plus
    // sign.
    EXPECT_NE(sent[0].body.find("shield_end_time=01%2F01%2F2026+17%3A00%3A00"), std::string::npos);
}

// ---------------------------------------------------------------- answers

std::shared_ptr<plat::WebRequest> answered(long status, std::string body) {
    // The request is completed by hand and never reaches a transport, so a reader can be tried
    // with a chosen status and body, without a world or a runner.
    auto r = plat::WebRequest::get("https://games.example.org/api/x");
    r->completeWithAnswer(status, std::move(body));
    return r;
}

std::shared_ptr<plat::WebRequest> lost() {
    auto r = plat::WebRequest::get("https://games.example.org/api/x");
    // A lost connection has an error text but neither a status nor a body, which is what sets it
    // apart from an error status.
    r->completeWithFailure("Cannot connect to destination host");
    return r;
}

TEST(ServerAnswers, GameDataReadsByKeyAndTreatsAnErrorStatusAsFailure) {
    // The request is a temporary that is gone after this statement, so the answer has to own its
    // strings. The key "extra", which no field matches, is skipped together with its nested value.
    auto a = readGameData(*answered(
        200,
        R"({"id":1,"version":"0.3.0","maintenance_mode":false,"season_number":4,"season_end":"02/01/2026",)"
        R"("extra":{"x":[1,2]}})"));
    ASSERT_EQ(a.kind, Kind::Record);
    EXPECT_EQ(a.record.version, "0.3.0");
    EXPECT_EQ(a.record.season_number, 4);
    EXPECT_EQ(a.record.season_end, "02/01/2026");
    // Without maintenance_mode the game stays open.
    a = readGameData(*answered(200, R"({"version":"0.3.0"})"));
    ASSERT_EQ(a.kind, Kind::Record);
    EXPECT_FALSE(a.record.maintenance_mode);
    EXPECT_EQ(a.record.season_number, 0);

    // The status is judged before the body: this text would be readable, but a 503 makes it a
    // failure all the same.
    EXPECT_EQ(readGameData(*answered(503, R"({"version":"0.3.0"})")).kind, Kind::ErrorStatus);
    EXPECT_EQ(readGameData(*answered(503, "")).error, "HTTP/1.1 503 Service Unavailable");
    EXPECT_EQ(readGameData(*lost()).kind, Kind::TransportFailure);
    EXPECT_EQ(readGameData(*lost()).error, "Cannot connect to destination host");
    // A missing key is fine, as shown above, but a key with the wrong type spoils the whole
    // answer: a number as version, or the text "yes" where a boolean belongs.
    for (const char* bad : {"", "<html>", "[1]", R"({"version":3})", R"({"maintenance_mode":"yes"})"}) {
        EXPECT_EQ(readGameData(*answered(200, bad)).kind, Kind::Unreadable) << bad;
    }
}

TEST(ServerAnswers, SignInAnswersKnowTheirFixedTextsAndRefuseAnUnusableToken) {
    const std::string profile =
        R"({"id":7,"first_name":"Ann","last_name":"Lee","username":"ann","email":"a@b.org","token":"",)"
        R"("api_token":"f00d-beef","created_at":"x"})";
    auto a = readSignIn(*answered(200, profile));
    ASSERT_EQ(a.kind, Kind::Record);
    EXPECT_EQ(a.record.id, 7);
    EXPECT_EQ(a.record.username, "ann");
    EXPECT_EQ(a.record.api_token, "f00d-beef");

    struct Case {
        const char* name;
        // The sign-in and registration readers share one signature, so one table can drive them
        // all.
        std::function<GameServer::Answer<MainMenuManager::PlayerProfile>(const plat::WebRequest&)> read;
        long status;
        std::string body;
        Kind kind;
        std::string fixed;
    };
    // The rows pin down the order of the checks. The status comes first: "Username already
    // exists." with 422 is an error status, not a fixed text. Then the body must match a text that
    // this reader knows, character for character, so one extra newline makes it unreadable. Only
    // then is it read as JSON. A record with id 0 is a refusal and needs no token; with id 7 a
    // token like "a&b" is turned down, because it would split the query.
    const Case cases[] = {
        {"no user", readSignIn, 200, "No user found.", Kind::FixedText, "No user found."},
        {"no user with a newline is no fixed text", readSignIn, 200, "No user found.\n", Kind::Unreadable,
         ""},
        {"refusal with id 0 is a record", readSignIn, 200, R"({"id":0})", Kind::Record, ""},
        {"error status", readSignIn, 401, profile, Kind::ErrorStatus, ""},
        {"google no user", readGoogleSignIn, 200, "No google user found.", Kind::FixedText,
         "No google user found."},
        {"google does not know the password text", readGoogleSignIn, 200, "No user found.", Kind::Unreadable,
         ""},
        {"name taken", readRegistration, 200, "Username already exists.", Kind::FixedText,
         "Username already exists."},
        {"email taken", readRegistration, 200, "Email already in use.", Kind::FixedText,
         "Email already in use."},
        {"registration error status", readRegistration, 422, "Username already exists.", Kind::ErrorStatus,
         ""},
        {"guest", readGuestRegistration, 200, profile, Kind::Record, ""},
        {"guest error status", readGuestRegistration, 500, profile, Kind::ErrorStatus, ""},
        {"token with a query character", readSignIn, 200, R"({"id":7,"api_token":"a&b"})", Kind::Unreadable,
         ""},
        {"empty token", readSignIn, 200, R"({"id":7,"api_token":""})", Kind::Unreadable, ""},
        {"unreadable", readSignIn, 200, "Server Error", Kind::Unreadable, ""},
    };
    for (const auto& c : cases) {
        auto got = c.read(*answered(c.status, c.body));
        EXPECT_EQ(got.kind, c.kind) << c.name;
        // Checked for every row, so a kind other than FixedText must leave the text empty.
        EXPECT_EQ(got.fixedText, c.fixed) << c.name;
    }
}

TEST(ServerAnswers, AccountDataReadsAnErrorBodyAsTheAnswer) {
    // The collections inside the record are JSON texts of their own. The reader leaves them as
    // strings, and the create functions of MainMenuManager parse them in a second step.
    auto a = readAccountData(*answered(
        200,
        R"({"id":3,"account_id":7,"level":4,"received_season_rewards":2,"rune_data":"{}",)"
        R"("all_glyphwright_data":"{\"allGlyphwrightData\":[]}","all_level_data":"","updated_at":"now"})"));
    ASSERT_EQ(a.kind, Kind::Record);
    EXPECT_EQ(a.record.id, 3);
    EXPECT_EQ(a.record.level, 4);
    EXPECT_EQ(a.record.received_season_rewards, 2);
    EXPECT_EQ(MainMenuManager::createGlyphwrightDataFromJSON(a.record.all_glyphwright_data)
                  .allGlyphwrightData.size(),
              0u);
    EXPECT_TRUE(MainMenuManager::createLevelDataFromJSON(a.record.all_level_data).allLevelData.empty());
    EXPECT_THROW(MainMenuManager::createRuneDataFromJSON(""), ServerAnswerError);

    // An error answer's body is read; a body without id is no account.
    auto refused = readAccountData(*answered(403, R"({"error":"Forbidden"})"));
    // The kind alone does not tell success here: a 403 with a JSON body comes back as a record,
    // and the missing id reads as 0. A caller has to look at the id before using the rest.
    ASSERT_EQ(refused.kind, Kind::Record);
    EXPECT_EQ(refused.record.id, 0);
    // Unlike the sign-in readers, this one gives no ErrorStatus: a 500 whose body is not JSON
    // counts as unreadable.
    EXPECT_EQ(readAccountData(*answered(500, "Internal Server Error")).kind, Kind::Unreadable);
    EXPECT_EQ(readAccountData(*lost()).kind, Kind::TransportFailure);
}

TEST(ServerAnswers, QuestListTellsNoQuestsFromAnEmptyArray) {
    // The exact text [] is taken as the fixed answer for no quests before any parsing. With a
    // space inside it is parsed and becomes a record with an empty list, so a caller has to handle
    // both forms.
    auto none = readQuestList(*answered(200, "[]"));
    EXPECT_EQ(none.kind, Kind::FixedText);
    auto spaced = readQuestList(*answered(200, "[ ]"));
    ASSERT_EQ(spaced.kind, Kind::Record);
    EXPECT_TRUE(spaced.record.empty());
    auto two = readQuestList(*answered(
        200, R"([{"id":3,"account_id":7,"quest_id":2,"progress":1},{"id":4,"quest_id":0,"progress":0}])"));
    ASSERT_EQ(two.kind, Kind::Record);
    ASSERT_EQ(two.record.size(), 2u);
    EXPECT_EQ(two.record[0].id, 3);
    EXPECT_EQ(two.record[0].quest_id, 2);
    EXPECT_EQ(two.record[1].id, 4);
    // The answer has no completion date for this quest, and that reads as no value instead of a
    // default date.
    EXPECT_FALSE(two.record[0].dateCompleted.has_value());
    EXPECT_EQ(readQuestList(*answered(200, R"({"id":3})")).kind, Kind::Unreadable);
    // The status is ignored for this list as well: a readable array counts even with a 404.
    EXPECT_EQ(readQuestList(*answered(404, R"([{"id":9}])")).kind, Kind::Record);
}

TEST(ServerAnswers, MatchmakingLeaderboardAndSeasonAnswers) {
    EXPECT_EQ(readOpponentAccount(*answered(200, "Could not find opponent.")).kind, Kind::FixedText);
    auto opp = readOpponentAccount(
        *answered(200, R"({"account_id":9,"level":3,"matchmaking_rating":1484,)"
                       R"("all_glyphwright_data":"{}","shield_end_time":"01/01/2026 17:00:00"})"));
    ASSERT_EQ(opp.kind, Kind::Record);
    EXPECT_EQ(opp.record.account_id, 9);
    EXPECT_EQ(opp.record.shield_end_time, "01/01/2026 17:00:00");
    // An error body in JSON is read like an opponent without an id, so account_id 0 has to be
    // taken as nobody found.
    EXPECT_EQ(readOpponentAccount(*answered(500, R"({"error":"x"})")).record.account_id, 0);
    EXPECT_EQ(readOpponentUser(*answered(200, R"({"username":"Nyx","id":9})")).record.username, "Nyx");
    EXPECT_EQ(readOpponentUser(*answered(200, "{}")).record.username, "");

    // In this answer the account ids and ratings are quoted, and the record keeps them as text.
    // The second row has no level and is still accepted.
    auto board = readLeaderboard(
        *answered(200, R"([{"level":3,"account_id":"9","matchmaking_rating":"1500","username":"Nyx"},)"
                       R"({"account_id":"7","matchmaking_rating":"2100","username":""}])"));
    ASSERT_EQ(board.kind, Kind::Record);
    ASSERT_EQ(board.record.size(), 2u);
    EXPECT_EQ(board.record[1].matchmaking_rating, "2100");
    EXPECT_TRUE(readLeaderboard(*answered(200, "[]")).record.empty());
    // A bare number where the quoted id is expected makes the whole list unreadable, not just its
    // row.
    EXPECT_EQ(readLeaderboard(*answered(200, R"([{"account_id":9}])")).kind, Kind::Unreadable);

    auto history = readSeasonHistory(*answered(200, R"({"season":3,"matchmaking_rating":2401})"));
    ASSERT_EQ(history.kind, Kind::Record);
    EXPECT_FALSE(history.record.received_season_reward);
    EXPECT_EQ(history.record.matchmaking_rating, 2401);
    EXPECT_EQ(readSeasonHistory(*answered(404, "No season history found.")).kind, Kind::Unreadable);
    EXPECT_EQ(readSeasonHistory(*answered(200, "null")).kind, Kind::Unreadable);

    // The count may arrive quoted or bare; both give the number 42.
    EXPECT_EQ(readPlayerCount(*answered(200, "\"42\"")).record, 42);
    EXPECT_EQ(readPlayerCount(*answered(200, "42")).record, 42);
    EXPECT_EQ(readPlayerCount(*answered(200, "many")).kind, Kind::Unreadable);
}

// ---------------------------------------------------------------- routines

TEST_F(FrameFixture, AnAccountUpdateLogsItsLabelAlsoForAnErrorStatus) {
    struct Case {
        const char* name;
        FakeWeb::Answer answer;
        GameServer::UpdateLabel label;
        std::string line;
    };
    // A label decides what follows "Received Account Update: ": the address without its query, a
    // given text, or the body of the answer. The second row shows that a 403 still counts as
    // received; only a lost connection is logged as an error, and then the label is not used.
    const Case cases[] = {
        {"address", FakeWeb::Answer::text("ok"), GameServer::UpdateLabel::address(),
         std::string("Received Account Update: ") + kBase + "/account-data/7"},
        {"action with error status", FakeWeb::Answer::text("Forbidden", 403),
         GameServer::UpdateLabel::action("Save Rewards"), "Received Account Update: Save Rewards"},
        {"answer text", FakeWeb::Answer::text("Account data updated."), GameServer::UpdateLabel::answerText(),
         "Received Account Update: Account data updated."},
        {"transport failure", FakeWeb::Answer::failure("Cannot connect to destination host"),
         GameServer::UpdateLabel::action("Save Rewards"), "Error: Cannot connect to destination host"},
    };
    for (const auto& c : cases) {
        services.captureLog().clear();
        // A queued answer serves the coming request, so each round queues its own before it starts
        // the routine.
        services.fakeWeb().queue(c.answer);
        int followUps = 0;
        host->startRoutine(GameServer::updateAccountData(GameServer::questRewards(), c.label,
                                                         [&](const plat::WebRequest&) { ++followUps; }));
        // Starting the routine does not deliver the answer yet; the follow-up runs in the next
        // step. It then runs once in every row, after a transport failure too, so a follow-up has
        // to check the request itself.
        EXPECT_EQ(followUps, 0) << c.name;
        runner.step();
        EXPECT_EQ(followUps, 1) << c.name;
        EXPECT_TRUE(services.captureLog().contains(c.line)) << c.name;
        // rfind with position 0 tests whether the expected line begins with "Error". For such a
        // row no update line may appear, for the others exactly one.
        EXPECT_EQ(services.captureLog().count("Received Account Update: "),
                  c.line.rfind("Error", 0) == 0 ? 0u : 1u)
            << c.name;
    }
}

TEST_F(FrameFixture, ATokenThatCannotTravelUnescapedIsNeverSent) {
    // Put into the query as it is, this token would end at the ampersand and add a second
    // parameter, account_id=1.
    PlayerStatus::apiToken = "abc&account_id=1";
    bool transport = false;
    std::string error;
    host->startRoutine(GameServer::request(GameServer::accountData(), [&](const plat::WebRequest& r) {
        transport = r.transportFailure();
        error = r.error();
    }));
    // No step has run yet: the refusal reaches the handler while the routine is being started. It
    // is reported as a transport failure, so handlers need no extra case for it.
    EXPECT_TRUE(transport);
    EXPECT_NE(error.find("letters, digits and dashes"), std::string::npos);
    EXPECT_TRUE(services.fakeWeb().sent().empty());
    // The sign-in road sends no token and is not held back by it.
    host->startRoutine(GameServer::request(GameServer::gameData(), {}));
    // The routine runs up to the send when it is started, so the request is listed without a step.
    // gameData() puts no token in its address, and the bad one still set does not matter.
    EXPECT_EQ(services.fakeWeb().sent().size(), 1u);
}

TEST_F(FrameFixture, AnErrorInTheAnswerHandlerIsLoggedAndEndsTheRoutine) {
    services.fakeWeb().queue(FakeWeb::Answer::text("{}"));
    auto h = host->startRoutine(GameServer::request(
        GameServer::accountData(), [](const plat::WebRequest&) { throw ServerAnswerError("bad date"); }));
    // The exception must not leave the step. The routine catches it, logs its text and finishes,
    // so nobody waits for it for ever.
    runner.step();
    EXPECT_TRUE(h.done());
    EXPECT_TRUE(services.captureLog().contains("Error: bad date"));
}

TEST_F(FrameFixture, NoSecretReachesTheLog) {
    const std::string password = "Pa55word!x";
    const std::string remembered = "1b4e28ba-2fa1-41d2-883f-0016d3cca427";
    const std::string proof = "games-proof-77";
    const std::string issued = "0ddba11-f00d";
    // Every answer carries the secrets back, as a careless server might.
    services.fakeWeb().setHandler([&](const plat::WebRequest&) {
        return FakeWeb::Answer::text(R"({"id":7,"api_token":")" + issued + R"(","token":")" + remembered +
                                     R"(","password":")" + password + "\"}");
    });
    // The requests are built first and kept in this list, which lives until the routines that use
    // them have run.
    std::vector<ServerRequest> all;
    for (const auto& c : requestTable()) all.push_back(c.build());
    // The table's own rows use another password and proof than the ones searched for, so these
    // requests are added to put the watched values into the forms.
    all.push_back(GameServer::login("a@b.org", password));
    all.push_back(GameServer::loginWithToken(7, remembered));
    all.push_back(GameServer::loginWithGoogle("g-1", "Nyx", proof));
    all.push_back(GameServer::registerAccount("A", "B", "ab", password, "a@b.org"));
    all.push_back(GameServer::validateGuestUser("A", "B", "ab", password, "a@b.org"));
    all.push_back(GameServer::rememberToken(remembered));
    for (const auto& r : all) {
        // Each through both routine shapes; the update one logs the answer text as its label.
        host->startRoutine(GameServer::request(r, [](const plat::WebRequest&) {}));
        host->startRoutine(GameServer::updateAccountData(r, GameServer::UpdateLabel::address()));
        // With the answerText label the body itself would be logged, and here it holds every
        // secret but the player's own token. For requests marked secretAnswer the routine has to
        // keep it back, and this start puts that to the test.
        if (r.secretAnswer) {
            host->startRoutine(GameServer::updateAccountData(r, GameServer::UpdateLabel::answerText()));
        }
    }
    runner.step(2);
    // Guards the search below, which would also pass on an empty log. Each request is started at
    // least twice, so there must be more request lines than requests.
    EXPECT_GT(services.captureLog().count("Request: "), all.size());
    for (const auto& line : services.captureLog().lines) {
        // The player's token is in the list because it stands in the query of most requests; the
        // others come from the forms and the answers.
        for (const std::string& secret : {std::string(kToken), password, remembered, proof, issued}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

}  // namespace
