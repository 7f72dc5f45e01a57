/*
 * Fetches the ranking once and turns it into rows on screen. start() sends the request, the answer
 * handler reads it into records, and createLeaderboardList() sorts them and fills one copy of the
 * template for each. A transport failure or an unreadable answer is only logged and leaves the
 * list as it was.
 */
#include "frontend/leaderboards_manager.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "frontend/server_answers.h"
#include "model/player_status.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// Accepts the text only if the number uses all of it: "42" gives 42, while "42a" stops at the "a"
// and throws, as do an empty text and a value too large for long long. The message quotes at most
// 20 characters.
long long wholeNumber(const std::string& text, const char* what) {
    long long v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end || text.empty())
        throw std::runtime_error(std::string(what) + " \"" + text.substr(0, 20) + "\" is not a whole number");
    return v;
}

}  // namespace

void LeaderboardsManager::describe(plat::ClassBuilder<LeaderboardsManager>& b) {
    GW_FIELDS(b, leaderboardListItem, listContainer);
    b.method("back", &LeaderboardsManager::back);
}

void LeaderboardsManager::start() {
    getLeaderboardList();
}

void LeaderboardsManager::getLeaderboardList() {
    startRoutine(GameServer::request(GameServer::leaderboards(), [this](const plat::WebRequest& r) {
        auto answer = readLeaderboard(r);
        if (answer.kind == GameServer::AnswerKind::TransportFailure) {
            plat::debugLog("Error: " + answer.error);
            return;
        }
        plat::debugLog("Received: " + r.text());
        try {
            // Throwing here sends an unreadable answer down the same path as a row that fails
            // while the list is being built.
            if (answer.kind != GameServer::AnswerKind::Record) throw std::runtime_error(answer.error);
            createLeaderboardList(std::move(answer.record));
        } catch (const std::exception&) {
            plat::debugLog("Error decoding users");
        }
    }));
}

void LeaderboardsManager::back() {
    world().loadScene("MainMenu");
}

void LeaderboardsManager::createLeaderboardList(std::vector<LeaderboardData> rows) {
    if (!listContainer || !leaderboardListItem) return;
    for (plat::SceneObject* child : listContainer->children()) world().destroy(child);
    // A rating that is no number sorts as 0; the row itself stops the building when it comes.
    auto ratingOf = [](const LeaderboardData& d) {
        long long v = 0;
        auto [p, ec] = std::from_chars(d.matchmaking_rating.data(),
                                       d.matchmaking_rating.data() + d.matchmaking_rating.size(), v);
        return ec == std::errc() ? v : 0;
    };
    // Places follow the sorted order, so equal ratings still get different ones: 1500, 1700, 1500
    // become place 1 for 1700 and places 2 and 3 for the others.
    std::stable_sort(rows.begin(), rows.end(), [&](const LeaderboardData& a, const LeaderboardData& b) {
        return ratingOf(a) > ratingOf(b);
    });
    int place = 1;
    for (const LeaderboardData& row : rows) {
        // Read before the row is created, so a bad id leaves no half-filled row behind.
        const long long id = wholeNumber(row.account_id, "account_id");
        plat::SceneObject* o = world().instantiate(*leaderboardListItem, listContainer.get());
        auto* item = o->getComponent<LeaderboardListItem>();
        if (item) {
            if (item->rating) item->rating->text = row.matchmaking_rating;
            if (item->userName) item->userName->text = row.username.empty() ? "RandomPlayer" : row.username;
            if (item->position) item->position->text = plat::formatInt(place);
            if (place == 1 && item->leaderImage) item->leaderImage->setActive(true);
        }
        // The player's own row is marked by making its background image partly transparent.
        if (id == PlayerStatus::playerId)
            if (auto* image = o->getComponent<plat::Image>()) image->color.a = 0.6f;
        ++place;
    }
}
