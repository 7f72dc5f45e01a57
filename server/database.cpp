#include "server/database.h"

#include <sqlite3.h>

namespace gwserver {

namespace {

// sqlite3_errmsg describes the connection's latest call, so call this straight after the failure.
[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw DatabaseError(what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

// Version 1: accounts, their sign-in secrets, the account record, quests, matches and seasons.
constexpr const char* kSchemaV1 = R"SQL(
CREATE TABLE accounts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    first_name TEXT NOT NULL DEFAULT '',
    last_name TEXT NOT NULL DEFAULT '',
    username TEXT NOT NULL DEFAULT '',
    email TEXT NOT NULL DEFAULT '',
    password_hash TEXT NOT NULL DEFAULT '',
    google_id TEXT,
    created_at TEXT NOT NULL
);
CREATE UNIQUE INDEX accounts_username ON accounts(lower(username)) WHERE username <> '';
CREATE UNIQUE INDEX accounts_email ON accounts(lower(email)) WHERE email <> '';
CREATE UNIQUE INDEX accounts_google ON accounts(google_id) WHERE google_id IS NOT NULL;
CREATE TABLE sessions (
    token_digest TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    created_at TEXT NOT NULL,
    last_used TEXT NOT NULL
);
CREATE INDEX sessions_account ON sessions(account_id);
CREATE TABLE remembered_tokens (
    token_digest TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    created_at TEXT NOT NULL
);
CREATE INDEX remembered_account ON remembered_tokens(account_id);
CREATE TABLE account_data (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    account_id INTEGER NOT NULL UNIQUE REFERENCES accounts(id),
    level INTEGER NOT NULL DEFAULT 1,
    experience INTEGER NOT NULL DEFAULT 0,
    currency INTEGER NOT NULL DEFAULT 0,
    current_season INTEGER NOT NULL DEFAULT 0,
    current_season_end_date TEXT NOT NULL DEFAULT '',
    received_season_rewards INTEGER NOT NULL DEFAULT 0,
    competitive_currency INTEGER NOT NULL DEFAULT 0,
    weekly_competitive_games INTEGER NOT NULL DEFAULT 0,
    weekly_competitive_deadline TEXT NOT NULL DEFAULT '',
    last_quest_received_date TEXT NOT NULL DEFAULT '',
    glyphwright_unlock_tokens INTEGER NOT NULL DEFAULT 0,
    ability_unlock_tokens INTEGER NOT NULL DEFAULT 0,
    matchmaking_rating INTEGER NOT NULL DEFAULT 1500,
    rune_data TEXT NOT NULL DEFAULT '{}',
    all_glyphwright_data TEXT NOT NULL DEFAULT '{}',
    all_level_data TEXT NOT NULL DEFAULT '',
    has_party INTEGER NOT NULL DEFAULT 0,
    shield_end_time TEXT NOT NULL DEFAULT '01/01/2000 00:00:00',
    last_arena_season INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX account_data_rating ON account_data(matchmaking_rating);
CREATE TABLE quests (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    quest_id INTEGER NOT NULL,
    progress INTEGER NOT NULL DEFAULT 0,
    date_completed TEXT NOT NULL DEFAULT '',
    abandoned INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX quests_account ON quests(account_id);
CREATE TABLE matches (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    opponent_id INTEGER NOT NULL REFERENCES accounts(id),
    player_rating INTEGER NOT NULL,
    opponent_rating INTEGER NOT NULL,
    opponent_shield_active INTEGER NOT NULL,
    season INTEGER NOT NULL,
    created_at TEXT NOT NULL,
    ended INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX matches_open ON matches(account_id, ended);
CREATE TABLE season_history (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    season INTEGER NOT NULL,
    matchmaking_rating INTEGER NOT NULL,
    final_position INTEGER NOT NULL,
    active_players_in_season INTEGER NOT NULL,
    received_season_reward INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX season_history_account ON season_history(account_id, season);
CREATE TABLE game_data (
    id INTEGER PRIMARY KEY,
    season_number INTEGER NOT NULL,
    season_start TEXT NOT NULL,
    season_end TEXT NOT NULL
);
)SQL";

// Version 2: the one-time rewards an account has received (tutorial rewards), each once.
constexpr const char* kSchemaV2 = R"SQL(
CREATE TABLE received_rewards (
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    reward TEXT NOT NULL,
    received_at TEXT NOT NULL,
    PRIMARY KEY (account_id, reward)
);
)SQL";

}  // namespace

Database::Database(const std::string& path) {
    // NOMUTEX leaves out the connection's own lock: threads must not use one Database at the same
    // time.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle. Its message must be copied before the
        // close, and the close must happen here, since a throwing constructor runs no destructor.
        std::string why = db_ ? sqlite3_errmsg(db_) : "cannot open";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("cannot open " + path + ": " + why);
    }
    // Waits up to 5000 ms for another connection's lock before a call fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    // WAL lets readers carry on while one writer works. The mode stays in the file, while the two
    // settings below belong to this connection and are needed at each opening.
    exec("PRAGMA journal_mode=WAL");
    // Every commit reaches the disk before it is acknowledged.
    exec("PRAGMA synchronous=FULL");
    // Makes SQLite enforce the REFERENCES clauses. It has no effect inside a transaction, so it
    // comes before migrate.
    exec("PRAGMA foreign_keys=ON");
    migrate();
}

Database::~Database() {
    // Statements go first: sqlite3_close refuses to close a connection that still has some. For
    // the same reason no Statement may outlive its Database.
    for (auto& [sql, s] : cache_) sqlite3_finalize(s);
    sqlite3_close(db_);
}

// Runs all the statements in the text, separated by semicolons, so a whole schema fits in one
// call. It takes no parameters and discards rows; use prepare for values.
void Database::exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied and then freed before the throw.
        std::string why = message ? message : "error";
        sqlite3_free(message);
        throw DatabaseError(why + " in: " + sql.substr(0, 60));
    }
}

// The version lives in the file's header and is 0 in a new database, which makes migrate run from
// the first step.
int Database::schemaVersion() const {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &s, nullptr);
    int v = 0;
    if (s && sqlite3_step(s) == SQLITE_ROW) v = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return v;
}

void Database::migrate() {
    const int version = schemaVersion();
    if (version > kSchemaVersion) {
        throw DatabaseError("the database was written by a newer server (schema " + std::to_string(version) +
                            ")");
    }
    if (version == kSchemaVersion) return;
    // Tables and version number commit together, so a step that fails leaves the old schema and
    // the next start tries again. A file at version 1 skips the first script and runs the second.
    Transaction t(*this);
    // Each step brings one version to the next; a new step goes below the last.
    if (version < 1) exec(kSchemaV1);
    if (version < 2) exec(kSchemaV2);
    exec("PRAGMA user_version=" + std::to_string(kSchemaVersion));
    t.commit();
}

// The cache key is the exact SQL text and entries stay until the Database goes, so bind values
// instead of writing them into the text. Two Statements with the same text share one sqlite3_stmt:
// preparing it again inside a loop over its rows restarts that loop's query.
Database::Statement Database::prepare(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) fail(db_, "prepare " + sql);
        it = cache_.emplace(sql, s).first;
    }
    sqlite3_reset(it->second);
    // A reset keeps the old bindings; clearing them makes an unbound parameter NULL instead of a
    // value from the previous use.
    sqlite3_clear_bindings(it->second);
    return Statement(db_, it->second);
}

// Belongs to the connection, so read it before another insert replaces it.
long long Database::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

// Counts the rows of the latest INSERT, UPDATE or DELETE: 0 after an UPDATE that matched none.
long long Database::changes() const {
    return sqlite3_changes64(db_);
}

Database::Statement::~Statement() {
    // Ends the read even when the caller stopped before the last row; left open, it would hold its
    // snapshot of the database.
    if (stmt_) sqlite3_reset(stmt_);
}

// Parameters count from 1, columns from 0.
Database::Statement& Database::Statement::bind(int index, long long value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

Database::Statement& Database::Statement::bind(int index, std::string_view value) {
    // TRANSIENT makes SQLite copy the text, so the view need only live until bind returns.
    if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK) {
        fail(db_, "bind");
    }
    return *this;
}

Database::Statement& Database::Statement::bindNull(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

// True while there is a row to read, false at the end. Anything else throws, a violated constraint
// or a busy database included.
bool Database::Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, "step");
}

void Database::Statement::run() {
    // Steps to the end, dropping any rows the statement returns.
    while (step()) {
    }
}

// NULL reads as 0; columnIsNull tells the two apart.
long long Database::Statement::columnInt(int index) const {
    return sqlite3_column_int64(stmt_, index);
}

std::string Database::Statement::columnText(int index) const {
    // The text is fetched before its byte count, so the count fits the converted UTF-8 form. Using
    // the count keeps embedded zeros; NULL becomes an empty string.
    const auto* t = sqlite3_column_text(stmt_, index);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)))
             : std::string();
}

// Ask before reading the column in another type: after a conversion SQLite no longer defines the
// type it reports.
bool Database::Statement::columnIsNull(int index) const {
    return sqlite3_column_type(stmt_, index) == SQLITE_NULL;
}

Database::Transaction::Transaction(Database& db) : db_(db) {
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
    // not halfway through. Transactions do not nest: SQLite refuses a second BEGIN and exec
    // throws.
    db_.exec("BEGIN IMMEDIATE");
}

Database::Transaction::~Transaction() {
    if (!done_) {
        try {
            db_.exec("ROLLBACK");
        } catch (...) {
        }
    }
}

void Database::Transaction::commit() {
    db_.exec("COMMIT");
    // Set only once COMMIT has succeeded; if it throws, the destructor still rolls back.
    done_ = true;
}

}  // namespace gwserver
