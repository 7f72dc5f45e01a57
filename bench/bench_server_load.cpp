// Load on the stand-in game server: 50 simulated players over loopback HTTP for 30 seconds
// (GW_LOAD_SECONDS overrides), each signing in by password and by remembered token, saving its
// hero collection and rune inventory, searching a match and saving its end, one request at a
// time, with the production password cost. All players run on one thread through curl's multi
// interface, as 50 games would each run their own.
//
// Reports requests per second, the 99th-percentile latency, refused answers, and lost writes:
// after the run every player's account is read back and must hold the gold of its last
// acknowledged save.
//
//     SDL_VIDEODRIVER=dummy ./build/bench/gw_bench --benchmark_filter=ServerLoad
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "frontend/game_server.h"
#include "frontend/game_status.h"
#include "frontend/server_answers.h"
#include "model/opponent_status.h"
#include "model/player_status.h"
#include "platform/services.h"
#include "platform/web_curl.h"
#include "server/crypto.h"
#include "server/http_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// Drops log lines so that writing them doesn't add to the measured time.
class NullLog : public plat::Log {
  public:
    void write(std::string_view) override {}
};

// The request a player sends next. A round runs Heroes, Runes, Search, MatchEnd and back to
// Heroes; SignIn and Remember come before the first round and again after some finished matches.
// onAnswer moves the step on, and next sends the request that belongs to it.
enum class Step { SignIn, Remember, Heroes, Runes, Search, MatchEnd };

// What the game keeps in its global player state, held once per simulated player so that many can
// share the thread.
struct SimPlayer {
    std::string name;
    int id = 0;
    std::string apiToken;
    std::string remembered;
    int rating = 1500;
    // Raised by one before each save, so no two saves of a player carry the same amount and the
    // read-back can tell which one the database holds.
    int gold = 0;
    // The amount in the last save that the server answered without an error; -1 until there is
    // one.
    int lastAcknowledgedGold = -1;
    int cycle = 0;
    Step step = Step::SignIn;
    // Set while a request is on its way and null otherwise; the loops use it to see when
    // everything has been answered.
    std::shared_ptr<plat::WebRequest> inFlight;
    Clock::time_point sentAt;
    MatchmakingManager::OpponentAccountData opponent;
    bool won = false;
    MatchEndSave save;
};

// Three copies of one hero, enough to give the hero save a realistic shape. It is installed once
// and shared by the players, so their hero saves differ in other fields only.
AllGlyphwrightData partyOf(const std::string& hero) {
    GlyphwrightData h;
    h.glyphwrightName = hero;
    h.level = 5;
    h.glyphwrightInDeck = true;
    h.orderInDeck = 1;
    h.allAbilities = {AbilityData{"Strike", 0, 1, false, true}, AbilityData{"Guard", 2, 2, false, true}};
    h.allSkins = {SkinData{"Default", false}};
    AllGlyphwrightData all;
    all.allGlyphwrightData = {h, h, h};
    return all;
}

// The player state the request builders read, for one simulated player.
void becomePlayer(const SimPlayer& p) {
    PlayerStatus::playerId = p.id;
    PlayerStatus::apiToken = p.apiToken;
    PlayerStatus::matchmakingRating = p.rating;
    PlayerStatus::currency = p.gold;
    PlayerStatus::level = 3;
    PlayerStatus::experience = 1000;
}

// Runs every player's requests until none is left in flight or time is up.
class Driver {
  public:
    explicit Driver(plat::CurlWeb& web) : web_(web) {}

    void send(SimPlayer& p, const ServerRequest& r) {
        // Starts the request without waiting for it. A player must have none in flight here, since
        // the pointer to the earlier one would be overwritten.
        p.inFlight = GameServer::start(r);
        p.sentAt = Clock::now();
    }

    // One pass over the transfers: the players whose answer came in, with its latency.
    template <class OnAnswer>
    void pump(std::vector<SimPlayer>& players, OnAnswer&& onAnswer) {
        web_.waitForActivity(5);
        web_.poll(0);
        for (auto& p : players) {
            if (!p.inFlight || !p.inFlight->isDone()) continue;
            // Moved out before the callback runs: the callback may send the player's next request,
            // which fills inFlight again, while this one must stay alive until its answer has been
            // read.
            auto done = std::move(p.inFlight);
            // Ends when this loop reaches the player, so time spent on the answers of players
            // earlier in the vector is included.
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - p.sentAt).count();
            latenciesMs.push_back(ms);
            // A password sign-in costs an Argon2id hash by design; the rest is the server's speed.
            if (p.step != Step::SignIn) otherLatenciesMs.push_back(ms);
            if (done->transportFailure() || done->errorStatus()) ++refused;
            onAnswer(p, *done);
        }
    }

    std::vector<double> latenciesMs;
    std::vector<double> otherLatenciesMs;  // without the sign-ins
    long long refused = 0;

  private:
    plat::CurlWeb& web_;
};

// Sends the request for the player's current step. The step itself changes only once the answer is
// in.
void next(SimPlayer& p, Driver& d, std::mt19937& random) {
    becomePlayer(p);
    switch (p.step) {
        case Step::SignIn:
            // The first sign-in has to use the password, as there is no token yet; after that it
            // is an even draw. A failed sign-in leaves the step at SignIn, so the draw is simply
            // repeated.
            if (p.remembered.empty() || random() % 2 == 0) {
                d.send(p, GameServer::login(p.name, "Secret1!"));
            } else {
                d.send(p, GameServer::loginWithToken(p.id, p.remembered));
            }
            break;
        case Step::Remember:
            p.remembered = gwserver::newUuid4();
            d.send(p, GameServer::rememberToken(p.remembered));
            break;
        case Step::Heroes:
            p.gold += 1;
            // becomePlayer copied the gold before it was raised, so the global needs the new
            // amount again before the save is built.
            PlayerStatus::currency = p.gold;
            d.send(p, GameServer::heroCollection());
            break;
        case Step::Runes:
            p.gold += 1;
            PlayerStatus::currency = p.gold;
            PlayerStatus::runeData = RuneData{p.cycle % 7, 1, 2, 0, 0, p.gold};
            d.send(p, GameServer::runeInventory());
            break;
        case Step::Search:
            d.send(p, GameServer::findMatch(300));
            break;
        case Step::MatchEnd:
            OpponentStatus::opponentId = p.opponent.account_id;
            // The opponent's rating after the match, not before it. With both at 1500 and a win
            // for the player, Elo with K 32 moves 16 points, so 1484 goes here and the player's
            // own rating is already 1516.
            OpponentStatus::matchmakingRating = p.save.opponentMMRChange + p.opponent.matchmaking_rating;
            PlayerStatus::matchmakingRating = p.rating;
            d.send(p, GameServer::matchEnd(p.save));
            break;
    }
}

// Takes one answer and picks the step that follows, without sending anything, so it can also
// handle the answers that arrive after time is up.
void onAnswer(SimPlayer& p, const plat::WebRequest& r, std::mt19937& random) {
    const bool ok = !r.transportFailure() && !r.errorStatus();
    switch (p.step) {
        case Step::SignIn: {
            auto a = readSignIn(r);
            // The record must be for this very account; otherwise the player stays at SignIn and
            // tries again.
            if (a.kind == GameServer::AnswerKind::Record && a.record.id == p.id) {
                p.apiToken = a.record.api_token;
                p.step = Step::Remember;
            }
            return;
        }
        case Step::Remember:
            p.step = Step::Heroes;
            return;
        case Step::Heroes:
        case Step::Runes:
            // A refused save keeps the older amount while p.gold stays raised. If 7 was
            // acknowledged and 8 refused, 7 is what the read-back expects, and the next save sends
            // 9.
            if (ok) p.lastAcknowledgedGold = p.gold;
            p.step = p.step == Step::Heroes ? Step::Runes : Step::Search;
            return;
        case Step::Search: {
            auto a = readOpponentAccount(r);
            // Without an opponent there is no match to end, so the round counts as finished and
            // the next one starts with the hero save.
            if (a.kind != GameServer::AnswerKind::Record || a.record.account_id < 1) {
                p.step = Step::Heroes;
                ++p.cycle;
                return;
            }
            p.opponent = a.record;
            p.won = random() % 2 == 0;
            // What the results screen works out (Elo, K 32, scale 400; a shielded loser keeps
            // its rating and a shielded opponent beaten loses nothing).
            const auto shieldEnd = plat::DateTime::parse(p.opponent.shield_end_time);
            const bool shield = shieldEnd && !(*shieldEnd < plat::calendar().now());
            const auto o = gwserver::elo(p.rating, p.opponent.matchmaking_rating, p.won);
            p.save.playerMMRChange = o.playerChange;
            // Only a win over a shielded opponent is zeroed; when the player loses, the opponent
            // gains its Elo points, shield or not.
            p.save.opponentMMRChange = shield && p.won ? 0 : o.opponentChange;
            p.save.shieldEndTime = p.won && !shield ? plat::calendar().now().addHours(5) : *shieldEnd;
            // Applied before the match end is sent, so the request built in the next step already
            // carries the new rating.
            p.rating += o.playerChange;
            p.step = Step::MatchEnd;
            return;
        }
        case Step::MatchEnd:
            ++p.cycle;
            // Every fifth round the player starts the game again and signs in.
            p.step = p.cycle % 5 == 0 ? Step::SignIn : Step::Heroes;
            return;
    }
}

void BM_ServerLoad(benchmark::State& state) {
    // atof gives 0 for text that isn't a number; each player then sends just one measured request
    // before the run winds down.
    const double seconds = std::getenv("GW_LOAD_SECONDS") ? std::atof(std::getenv("GW_LOAD_SECONDS")) : 30.0;
    const int playersWanted = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The clock count in the name keeps the databases of separate runs apart.
        const auto folder = std::filesystem::temp_directory_path() /
                            ("gw-load-" + std::to_string(Clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(folder);
        gwserver::ServiceConfig config;
        config.dbPath = (folder / "load.db").string();
        config.clientVersion = "load";
        config.log = [](std::string_view) {};
        auto server = std::make_unique<gwserver::HttpServer>(config, 64);
        // Port 0 lets the system choose a free port; the one returned goes into the API address
        // below.
        const int port = server->start("127.0.0.1", 0);
        if (port < 0) {
            state.SkipWithError("the server does not listen");
            return;
        }
        plat::Services services;
        services.log = std::make_unique<NullLog>();
        services.calendar = std::make_unique<plat::SystemCalendar>();
        auto webOwned = std::make_unique<plat::CurlWeb>();
        // Ownership passes to the services, but the object stays where it is, so this reference
        // holds until the previous services are put back.
        plat::CurlWeb& web = *webOwned;
        services.web = std::move(webOwned);
        plat::Services previous = plat::exchangeServices(std::move(services));
        GameStatus::apiUrl = "http://127.0.0.1:" + std::to_string(port) + "/api";
        PlayerStatus::allGlyphwrightData = partyOf("Assassin");

        // Registration is set-up, not part of the measured mix.
        std::vector<SimPlayer> players(static_cast<std::size_t>(playersWanted));
        // A driver of its own keeps registration latencies and refusals out of the reported
        // figures.
        Driver setup(web);
        for (int i = 0; i < playersWanted; ++i) {
            players[i].name = "player" + std::to_string(i);
            setup.send(players[i], GameServer::registerAccount("Load", "Test", players[i].name, "Secret1!",
                                                               players[i].name + "@example.org"));
        }
        // The registrations were all started above and run side by side. The callback sends
        // nothing new, so the loop ends once each has been answered.
        while (std::any_of(players.begin(), players.end(),
                           [](const SimPlayer& p) { return p.inFlight != nullptr; })) {
            setup.pump(players, [](SimPlayer& p, const plat::WebRequest& r) {
                auto a = readRegistration(r);
                p.id = a.record.id;
                p.apiToken = a.record.api_token;
            });
        }
        // A fixed seed repeats the sequence of draws, but which player gets which draw depends on
        // the order in which answers arrive, so runs are similar and not identical.
        std::mt19937 random(20260101);
        Driver d(web);
        const auto start = Clock::now();
        const auto end =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        for (auto& p : players) next(p, d, random);
        while (true) {
            // Read once per pass, so that answers handled together are treated alike. After the
            // deadline they are still processed, which keeps the acknowledged gold right, but
            // nothing new is sent and the loop drains what is in flight.
            const bool running = Clock::now() < end;
            d.pump(players, [&](SimPlayer& p, const plat::WebRequest& r) {
                onAnswer(p, r, random);
                if (running) next(p, d, random);
            });
            if (!running && std::none_of(players.begin(), players.end(),
                                         [](const SimPlayer& p) { return p.inFlight != nullptr; })) {
                break;
            }
        }
        // Includes the drain after the deadline, as those requests are counted too.
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

        // Every acknowledged write is in the database.
        long long lost = 0;
        Driver check(web);
        for (auto& p : players) {
            becomePlayer(p);
            auto r = GameServer::start(GameServer::accountData());
            while (!r->isDone()) {
                web.waitForActivity(5);
                web.poll(0);
            }
            auto a = readAccountData(*r);
            // Compared with the acknowledged gold and not with p.gold, which may be ahead after a
            // refused save. A failed read counts as lost, since the write can't be confirmed.
            if (a.kind != GameServer::AnswerKind::Record || a.record.currency != p.lastAcknowledgedGold)
                ++lost;
        }

        // Takes a copy, so sorting leaves the driver's list in order of arrival. With 200 values
        // it picks index 198; an empty list gives 0.
        auto percentile99 = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v.empty() ? 0.0 : v[std::min(v.size() - 1, v.size() * 99 / 100)];
        };
        // Not in sorted order, despite the name; just its size is used.
        const std::vector<double>& sorted = d.latenciesMs;
        const double p99 = percentile99(d.latenciesMs);
        const double p99Other = percentile99(d.otherLatenciesMs);
        state.counters["requests_per_second"] = static_cast<double>(sorted.size()) / elapsed;
        state.counters["p99_latency_ms"] = p99;
        state.counters["p99_latency_ms_without_sign_in"] = p99Other;
        state.counters["requests"] = static_cast<double>(sorted.size());
        state.counters["refused"] = static_cast<double>(d.refused);
        state.counters["lost_writes"] = static_cast<double>(lost);
        std::printf(
            "server load: %d players, %.1f s, %zu requests, %.0f requests/s, p99 %.1f ms, %lld refused, "
            "%lld acknowledged writes lost\n",
            playersWanted, elapsed, sorted.size(), static_cast<double>(sorted.size()) / elapsed, p99,
            d.refused, lost);
        if (lost > 0) state.SkipWithError("acknowledged writes were lost");

        // The client side goes first, then the server, and the folder last, because the server's
        // database lies in it. The error code keeps a failed removal from throwing.
        plat::exchangeServices(std::move(previous));
        server.reset();
        PlayerStatus::reset();
        OpponentStatus::reset();
        GameStatus::reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

// One iteration is already a complete timed run. Real time is used because this thread mostly
// waits for the network, which its CPU time would not show.
BENCHMARK(BM_ServerLoad)->Arg(50)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
