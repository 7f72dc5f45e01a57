/*
 * Drives the arena search as a chain of web requests whose answers arrive in callbacks. Each
 * search answer leads to another try with a wider range, to giving up, or to accepting the
 * opponent, which sends a second request for the name. Running out of tries skips that request and
 * fills in a computer opponent instead. The result passes to the battle through static fields of
 * OpponentStatus, while attempts and range carry the state from one try to the next.
 */
#include "frontend/matchmaking_manager.h"

#include <algorithm>
#include <stdexcept>

#include "frontend/game_server.h"
#include "frontend/game_status.h"
#include "frontend/loading_manager.h"
#include "frontend/server_answers.h"
#include "model/opponent_status.h"
#include "model/player_status.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// A text that is not set is skipped, so the search runs on without its labels.
void say(const plat::Ref<plat::Text>& t, const std::string& s) {
    if (t) t->text = s;
}

constexpr const char* kSearchFailed = "The arena search could not reach the game server. Try again later.";
constexpr const char* kOpponentUnreadable = "The opponent found could not be read. Try again later.";

}  // namespace

// The methods are registered under string names, which do not follow when the C++ method is
// renamed.
void MatchmakingManager::describe(plat::ClassBuilder<MatchmakingManager>& b) {
    GW_FIELDS(b, loadingText, hintText, searchingText, attempts, range, background, loadingBar, backgrounds,
              loadingContainer, matchmakingContainer);
    b.method("loadMainMenu", &MatchmakingManager::loadMainMenu);
    b.method("loadBattle", &MatchmakingManager::loadBattle);
    b.method("StartLoading", &MatchmakingManager::StartLoading);
}

void MatchmakingManager::start() {
    LoadingManager::dressScreen(background.get(), backgrounds, hintText.get());
    // Both counters must be zero before findMatch(), which raises them before it sends.
    attempts = 0;
    range = 0;
    findMatch();
}

// The six tries search with ranges 50, 100, 150, 200, 250 and 300. The callback captures this, so
// the routine must not outlive the component.
void MatchmakingManager::findMatch() {
    ++attempts;
    range += kRangeStep;
    if (loadingBar) loadingBar->setFill(0);
    startRoutine(GameServer::request(GameServer::findMatch(range),
                                     [this](const plat::WebRequest& r) { onSearchAnswer(r); }));
}

void MatchmakingManager::onSearchAnswer(const plat::WebRequest& r) {
    auto answer = readOpponentAccount(r);
    if (answer.kind == GameServer::AnswerKind::TransportFailure) {
        plat::debugLog("Error: Find Match " + answer.error);
        giveUp(kSearchFailed);
        return;
    }
    plat::debugLog("Received: " + r.text());
    // A plain sentence instead of a record means that this range held nobody, which is a reason to
    // widen it and not an error.
    if (answer.kind == GameServer::AnswerKind::FixedText) {
        retryMatchmaking();
        return;
    }
    try {
        // Thrown so that an unreadable answer ends in the same handler as a bad party or date
        // found by acceptOpponent().
        if (answer.kind != GameServer::AnswerKind::Record) throw std::runtime_error(answer.error);
        const OpponentAccountData& o = answer.record;
        const auto& recent = PlayerStatus::previousOpponentIds();
        // The server never should name the player, but a fight against oneself would move one
        // rating twice: it counts as no opponent.
        if (o.account_id < 1 || o.account_id == PlayerStatus::playerId ||
            std::find(recent.begin(), recent.end(), o.account_id) != recent.end() ||
            o.all_glyphwright_data == "{}") {
            // The answer was readable but the opponent is unusable, so it costs one try instead of
            // ending the search; on the sixth try this leads to the computer opponent.
            retryMatchmaking();
            return;
        }
        acceptOpponent(o);
    } catch (const std::exception& e) {
        plat::debugLog(e.what());
        plat::debugLog("Error finding opponent");
        giveUp(kOpponentUnreadable);
    }
}

void MatchmakingManager::acceptOpponent(const OpponentAccountData& o) {
    // Everything is read before anything is published, so a bad record leaves no half opponent.
    AllGlyphwrightData party = readServerRecord<AllGlyphwrightData>(o.all_glyphwright_data);
    // Another player's data: the model's range checks before any of it builds a unit.
    records::checkRecord(party);
    const std::optional<plat::DateTime> shieldEnd = plat::DateTime::parse(o.shield_end_time);
    // Only the first 32 characters are quoted, which keeps a long bad value from flooding the log.
    if (!shieldEnd)
        throw std::runtime_error("shield_end_time \"" + o.shield_end_time.substr(0, 32) + "\" is no date");

    say(searchingText, "opponent found!");
    say(loadingText, "Retreiving Information...");
    if (loadingBar) loadingBar->setFill(0.25f);
    OpponentStatus::opponentId = o.account_id;
    OpponentStatus::allGlyphwrightData = std::move(party);
    OpponentStatus::matchmakingRating = o.matchmaking_rating;
    OpponentStatus::level = records::checkedLevel(o.level, "opponent");
    OpponentStatus::shieldExpireTime = *shieldEnd;
    // A shield that ends at this very moment still counts as active, since only an end before now
    // makes it false.
    OpponentStatus::activeShield = !(*shieldEnd < plat::calendar().now());
    getOpponentUserInformation();
}

void MatchmakingManager::retryMatchmaking() {
    // attempts already includes the search just answered, so the sixth failure finds 6 < 6 false
    // and falls through to the computer opponent.
    if (attempts < kMaxAttempts) {
        findMatch();
        return;
    }
    // Accepted accounts have ids of 1 or more, so 0 cannot be mistaken for a real player.
    OpponentStatus::opponentId = 0;
    // The player's own rating up to the cap: 1400 stays 1400, while 2300 becomes 2000.
    OpponentStatus::matchmakingRating = std::min(PlayerStatus::matchmakingRating, kComputerRatingCap);
    OpponentStatus::level = PlayerStatus::level;
    OpponentStatus::userName = "A worthy opponent";
    // The fields are static, so a party left from an earlier opponent would otherwise remain here.
    OpponentStatus::allGlyphwrightData.reset();
    showLoading();
    // findMatch() set the bar to 0, so it stands at 0.5 here, the same point the path through a
    // real opponent reaches with 0.25 and another 0.25.
    if (loadingBar) loadingBar->setFill(loadingBar->fill() + 0.5f);
    StartLoading();
}

void MatchmakingManager::getOpponentUserInformation() {
    say(searchingText, "retreiving information");
    startRoutine(GameServer::request(GameServer::findOpponentUser(),
                                     [this](const plat::WebRequest& r) { onNameAnswer(r); }));
}

void MatchmakingManager::onNameAnswer(const plat::WebRequest& r) {
    auto answer = readOpponentUser(r);
    if (answer.kind == GameServer::AnswerKind::TransportFailure) {
        plat::debugLog("Error: Find Opponent User " + answer.error);
        giveUp(kSearchFailed);
        return;
    }
    // An empty name is handled like an unreadable answer, so no battle starts against a nameless
    // opponent.
    if (answer.kind != GameServer::AnswerKind::Record || answer.record.username.empty()) {
        plat::debugLog("Error retreiving opponent data");
        giveUp(kOpponentUnreadable);
        return;
    }
    showLoading();
    if (loadingBar) loadingBar->setFill(loadingBar->fill() + 0.25f);
    OpponentStatus::userName = answer.record.username;
    StartLoading();
}

void MatchmakingManager::showLoading() {
    if (matchmakingContainer) matchmakingContainer->setActive(false);
    if (loadingContainer) loadingContainer->setActive(true);
    say(loadingText, "Loading Assets...");
}

void MatchmakingManager::giveUp(const std::string& notice) {
    // Stored before the scene change, so the notice is in place when the menu comes up.
    GameStatus::menuNotice = notice;
    loadMainMenu();
}

void MatchmakingManager::loadMainMenu() {
    world().loadScene("MainMenu");
}

void MatchmakingManager::loadBattle() {
    world().loadScene("Battle");
}

// The battle loads in the background and waits for a tap; the bar goes on from where it is.
void MatchmakingManager::StartLoading() {
    // The starting fill is read once, as the routine is created; without a bar it is 0.
    startRoutine(LoadingManager::holdUntilTap("Battle", loadingBar, loadingBar ? loadingBar->fill() : 0.0f,
                                              loadingText, load_));
}
