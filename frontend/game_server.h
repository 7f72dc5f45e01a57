// The game-server request frame: how every request to the game server is addressed, built, sent,
// awaited and read. The screens (sign-in, menus, party screen, forge, results, quests, seasons,
// matchmaking) call it; none of them composes an address or a form of its own.
//
// A request is composed from the player state by one builder per request (GameServer::login,
// GameServer::heroCollection, GameServer::matchEnd, ...): the method, the path under
// GameStatus::apiUrl with ids in decimal and the query (which carries api_token, appended as it
// is), and the form in its fixed field order, numbers as decimal text, dates as MM/dd/yyyy
// (shield_end_time as MM/dd/yyyy HH:mm:ss), stored records as their JSON text.
//
// From a component, a request runs as one of its waiting routines:
//
//     // an account update: logs "Error: " + error, or "Received Account Update: " + label
//     startRoutine(GameServer::updateAccountData(GameServer::heroCollection(),
//                  GameServer::UpdateLabel::answerText(),
//                  [this](const plat::WebRequest& r) { if (!r.transportFailure()) saveRunes(); }));
//
//     // any other request: the answer goes to a handler, whose errors are caught and logged
//     startRoutine(GameServer::request(GameServer::accountData(), [this](const plat::WebRequest& r) {
//         auto answer = GameServer::readAccountData(r);
//         if (answer.kind == GameServer::AnswerKind::Record) ...
//     }));
//
// or, inside a routine of the screen's own: auto r = GameServer::start(req); co_await plat::waitFor(r);
//
// The readers (readGameData, readSignIn, readAccountData, ...) apply each request's failure rule:
// only the game-data, sign-in, registration, guest-validation and remembered-token requests
// treat an error status as a failure; all others read an error answer's body as the answer. A
// fixed plain-text answer ("No user found.", "[]", ...) is recognised by whole-text comparison
// before any JSON reading; a bare JSON array is read through the {"Items": ...} wrapper.
//
// Secrets: the frame logs a request as its method and path without the query ("Request: PUT
// /account-data/7"), never its form, and never the answer of a sign-in, registration,
// guest-validation or remembered-token request. The access token travels unescaped in the
// query, so the frame refuses to send a token that holds anything but letters, digits and
// dashes (the request ends at once as a transport failure), and a sign-in answer carrying such
// a token reads as unreadable.
//
// Tests: tests/frontend/test_game_server.cpp (frame and readers against plat::FakeWeb),
// tests/server/ (against the real server).
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "platform/calendar.h"
#include "platform/field.h"
#include "platform/routine.h"
#include "platform/web.h"

// An answer text that does not read as the record it should be.
class ServerAnswerError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads a JSON object into a record (unknown keys ignored, missing keys at their defaults);
// throws ServerAnswerError naming what was wrong.
template <plat::Record T>
T readServerRecord(std::string_view json) {
    T out{};
    std::string error;
    if (!plat::fromJson(json, out, &error)) throw ServerAnswerError(error);
    return out;
}

// One request, composed but not sent.
struct ServerRequest {
    plat::WebMethod method = plat::WebMethod::Get;
    std::string path;  // after GameStatus::apiUrl: path, ids and query
    plat::WebForm form;
    bool usesToken = false;     // the query carries api_token
    bool secretAnswer = false;  // the answer carries an access token: never logged

    std::string url() const;
    // The path without its query: what the log may show.
    std::string pathForLog() const;
};

// The values of the end-of-match save that the results controller holds.
struct MatchEndSave {
    int playerMMRChange = 0;
    int opponentMMRChange = 0;
    plat::DateTime shieldEndTime;  // the opponent's shield end to send
};

class GameServer {
  public:
    GameServer() = delete;

    // ---------------------------------------------------------------- requests
    // Sign-in road (no token).
    static ServerRequest gameData();
    static ServerRequest login(const std::string& email, const std::string& password);
    static ServerRequest loginWithToken(int id, const std::string& token);
    static ServerRequest loginWithGoogle(const std::string& googleId, const std::string& username,
                                         const std::string& proof);
    static ServerRequest registerAccount(const std::string& firstName, const std::string& lastName,
                                         const std::string& username, const std::string& password,
                                         const std::string& email);
    // A guest has every field empty; a games-services registration carries the id, the user
    // name and the proof.
    static ServerRequest registerGuest(const std::string& firstName, const std::string& lastName,
                                       const std::string& username, const std::string& password,
                                       const std::string& email, const std::string& googleId,
                                       const std::string& proof = {});
    // After sign-in (PlayerStatus::playerId and apiToken).
    static ServerRequest validateGuestUser(const std::string& firstName, const std::string& lastName,
                                           const std::string& username, const std::string& password,
                                           const std::string& email);
    static ServerRequest rememberToken(const std::string& newToken);  // PUT "/user/" + id
    static ServerRequest accountData();
    static ServerRequest questList();
    static ServerRequest exitGameIncorrectly();  // the abandoned-battle penalty, -15
    // A one-time reward (a tutorial's): the server grants each name to an account once.
    static ServerRequest claimReward(const std::string& reward);
    // Account-data updates, each with its own fields.
    static ServerRequest seasonRewardReceived();  // received_season_rewards 1, rating 1500
    static ServerRequest newArenaSeason();
    static ServerRequest dailyArenaCounter();
    static ServerRequest seasonRewards();
    static ServerRequest runeInventory();
    static ServerRequest heroCollection();
    static ServerRequest questRewards();
    static ServerRequest questDate();  // last_quest_received_date = today
    // Quests and the end of a match.
    static ServerRequest saveQuest(const QuestData& quest);
    // The collection of a quest: the record with its completion date and, in the same request,
    // the account values its reward changed (those of questRewards), so the server stores both
    // together or neither.
    static ServerRequest collectQuest(const QuestData& quest);
    static ServerRequest abandonQuest(const QuestData& quest);
    static ServerRequest matchEnd(const MatchEndSave& save);
    // Matchmaking, leaderboard and seasons.
    static ServerRequest findMatch(int range);
    static ServerRequest findOpponentUser();  // OpponentStatus::opponentId
    static ServerRequest leaderboards();
    static ServerRequest latestSeasonHistory();
    static ServerRequest userStats(bool allUsers);
    static ServerRequest seasonHistoryRewardReceived();

    // The abandoned-battle penalty of exitGameIncorrectly.
    static constexpr int kAbandonedBattlePenalty = -15;
    static constexpr int kSeasonResetRating = 1500;

    // ---------------------------------------------------------------- sending
    // A token may travel unescaped: letters, digits and dashes only, 1 to 256 of them.
    static bool tokenIsUsable(std::string_view token);

    // Logs "Request: " + method + " " + path without query and starts the transfer. A request
    // whose token is not usable is not sent: it ends at once as a transport failure.
    static std::shared_ptr<plat::WebRequest> start(const ServerRequest& request);

    // Sends, waits, and hands the ended request to onAnswer; an error escaping onAnswer is
    // logged as "Error: " + its text and ends the routine.
    static plat::Routine request(ServerRequest request,
                                 std::function<void(const plat::WebRequest&)> onAnswer);

    // What an account update logs after "Received Account Update: ".
    struct UpdateLabel {
        enum class Kind { Address, Text, AnswerText } kind = Kind::Address;
        std::string text;
        static UpdateLabel address() { return {Kind::Address, {}}; }  // the address, without its query
        static UpdateLabel action(std::string t) { return {Kind::Text, std::move(t)}; }
        static UpdateLabel answerText() { return {Kind::AnswerText, {}}; }
    };
    // The account update routine every saving class runs: send, wait, test only the transport
    // failure (an error status counts as success), log "Error: " + the error or "Received
    // Account Update: " + the label, then the follow-up with the ended request (on every path).
    static plat::Routine updateAccountData(ServerRequest request, UpdateLabel label,
                                           std::function<void(const plat::WebRequest&)> followUp = {});

    // ---------------------------------------------------------------- answers
    enum class AnswerKind {
        TransportFailure,  // no answer arrived; error() says why
        ErrorStatus,       // status 400 or more, for the requests that test it
        FixedText,         // one of the request's fixed plain-text answers, in fixedText
        Record,            // read into record
        Unreadable,        // not the record it should be; error says why
    };
    template <class T>
    struct Answer {
        AnswerKind kind = AnswerKind::Unreadable;
        std::string error;
        std::string fixedText;
        T record{};
    };

    // The classification every reader shares: the failure flags the request tests, then the
    // fixed texts (whole-text comparison), then read(text), whose ServerAnswerError (or any
    // std::exception) makes the answer Unreadable.
    template <class T, class ReadFn>
    static Answer<T> classify(const plat::WebRequest& r, bool testsErrorStatus,
                              std::initializer_list<std::string_view> fixedTexts, ReadFn&& read) {
        Answer<T> a;
        if (r.transportFailure() || !r.isDone()) {
            a.kind = AnswerKind::TransportFailure;
            a.error = r.isDone() ? r.error() : "The request has not ended";
            return a;
        }
        if (testsErrorStatus && r.errorStatus()) {
            a.kind = AnswerKind::ErrorStatus;
            a.error = r.error();
            return a;
        }
        for (std::string_view fixed : fixedTexts) {
            if (r.text() == fixed) {
                a.kind = AnswerKind::FixedText;
                a.fixedText = std::string(fixed);
                return a;
            }
        }
        try {
            a.record = read(r.text());
            a.kind = AnswerKind::Record;
        } catch (const std::exception& e) {
            a.kind = AnswerKind::Unreadable;
            a.error = e.what();
        }
        return a;
    }

    // Whether a save that failed is worth sending again unchanged: no answer, or a server error
    // (5xx, 408, 429). Any other refusal would only be refused again.
    static bool worthSendingAgain(const plat::WebRequest& r);

    // Whether an answer that is not read counts as success: no transport failure, and no error
    // status where the request tests it.
    static bool succeeded(const plat::WebRequest& r, bool testsErrorStatus);

    // "{\"Items\":" + array + "}": a bare JSON array as the object the record mapping reads.
    static std::string wrapArray(std::string_view jsonArray);
};
