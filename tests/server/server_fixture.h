// A real game server on a free loopback port, with its database in a fresh folder, a clock the
// test sets, a games-services proof the test can forge ("proof:" + id) and a captured log; and
// the game's request frame talking to it over real HTTP through CurlWeb.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "frontend/game_server.h"
#include "frontend/game_status.h"
#include "frontend/main_menu_manager.h"
#include "frontend/matchmaking_manager.h"
#include "frontend/scenes.h"
#include "frontend/server_answers.h"
#include "model/level_manager.h"
#include "model/opponent_status.h"
#include "model/player_status.h"
#include "platform/audio.h"
#include "platform/games_services.h"
#include "platform/input.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/web_curl.h"
#include "platform/world.h"
#include "server/http_server.h"
#include "server/service.h"

namespace servertest {

// The clock and the log are touched by the server's threads.
struct SharedClock {
    std::mutex m;
    plat::DateTime t{2026, 3, 2, 12, 0, 0};
    plat::DateTime now() {
        std::lock_guard lock(m);
        return t;
    }
    void advanceHours(int h) {
        std::lock_guard lock(m);
        t = t.addHours(h);
    }
};

struct SharedLog {
    std::mutex m;
    std::vector<std::string> lines;
    void add(std::string_view l) {
        std::lock_guard lock(m);
        lines.emplace_back(l);
    }
    std::vector<std::string> copy() {
        std::lock_guard lock(m);
        return lines;
    }
};

inline std::filesystem::path freshFolder(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("gw-server-" + name + "-" + std::to_string(::getpid()) + "-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    return dir;
}

// The seeded players the game ships, for tests that fill the arena.
inline gwserver::SeedRoster contentRoster() {
    return gwserver::readSeedRosterFile(plat::defaultContentRoot() + "/server/SeedPlayers.json");
}

inline gwserver::ServiceConfig testConfig(const std::filesystem::path& db, SharedClock& clock,
                                          SharedLog& log) {
    gwserver::ServiceConfig c;
    c.dbPath = db.string();
    c.clientVersion = "test-1";
    c.passwordCost = gwserver::PasswordCost::minimal();
    c.now = [&clock] { return clock.now(); };
    c.verifyGamesServicesProof = [](std::string_view id, std::string_view proof) {
        // The tests' own forged proof, and the games-services double's.
        return proof == "proof:" + std::string(id) || plat::FakeGamesServices::verify(id, proof);
    };
    c.log = [&log](std::string_view l) { log.add(l); };
    return c;
}

class Host : public plat::Component {
    GW_COMPONENT(Host, plat::Component)
};

// One signed-in player as the game sees it.
struct Player {
    int id = 0;
    std::string apiToken;
    std::string username;
};

class ServerFixture : public ::testing::Test {
  protected:
    plat::TestServices services;
    SharedClock clock;
    SharedLog serverLog;
    std::filesystem::path folder =
        freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    gwserver::HttpServer server{testConfig(folder / "server.db", clock, serverLog), 4};
    plat::World world;
    plat::HeadlessRunner runner{world};
    Host* host = nullptr;
    plat::CurlWeb* curl = nullptr;
    std::unique_ptr<plat::WebTransport> previousWeb;

    void SetUp() override {
        plat::registerComponent<Host>();
        host = world.create("Host")->addComponent<Host>();
        auto web = std::make_unique<plat::CurlWeb>();
        curl = web.get();
        previousWeb = plat::installWeb(std::move(web));
        const int port = server.start("127.0.0.1", 0);
        ASSERT_GT(port, 0);
        PlayerStatus::reset();
        OpponentStatus::reset();
        GameStatus::reset();
        GameStatus::apiUrl = "http://127.0.0.1:" + std::to_string(port) + "/api";
    }
    void TearDown() override {
        plat::installWeb(std::move(previousWeb));
        server.stop();
        PlayerStatus::reset();
        OpponentStatus::reset();
        GameStatus::reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Sends through the frame and steps frames until the answer is in.
    std::shared_ptr<plat::WebRequest> send(const ServerRequest& request) {
        auto r = GameServer::start(request);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!r->isDone() && std::chrono::steady_clock::now() < until) {
            curl->waitForActivity(20);
            runner.step();
        }
        EXPECT_TRUE(r->isDone()) << request.pathForLog();
        return r;
    }

    // Makes the player the signed-in one of the player state.
    void signIn(const Player& p) {
        PlayerStatus::playerId = p.id;
        PlayerStatus::apiToken = p.apiToken;
        PlayerStatus::loggedIn = true;
        // What an account load gives a new player: saves carry it, and 0 is no level.
        if (PlayerStatus::level == 0) PlayerStatus::level = 1;
    }

    // Signs the player in and saves a party of one hero at that level, so matchmaking can pick it.
    void saveParty(const Player& p, const std::string& hero, int level) {
        signIn(p);
        PlayerStatus::allGlyphwrightData = party(hero, level);
        send(GameServer::heroCollection());
    }

    Player fromProfile(const std::shared_ptr<plat::WebRequest>& r) {
        auto a = readRegistration(*r);
        EXPECT_EQ(a.kind, GameServer::AnswerKind::Record) << r->text().substr(0, 80);
        return {a.record.id, a.record.api_token, a.record.username};
    }

    Player registerPlayer(const std::string& name) {
        return fromProfile(
            send(GameServer::registerAccount("First", "Last", name, "Secret1!", name + "@example.org")));
    }

    MainMenuManager::AccountData account() {
        auto a = readAccountData(*send(GameServer::accountData()));
        EXPECT_EQ(a.kind, GameServer::AnswerKind::Record);
        return a.record;
    }

  public:
    // A collection of one hero in the party, so the player can be matched.
    static AllGlyphwrightData party(const std::string& hero, int level) {
        GlyphwrightData h;
        h.glyphwrightName = hero;
        h.level = level;
        h.glyphwrightInDeck = true;
        h.orderInDeck = 1;
        h.allAbilities = {AbilityData{"Strike", 0, 1, false, true}};
        h.allSkins = {SkinData{"Default", false}};
        AllGlyphwrightData all;
        all.allGlyphwrightData = {h};
        return all;
    }
};

// The game's screens on top of the server: sound and input as the game has them, the player
// tables, the frontend scenes, and a wait for conditions that real transfers make true.
class ScreenFixture : public ServerFixture {
  protected:
    plat::TestAudio audio;
    plat::EventSystem& input = plat::EventSystem::install(world);

    void SetUp() override {
        ServerFixture::SetUp();
        PlayerStatus::loadTables(world.templates());
        LevelManager::reset();
        registerFrontendScenes(world);
    }
    void TearDown() override {
        LevelManager::reset();
        ServerFixture::TearDown();
    }
    // Fills the menu's registration form for the player Ada ("ada", "ada@example.org", password
    // "Secret1!"), sends it, and waits for the first battle's loading screen.
    void registerThroughMenu(MainMenuManager& m) {
        m.showRegisterPanel();
        m.regFirstNameText->setText("Ada");
        m.regLastNameText->setText("Lovelace");
        m.regUsernameText->setText("ada");
        m.regEmailText->setText("ada@example.org");
        m.regPassText->setText("Secret1!");
        m.regConfPassText->setText("Secret1!");
        m.RegisterClick();
        runUntil([&] { return world.activeScene() == "PvELoading"; });
    }
    // Fills the menu's sign-in form with Ada's email and password; the test clicks.
    static void fillSignIn(MainMenuManager& m) {
        m.usernameText->setText("ada@example.org");
        m.passwordText->setText("Secret1!");
    }
    // Opens the arena's search and waits until it has found an opponent and holds the battle's
    // load for the player's tap; none when the scene has no search.
    MatchmakingManager* searchForOpponent() {
        world.loadScene("MatchmakingLoading");
        runner.step();
        auto* mm = world.findObjectOfType<MatchmakingManager>();
        if (mm) runUntil([&] { return mm->sceneLoad() && mm->sceneLoad()->progress >= 0.9f; });
        return mm;
    }
    // A tap in the middle of the screen, as a loading screen waits for.
    void tap() {
        input.pointerDown({640, 360});
        input.pointerUp({640, 360});
    }
    // Steps frames until the condition holds or the time is up.
    void runUntil(const std::function<bool()>& done, double seconds = 20) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < until) {
            curl->waitForActivity(5);
            runner.step();
        }
    }
};

}  // namespace servertest
