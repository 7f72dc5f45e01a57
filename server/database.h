// The server's storage: one SQLite file, opened in write-ahead-log mode with full syncs, so a
// transaction that has committed survives a crash of the process or the machine, and a crash
// before the commit leaves nothing of it.
//
// Not thread-safe: the Store serialises every use under its own lock.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace gwserver {

class DatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Database {
  public:
    // Opens (creating when missing) and brings the schema up to the current version.
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A use of a cached statement; reset when it goes out of scope, so no read stays open.
    class Statement {
      public:
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        Statement(Statement&& o) noexcept : db_(o.db_), stmt_(o.stmt_) { o.stmt_ = nullptr; }
        ~Statement();
        Statement& bind(int index, long long value);
        Statement& bind(int index, int value) { return bind(index, static_cast<long long>(value)); }
        Statement& bind(int index, std::string_view value);
        Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
        Statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
        Statement& bindNull(int index);
        // One step: true while a row is there to read.
        bool step();
        // Runs a statement that returns no rows.
        void run();
        long long columnInt(int index) const;
        std::string columnText(int index) const;
        bool columnIsNull(int index) const;

      private:
        friend class Database;
        Statement(sqlite3* db, sqlite3_stmt* s) : db_(db), stmt_(s) {}
        sqlite3* db_;
        sqlite3_stmt* stmt_;
    };

    // A cached statement, reset and ready to bind (indices from 1).
    Statement prepare(const std::string& sql);
    void exec(const std::string& sql);
    long long lastInsertId() const;
    // Rows the last INSERT, UPDATE or DELETE changed.
    long long changes() const;

    // BEGIN IMMEDIATE ... COMMIT; rolled back when left without commit (an exception).
    class Transaction {
      public:
        explicit Transaction(Database& db);
        ~Transaction();
        void commit();

      private:
        Database& db_;
        bool done_ = false;
    };

    int schemaVersion() const;
    static constexpr int kSchemaVersion = 2;

  private:
    void migrate();
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

}  // namespace gwserver
