/*
 * Drives the main menu as a signed-in player and checks what a press, a notice or a sound leads
 * to. signIn prepares the server's answers and the remembered token and then opens the menu, whose
 * start-up asks for them. The tests act on scene paths under Canvas and read the result back from
 * the world, the log or the list of audio voices. Player state, notices and the log outlive one
 * visit to the menu, so a test that loops clears what its next case must not see.
 */
#include <gtest/gtest.h>

#include "frontend/music_manager.h"
#include "frontend/widgets.h"
#include "menu_fixture.h"

namespace {

using menutest::accountJson;
using menutest::partyJson;
using menutest::profileJson;

struct Hub : menutest::MenuFixture {
    // A returning player 5, signed in by the remembered token, at the menu.
    void signIn(int level = 4, int experience = 0) {
        // The answers and the remembered token have to be in place before openMenu, which runs the
        // start-up. level and experience go into the account record, so a test picks the player's
        // progress here.
        answers["POST /loginWithToken"] = text(profileJson(5, "ada"));
        answers["GET /account-data/5"] =
            text(accountJson(5, level, partyJson({"Priest", "Assassin"}), "01/02/2026", experience));
        answers["GET /leaderboards"] = text("[]");
        rememberPlayer(5, "old-token");
        plat::settings().setInt("ArenaMainTutorial5", 1);  // the menu's arena tutorial was seen
        openMenu();
        closeEarlyAccess();
        // gtest's ASSERT macros return from the enclosing function, so signIn has to stay void,
        // and a failure here ends signIn but not the test that called it.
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
        // An empty controller means there is no class to look for, and the button must show.
        // Otherwise both the registered class and the scene are needed: Column/Forge is expected
        // with RuneManager and ManageRunes present, and hidden if either is lacking.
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
    // A fresh menu finds menuNotice empty, so its banner has to start hidden; without the clearing
    // checked above, the old text would come up again.
    world.loadScene("MainMenu");
    settle();
    EXPECT_FALSE(obj("Canvas/NoticeBanner")->activeSelf());
}

TEST_F(Hub, TheProfileOpensItsWindowWithTheReachedRewardsBright) {
    const plat::Color reached = plat::Color32{217, 193, 181, 255}.toColor();
    const plat::Color toCome = plat::Color32{74, 67, 67, 255}.toColor();
    struct Case {
        int level;
        int intoLevel;  // experience above the level's threshold
        std::string xp, bar;
        float fill;
    };
    const auto& t = PlayerStatus::profileLevelArray;
    // t[n] is the total experience at which level n starts. If the span from 4 to 5 were 400, the
    // first case would be 100 into it: the bar reads 100/400 and the fill is 0.25. The division
    // drops a remainder, so the expected 0.25 needs a span that is a multiple of 4.
    const int span4 = t[5] - t[4];
    const Case cases[] = {
        {4, span4 / 4, std::to_string(t[4] + span4 / 4) + "/" + std::to_string(t[5]),
         std::to_string(span4 / 4) + "/" + std::to_string(span4), 0.25f},
        {20, 0, "20", "MAX", 1.0f},
    };
    const std::string window = "Canvas/ProfileWindow/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        PlayerStatus::clearPlayer();  // each case signs in anew and loads its own account
        signIn(c.level, t[static_cast<std::size_t>(c.level)] + c.intoLevel);
        EXPECT_FALSE(shown("Canvas/ProfileWindow"));
        press("Canvas/Menu/MainMenuContainer/Profile");
        ASSERT_TRUE(shown("Canvas/ProfileWindow"));
        EXPECT_EQ(services.captureLog().count("Clicked Profile"), 1u);
        for (const char* name : {"NameOuter", "NameInner", "NameGradient"})
            EXPECT_EQ(plat::textAt(*obj("Canvas"), "ProfileWindow/" + std::string(name))->text, "ada");
        EXPECT_EQ(plat::textAt(*obj("Canvas"), "ProfileWindow/Level")->text, std::to_string(c.level));
        EXPECT_EQ(plat::textAt(*obj("Canvas"), "ProfileWindow/Experience")->text, c.xp);
        EXPECT_EQ(plat::textAt(*obj("Canvas"), "ProfileWindow/ExperienceBar/Text")->text, c.bar);
        EXPECT_FLOAT_EQ(plat::imageAt(*obj("Canvas"), "ProfileWindow/ExperienceBar/Fill")->fillAmount(),
                        c.fill);
        // The rows stand for the levels 2 to 20: bright up to the player's level, dim above it.
        const auto rows = obj(window + "LevelRewards")->children();
        ASSERT_EQ(rows.size(), 19u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Index 0 is level 2 and index 18 is level 20. For a level 4 player rows 0 to 2 are
            // bright and the other 16 dim; at level 20 all 19 are bright.
            const int rowLevel = static_cast<int>(i) + 2;
            SCOPED_TRACE(rowLevel);
            const plat::Text* reward = plat::textAt(*rows[i], "Text (2)");
            EXPECT_EQ(reward->color, rowLevel <= c.level ? reached : toCome);
            // The even test comes first, so the ranges apply to odd levels: 3 to 9 give uncommon
            // runes, 11 to 15 rare ones, 17 and 19 epic ones.
            EXPECT_EQ(reward->text, rowLevel % 2 == 0 ? "1 Hero Unlock Token"
                                    : rowLevel <= 9   ? "5 Uncommon Runes"
                                    : rowLevel <= 15  ? "3 Rare Runes"
                                                      : "2 Epic Runes");
        }
        press(window + "Close");
        EXPECT_FALSE(shown("Canvas/ProfileWindow"));
        // The count of Clicked Profile is expected to be 1 in both cases, so the log must be
        // emptied before the next one.
        services.captureLog().clear();
    }
}

TEST_F(Hub, TheMenuMakesItsSoundObjectsAndItsButtonsClickThroughTheSharedSource) {
    signIn();
    MainMenuManager* m = menu();
    plat::SceneObject* music = world.findWithTag("MusicManager");
    plat::SceneObject* shared = world.findWithTag("AudioManager");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(m->MusicManager.get(), music->getComponent<MusicManager>());
    EXPECT_EQ(m->AudioManager.get(), shared->getComponent<plat::AudioSource>());
    // Back at the menu, the same objects are found rather than made again.
    world.loadScene("MainMenu");
    settle();
    EXPECT_EQ(world.findAllWithTag("MusicManager", true).size(), 1u);
    EXPECT_EQ(world.findAllWithTag("AudioManager", true).size(), 1u);
    closeEarlyAccess();

    for (const char* button : {"Canvas/Menu/MainMenuContainer/OptionsButton", "Canvas/OptionsPanel/Close",
                               "Canvas/Menu/MainMenuContainer/Profile"}) {
        SCOPED_TRACE(button);
        // Comparing with the count taken just before the press catches both a silent button and
        // one wired to the click twice. Close comes after OptionsButton in the list because that
        // press opens the panel it sits on.
        const std::size_t before = audio.backend().voices().size();
        press(button);
        ASSERT_EQ(audio.backend().voices().size(), before + 1) << "one click, played once";
        EXPECT_EQ(audio.backend().voices().back().clip, "audio/sfx/ButtonClick.wav");
    }

    // Buttons made after the menu started (as a quest row is) click as well; one with a sound of
    // its own plays only that.
    for (const char* made : {"widgets/Button", "ui/SoundButton"}) {
        SCOPED_TRACE(made);
        plat::SceneObject* button = world.instantiate(*world.templates().get(made), obj("Canvas"));
        button->name = "Later";
        button->getComponent<plat::RectTransform>()->sizeDelta = {200, 60};
        runner.step();
        const std::size_t before = audio.backend().voices().size();
        press("Canvas/Later");
        ASSERT_EQ(audio.backend().voices().size(), before + 1) << "one click, played once";
        EXPECT_EQ(audio.backend().voices().back().clip, "audio/sfx/ButtonClick.wav");
        // The next button gets the same name, so this one must be gone before Canvas/Later is
        // looked up again.
        world.destroy(button);
        runner.step();
    }
}

}  // namespace
