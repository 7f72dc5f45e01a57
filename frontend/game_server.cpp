/*
 * Turns the player, opponent and game state into HTTP requests and sends them. The functions that
 * build a request copy the state's values at that moment and send nothing, so a caller must change
 * the state before it builds the request that saves it. Sending goes through start, which request
 * and updateAccountData call before they wait for the answer and hand it to a callback. Account
 * fields get their text from accountValue, so the various updates format the same field alike. A
 * request that carries the access token in its address is marked as such, which makes start check
 * the token first.
 */
#include "frontend/game_server.h"

#include <stdexcept>

#include "frontend/game_status.h"
#include "model/opponent_status.h"
#include "model/player_status.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/text.h"

namespace {

using plat::WebMethod;

std::string num(int v) {
    return plat::formatInt(v);
}

std::string token() {
    return PlayerStatus::apiToken;
}

std::string id() {
    return num(PlayerStatus::playerId);
}

// Builds a request field by field, in send order.
class Build {
  public:
    // usesToken is not derived from the path. A path containing the token must pass true here, or
    // start skips its token check.
    Build(WebMethod m, std::string path, bool usesToken = false) {
        r_.method = m;
        r_.path = std::move(path);
        r_.usesToken = usesToken;
    }
    Build& field(const char* name, std::string value) {
        r_.form.addField(name, std::move(value));
        return *this;
    }
    Build& field(const char* name, int value) { return field(name, num(value)); }
    // The account form that registration, a guest account and the validation send alike.
    Build& accountFields(const std::string& firstName, const std::string& lastName,
                         const std::string& username, const std::string& password, const std::string& email) {
        return field("first_name", firstName)
            .field("last_name", lastName)
            .field("username", username)
            .field("password", password)
            .field("email", email);
    }
    // Marks an answer whose body may hold credentials; updateAccountData then logs an empty text
    // where the label asks for the answer.
    Build& secretAnswer() {
        r_.secretAnswer = true;
        return *this;
    }
    // Moves the request out, so the builder must not be used again after this call.
    ServerRequest done() { return std::move(r_); }

  private:
    ServerRequest r_;
};

// "/account-data/" + id + "?api_token=" + token: the address of the account record.
Build accountUpdate() {
    return Build(WebMethod::Put, "/account-data/" + id() + "?api_token=" + token(), true);
}

}  // namespace

std::string ServerRequest::url() const {
    return GameStatus::apiUrl + path;
}

std::string ServerRequest::pathForLog() const {
    // Cutting at the question mark keeps the query, and with it the token, out of the log:
    // "/account-data/7?api_token=abc" becomes "/account-data/7". Without a question mark find
    // returns npos and substr keeps the whole path.
    return path.substr(0, path.find('?'));
}

// ---------------------------------------------------------------- sign-in road

ServerRequest GameServer::gameData() {
    // Needs neither a token nor a player id, so it can be sent before anyone has signed in.
    return Build(WebMethod::Get, "/game-data/1").done();
}

ServerRequest GameServer::login(const std::string& email, const std::string& password) {
    return Build(WebMethod::Post, "/login")
        .field("email", email)
        .field("password", password)
        .secretAnswer()
        .done();
}

ServerRequest GameServer::loginWithToken(int playerId, const std::string& rememberedToken) {
    // Id and token come from the arguments and travel in the form, so this works while the player
    // state is still empty. usesToken stays false, since start would otherwise check
    // PlayerStatus::apiToken instead of the remembered one.
    return Build(WebMethod::Post, "/loginWithToken")
        .field("id", playerId)
        .field("token", rememberedToken)
        .secretAnswer()
        .done();
}

ServerRequest GameServer::loginWithGoogle(const std::string& googleId, const std::string& username,
                                          const std::string& proof) {
    return Build(WebMethod::Post, "/loginWithGoogle")
        .field("google_id", googleId)
        .field("username", username)
        .field("auth_code", proof)
        .secretAnswer()
        .done();
}

ServerRequest GameServer::registerAccount(const std::string& firstName, const std::string& lastName,
                                          const std::string& username, const std::string& password,
                                          const std::string& email) {
    return Build(WebMethod::Post, "/register")
        .accountFields(firstName, lastName, username, password, email)
        .secretAnswer()
        .done();
}

ServerRequest GameServer::registerGuest(const std::string& firstName, const std::string& lastName,
                                        const std::string& username, const std::string& password,
                                        const std::string& email, const std::string& googleId,
                                        const std::string& proof) {
    Build b(WebMethod::Post, "/registerGuest");
    b.accountFields(firstName, lastName, username, password, email).field("google_id", googleId);
    // Without a proof the field is left out entirely rather than sent empty, while google_id is
    // sent even when it is empty.
    if (!proof.empty()) b.field("auth_code", proof);
    return b.secretAnswer().done();
}

ServerRequest GameServer::validateGuestUser(const std::string& firstName, const std::string& lastName,
                                            const std::string& username, const std::string& password,
                                            const std::string& email) {
    // Unlike the two registrations, this acts on an existing account, so the player id and access
    // token must already be set.
    return Build(WebMethod::Post, "/validateGuestUser?api_token=" + token(), true)
        .field("id", PlayerStatus::playerId)
        .accountFields(firstName, lastName, username, password, email)
        .secretAnswer()
        .done();
}

ServerRequest GameServer::rememberToken(const std::string& newToken) {
    // The current token authorises the request and the new one is its payload.
    // PlayerStatus::apiToken is not changed here.
    return Build(WebMethod::Put, "/user/" + id() + "?api_token=" + token(), true)
        .field("token", newToken)
        .secretAnswer()
        .done();
}

ServerRequest GameServer::accountData() {
    return Build(WebMethod::Get, "/account-data/" + id() + "?api_token=" + token(), true).done();
}

ServerRequest GameServer::questList() {
    return Build(WebMethod::Get, "/quest-data/" + id() + "?api_token=" + token(), true).done();
}

ServerRequest GameServer::exitGameIncorrectly() {
    // Sends a fixed rating change instead of a new rating, and leaves the player state's own
    // rating untouched.
    return Build(WebMethod::Post, "/exitGameIncorrectly/?api_token=" + token(), true)
        .field("account_id", PlayerStatus::playerId)
        .field("matchmaking_rating_change", kAbandonedBattlePenalty)
        .done();
}

ServerRequest GameServer::claimReward(const std::string& reward) {
    // Only the reward's name is sent. The amount is not part of the request, and nothing is added
    // to the player state here.
    return Build(WebMethod::Post, "/claimReward/?api_token=" + token(), true)
        .field("account_id", PlayerStatus::playerId)
        .field("reward", reward)
        .done();
}

// ---------------------------------------------------------------- account-data updates

namespace {

// What the form of an account update sends for a field of the account record: the player
// state's value (numbers as decimal text, dates as MM/dd/yyyy, records as their JSON text).
std::string accountValue(std::string_view name) {
    if (name == "account_id") return id();
    if (name == "level") return num(PlayerStatus::level);
    if (name == "experience") return num(PlayerStatus::experience);
    if (name == "currency") return num(PlayerStatus::currency);
    if (name == "competitive_currency") return num(PlayerStatus::competitivePoints);
    // Despite the "weekly" in these two field names, they carry the daily count and the daily
    // deadline.
    if (name == "weekly_competitive_games") return num(PlayerStatus::dailyCompetitiveGames);
    if (name == "weekly_competitive_deadline") return PlayerStatus::dailyCompetitiveDeadline.toShortDate();
    if (name == "glyphwright_unlock_tokens") return num(PlayerStatus::glyphwrightUnlockTokens);
    if (name == "ability_unlock_tokens") return num(PlayerStatus::abilityUnlockTokens);
    if (name == "matchmaking_rating") return num(PlayerStatus::matchmakingRating);
    if (name == "current_season") return num(GameStatus::seasonNumber);
    if (name == "current_season_end_date") return GameStatus::seasonEndDate.toShortDate();
    // Uses the current date at the time of building, not a stored one, so building this field late
    // in a chain can give the next day.
    if (name == "last_quest_received_date") return plat::calendar().now().toShortDate();
    if (name == "rune_data") return plat::toJson(PlayerStatus::runeData);
    if (name == "all_glyphwright_data") return plat::toJson(PlayerStatus::allGlyphwrightData);
    if (name == "all_level_data") return plat::toJson(PlayerStatus::allLevelData);
    // A misspelled field name throws while the request is being built, before anything is sent.
    throw std::logic_error("no account field " + std::string(name));
}

// The account values a collected quest changes, in send order.
constexpr const char* kQuestRewardFields[] = {
    "level", "currency", "competitive_currency", "experience", "glyphwright_unlock_tokens", "rune_data"};

// An account update of these fields, in this order.
ServerRequest accountUpdateOf(std::initializer_list<const char*> fields) {
    Build b = accountUpdate();
    for (const char* f : fields) b.field(f, accountValue(f));
    return b.done();
}

}  // namespace

ServerRequest GameServer::seasonRewardReceived() {
    // The rating sent is the reset constant, not PlayerStatus::matchmakingRating, and the player
    // state keeps its old value unless the caller changes it too.
    return accountUpdate()
        .field("received_season_rewards", 1)
        .field("matchmaking_rating", kSeasonResetRating)
        .done();
}

ServerRequest GameServer::newArenaSeason() {
    Build b = accountUpdate();
    for (const char* f : {"current_season", "current_season_end_date"}) b.field(f, accountValue(f));
    // Clears the flag that seasonRewardReceived sets to 1. It is added by hand because
    // accountValue has no entry for it and would throw.
    return b.field("received_season_rewards", 0).done();
}

ServerRequest GameServer::dailyArenaCounter() {
    // Arena points travel with the counter, so a game's pay and its use of the daily allowance
    // land in one update.
    return accountUpdateOf(
        {"account_id", "weekly_competitive_games", "weekly_competitive_deadline", "competitive_currency"});
}

ServerRequest GameServer::seasonRewards() {
    // These are totals, not increments: with 500 gold and a reward of 200 already added, the form
    // says 700, and sending it twice still says 700.
    return accountUpdateOf({"account_id", "competitive_currency", "ability_unlock_tokens",
                            "glyphwright_unlock_tokens", "all_glyphwright_data", "currency", "rune_data"});
}

ServerRequest GameServer::runeInventory() {
    // Both currencies go with the rune counts, so the price of a craft and the rune it made are
    // saved together.
    return accountUpdateOf({"account_id", "currency", "competitive_currency", "rune_data"});
}

ServerRequest GameServer::heroCollection() {
    // Leaves out rune_data, so a rune change made at the same time needs runeInventory as well.
    return accountUpdateOf({"account_id", "currency", "competitive_currency", "ability_unlock_tokens",
                            "glyphwright_unlock_tokens", "all_glyphwright_data"});
}

ServerRequest GameServer::questRewards() {
    // The account id is added separately because the shared reward list lacks it. collectQuest
    // uses the same list, so a field added there reaches both requests.
    Build b = accountUpdate();
    b.field("account_id", accountValue("account_id"));
    for (const char* f : kQuestRewardFields) b.field(f, accountValue(f));
    return b.done();
}

ServerRequest GameServer::questDate() {
    return accountUpdateOf({"account_id", "last_quest_received_date"});
}

// ---------------------------------------------------------------- quests and the end of a match

ServerRequest GameServer::saveQuest(const QuestData& quest) {
    Build b(WebMethod::Post, "/quest-data/?api_token=" + token(), true);
    for (auto& [name, value] : records::questFormFields(quest, PlayerStatus::playerId)) {
        b.field(name.c_str(), value);
    }
    return b.done();
}

ServerRequest GameServer::collectQuest(const QuestData& quest) {
    // Appends the reward totals to the quest's own form, so quest and rewards arrive in one
    // request and cannot be split by a failure between two. The rewards must already be in the
    // player state.
    ServerRequest r = saveQuest(quest);
    for (const char* f : kQuestRewardFields) r.form.addField(f, accountValue(f));
    return r;
}

ServerRequest GameServer::abandonQuest(const QuestData& quest) {
    // Posts to the same address as saveQuest; the abandon field is what tells the two apart, and
    // no progress is sent.
    return Build(WebMethod::Post, "/quest-data/?api_token=" + token(), true)
        .field("account_id", PlayerStatus::playerId)
        .field("quest_id", quest.quest_id)
        .field("abandon", 1)
        .done();
}

ServerRequest GameServer::matchEnd(const MatchEndSave& save) {
    Build b(WebMethod::Post, "/matchEnd/?api_token=" + token(), true);
    // One ordered list fixes the send order although the values have three sources: the save
    // argument, the opponent state and accountValue. A name that accountValue does not know needs
    // its own branch below, or building the request throws.
    for (const char* f : {"account_id", "matchmaking_rating", "matchmaking_rating_change", "opponent_id",
                          "opponent_matchmaking_rating", "opponent_matchmaking_rating_change",
                          "shield_end_time", "level", "experience", "currency", "competitive_currency",
                          "weekly_competitive_games", "all_glyphwright_data", "all_level_data", "rune_data",
                          "ability_unlock_tokens", "glyphwright_unlock_tokens"}) {
        // The view makes the comparisons below compare characters; on the raw pointers they would
        // compare addresses.
        const std::string_view n = f;
        if (n == "matchmaking_rating_change") {
            b.field(f, save.playerMMRChange);
        } else if (n == "opponent_id") {
            b.field(f, OpponentStatus::opponentId);
        } else if (n == "opponent_matchmaking_rating") {
            b.field(f, OpponentStatus::matchmakingRating);
        } else if (n == "opponent_matchmaking_rating_change") {
            b.field(f, save.opponentMMRChange);
        } else if (n == "shield_end_time") {
            // Uses the date and time form, where the dates in accountValue use the short date.
            b.field(f, save.shieldEndTime.toDateTimeText());
        } else {
            b.field(f, accountValue(f));
        }
    }
    return b.done();
}

// ---------------------------------------------------------------- matchmaking, leaderboard, seasons

ServerRequest GameServer::findMatch(int range) {
    // A GET here has no form, so its values go into the query unescaped. That works because
    // numbers and a token accepted by tokenIsUsable contain no character that needs escaping.
    return Build(WebMethod::Get,
                 "/findMatch/?api_token=" + token() + "&account_id=" + id() +
                     "&player_rating=" + num(PlayerStatus::matchmakingRating) + "&range=" + num(range),
                 true)
        .done();
}

ServerRequest GameServer::findOpponentUser() {
    // account_id is the opponent's id here, not the player's, so OpponentStatus::opponentId must
    // be set before this is built.
    return Build(WebMethod::Get,
                 "/findOpponentUser/?api_token=" + token() + "&account_id=" + num(OpponentStatus::opponentId),
                 true)
        .done();
}

ServerRequest GameServer::leaderboards() {
    return Build(WebMethod::Get, "/leaderboards?api_token=" + token(), true).done();
}

ServerRequest GameServer::latestSeasonHistory() {
    return Build(WebMethod::Get, "/getLatestSeasonHistory/?api_token=" + token() + "&account_id=" + id(),
                 true)
        .done();
}

ServerRequest GameServer::userStats(bool allUsers) {
    // The season comes from PlayerStatus::currentArenaSeason, whereas newArenaSeason sends
    // GameStatus::seasonNumber; the two are separate values.
    return Build(WebMethod::Get,
                 "/getUserStats/?api_token=" + token() + "&account_id=" + id() + "&matchmaking_rating=" +
                     num(PlayerStatus::matchmakingRating) + "&all_users=" + (allUsers ? "1" : "0") +
                     "&current_arena_season=" + num(PlayerStatus::currentArenaSeason),
                 true)
        .done();
}

ServerRequest GameServer::seasonHistoryRewardReceived() {
    return Build(WebMethod::Put,
                 "/setSeasonHistoryReceivedRewardTrue/?api_token=" + token() + "&account_id=" + id(), true)
        .field("account_id", PlayerStatus::playerId)
        .done();
}

// ---------------------------------------------------------------- sending

bool GameServer::tokenIsUsable(std::string_view t) {
    // A token of 256 characters passes and one of 257 is refused. The allowed characters keep the
    // token from adding a further query field or breaking the address it is pasted into.
    if (t.empty() || t.size() > 256) return false;
    for (char c : t) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Only judges whether a repeat could help; it sends nothing. No answer, a server error, a timeout
// (408) or too many requests (429) may pass with time, so 503 gives true, while 404 gives false
// because the same request would likely fail again.
bool GameServer::worthSendingAgain(const plat::WebRequest& r) {
    if (r.transportFailure()) return true;
    const long status = r.responseCode();
    return status >= 500 || status == 408 || status == 429;
}

std::shared_ptr<plat::WebRequest> GameServer::start(const ServerRequest& request) {
    std::shared_ptr<plat::WebRequest> r;
    switch (request.method) {
        case plat::WebMethod::Get:
            r = plat::WebRequest::get(request.url());
            break;
        case plat::WebMethod::Post:
            r = plat::WebRequest::post(request.url(), request.form);
            break;
        case plat::WebMethod::Put:
            r = plat::WebRequest::put(request.url(), request.form);
            break;
    }
    // Logged before the token check, so a refused request leaves a trace too.
    plat::debugLog(std::string("Request: ") + plat::methodName(request.method) + " " + request.pathForLog());
    // A refused request is never handed to plat::start. It is marked started and completed with a
    // failure instead, so the caller still gets a finished request to wait on and needs no
    // separate path for refusals.
    if (request.usesToken && !tokenIsUsable(PlayerStatus::apiToken)) {
        r->markStarted();
        r->completeWithFailure(
            "Refused to send the access token: it is empty or holds characters other than letters, digits "
            "and "
            "dashes");
        return r;
    }
    plat::start(r);
    return r;
}

// The request is taken by value because the coroutine can outlive the caller's expression; a
// reference to a temporary would dangle after the wait.
plat::Routine GameServer::request(ServerRequest request,
                                  std::function<void(const plat::WebRequest&)> onAnswer) {
    auto r = start(request);
    co_await plat::waitFor(r);
    try {
        // Runs after failed requests as well, so the callback must test the outcome before it
        // reads the answer. A standard exception thrown by it, for example while parsing, is
        // logged and ends here.
        if (onAnswer) onAnswer(*r);
    } catch (const std::exception& e) {
        plat::debugLog(std::string("Error: ") + e.what());
    }
}

plat::Routine GameServer::updateAccountData(ServerRequest request, UpdateLabel label,
                                            std::function<void(const plat::WebRequest&)> followUp) {
    auto r = start(request);
    co_await plat::waitFor(r);
    // Only a transport failure is logged as an error. An answer with an error status takes the
    // other branch and is logged as received.
    if (r->transportFailure()) {
        plat::debugLog("Error: " + r->error());
    } else {
        std::string text;
        switch (label.kind) {
            case UpdateLabel::Kind::Address:
                // Built from pathForLog instead of url(), which would put the token into the log.
                text = GameStatus::apiUrl + request.pathForLog();
                break;
            case UpdateLabel::Kind::Text:
                text = label.text;
                break;
            case UpdateLabel::Kind::AnswerText:
                text = request.secretAnswer ? std::string() : r->text();
                break;
        }
        plat::debugLog("Received Account Update: " + text);
    }
    // Called for both outcomes and outside any try block, so the callback must check for failure
    // itself, and an exception from it leaves this routine.
    if (followUp) followUp(*r);
}

bool GameServer::succeeded(const plat::WebRequest& r, bool testsErrorStatus) {
    // A request still under way counts as not succeeded. With testsErrorStatus false, any answer
    // that arrived is a success, even a 500; with true, an error status makes the result false.
    return r.isDone() && !r.transportFailure() && !(testsErrorStatus && r.errorStatus());
}

// Gives a bare array the object root that a parser expecting a named field needs: [1,2] becomes
// {"Items":[1,2]}. The input is pasted in unchecked, so it must already be a complete JSON array.
std::string GameServer::wrapArray(std::string_view jsonArray) {
    std::string out = "{\"Items\":";
    out.append(jsonArray);
    out += "}";
    return out;
}
