// A battle whose start throws (a broken hero file, too few heroes) is over before it begins: it
// says why on the end panel with a way back, logs it once, and no turn ever starts.
#include <gtest/gtest.h>

#include <string>

#include "battle/ui_manager.h"
#include "battle_scene_fixture.h"
#include "platform/ui.h"
#include "support/content_copy.h"

using namespace battle_test;

namespace {

// Each test spoils its copy of the content, points the world's templates at that copy, then builds
// the scene and steps one frame. That order matters: the battle start has to read the spoiled
// files. The checks then compare the battle's own flags and startError with the captured log and
// the end panel, whose parts the helpers look up by path. Both tests finish by letting time run
// on, to show that a failed start stays failed.
class BattleStartFailure : public BattleScene {
  protected:
    // Below the end panel, hidden objects included.
    plat::SceneObject* panelChild(const char* path) {
        return battle->uiManager && battle->uiManager->gameEndContainer
                   ? battle->uiManager->gameEndContainer->findChild(path)
                   : nullptr;
    }
    std::string textOf(const char* path) {
        plat::SceneObject* o = panelChild(path);
        // A missing path gives a marker such as "(no Reason)", so the comparison fails with the
        // path in its message. An object that is found must carry a Text on itself or below it.
        return o ? o->getComponentInChildren<plat::Text>(true)->text : "(no " + std::string(path) + ")";
    }
    bool shown(const char* path) {
        plat::SceneObject* o = panelChild(path);
        return o && o->activeInHierarchy();
    }
    bool panelShown() {
        return battle->uiManager && battle->uiManager->gameEndContainer->activeInHierarchy();
    }
    test_support::ContentCopy content;
};

TEST_F(BattleStartFailure, ABrokenHeroFileEndsTheBattleWithTheReasonAndAWayOut) {
    // The file stays valid JSON and only the type is wrong: "initiative": 5 would become
    // "initiative": "soon", "x": 5, the old number moving to the key "x".
    content.replace("heroes/Priest.json", R"("initiative": )", R"("initiative": "soon", "x": )");
    w.templates().setContentRoot(content.root());
    LevelManager::level = 0;
    PlayerStatus::allGlyphwrightData.allGlyphwrightData = {record("Assassin", 1)};
    makeScene();
    run.step();

    EXPECT_TRUE(battle->gameOver);
    EXPECT_NE(battle->startError.find("heroes/Priest"), std::string::npos) << battle->startError;
    EXPECT_NE(battle->startError.find("initiative"), std::string::npos) << battle->startError;
    EXPECT_EQ(services.captureLog().count("The battle cannot start: "), 1u);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(textOf("Header/Title"), "Cannot Start");
    EXPECT_TRUE(shown("Reason"));
    EXPECT_EQ(textOf("Reason"), battle->startError);
    // This world has no main menu: the way out is Quit; no results part shows.
    for (plat::SceneObject* part : battle->uiManager->gameEndContainer->children()) {
        // activeSelf asks each part for its own switch, so a part left on is caught whatever its
        // parents do.
        const bool wanted = part->name == "Header" || part->name == "Reason" || part->name == "Buttons";
        EXPECT_EQ(part->activeSelf(), wanted) << part->name;
    }
    for (plat::SceneObject* button : panelChild("Buttons")->children())
        EXPECT_EQ(button->activeSelf(), button->name == "Quit") << button->name;

    // A minute of battle time gives a late turn or a second log line every chance to appear.
    run.runFor(60);
    EXPECT_EQ(battle->turnCount, 0);
    EXPECT_FALSE(battle->currentCharacter);
    EXPECT_EQ(services.captureLog().count("The battle cannot start: "), 1u);
}

TEST_F(BattleStartFailure, TooFewHeroesForARandomOpponentOffersTheMainMenuWhereThereIsOne) {
    content.renameHeroesBut("Assassin", "Priest");
    w.templates().setContentRoot(content.root());
    // An empty scene is enough: the panel offers MainMenu instead of Quit once a scene of that
    // name is registered.
    w.registerScene("MainMenu", [](plat::World&) {});
    LevelManager::level = 0;
    PlayerStatus::allGlyphwrightData.allGlyphwrightData = {record("Assassin", 1)};
    makeScene();
    run.step();

    EXPECT_TRUE(battle->gameOver);
    EXPECT_NE(battle->startError.find("three heroes of distinct names"), std::string::npos)
        << battle->startError;
    EXPECT_TRUE(shown("Buttons/MainMenu"));
    EXPECT_FALSE(shown("Buttons/Quit"));
    run.runFor(60);
    EXPECT_EQ(battle->turnCount, 0);
}

}  // namespace
