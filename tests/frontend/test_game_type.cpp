#include <gtest/gtest.h>

#include <optional>

#include "frontend/game_status.h"
#include "frontend/game_type_manager.h"
#include "frontend/scenes.h"
#include "frontend/tutorial_screens.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "platform/input.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// The mode selection scene from content, with stand-ins for the scenes its choices load.
struct ModeSelection : ::testing::Test {
    plat::TestServices services;
    plat::World world;
    plat::HeadlessRunner runner{world};
    plat::EventSystem& input = plat::EventSystem::install(world);

    ModeSelection() {
        PlayerStatus::loadTables(world.templates());
        PlayerStatus::playerId = 7;
        GameStatus::seasonNumber = 3;
        GameStatus::seasonEndDate = {2026, 2, 1, 0, 0, 0};  // a month after the test clock's now
        registerFrontendScenes(world);
        for (const char* name : {"MainMenu", "PvELoading"})
            world.registerScene(name, [name](plat::World& w) { w.create(std::string("In") + name); });
    }
    ~ModeSelection() override {
        PlayerStatus::reset();
        GameStatus::reset();
        LevelManager::reset();
    }

    GameTypeManager* open(int level, int rating = 1500) {
        PlayerStatus::level = level;
        PlayerStatus::matchmakingRating = rating;
        world.loadScene("GameTypeSelection");
        runner.step();
        return world.findObjectOfType<GameTypeManager>();
    }
    // An object of the screen, shown or not, by its path under the screen's root.
    plat::SceneObject* obj(const std::string& path) {
        plat::SceneObject* root = world.find("GameTypeManager");
        return root ? root->findChild(path) : nullptr;
    }
    // A press and release at the middle of an object's rect, through the pointer routing.
    void press(plat::SceneObject* o) {
        ASSERT_NE(o, nullptr);
        plat::Rect r = o->getComponent<plat::RectTransform>()->screenRect();
        plat::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
        input.pointerDown(p);
        input.pointerUp(p);
        runner.step();
        runner.step();
    }
    void closeTutorial() {
        if (auto* t = world.findObjectOfType<TutorialScreens>()) t->gameObject().setActive(false);
    }
};

TEST_F(ModeSelection, LevelGatesOpenTheArenaAtThreeAndTheHordeAtFour) {
    struct Case {
        int level;
        bool arena, horde;
    };
    for (Case c : {Case{2, false, false}, Case{3, true, false}, Case{4, true, true}, Case{5, true, true}}) {
        SCOPED_TRACE(c.level);
        GameTypeManager* m = open(c.level, 1401);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->arenaButton->interactable, c.arena);
        EXPECT_EQ(m->arenaButton->gameObject().findChild("LockedImage")->activeSelf(), !c.arena);
        EXPECT_EQ(m->hordeButton->interactable, c.horde);
        EXPECT_EQ(m->hordeButton->gameObject().findChild("LockedImage")->activeSelf(), !c.horde);
        // The badge needs the open arena; the lock keeps the scene's own words.
        EXPECT_EQ(m->division->gameObject().activeSelf(), c.arena);
        EXPECT_EQ(m->arenaButton->gameObject()
                      .findChild("LockedImage/LockedText")
                      ->getComponent<plat::Text>()
                      ->text,
                  "Reach profile level 3");
    }
}

TEST_F(ModeSelection, SeasonLinesAndTheEndOfTheSeasonInUtc) {
    GameTypeManager* m = open(3, 1700);
    EXPECT_EQ(m->seasonText->text, "Season 3");
    EXPECT_EQ(m->seasonEndText->text, "Season Ends: 02/01/2026 UTC");
    EXPECT_TRUE(m->arenaButton->interactable);

    // Local time is still before the end, but UTC (three hours behind here) is past it.
    GameStatus::seasonEndDate = {2026, 1, 1, 10, 0, 0};
    services.fixedCalendar().setUtcOffsetHours(-3);  // local 12:00 is 15:00 UTC
    m = open(3, 1700);
    EXPECT_FALSE(m->arenaButton->interactable);
    EXPECT_EQ(
        m->arenaButton->gameObject().findChild("LockedImage/LockedText")->getComponent<plat::Text>()->text,
        "Current Season Finished.");
    EXPECT_TRUE(m->division->gameObject().activeSelf());
    EXPECT_EQ(m->divisionNumber->text, "5");

    // Ahead of UTC: local time past the end, UTC not yet.
    GameStatus::seasonEndDate = {2026, 1, 1, 10, 0, 0};
    services.fixedCalendar().setUtcOffsetHours(3);  // local 12:00 is 09:00 UTC
    m = open(3, 1700);
    EXPECT_TRUE(m->arenaButton->interactable);

    // Level 2 sees no season-finished text even after the end.
    services.fixedCalendar().setUtcOffsetHours(0);
    m = open(2, 1700);
    EXPECT_EQ(
        m->arenaButton->gameObject().findChild("LockedImage/LockedText")->getComponent<plat::Text>()->text,
        "Reach profile level 3");
}

TEST_F(ModeSelection, TheDivisionBadgeFollowsTheRatingBorders) {
    struct Case {
        int rating;
        const char* division;  // null: no badge
    };
    for (Case c : {Case{1400, nullptr}, Case{1401, "6"}, Case{1600, "6"}, Case{1601, "5"}, Case{2400, "2"},
                   Case{2401, "1"}}) {
        SCOPED_TRACE(c.rating);
        GameTypeManager* m = open(3, c.rating);
        EXPECT_EQ(m->division->gameObject().activeSelf(), c.division != nullptr);
        if (c.division) {
            EXPECT_EQ(m->divisionNumber->text, c.division);
        }
    }
    EXPECT_TRUE(services.captureLog().contains("MATCH MAKING RATING"));
}

TEST_F(ModeSelection, TheBestWaveOfTheDeviceShowsOnceTheHordeIsOpen) {
    GameTypeManager* m = open(4);
    EXPECT_FALSE(m->waveContainer->gameObject().activeSelf());
    plat::settings().setInt("highestWaveCount", 7);
    m = open(3);
    EXPECT_FALSE(m->waveContainer->gameObject().activeSelf());
    m = open(4);
    EXPECT_TRUE(m->waveContainer->gameObject().activeSelf());
    EXPECT_EQ(m->waveNumber->text, "7");
}

TEST_F(ModeSelection, PracticeAndHordeThroughTheirButtonsPrepareTheNextBattle) {
    LevelManager::level = 5;
    LevelManager::area = "Level5";
    open(4);
    // The screen's start clears the next battle.
    EXPECT_FALSE(LevelManager::level.has_value());
    EXPECT_TRUE(LevelManager::area.empty());
    closeTutorial();
    press(obj("Modes/Practice"));
    EXPECT_EQ(world.activeScene(), "PvELoading");
    EXPECT_EQ(LevelManager::level, std::optional<int>(0));
    EXPECT_EQ(LevelManager::area, "Battle");

    open(4);
    closeTutorial();
    press(obj("Modes/Horde"));
    EXPECT_EQ(world.activeScene(), "PvELoading");
    EXPECT_FALSE(LevelManager::level.has_value());
    EXPECT_EQ(LevelManager::gameType, "horde");
    EXPECT_EQ(LevelManager::area, "Battle");

    open(4);
    closeTutorial();
    press(obj("Back"));
    EXPECT_EQ(world.activeScene(), "MainMenu");
}

TEST_F(ModeSelection, ALockedModeIgnoresPressesAndScreensNotBuiltYetAreHidden) {
    open(3);
    closeTutorial();
    press(obj("Modes/Horde"));
    EXPECT_EQ(world.activeScene(), "GameTypeSelection");
    // The campaign map does not exist yet: its button is not offered.
    EXPECT_FALSE(obj("Modes/Campaign")->activeSelf());
    // The arena card opens the arena search, which asks for an opponent at once.
    PlayerStatus::apiToken = "tok1";
    press(obj("Modes/Arena"));
    EXPECT_TRUE(services.captureLog().contains("Request: GET /findMatch/"));
    // The campaign opens as soon as its scene and its controller exist.
    world.registerScene("CampaignMap", [](plat::World& w) { w.create("InCampaignMap"); });
    open(3);
    EXPECT_EQ(obj("Modes/Campaign")->activeSelf(),
              plat::ClassRegistry::find("CampaignLevelManager") != nullptr);
}

TEST_F(ModeSelection, TheTutorialShowsOncePerPlayer) {
    open(3);
    auto* t = world.findObjectOfType<TutorialScreens>();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->gameObject().activeSelf());
    // Through its two steps; the last button stores the player's flag.
    for (int i = 0; i < 2; ++i) {
        runner.runFor(4);
        press(obj(std::string("GameTypeTutorial/") + (i == 0 ? "Step1" : "Step2") + "/TextContainer/Next"));
    }
    EXPECT_EQ(plat::settings().getInt("GameTypeTutorial7"), 1);
    open(3);
    EXPECT_FALSE(world.findObjectOfType<TutorialScreens>(true)->gameObject().activeSelf());
    // Another account on the same device sees it once more.
    PlayerStatus::playerId = 8;
    open(3);
    EXPECT_TRUE(world.findObjectOfType<TutorialScreens>()->gameObject().activeSelf());
}

}  // namespace
