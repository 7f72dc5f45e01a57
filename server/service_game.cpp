// The account record and its partial updates, quests, matchmaking, the end of a match, the
// leaderboard and the season history.
#include <algorithm>

#include "server/reply.h"
#include "server/service.h"

namespace gwserver {

namespace {

constexpr long long kMaxCount = 2147483647;

// The columns of the account record a client may write, each with its check.
enum class Check { Whole, ShortDate, Runes, Heroes, Levels };
struct Column {
    const char* name;
    Check check;
    long long lo = 0, hi = kMaxCount;
};
const Column kColumns[] = {
    {"level", Check::Whole, 1, GameService::kMaxLevel},
    {"experience", Check::Whole},
    {"currency", Check::Whole},
    {"current_season", Check::Whole},
    {"current_season_end_date", Check::ShortDate},
    {"received_season_rewards", Check::Whole, 0, 1},
    {"competitive_currency", Check::Whole},
    {"weekly_competitive_games", Check::Whole},
    {"weekly_competitive_deadline", Check::ShortDate},
    {"last_quest_received_date", Check::ShortDate},
    {"glyphwright_unlock_tokens", Check::Whole},
    {"ability_unlock_tokens", Check::Whole},
    {"matchmaking_rating", Check::Whole, 0, GameService::kMaxRating},
    {"rune_data", Check::Runes},
    {"all_glyphwright_data", Check::Heroes},
    {"all_level_data", Check::Levels},
};

// The account columns a quest's collection may write with it.
constexpr std::string_view kQuestRewardColumns[] = {
    "level", "currency", "competitive_currency", "experience", "glyphwright_unlock_tokens", "rune_data"};

const Column* columnNamed(std::string_view name) {
    for (const auto& c : kColumns) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

// The checked values of a write, ready for one UPDATE.
struct AccountWrite {
    std::vector<std::pair<const Column*, std::string>> values;
    std::optional<bool> hasParty;
};

// Checks every field of `form` that names a column; the others must be in `extra`. Empty when
// all is well, else the reason (the whole request is then refused).
std::string collectWrite(const Fields& form, std::initializer_list<std::string_view> extra,
                         AccountWrite& out) {
    for (const auto& [name, value] : form) {
        if (std::find(extra.begin(), extra.end(), name) != extra.end()) continue;
        const Column* col = columnNamed(name);
        if (!col) return "The field " + name + " is not part of the account record.";
        std::string problem;
        switch (col->check) {
            case Check::Whole: {
                const auto v = parseInt(value);
                if (!v || *v < col->lo || *v > col->hi) problem = "is not a whole number in range";
                break;
            }
            case Check::ShortDate:
                // An empty quest date means "never"; the counter and season dates are always set.
                if (!(value.empty() && name == "last_quest_received_date") && !parseShortDate(value)) {
                    problem = "is not a date MM/dd/yyyy";
                }
                break;
            case Check::Runes:
                problem = checkRuneData(value);
                break;
            case Check::Heroes: {
                bool party = false;
                problem = checkGlyphwrightData(value, &party);
                out.hasParty = party;
                break;
            }
            case Check::Levels:
                problem = checkLevelData(value);
                break;
        }
        if (!problem.empty()) return "The field " + name + " " + problem + ".";
        out.values.emplace_back(col, value);
    }
    return {};
}

void applyWrite(Database& db, int accountId, const AccountWrite& w) {
    if (w.values.empty()) return;
    // Column names come from kColumns only; values are bound.
    std::string sql = "UPDATE account_data SET ";
    int index = 1;
    for (const auto& [col, value] : w.values) {
        if (index > 1) sql += ", ";
        sql += col->name;
        sql += " = ?" + std::to_string(index++);
    }
    if (w.hasParty) sql += ", has_party = ?" + std::to_string(index++);
    sql += " WHERE account_id = ?" + std::to_string(index);
    auto s = db.prepare(sql);
    index = 1;
    for (const auto& [col, value] : w.values) {
        if (col->check == Check::Whole) {
            s.bind(index++, *parseInt(value));
        } else {
            s.bind(index++, value);
        }
    }
    if (w.hasParty) s.bind(index++, *w.hasParty ? 1 : 0);
    s.bind(index, accountId);
    s.run();
}

// account_id in the form, when present, must be the account of the address.
bool formNamesOther(const Fields& form, int accountId) {
    auto it = form.find("account_id");
    return it != form.end() && parseInt(it->second) != accountId;
}

std::optional<int> accountIn(const Fields& f) {
    const auto id = parseInt(field(f, "account_id"));
    if (!id || *id < 1) return std::nullopt;
    return id;
}

}  // namespace

// ---------------------------------------------------------------- the account record

Reply GameService::accountData(const Call& c, int accountId) {
    std::lock_guard lock(mutex_);
    if (auto refused = refuseUnlessOwner(c.query, accountId)) return *refused;
    auto s = db_.prepare(
        "SELECT id, account_id, level, experience, currency, current_season, current_season_end_date, "
        "received_season_rewards, competitive_currency, weekly_competitive_games, "
        "weekly_competitive_deadline, "
        "last_quest_received_date, glyphwright_unlock_tokens, ability_unlock_tokens, matchmaking_rating, "
        "rune_data, all_glyphwright_data, all_level_data FROM account_data WHERE account_id = ?1");
    s.bind(1, accountId);
    if (!s.step()) return text(404, "No account record.");
    static const char* const names[] = {"id",
                                        "account_id",
                                        "level",
                                        "experience",
                                        "currency",
                                        "current_season",
                                        "current_season_end_date",
                                        "received_season_rewards",
                                        "competitive_currency",
                                        "weekly_competitive_games",
                                        "weekly_competitive_deadline",
                                        "last_quest_received_date",
                                        "glyphwright_unlock_tokens",
                                        "ability_unlock_tokens",
                                        "matchmaking_rating",
                                        "rune_data",
                                        "all_glyphwright_data",
                                        "all_level_data"};
    ojson a;
    for (int i = 0; i < 18; ++i) {
        const std::string_view n = names[i];
        const bool isText = n == "current_season_end_date" || n == "weekly_competitive_deadline" ||
                            n == "last_quest_received_date" || n == "rune_data" ||
                            n == "all_glyphwright_data" || n == "all_level_data";
        if (isText) {
            a[names[i]] = s.columnText(i);
        } else {
            a[names[i]] = s.columnInt(i);
        }
    }
    return jsonReply(a);
}

Reply GameService::updateAccountData(const Call& c, int accountId) {
    std::lock_guard lock(mutex_);
    if (auto refused = refuseUnlessOwner(c.query, accountId)) return *refused;
    if (formNamesOther(c.form, accountId)) return text(403, "The form names another account.");
    AccountWrite w;
    if (std::string why = collectWrite(c.form, {"account_id"}, w); !why.empty()) return text(422, why);
    Database::Transaction tx(db_);
    applyWrite(db_, accountId, w);
    tx.commit();
    return text(200, "Account data updated.");
}

// ---------------------------------------------------------------- quests

Reply GameService::questList(const Call& c, int accountId) {
    std::lock_guard lock(mutex_);
    if (auto refused = refuseUnlessOwner(c.query, accountId)) return *refused;
    auto s = db_.prepare(
        "SELECT id, quest_id, progress FROM quests WHERE account_id = ?1 AND abandoned = 0 AND "
        "date_completed = '' "
        "ORDER BY id");
    s.bind(1, accountId);
    ojson list = ojson::array();
    while (s.step()) {
        ojson q;
        q["id"] = s.columnInt(0);
        q["account_id"] = accountId;
        q["quest_id"] = s.columnInt(1);
        q["progress"] = s.columnInt(2);
        list.push_back(q);
    }
    // "[]" exactly: the game compares the whole text.
    return list.empty() ? Reply{200, "[]", true} : jsonReply(list);
}

Reply GameService::saveQuest(const Call& c) {
    const auto accountId = accountIn(c.form);
    if (!accountId) return text(400, "The form names no account.");
    std::lock_guard lock(mutex_);
    if (auto refused = refuseUnlessOwner(c.query, *accountId)) return *refused;
    // A collection carries the account values its reward changed beside the completed record, so
    // that both are written in one transaction or neither is.
    AccountWrite reward;
    for (const auto& [name, value] : c.form) {
        if (name != "account_id" && name != "quest_id" && name != "progress" && name != "date_completed" &&
            name != "abandon" &&
            !std::count(std::begin(kQuestRewardColumns), std::end(kQuestRewardColumns), name)) {
            return text(422, "The field " + name + " is not part of a quest.");
        }
    }
    if (std::string why =
            collectWrite(c.form, {"account_id", "quest_id", "progress", "date_completed", "abandon"}, reward);
        !why.empty()) {
        return text(422, why);
    }
    const auto questId = parseInt(field(c.form, "quest_id"));
    if (!questId || *questId < 0 || *questId > 1000) return text(422, "The field quest_id is out of range.");
    Database::Transaction tx(db_);
    if (c.form.count("abandon")) {
        if (field(c.form, "abandon") != "1") return text(422, "The field abandon is not 1.");
        if (!reward.values.empty()) return text(422, "An abandoned quest pays nothing.");
        db_.prepare(
               "UPDATE quests SET abandoned = 1 WHERE account_id = ?1 AND quest_id = ?2 AND abandoned = 0 "
               "AND "
               "date_completed = ''")
            .bind(1, *accountId)
            .bind(2, *questId)
            .run();
        tx.commit();
        return text(200, "Quest abandoned.");
    }
    const auto progress = parseInt(field(c.form, "progress"));
    if (!progress || *progress < 0) return text(422, "The field progress is not a whole number in range.");
    const std::string& completed = field(c.form, "date_completed");
    if (!completed.empty() && !parseShortDate(completed))
        return text(422, "The field date_completed is not a date.");
    if (!reward.values.empty() && completed.empty())
        return text(422, "A reward comes only with a completed quest.");
    auto open = db_.prepare(
        "SELECT id FROM quests WHERE account_id = ?1 AND quest_id = ?2 AND abandoned = 0 AND date_completed "
        "= '' "
        "ORDER BY id LIMIT 1");
    open.bind(1, *accountId).bind(2, *questId);
    long long id = 0;
    if (open.step()) {
        id = open.columnInt(0);
        db_.prepare("UPDATE quests SET progress = ?1, date_completed = ?2 WHERE id = ?3")
            .bind(1, *progress)
            .bind(2, completed)
            .bind(3, id)
            .run();
    } else {
        db_.prepare(
               "INSERT INTO quests(account_id, quest_id, progress, date_completed) VALUES(?1, ?2, ?3, ?4)")
            .bind(1, *accountId)
            .bind(2, *questId)
            .bind(3, *progress)
            .bind(4, completed)
            .run();
        id = db_.lastInsertId();
    }
    applyWrite(db_, *accountId, reward);
    tx.commit();
    ojson q;
    q["id"] = id;
    q["account_id"] = *accountId;
    q["quest_id"] = *questId;
    q["progress"] = *progress;
    return jsonReply(q);
}

// ---------------------------------------------------------------- arena

Reply GameService::exitGameIncorrectly(const Call& c) {
    const auto accountId = accountIn(c.form);
    if (!accountId) return text(400, "The form names no account.");
    std::lock_guard lock(mutex_);
    if (auto refused = refuseUnlessOwner(c.query, *accountId)) return *refused;
    // The penalty is fixed; a client cannot choose another change.
    if (parseInt(field(c.form, "matchmaking_rating_change")) != kAbandonedBattlePenalty ||
        c.form.size() != 2) {
        return text(422, "The penalty for an abandoned battle is -15.");
    }
    Database::Transaction tx(db_);
    db_.prepare(
           "UPDATE account_data SET matchmaking_rating = max(0, matchmaking_rating + ?1) WHERE account_id = "
           "?2")
        .bind(1, kAbandonedBattlePenalty)
        .bind(2, *accountId)
        .run();
    // The abandoned battle's match cannot be saved any more.
    db_.prepare("UPDATE matches SET ended = 1 WHERE account_id = ?1 AND ended = 0").bind(1, *accountId).run();
    tx.commit();
    return text(200, "Account updated.");
}

// A one-time reward is granted to an account once, whatever the device: the game pays it only on
// "Reward granted." and saves what it paid with its next account update.
Reply GameService::claimReward(const Call& c) {
    const auto accountId = accountIn(c.form);
    if (!accountId) return text(400, "The form names no account.");
    std::lock_guard lock(mutex_);
    if (auto refused = refuseUnlessOwner(c.query, *accountId)) return *refused;
    const std::string& reward = field(c.form, "reward");
    const bool wellFormed =
        !reward.empty() && reward.size() <= kMaxRewardName &&
        std::all_of(reward.begin(), reward.end(), [](char ch) {
            return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        });
    if (!wellFormed || c.form.size() != 2)
        return text(422, "A reward is named by 1 to 64 letters and digits.");
    Database::Transaction tx(db_);
    db_.prepare(
           "INSERT OR IGNORE INTO received_rewards (account_id, reward, received_at) VALUES (?1, ?2, ?3)")
        .bind(1, *accountId)
        .bind(2, reward)
        .bind(3, now().toDateTimeText())
        .run();
    const bool granted = db_.changes() > 0;
    tx.commit();
    return text(200, granted ? "Reward granted." : "Reward already received.");
}

Reply GameService::findMatch(const Call& c) {
    const auto accountId = accountIn(c.query);
    if (!accountId) return text(400, "The query names no account.");
    std::lock_guard lock(mutex_);
    if (auto refused = refuseUnlessOwner(c.query, *accountId)) return *refused;
    const auto rating = parseInt(field(c.query, "player_rating"));
    const auto range = parseInt(field(c.query, "range"));
    if (!rating || *rating < 0 || *rating > kMaxRating || !range || *range < 1 || *range > kMaxRating) {
        return text(422, "The rating or the range is out of range.");
    }
    rollSeasons();
    Database::Transaction tx(db_);
    // A new search replaces the player's earlier match, saved or not.
    db_.prepare("UPDATE matches SET ended = 1 WHERE account_id = ?1 AND ended = 0").bind(1, *accountId).run();
    const char* where =
        " FROM account_data WHERE account_id <> ?1 AND has_party = 1 AND matchmaking_rating BETWEEN ?2 AND "
        "?3";
    auto count = db_.prepare(std::string("SELECT count(*)") + where);
    count.bind(1, *accountId).bind(2, *rating - *range).bind(3, *rating + *range);
    count.step();
    const long long n = count.columnInt(0);
    if (n == 0) {
        tx.commit();
        return text(200, "Could not find opponent.");
    }
    const long long pick = static_cast<long long>(random_() % static_cast<unsigned long long>(n));
    auto s = db_.prepare(std::string("SELECT account_id, level, matchmaking_rating, all_glyphwright_data, "
                                     "shield_end_time") +
                         where + " ORDER BY account_id LIMIT 1 OFFSET ?4");
    s.bind(1, *accountId).bind(2, *rating - *range).bind(3, *rating + *range).bind(4, pick);
    if (!s.step()) return text(500, "The server could not answer.");
    const int opponent = static_cast<int>(s.columnInt(0));
    const int opponentRating = static_cast<int>(s.columnInt(2));
    const std::string shield = s.columnText(4);
    const auto shieldEnd = parseDateTime(shield);
    const bool shieldActive = shieldEnd && !(*shieldEnd < now());
    ojson a;
    a["account_id"] = opponent;
    a["level"] = s.columnInt(1);
    a["matchmaking_rating"] = opponentRating;
    a["all_glyphwright_data"] = s.columnText(3);
    a["shield_end_time"] = shield;
    // The rating the player's game will compute the result with: its own, as it searched. The
    // stored one may lag or lead it (another player's save moves it; a failed save of this
    // player's leaves it behind), and the opponent's change must follow from what the game saw.
    db_.prepare(
           "INSERT INTO matches(account_id, opponent_id, player_rating, opponent_rating, "
           "opponent_shield_active, "
           "season, created_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)")
        .bind(1, *accountId)
        .bind(2, opponent)
        .bind(3, *rating)
        .bind(4, opponentRating)
        .bind(5, shieldActive ? 1 : 0)
        .bind(6, currentSeason())
        .bind(7, now().toDateTimeText())
        .run();
    tx.commit();
    return jsonReply(a);
}

Reply GameService::findOpponentUser(const Call& c) {
    const auto opponent = accountIn(c.query);
    if (!opponent) return text(400, "The query names no account.");
    std::lock_guard lock(mutex_);
    if (!tokenOwner(c.query))
        return text(401, "Sign in first: the access token is missing, unknown or expired.");
    auto s = db_.prepare("SELECT username FROM accounts WHERE id = ?1");
    s.bind(1, *opponent);
    if (!s.step()) return text(404, "No user found.");
    std::string name = s.columnText(0);
    // A guest has no name, and the search screen waits for one.
    if (name.empty()) name = "Guest " + std::to_string(*opponent);
    ojson a;
    a["username"] = name;
    return jsonReply(a);
}

Reply GameService::matchEnd(const Call& c) {
    const auto accountId = accountIn(c.form);
    if (!accountId) return text(400, "The form names no account.");
    std::lock_guard lock(mutex_);
    if (auto refused = refuseUnlessOwner(c.query, *accountId)) return *refused;
    AccountWrite own;
    if (std::string why = collectWrite(
            c.form,
            {"account_id", "matchmaking_rating_change", "opponent_id", "opponent_matchmaking_rating",
             "opponent_matchmaking_rating_change", "shield_end_time"},
            own);
        !why.empty()) {
        return text(422, why);
    }
    const auto change = parseInt(field(c.form, "matchmaking_rating_change"));
    const auto opponent = parseInt(field(c.form, "opponent_id"));
    const auto opponentRating = parseInt(field(c.form, "opponent_matchmaking_rating"));
    const auto opponentChange = parseInt(field(c.form, "opponent_matchmaking_rating_change"));
    if (!change || *change < -32 || *change > 32 || !opponent || *opponent < 0 || *opponent == *accountId ||
        !opponentRating || *opponentRating < 0 || *opponentRating > kMaxRating || !opponentChange ||
        *opponentChange < -32 || *opponentChange > 32 || !parseDateTime(field(c.form, "shield_end_time"))) {
        return text(422, "The match result is out of range.");
    }
    rollSeasons();
    Database::Transaction tx(db_);
    const int season = currentSeason();
    if (*opponent > 0) {
        // Another player's rating moves only for the match this server made between the two,
        // once, and only as the rating rule moves it.
        auto m = db_.prepare(
            "SELECT id, player_rating, opponent_rating, opponent_shield_active, created_at FROM matches "
            "WHERE account_id = ?1 AND opponent_id = ?2 AND ended = 0 ORDER BY id DESC LIMIT 1");
        m.bind(1, *accountId).bind(2, *opponent);
        const auto created = m.step() ? parseDateTime(m.columnText(4)) : std::nullopt;
        if (!created || plat::DateTime::secondsBetween(*created, now()) > kMatchHours * 3600LL) {
            return text(403, "No open match with this opponent.");
        }
        const long long matchId = m.columnInt(0);
        const int r = static_cast<int>(m.columnInt(1)), ro = static_cast<int>(m.columnInt(2));
        const bool shield = m.columnInt(3) != 0;
        std::optional<bool> won;
        for (bool w : {true, false}) {
            const EloOutcome o = elo(r, ro, w);
            const int expected = shield && w ? 0 : o.opponentChange;
            if (expected == *opponentChange) {
                won = w;
                break;
            }
        }
        if (!won) return text(409, "The opponent's rating change does not follow from the match.");
        const EloOutcome o = elo(r, ro, *won);
        // The change the game showed and sent, so both sides keep what the rule says.
        const int delta = shield ? 0 : o.opponentChange;
        db_.prepare(
               "UPDATE account_data SET matchmaking_rating = min(?1, max(0, matchmaking_rating + ?2)), "
               "last_arena_season = ?3 WHERE account_id = ?4")
            .bind(1, kMaxRating)
            .bind(2, delta)
            .bind(3, season)
            .bind(4, *opponent)
            .run();
        // Beating an unprotected player protects that player for a while.
        if (*won && !shield) {
            db_.prepare("UPDATE account_data SET shield_end_time = ?1 WHERE account_id = ?2")
                .bind(1, now().addHours(kShieldHours).toDateTimeText())
                .bind(2, *opponent)
                .run();
        }
        db_.prepare("UPDATE matches SET ended = 1 WHERE id = ?1").bind(1, matchId).run();
    }
    applyWrite(db_, *accountId, own);
    if (*opponent > 0) {
        db_.prepare("UPDATE account_data SET last_arena_season = ?1 WHERE account_id = ?2")
            .bind(1, season)
            .bind(2, *accountId)
            .run();
    }
    tx.commit();
    return text(200, "Match saved.");
}

Reply GameService::leaderboards(const Call& c) {
    std::lock_guard lock(mutex_);
    if (!tokenOwner(c.query))
        return text(401, "Sign in first: the access token is missing, unknown or expired.");
    auto s = db_.prepare(
        "SELECT d.level, d.account_id, d.matchmaking_rating, a.username FROM account_data d JOIN accounts a "
        "ON "
        "a.id = d.account_id ORDER BY d.matchmaking_rating DESC, d.account_id LIMIT ?1");
    s.bind(1, kLeaderboardRows);
    ojson rows = ojson::array();
    while (s.step()) {
        ojson row;
        row["level"] = s.columnInt(0);
        row["account_id"] = std::to_string(s.columnInt(1));
        row["matchmaking_rating"] = std::to_string(s.columnInt(2));
        row["username"] = s.columnText(3);
        rows.push_back(row);
    }
    return jsonReply(rows);
}

// ---------------------------------------------------------------- seasons

namespace {
ojson historyRecord(Database::Statement& s) {
    ojson h;
    h["id"] = s.columnInt(0);
    h["account_id"] = s.columnInt(1);
    h["season"] = s.columnInt(2);
    h["matchmaking_rating"] = s.columnInt(3);
    h["final_position"] = s.columnInt(4);
    h["active_players_in_season"] = s.columnInt(5);
    h["received_season_reward"] = s.columnInt(6) != 0;
    return h;
}
constexpr const char* kHistoryColumns =
    "SELECT id, account_id, season, matchmaking_rating, final_position, active_players_in_season, "
    "received_season_reward FROM season_history ";
}  // namespace

Reply GameService::latestSeasonHistory(const Call& c) {
    const auto accountId = accountIn(c.query);
    if (!accountId) return text(400, "The query names no account.");
    std::lock_guard lock(mutex_);
    if (auto refused = refuseUnlessOwner(c.query, *accountId)) return *refused;
    rollSeasons();
    auto s = db_.prepare(std::string(kHistoryColumns) +
                         "WHERE account_id = ?1 ORDER BY season DESC, id DESC LIMIT 1");
    s.bind(1, *accountId);
    // Plain text, not JSON: an object without keys would read as an open reward.
    if (!s.step()) return text(404, "No season history found.");
    return jsonReply(historyRecord(s));
}

Reply GameService::userStats(const Call& c) {
    const auto accountId = accountIn(c.query);
    if (!accountId) return text(400, "The query names no account.");
    std::lock_guard lock(mutex_);
    if (auto refused = refuseUnlessOwner(c.query, *accountId)) return *refused;
    const std::string& all = field(c.query, "all_users");
    if (all != "0" && all != "1") return text(422, "all_users is 0 or 1.");
    auto count = db_.prepare("SELECT count(*) FROM account_data");
    count.step();
    const long long players = count.columnInt(0);
    if (all == "1") return {200, "\"" + std::to_string(players) + "\"", true};
    const auto season = parseInt(field(c.query, "current_arena_season"));
    if (season) {
        auto s = db_.prepare(std::string(kHistoryColumns) + "WHERE account_id = ?1 AND season = ?2 LIMIT 1");
        s.bind(1, *accountId).bind(2, *season);
        if (s.step()) return jsonReply(historyRecord(s));
    }
    // No history for that season: the standing now, with no reward open.
    auto me = db_.prepare("SELECT matchmaking_rating FROM account_data WHERE account_id = ?1");
    me.bind(1, *accountId);
    if (!me.step()) return text(404, "No account record.");
    const long long rating = me.columnInt(0);
    auto above = db_.prepare("SELECT count(*) FROM account_data WHERE matchmaking_rating > ?1");
    above.bind(1, rating);
    above.step();
    ojson h;
    h["id"] = 0;
    h["account_id"] = *accountId;
    h["season"] = currentSeason();
    h["matchmaking_rating"] = rating;
    h["final_position"] = above.columnInt(0) + 1;
    h["active_players_in_season"] = players;
    h["received_season_reward"] = true;
    return jsonReply(h);
}

Reply GameService::seasonRewardReceived(const Call& c) {
    const auto accountId = accountIn(c.query);
    if (!accountId) return text(400, "The query names no account.");
    std::lock_guard lock(mutex_);
    if (auto refused = refuseUnlessOwner(c.query, *accountId)) return *refused;
    if (formNamesOther(c.form, *accountId) || c.form.size() > 1 ||
        (c.form.size() == 1 && !c.form.count("account_id"))) {
        return text(422, "The form holds only the account.");
    }
    auto s = db_.prepare(
        "SELECT id FROM season_history WHERE account_id = ?1 ORDER BY season DESC, id DESC LIMIT 1");
    s.bind(1, *accountId);
    if (!s.step()) return text(404, "No season history found.");
    const long long id = s.columnInt(0);
    Database::Transaction tx(db_);
    db_.prepare("UPDATE season_history SET received_season_reward = 1 WHERE id = ?1").bind(1, id).run();
    tx.commit();
    return text(200, "Season reward received.");
}

}  // namespace gwserver
