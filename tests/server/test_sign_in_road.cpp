// The main menu against the real stand-in game server over loopback: the whole sign-in road a
// player walks, and the leaderboard.
#include <gtest/gtest.h>

#include "frontend/leaderboards_manager.h"
#include "frontend/main_menu_manager.h"
#include "frontend/scenes.h"
#include "model/level_manager.h"
#include "platform/audio.h"
#include "platform/games_services.h"
#include "platform/input.h"
#include "server_fixture.h"

namespace {

struct SignInRoad : servertest::ScreenFixture {
    void SetUp() override {
        ScreenFixture::SetUp();
        MainMenuManager::appVersion = "test-1";  // the version the test server reports
        for (const char* name : {"TutorialBattle", "Battle"})
            world.registerScene(name, [name](plat::World& w) { w.create(std::string("In") + name); });
    }
    void TearDown() override {
        MainMenuManager::appVersion = GW_VERSION;
        ScreenFixture::TearDown();
    }
    MainMenuManager* menu() { return world.findObjectOfType<MainMenuManager>(); }
    // A new start of the game: the player state is gone, the device keeps its settings.
    MainMenuManager* start() {
        PlayerStatus::clearPlayer();
        world.loadScene("MainMenu");
        runner.step();
        runUntil([&] { return GameStatus::seasonNumber > 0 && curl->inFlight() == 0; });
        runner.runFor(0.2);
        runUntil([&] { return curl->inFlight() == 0; });
        return menu();
    }
    void settleRequests() {
        runner.step();
        runUntil([&] { return curl->inFlight() == 0; });
        runner.step();
        runUntil([&] { return curl->inFlight() == 0; });
    }
};

TEST_F(SignInRoad, RegisterSignOutSignInAgainRestartAndLoadTheSameAccount) {
    MainMenuManager* m = start();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->loginContainer->activeSelf()) << "a fresh game shows the sign-in panel";
    EXPECT_FALSE(m->maintenanceMode);

    // Register: a new account gets the Assassin and the tutorial battle.
    registerThroughMenu(*m);
    ASSERT_EQ(world.activeScene(), "PvELoading");
    const int id = PlayerStatus::playerId;
    ASSERT_GT(id, 0);
    EXPECT_EQ(PlayerStatus::allGlyphwrightData.allGlyphwrightData.at(0).glyphwrightName, "Assassin");
    // The granted hero reaches the server with the collection's save.
    settleRequests();
    runUntil([&] { return curl->inFlight() == 0; });
    send(GameServer::heroCollection());
    LevelManager::reset();

    // Back at the menu after the tutorial, signed in: log out.
    world.loadScene("MainMenu");
    settleRequests();
    m = menu();
    ASSERT_TRUE(PlayerStatus::loggedIn);
    m->logOut();
    EXPECT_FALSE(PlayerStatus::loggedIn);
    EXPECT_TRUE(m->loginContainer->activeSelf());

    // Sign in with the password, remembering the sign-in.
    fillSignIn(*m);
    m->rememberLogin = true;
    m->LogIn();
    runUntil([&] { return PlayerStatus::loggedIn && m->playerInfoContainer->activeSelf(); });
    ASSERT_TRUE(PlayerStatus::loggedIn);
    EXPECT_EQ(PlayerStatus::playerId, id);
    settleRequests();
    EXPECT_EQ(plat::settings().getInt("RememberLogin"), 1);
    ASSERT_TRUE(plat::credentials().read().has_value());

    // Restart: the remembered token signs in by itself and loads the same account.
    m = start();
    runUntil([&] { return PlayerStatus::loggedIn && m->playerInfoContainer->activeSelf(); });
    ASSERT_TRUE(PlayerStatus::loggedIn);
    EXPECT_EQ(PlayerStatus::playerId, id);
    EXPECT_EQ(PlayerStatus::userName, "ada");
    ASSERT_EQ(PlayerStatus::allGlyphwrightData.allGlyphwrightData.size(), 1u);
    EXPECT_EQ(PlayerStatus::allGlyphwrightData.allGlyphwrightData[0].glyphwrightName, "Assassin");
    EXPECT_EQ(world.activeScene(), "MainMenu");
    EXPECT_TRUE(m->playButton->interactable);
}

TEST_F(SignInRoad, AGuestAndAGamesServicesPlayerComeBackByThemselves) {
    MainMenuManager* m = start();
    m->RegisterAsGuest();
    runUntil([&] { return world.activeScene() == "PvELoading"; });
    ASSERT_TRUE(PlayerStatus::loggedIn);
    EXPECT_TRUE(PlayerStatus::userName.empty());
    settleRequests();
    send(GameServer::heroCollection());  // the first hero, as the tutorial's results save it
    LevelManager::reset();
    // The guest comes back by itself at the next start.
    const int guest = PlayerStatus::playerId;
    m = start();
    runUntil([&] { return PlayerStatus::loggedIn && m->playerInfoContainer->activeSelf(); });
    EXPECT_EQ(PlayerStatus::playerId, guest);
    ASSERT_EQ(world.activeScene(), "MainMenu");

    // Games services: the double's proof is what the server checks before it trusts the id.
    m->logOut();
    services.fakeGamesServices().signInAs("g-42", "Gamer");
    m->LogInWithGoogle();
    runUntil([&] { return world.activeScene() == "PvELoading"; });
    ASSERT_TRUE(PlayerStatus::loggedIn);
    const int gamer = PlayerStatus::playerId;
    EXPECT_NE(gamer, guest);
    EXPECT_EQ(PlayerStatus::userName, "Gamer");
    settleRequests();
    m = start();
    runUntil([&] { return PlayerStatus::loggedIn; });
    EXPECT_EQ(PlayerStatus::playerId, gamer);
}

TEST_F(SignInRoad, TheLeaderboardOfTheServer) {
    // Three players with ratings the server keeps; the third is the one looking.
    servertest::Player a = registerPlayer("alpha");
    servertest::Player b = registerPlayer("beta");
    servertest::Player c = registerPlayer("gamma");
    for (auto [p, rating] : {std::pair{a, 1700}, {b, 1300}, {c, 1500}}) {
        signIn(p);
        PlayerStatus::matchmakingRating = rating;
        ServerRequest r = GameServer::seasonRewardReceived();
        r.form = plat::WebForm();
        r.form.addField("matchmaking_rating", std::to_string(rating));
        send(r);
    }
    signIn(c);
    world.loadScene("Leaderboards");
    runner.step();
    runUntil([&] {
        return curl->inFlight() == 0 &&
               !world.findObjectOfType<LeaderboardsManager>()->listContainer->children().empty();
    });
    runner.step();
    auto* lb = world.findObjectOfType<LeaderboardsManager>();
    std::vector<std::string> names, ratings;
    LeaderboardListItem* own = nullptr;
    for (plat::SceneObject* row : lb->listContainer->children()) {
        auto* item = row->getComponent<LeaderboardListItem>();
        names.push_back(item->userName->text);
        ratings.push_back(item->rating->text);
        if (row->getComponent<plat::Image>()->color.a < 0.7f) own = item;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "gamma", "beta"}));
    EXPECT_EQ(ratings, (std::vector<std::string>{"1700", "1500", "1300"}));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->userName->text, "gamma");

    // Signed out, the server's refusal is no list.
    PlayerStatus::apiToken = "0000";
    world.loadScene("Leaderboards");
    runner.step();
    runUntil([&] { return curl->inFlight() == 0; });
    runner.runFor(0.2);
    EXPECT_TRUE(world.findObjectOfType<LeaderboardsManager>()->listContainer->children().empty());
    EXPECT_TRUE(services.captureLog().contains("Error decoding users"));
}

}  // namespace
