#include <gtest/gtest.h>

#include "frontend/widgets.h"
#include "menu_fixture.h"

namespace {

using menutest::accountJson;
using menutest::partyJson;
using menutest::profileJson;

struct Hub : menutest::MenuFixture {
    // A returning player 5, signed in by the remembered token, at the menu.
    void signIn() {
        answers["POST /loginWithToken"] = text(profileJson(5, "ada"));
        answers["GET /account-data/5"] = text(accountJson(5, 4, partyJson({"Priest", "Assassin"})));
        answers["GET /leaderboards"] = text("[]");
        rememberPlayer(5, "old-token");
        plat::settings().setInt("ArenaMainTutorial5", 1);  // the menu's arena tutorial was seen
        openMenu();
        closeEarlyAccess();
        ASSERT_TRUE(shown("Canvas/Menu"));
    }
};

TEST_F(Hub, EachButtonReachesItsScreenAndScreensNotBuiltStayHidden) {
    struct Case {
        const char* button;
        const char* scene;  // reached by the press; empty: a panel of the menu opens
        const char* controller;
    } cases[] = {
        {"Column/Battle", "GameTypeSelection", ""},
        {"Column/Leaderboard", "Leaderboards", ""},
        {"Column/Heroes", "ManageDeck", "DeckManager"},
        {"Column/Forge", "ManageRunes", "RuneManager"},
        {"OptionsButton", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        signIn();
        const std::string path = std::string("Canvas/Menu/MainMenuContainer/") + c.button;
        const bool built =
            !*c.controller || (plat::ClassRegistry::find(c.controller) && world.hasScene(c.scene));
        EXPECT_EQ(shown(path), built);
        if (!built) continue;
        press(path);
        if (*c.scene) {
            EXPECT_EQ(world.activeScene(), c.scene);
        } else {
            EXPECT_TRUE(shown("Canvas/OptionsPanel"));
        }
    }
}

TEST_F(Hub, ANoticeLeftByAnotherScreenShowsOnce) {
    GameStatus::menuNotice = "The arena search could not reach the game server.";
    signIn();
    auto* banner = obj("Canvas/NoticeBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_EQ(banner->getComponentInChildren<plat::Text>()->text,
              "The arena search could not reach the game server.");
    EXPECT_TRUE(GameStatus::menuNotice.empty());
    settle(4);
    EXPECT_FALSE(banner->activeSelf()) << "the banner hides itself";
    world.loadScene("MainMenu");
    settle();
    EXPECT_FALSE(obj("Canvas/NoticeBanner")->activeSelf());
}

}  // namespace
