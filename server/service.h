// The game server's behaviour, apart from HTTP: every request the game sends, answered from the
// database with the shapes and fixed texts the game reads. server/http_server.h puts it on a
// port; tests and the fuzz target call handle() directly.
//
// Every answer is one of:
//   200 with a JSON object or array (application/json), or a fixed text the game knows
//       ("No user found.", "Username already exists.", "Could not find opponent.", "[]", ...);
//   an error status (400 malformed, 401 no valid token or proof, 403 the token does not own the
//   account, 404 unknown, 409 a conflict, 422 a value out of range) with a plain-text reason.
// Error bodies are plain text on purpose: the game reads the body of an error answer as the
// answer for most requests, and a JSON object would read as a record with default values.
//
// Thread-safe: httplib calls handle() from its pool; one lock serialises the database, and
// password hashing runs outside it (at most kHashingAtOnce at a time, each 64 MiB).
//
// What the server decides (the game only fixes what it sends and reads) is in server/README.md.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <semaphore>
#include <string>
#include <string_view>
#include <vector>

#include "platform/calendar.h"
#include "server/crypto.h"
#include "server/database.h"
#include "server/form.h"

namespace gwserver {

struct Reply {
    int status = 200;
    std::string body;
    bool json = false;
};

struct ServiceConfig {
    std::string dbPath;
    std::string clientVersion;  // what the game-data answer reports; the game compares it with its own
    bool maintenanceMode = false;
    int seasonDays = 28;
    PasswordCost passwordCost = PasswordCost::interactive();
    // Local time; the game and the server share the machine's clock and its local dates.
    std::function<plat::DateTime()> now;
    // Verifies a games-services sign-in proof for a games-services id. None: such sign-ins are
    // refused (a desktop has no games services).
    std::function<bool(std::string_view googleId, std::string_view proof)> verifyGamesServicesProof;
    // One line per request; never a body, a query or a secret. None: stderr.
    std::function<void(std::string_view)> log;
};

struct SeedRoster;

class GameService {
  public:
    explicit GameService(ServiceConfig config);

    // method "GET" / "POST" / "PUT"; target the path with its query as sent; body the
    // url-encoded form.
    Reply handle(std::string_view method, std::string_view target, std::string_view body);

    const ServiceConfig& config() const { return config_; }

    // Adds the computer-made players 1..count that do not exist yet (seed_players.cpp); returns
    // how many it made.
    int seedPlayers(int count, const SeedRoster& roster);

    static constexpr int kMaxRating = 10000;
    static constexpr int kMaxLevel = 20;
    static constexpr int kStartRating = 1500;
    static constexpr int kAbandonedBattlePenalty = -15;
    static constexpr int kShieldHours = 5;
    static constexpr int kMaxRememberedTokens = 10;
    static constexpr int kSessionDays = 30;
    static constexpr int kMatchHours = 2;  // a match not ended by then is closed
    static constexpr int kLeaderboardRows = 100;
    static constexpr std::size_t kMaxFieldBytes = 1 << 20;
    static constexpr int kHashingAtOnce = 4;
    static constexpr std::size_t kMaxRewardName = 64;

  private:
    struct Call {
        std::string_view method;
        std::vector<std::string> segments;  // the path under /api, split at '/'
        Fields query;
        Fields form;
    };
    Reply route(Call& call);

    // ---- sign-in road (service.cpp)
    Reply gameData();
    Reply login(const Call& c);
    Reply loginWithToken(const Call& c);
    Reply loginWithGoogle(const Call& c);
    Reply registerAccount(const Call& c);
    Reply registerGuest(const Call& c);
    Reply validateGuestUser(const Call& c);
    Reply rememberToken(const Call& c, int accountId);

    // ---- the game (service_game.cpp)
    Reply accountData(const Call& c, int accountId);
    Reply updateAccountData(const Call& c, int accountId);
    Reply questList(const Call& c, int accountId);
    Reply saveQuest(const Call& c);
    Reply exitGameIncorrectly(const Call& c);
    Reply claimReward(const Call& c);
    Reply matchEnd(const Call& c);
    Reply findMatch(const Call& c);
    Reply findOpponentUser(const Call& c);
    Reply leaderboards(const Call& c);
    Reply latestSeasonHistory(const Call& c);
    Reply userStats(const Call& c);
    Reply seasonRewardReceived(const Call& c);

    // ---- shared, called with the lock held
    // The account the query's api_token belongs to; none for a missing, unknown or expired one.
    std::optional<int> tokenOwner(const Fields& query);
    // 401 without a valid token, 403 when it is not `accountId`'s; none when it may go on.
    std::optional<Reply> refuseUnlessOwner(const Fields& query, int accountId);
    std::string issueSession(int accountId);
    Reply profileAnswer(int accountId, const std::string& apiToken);
    int createAccount(const std::string& first, const std::string& last, const std::string& username,
                      const std::string& email, const std::string& passwordHash, const std::string* googleId);
    // "Username already exists." or "Email already in use." when another account than
    // exceptAccount has the form's user name or e-mail (case aside), else empty.
    std::string nameOrEmailTaken(const Fields& form, int exceptAccount);
    void rollSeasons();
    int currentSeason();
    plat::DateTime now() const { return config_.now(); }
    void logLine(std::string_view line) const;
    // Runs a password hash or check, which is slow, outside the lock and with no more than
    // kHashingAtOnce of them at a time.
    template <class Work>
    auto hashing(Work&& work) {
        hashing_.acquire();
        struct Release {
            std::counting_semaphore<kHashingAtOnce>& slots;
            ~Release() { slots.release(); }
        } release{hashing_};
        return work();
    }

    ServiceConfig config_;
    std::mutex mutex_;
    Database db_;
    std::counting_semaphore<kHashingAtOnce> hashing_{kHashingAtOnce};
    std::mt19937_64 random_;  // matchmaking picks; under the lock
};

// ---- checks of the stored records a client writes (records_check.cpp)
// Each returns an empty text when the JSON text is a well-formed record whose numbers are in
// range, else the reason.
std::string checkRuneData(std::string_view json);
// Also tells whether the collection has a party member.
std::string checkGlyphwrightData(std::string_view json, bool* hasParty);
std::string checkLevelData(std::string_view json);

// What the computer-made players are made of: names, parties of one to three hero names (as the
// game's heroes are named), and the rating range they spread over evenly. Read from JSON
// ({"names", "parties", "lowestRating", "highestRating"}); throws std::exception when malformed.
struct SeedRoster {
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> parties;
    int lowestRating = 0;
    int highestRating = 0;
};
SeedRoster readSeedRoster(std::string_view json);
SeedRoster readSeedRosterFile(const std::string& path);

// The Elo rule of the arena: K 32, scale 400, double precision.
struct EloOutcome {
    int playerChange;    // R' - R truncated toward zero
    int playerNew;       // R' truncated
    int opponentChange;  // Ro' - Ro truncated
    int opponentNew;     // Ro' truncated
};
EloOutcome elo(int playerRating, int opponentRating, bool playerWon);

}  // namespace gwserver
