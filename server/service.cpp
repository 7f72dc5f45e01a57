// Routing, tokens, the sign-in road and the seasons.
#include "server/service.h"

#include <cstdio>

#include "server/reply.h"

namespace gwserver {

namespace {

// The rule the game's registration panel applies, or a looser one: six or more characters, a
// digit, a lower- and an upper-case letter, and one character that is none of those nor '-'.
bool strongPassword(std::string_view p) {
    // Lengths are in bytes, so a letter outside ASCII counts as two or more, and its bytes fall
    // through to the special branch. "Abc12!" passes with exactly six; "Abc-12" fails, because '-'
    // sets no flag and nothing else in it is special.
    if (p.size() < 6 || p.size() > 128) return false;
    bool digit = false, lower = false, upper = false, special = false;
    for (char c : p) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c >= 'a' && c <= 'z')
            lower = true;
        else if (c >= 'A' && c <= 'Z')
            upper = true;
        else if (c != '-')
            special = true;
    }
    return digit && lower && upper && special;
}

// name@domain.tld, without spaces or control characters.
bool plausibleEmail(std::string_view e) {
    if (e.size() > 254) return false;
    const std::size_t at = e.find('@');
    // Exactly one '@', and not in first place. The second search runs only once the first has
    // found a position, since the tests stop at the first that holds.
    if (at == 0 || at == std::string_view::npos || e.find('@', at + 1) != std::string_view::npos)
        return false;
    const std::string_view domain = e.substr(at + 1);
    const std::size_t dot = domain.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= domain.size()) return false;
    for (char c : e) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and every
        // non-ASCII address would be refused as if it held control characters.
        if (static_cast<unsigned char>(c) <= ' ') return false;
    }
    return true;
}

// What registration and guest validation require of their five texts; empty when acceptable.
std::string registrationProblem(const Fields& f) {
    // The checks run from cheap and general to specific, and the first that fails supplies the
    // whole answer. Callers send a non-empty result with status 422 before they hash anything or
    // open a transaction.
    for (const char* name : {"first_name", "last_name", "username", "password", "email"}) {
        if (field(f, name).empty()) return "Please complete all fields.";
    }
    for (const char* name : {"first_name", "last_name", "username"}) {
        if (field(f, name).size() > 64) return std::string(name) + " is too long.";
    }
    // Here a space is allowed, unlike in the e-mail address: only bytes below 0x20 are refused.
    for (char c : field(f, "username")) {
        if (static_cast<unsigned char>(c) < ' ') return "The user name holds a control character.";
    }
    if (!strongPassword(field(f, "password"))) {
        return "Password must contain at least 1 capital letter, number, special character and be at least 6 "
               "characters long.";
    }
    if (!plausibleEmail(field(f, "email"))) return "Invalid Email address.";
    return {};
}

// Empty pieces are dropped, so "/api//login/" gives {"api", "login"} just as "/api/login" does.
// The pieces are copied as they stand; no percent-decoding happens here.
std::vector<std::string> splitPath(std::string_view path) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        if (j > i) out.emplace_back(path.substr(i, j - i));
        // After the last piece j equals path.size(), so i ends one past it and the loop stops.
        i = j + 1;
    }
    return out;
}

}  // namespace

// The database path is read from config_, not from the parameter, which has been moved from by
// then. This relies on config_ being declared before db_ in the class, because members are
// initialised in declaration order.
GameService::GameService(ServiceConfig config)
    : config_(std::move(config)), db_(config_.dbPath), random_(std::random_device{}()) {
    // The clock has to be in place before rollSeasons() below, which calls now() at once.
    if (!config_.now) {
        config_.now = [] {
            plat::SystemCalendar c;
            return c.now();
        };
    }
    std::lock_guard lock(mutex_);
    // Makes sure that row 1 of game_data exists before the first request: createAccount reads the
    // season from it without testing whether there is a row.
    rollSeasons();
}

// Several callers log while they hold mutex_, so a config_.log callback must not call handle()
// again: the mutex is not recursive and the thread would wait for itself.
void GameService::logLine(std::string_view line) const {
    if (config_.log) {
        config_.log(line);
    } else {
        // A string_view need not end in a zero byte, so the length is passed as the precision.
        std::fprintf(stderr, "glyphwrights-server: %.*s\n", static_cast<int>(line.size()), line.data());
    }
}

Reply GameService::handle(std::string_view method, std::string_view target, std::string_view body) {
    const std::size_t q = target.find('?');
    // Without a '?' q is npos, and substr(0, npos) gives the whole target.
    const std::string_view path = target.substr(0, q);
    Call call;
    // Only a view: the caller's method text must outlive the call, which it does because the
    // request is answered before handle() returns.
    call.method = method;
    std::string error;
    auto query = parseForm(q == std::string_view::npos ? std::string_view() : target.substr(q + 1), &error);
    if (!query) return text(400, "The query holds " + error + ".");
    call.query = std::move(*query);
    auto form = parseForm(body, &error);
    if (!form) return text(400, "The form holds " + error + ".");
    call.form = std::move(*form);
    for (const auto& [name, value] : call.form) {
        // The limit is 1 << 20, or 1,048,576 bytes, for each form value after decoding; a value of
        // exactly that size still passes.
        if (value.size() > kMaxFieldBytes) return text(413, "The field " + name + " is too large.");
    }
    call.segments = splitPath(path);
    if (call.segments.empty() || call.segments.front() != "api") return text(404, "Not found.");
    // Drops "api", so route() finds the name at index 0: "/api/account-data/7" arrives there as
    // {"account-data", "7"}. A bare "/api" leaves no segments and ends in route()'s 404.
    call.segments.erase(call.segments.begin());
    // Handlers let database and other failures travel up as exceptions, and their lock guards
    // release the mutex on the way. The detail goes to the log only; the client gets a fixed text.
    try {
        return route(call);
    } catch (const std::exception& e) {
        logLine(std::string("error: ") + e.what());
        return text(500, "The server could not answer.");
    }
}

Reply GameService::route(Call& c) {
    using Handler = Reply (GameService::*)(const Call&);
    using AccountHandler = Reply (GameService::*)(const Call&, int);
    struct Named {
        std::string_view method, name;
        Handler handle;
    };
    struct OnAccount {
        std::string_view method, name;
        AccountHandler handle;
    };
    // "/login": the whole path is the name.
    static constexpr Named kNamed[] = {
        {"POST", "login", &GameService::login},
        {"POST", "loginWithToken", &GameService::loginWithToken},
        {"POST", "loginWithGoogle", &GameService::loginWithGoogle},
        {"POST", "register", &GameService::registerAccount},
        {"POST", "registerGuest", &GameService::registerGuest},
        {"POST", "validateGuestUser", &GameService::validateGuestUser},
        {"POST", "quest-data", &GameService::saveQuest},
        {"POST", "exitGameIncorrectly", &GameService::exitGameIncorrectly},
        {"POST", "claimReward", &GameService::claimReward},
        {"POST", "matchEnd", &GameService::matchEnd},
        {"GET", "findMatch", &GameService::findMatch},
        {"GET", "findOpponentUser", &GameService::findOpponentUser},
        {"GET", "leaderboards", &GameService::leaderboards},
        {"GET", "getLatestSeasonHistory", &GameService::latestSeasonHistory},
        {"GET", "getUserStats", &GameService::userStats},
        {"PUT", "setSeasonHistoryReceivedRewardTrue", &GameService::seasonRewardReceived},
    };
    // "/account-data/7": the name, then the account id.
    static constexpr OnAccount kOnAccount[] = {
        {"PUT", "user", &GameService::rememberToken},
        {"GET", "account-data", &GameService::accountData},
        {"PUT", "account-data", &GameService::updateAccountData},
        {"GET", "quest-data", &GameService::questList},
    };

    const auto& s = c.segments;
    const std::string_view m = c.method;
    const std::string name = s.empty() ? std::string() : s[0];
    // Zero stands for "no account id": it results when there are not exactly two segments or when
    // the second is no number. Only ids above zero reach the account table.
    const int pathId = s.size() == 2 ? parseInt(s[1]).value_or(0) : 0;

    // Stands apart from the tables because gameData() takes no Call and the 1 here is part of the
    // fixed path, not an account id.
    if (m == "GET" && s.size() == 2 && name == "game-data" && s[1] == "1") return gameData();
    if (s.size() == 1) {
        // Method and name must both match, since a name can occur more than once: POST
        // "quest-data" saves through this table, while GET "quest-data/7" lists through the one
        // below.
        for (const Named& r : kNamed)
            if (r.method == m && r.name == name) return (this->*r.handle)(c);
    }
    if (pathId > 0) {
        for (const OnAccount& r : kOnAccount)
            if (r.method == m && r.name == name) return (this->*r.handle)(c, pathId);
    }
    // A known name with the wrong method ends here too, so it is answered like an unknown path.
    return text(404, "Not found.");
}

// ---------------------------------------------------------------- tokens

std::optional<int> GameService::tokenOwner(const Fields& query) {
    const std::string& token = field(query, "api_token");
    if (token.empty() || token.size() > 256) return std::nullopt;
    auto s = db_.prepare("SELECT account_id, last_used FROM sessions WHERE token_digest = ?1");
    // The table holds digests, not tokens, so the token sent is digested the same way before the
    // lookup.
    s.bind(1, tokenDigest(token));
    if (!s.step()) return std::nullopt;
    const int owner = static_cast<int>(s.columnInt(0));
    const auto lastUsed = parseDateTime(s.columnText(1));
    const plat::DateTime t = now();
    // The 30 days, 2,592,000 seconds, run from the last recorded use and not from the sign-in, so
    // a session in regular use goes on. A last_used that can't be parsed counts as expired.
    if (!lastUsed || plat::DateTime::secondsBetween(*lastUsed, t) > kSessionDays * 86400LL)
        return std::nullopt;
    // Refreshed at most hourly, so reads do not each cost a synced write.
    if (plat::DateTime::secondsBetween(*lastUsed, t) > 3600) {
        // The recorded time can lag behind the real last use by up to an hour: after a write at
        // 10:00 a request at 10:40 changes nothing, and the 30 days still count from 10:00.
        db_.prepare("UPDATE sessions SET last_used = ?1 WHERE token_digest = ?2")
            .bind(1, t.toDateTimeText())
            .bind(2, tokenDigest(token))
            .run();
    }
    return owner;
}

std::optional<Reply> GameService::refuseUnlessOwner(const Fields& query, int accountId) {
    const auto owner = tokenOwner(query);
    if (!owner) return text(401, "Sign in first: the access token is missing, unknown or expired.");
    if (*owner != accountId) return text(403, "The access token does not belong to this account.");
    return std::nullopt;
}

std::string GameService::issueSession(int accountId) {
    // The plain token leaves only through the return value. The row keeps its digest, so a lost
    // token can't be read back and a new session has to be issued.
    const std::string token = newAccessToken();
    const std::string t = now().toDateTimeText();
    // ?3 is bound once and fills both created_at and last_used, so a new session starts its 30
    // days now.
    db_.prepare(
           "INSERT INTO sessions(token_digest, account_id, created_at, last_used) VALUES(?1, ?2, ?3, ?3)")
        .bind(1, tokenDigest(token))
        .bind(2, accountId)
        .bind(3, t)
        .run();
    return token;
}

Reply GameService::profileAnswer(int accountId, const std::string& apiToken) {
    auto s = db_.prepare("SELECT first_name, last_name, username, email FROM accounts WHERE id = ?1");
    s.bind(1, accountId);
    // The sign-in handlers call this inside their transaction and before commit(), so the answer
    // is read from the same state in which the session was written.
    if (!s.step()) return text(404, "No user found.");
    ojson p;
    p["id"] = accountId;
    p["first_name"] = s.columnText(0);
    p["last_name"] = s.columnText(1);
    p["username"] = s.columnText(2);
    p["email"] = s.columnText(3);
    p["token"] = "";  // the remembered token stays on the device
    p["api_token"] = apiToken;
    return jsonReply(p);
}

int GameService::createAccount(const std::string& first, const std::string& last, const std::string& username,
                               const std::string& email, const std::string& passwordHash,
                               const std::string* googleId) {
    // Expects the caller to hold a transaction, because it writes two rows that belong together,
    // one in accounts and one in account_data. An empty user name, e-mail or hash is stored as an
    // empty text, which nameOrEmailTaken and login leave out of their matching.
    const plat::DateTime t = now();
    auto s = db_.prepare(
        "INSERT INTO accounts(first_name, last_name, username, email, password_hash, google_id, created_at) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    s.bind(1, first)
        .bind(2, last)
        .bind(3, username)
        .bind(4, email)
        .bind(5, passwordHash)
        .bind(7, t.toDateTimeText());
    // Left unbound, ?6 is stored as NULL, which no "google_id = ?1" lookup can match, so accounts
    // without a games-services id are never found by one.
    if (googleId) s.bind(6, *googleId);
    s.run();
    // Must be read before the next INSERT, which would change what the database reports as its
    // last id.
    const int id = static_cast<int>(db_.lastInsertId());
    // The record a new player's first account load reads: no heroes yet, the counter due at once.
    auto season = db_.prepare("SELECT season_number, season_end FROM game_data WHERE id = 1");
    season.step();
    db_.prepare(
           "INSERT INTO account_data(account_id, current_season, current_season_end_date, "
           "weekly_competitive_deadline, matchmaking_rating) VALUES(?1, ?2, ?3, ?4, ?5)")
        .bind(1, id)
        .bind(2, season.columnInt(0))
        .bind(3, season.columnText(1))
        .bind(4, t.toShortDate())
        .bind(5, kStartRating)
        .run();
    return id;
}

// ---------------------------------------------------------------- game data and seasons

int GameService::currentSeason() {
    auto s = db_.prepare("SELECT season_number FROM game_data WHERE id = 1");
    // Seasons count from 1, so 0 can't be mistaken for a real one.
    return s.step() ? static_cast<int>(s.columnInt(0)) : 0;
}

void GameService::rollSeasons() {
    const plat::DateTime t = now();
    auto s = db_.prepare("SELECT season_number, season_start, season_end FROM game_data WHERE id = 1");
    // Only a new database gets here: season 1 starts today and ends seasonDays later, with nobody
    // to rank.
    if (!s.step()) {
        Database::Transaction tx(db_);
        db_.prepare("INSERT INTO game_data(id, season_number, season_start, season_end) VALUES(1, 1, ?1, ?2)")
            .bind(1, t.date().toShortDate())
            .bind(2, t.date().addDays(config_.seasonDays).toShortDate())
            .run();
        tx.commit();
        return;
    }
    int number = static_cast<int>(s.columnInt(0));
    auto end = parseShortDate(s.columnText(2));
    // The end is exclusive: at the very moment of *end the season is over. An end date that can't
    // be parsed also falls through, and the new season then starts from today.
    if (end && t < *end) return;
    Database::Transaction tx(db_);
    // The players of the season that ends, ranked by rating: each gets a history record with
    // the reward still to take.
    std::vector<std::pair<int, int>> players;
    auto ranked = db_.prepare(
        "SELECT account_id, matchmaking_rating FROM account_data WHERE last_arena_season = ?1 "
        "ORDER BY matchmaking_rating DESC, account_id");
    // Only accounts whose last_arena_season is the ending season are ranked. Equal ratings go by
    // the lower account id: accounts 9 and 2 at 1550 behind account 4 at 1600 give the order 4, 2,
    // 9.
    ranked.bind(1, number);
    while (ranked.step())
        players.emplace_back(static_cast<int>(ranked.columnInt(0)), static_cast<int>(ranked.columnInt(1)));
    // The ranking is read to its end before this loop, since each record also stores the total
    // number of players, which is known only then.
    for (std::size_t i = 0; i < players.size(); ++i) {
        db_.prepare(
               "INSERT INTO season_history(account_id, season, matchmaking_rating, final_position, "
               "active_players_in_season) VALUES(?1, ?2, ?3, ?4, ?5)")
            .bind(1, players[i].first)
            .bind(2, number)
            .bind(3, players[i].second)
            .bind(4, static_cast<int>(i + 1))
            .bind(5, static_cast<int>(players.size()))
            .run();
    }
    // Seasons in which the server did not run had no players; the next one starts from the
    // end of the last, so seasons keep their length.
    plat::DateTime start = end ? *end : t.date();
    // Example with 28 days: season 3 ended on 1 March and it is now 10 April. The first pass makes
    // season 4 end on 29 March, already past, so start moves there; the second makes season 5 end
    // on 26 April and stops. seasonDays must be at least 1, or the end would never get beyond t.
    do {
        ++number;
        end = start.addDays(config_.seasonDays);
        if (t >= *end) start = *end;
    } while (t >= *end);
    db_.prepare("UPDATE game_data SET season_number = ?1, season_start = ?2, season_end = ?3 WHERE id = 1")
        .bind(1, number)
        .bind(2, start.toShortDate())
        .bind(3, end->toShortDate())
        .run();
    // The history records and the new season number are committed together, so a failure between
    // them can't leave a season ranked but still current, to be ranked again.
    tx.commit();
    logLine("season " + std::to_string(number) + " began; " + std::to_string(players.size()) +
            " players ranked in the last");
}

Reply GameService::gameData() {
    std::lock_guard lock(mutex_);
    // Seasons turn on demand, not by a timer, so they are brought up to date before the row is
    // read; otherwise the answer could name a season that has ended.
    rollSeasons();
    auto s = db_.prepare("SELECT season_number, season_start, season_end FROM game_data WHERE id = 1");
    s.step();
    ojson g;
    g["id"] = 1;
    g["version"] = config_.clientVersion;
    g["maintenance_mode"] = config_.maintenanceMode;
    g["season_number"] = s.columnInt(0);
    g["season_start"] = s.columnText(1);
    g["season_end"] = s.columnText(2);
    return jsonReply(g);
}

// ---------------------------------------------------------------- sign-in

Reply GameService::login(const Call& c) {
    const std::string& who = field(c.form, "email");
    const std::string& password = field(c.form, "password");
    if (who.empty() || password.empty()) return text(200, "No user found.");
    int id = 0;
    std::string hash;
    {
        // The lock covers only the lookup. The id and hash are copied out so that the slow check
        // below runs while other requests use the database.
        std::lock_guard lock(mutex_);
        // The sign-in panel's first input is the e-mail address or the user name.
        auto s = db_.prepare(
            "SELECT id, password_hash FROM accounts WHERE (email <> '' AND lower(email) = lower(?1)) "
            "OR (username <> '' AND lower(username) = lower(?1)) ORDER BY id LIMIT 1");
        // One text is compared with both columns. If it is one account's e-mail and another's user
        // name, the lower id wins.
        s.bind(1, who);
        if (s.step()) {
            id = static_cast<int>(s.columnInt(0));
            hash = s.columnText(1);
        }
    }
    // An empty hash means no match or an account without a password, such as a guest; neither can
    // sign in here, and no hashing slot is taken.
    const bool ok = !hash.empty() && hashing([&] { return verifyPassword(hash, password); });
    // A wrong password reads like an unknown user: the answer tells nothing about which it was.
    if (!ok) return text(200, "No user found.");
    std::lock_guard lock(mutex_);
    Database::Transaction tx(db_);
    const std::string token = issueSession(id);
    Reply r = profileAnswer(id, token);
    tx.commit();
    return r;
}

Reply GameService::loginWithToken(const Call& c) {
    const auto id = parseInt(field(c.form, "id"));
    const std::string& remembered = field(c.form, "token");
    // The shape is checked before the lock is taken, so malformed input never reaches the
    // database.
    if (!id || *id < 1 || !isUuid4(remembered)) return text(200, "No user found.");
    std::lock_guard lock(mutex_);
    auto s = db_.prepare("SELECT 1 FROM remembered_tokens WHERE token_digest = ?1 AND account_id = ?2");
    s.bind(1, tokenDigest(remembered)).bind(2, *id);
    // Digest and account id must match the same row: a remembered token sent with another
    // account's id is answered like an unknown one.
    if (!s.step()) return text(200, "No user found.");
    Database::Transaction tx(db_);
    // The remembered token is exchanged for a fresh session token and its row stays, so the device
    // can use it again next time.
    const std::string token = issueSession(*id);
    Reply r = profileAnswer(*id, token);
    tx.commit();
    return r;
}

Reply GameService::loginWithGoogle(const Call& c) {
    const std::string& googleId = field(c.form, "google_id");
    // The proof is verified before the lock is taken, so a slow verifier doesn't hold up other
    // requests. Without a configured verifier each such sign-in is refused.
    if (googleId.empty() || !config_.verifyGamesServicesProof ||
        !config_.verifyGamesServicesProof(googleId, field(c.form, "auth_code"))) {
        return text(401, "The games-services sign-in could not be verified.");
    }
    std::lock_guard lock(mutex_);
    auto s = db_.prepare("SELECT id FROM accounts WHERE google_id = ?1");
    s.bind(1, googleId);
    if (!s.step()) return text(200, "No google user found.");
    const int id = static_cast<int>(s.columnInt(0));
    Database::Transaction tx(db_);
    const std::string token = issueSession(id);
    Reply r = profileAnswer(id, token);
    tx.commit();
    return r;
}

std::string GameService::nameOrEmailTaken(const Fields& form, int exceptAccount) {
    // Call this under the same lock as the write that follows, or two requests could both find a
    // name free. Empty stored names are skipped, so any number of guests can exist. SQLite's
    // lower() folds only ASCII by default: "Ada" and "ada" clash, "É" and "é" do not.
    auto taken = db_.prepare(
        "SELECT 1 FROM accounts WHERE username <> '' AND lower(username) = lower(?1) AND id <> ?2");
    taken.bind(1, field(form, "username")).bind(2, exceptAccount);
    if (taken.step()) return "Username already exists.";
    auto used =
        db_.prepare("SELECT 1 FROM accounts WHERE email <> '' AND lower(email) = lower(?1) AND id <> ?2");
    used.bind(1, field(form, "email")).bind(2, exceptAccount);
    if (used.step()) return "Email already in use.";
    return {};
}

Reply GameService::registerAccount(const Call& c) {
    if (std::string why = registrationProblem(c.form); !why.empty()) return text(422, why);
    // Hashing comes before the lock and so before the name check, which needs it; a request for a
    // taken name therefore still pays for a hash.
    const std::string hash =
        hashing([&] { return hashPassword(field(c.form, "password"), config_.passwordCost); });
    std::lock_guard lock(mutex_);
    Database::Transaction tx(db_);
    // 0 exempts nobody, as account ids are positive.
    if (std::string taken = nameOrEmailTaken(c.form, 0); !taken.empty()) return text(200, taken);
    const int id = createAccount(field(c.form, "first_name"), field(c.form, "last_name"),
                                 field(c.form, "username"), field(c.form, "email"), hash, nullptr);
    const std::string token = issueSession(id);
    Reply r = profileAnswer(id, token);
    tx.commit();
    logLine("account " + std::to_string(id) + " registered");
    return r;
}

Reply GameService::registerGuest(const Call& c) {
    const std::string& googleId = field(c.form, "google_id");
    const std::string& username = field(c.form, "username");
    if (googleId.empty()) {
        // A guest has no name, e-mail or password; those come with the validation.
        for (const char* name : {"first_name", "last_name", "username", "password", "email"}) {
            if (!field(c.form, name).empty())
                return text(422, "A guest account starts without names or a password.");
        }
    } else {
        if (!config_.verifyGamesServicesProof ||
            !config_.verifyGamesServicesProof(googleId, field(c.form, "auth_code"))) {
            return text(401, "The games-services sign-in could not be verified.");
        }
        // registrationProblem() isn't run on this road, so the 64-byte limit on the user name is
        // applied here.
        if (!field(c.form, "password").empty() || !field(c.form, "email").empty() || username.size() > 64) {
            return text(422, "A games-services account has no password or e-mail here.");
        }
    }
    std::lock_guard lock(mutex_);
    Database::Transaction tx(db_);
    if (!googleId.empty()) {
        auto known = db_.prepare("SELECT 1 FROM accounts WHERE google_id = ?1");
        known.bind(1, googleId);
        if (known.step()) return text(409, "This games-services account is registered already.");
        // The e-mail is known to be empty by now, so a non-empty answer can only be about the user
        // name, and an empty user name clashes with nobody.
        if (!nameOrEmailTaken(c.form, 0).empty()) return text(409, "Username already exists.");
    }
    const int id = createAccount(field(c.form, "first_name"), field(c.form, "last_name"), username, "", "",
                                 googleId.empty() ? nullptr : &googleId);
    const std::string token = issueSession(id);
    Reply r = profileAnswer(id, token);
    tx.commit();
    logLine("account " + std::to_string(id) +
            (googleId.empty() ? " registered as a guest" : " registered with games services"));
    return r;
}

Reply GameService::validateGuestUser(const Call& c) {
    const auto id = parseInt(field(c.form, "id"));
    if (!id || *id < 1) return text(400, "The form names no account.");
    {
        // The block ends the lock before the hashing. It also keeps the two guards apart: taking
        // mutex_ again while the first still held it would deadlock.
        std::lock_guard lock(mutex_);
        if (auto refused = refuseUnlessOwner(c.query, *id)) return *refused;
    }
    if (std::string why = registrationProblem(c.form); !why.empty()) return text(422, why);
    const std::string hash =
        hashing([&] { return hashPassword(field(c.form, "password"), config_.passwordCost); });
    std::lock_guard lock(mutex_);
    Database::Transaction tx(db_);
    // The account is read again because the lock was free during the hashing. Of two validations
    // at once, the second finds the user name already set and gets 409.
    auto guest = db_.prepare("SELECT username, email, password_hash FROM accounts WHERE id = ?1");
    guest.bind(1, *id);
    if (!guest.step()) return text(404, "No user found.");
    // Only a guest is validated: a full account changes its password through its own sign-in.
    if (!guest.columnText(0).empty() || !guest.columnText(1).empty() || !guest.columnText(2).empty()) {
        return text(409, "The account is no guest account.");
    }
    if (std::string taken = nameOrEmailTaken(c.form, *id); !taken.empty()) return text(200, taken);
    db_.prepare(
           "UPDATE accounts SET first_name = ?1, last_name = ?2, username = ?3, email = ?4, password_hash = "
           "?5 "
           "WHERE id = ?6")
        .bind(1, field(c.form, "first_name"))
        .bind(2, field(c.form, "last_name"))
        .bind(3, field(c.form, "username"))
        .bind(4, field(c.form, "email"))
        .bind(5, hash)
        .bind(6, *id)
        .run();
    // Validation opens no new session: the guest's token stays valid and is handed back as it
    // came.
    Reply r = profileAnswer(*id, field(c.query, "api_token"));
    tx.commit();
    logLine("account " + std::to_string(*id) + " validated");
    return r;
}

Reply GameService::rememberToken(const Call& c, int accountId) {
    std::lock_guard lock(mutex_);
    if (auto refused = refuseUnlessOwner(c.query, accountId)) return *refused;
    const std::string& remembered = field(c.form, "token");
    if (!isUuid4(remembered)) return text(422, "A remembered token is a version-4 identifier.");
    // Saving and trimming are one step. With a limit of 10, an eleventh token removes the oldest;
    // among tokens with the same created_at the higher rowid counts as newer.
    Database::Transaction tx(db_);
    db_.prepare(
           "INSERT OR REPLACE INTO remembered_tokens(token_digest, account_id, created_at) VALUES(?1, ?2, "
           "?3)")
        .bind(1, tokenDigest(remembered))
        .bind(2, accountId)
        .bind(3, now().toDateTimeText())
        .run();
    // Each device remembers one; the oldest beyond a handful are forgotten.
    db_.prepare(
           "DELETE FROM remembered_tokens WHERE account_id = ?1 AND token_digest NOT IN (SELECT token_digest "
           "FROM "
           "remembered_tokens WHERE account_id = ?1 ORDER BY created_at DESC, rowid DESC LIMIT ?2)")
        .bind(1, accountId)
        .bind(2, kMaxRememberedTokens)
        .run();
    tx.commit();
    return text(200, "Token saved.");
}

}  // namespace gwserver
