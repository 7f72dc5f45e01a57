/*
 * Runs the intro video, the loading screen and the background music inside a headless world,
 * stepping frames by hand and injecting taps through the event system. A test sets the static
 * level, opponent or player state, loads a scene, steps it, then checks the active scene and the
 * fields of the controller it found. The music tests reuse the same fixture and add the audio
 * objects, because a fade has to carry on across the scene loads the other tests exercise.
 */
#include <gtest/gtest.h>

#include <map>

#include "frontend/intro_video.h"
#include "frontend/loading_manager.h"
#include "frontend/music_manager.h"
#include "frontend/scenes.h"
#include "model/level_manager.h"
#include "model/opponent_status.h"
#include "model/player_status.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/ui.h"
#include "platform/video.h"
#include "platform/world.h"

namespace {

// The front end's scenes from content, with stand-ins for the scenes they lead to.
struct FrontendScenes : ::testing::Test {
    // Members are built in this order and destroyed in reverse, so the services, audio and video
    // exist before the world and outlast it.
    plat::TestServices services;
    plat::TestAudio audio;
    plat::TestVideo video;
    plat::World world;
    plat::HeadlessRunner runner{world};
    plat::EventSystem& input = plat::EventSystem::install(world);

    FrontendScenes() {
        PlayerStatus::loadTables(world.templates());
        registerFrontendScenes(world);
        for (const char* name : {"Next", "Battle", "TutorialBattle", "Level3"})
            world.registerScene(name, [name](plat::World& w) { w.create(std::string("In") + name); });
        // Half a second of intro: 8 frames at 16 a second.
        video.backend().setClip("video/intro.mp4", {8, 16, 4, 4});
    }
    // These values are static and outlive the fixture. A tutorial flag left set, for example,
    // would send the next loading screen to TutorialBattle.
    ~FrontendScenes() override {
        LevelManager::tutorial = false;
        LevelManager::level.reset();
        LevelManager::area.clear();
        LevelManager::gameType.clear();
        OpponentStatus::reset();
    }

    void tap() {
        input.pointerDown({640, 360});
        input.pointerUp({640, 360});
    }
    // The target scene is set right after the load and before any step, because an intro that is
    // to be skipped leaves on its first frame.
    IntroVideo* intro() {
        world.loadScene("IntroVideo");
        IntroVideo* i = world.findObjectOfType<IntroVideo>();
        i->SceneName = "Next";
        return i;
    }
};

TEST_F(FrontendScenes, TheIntroPlaysToItsEndOrIsSkippedForGoodByASecondTap) {
    IntroVideo* i = intro();
    plat::SceneObject* hint = i->skipText.get();
    runner.step();
    tap();
    runner.step();
    EXPECT_TRUE(i->prepareToSkip);
    EXPECT_TRUE(hint->activeSelf());
    // This quarter second ends inside the half-second clip, so one tap has shown the hint without
    // leaving. The next quarter, added to the steps already taken, passes the end.
    runner.runFor(0.25);
    EXPECT_EQ(world.activeScene(), "IntroVideo");
    runner.runFor(0.25);  // the clip ends by itself; one tap stored nothing
    EXPECT_EQ(world.activeScene(), "Next");
    EXPECT_FALSE(plat::settings().hasKey("alwaysSkipVideo"));

    intro();
    runner.step();
    tap();
    runner.step();
    tap();
    runner.step();  // the second tap leaves at once
    EXPECT_EQ(world.activeScene(), "Next");
    EXPECT_EQ(plat::settings().getInt("alwaysSkipVideo"), 1);
    // The flag has to be saved as well as set, or the choice would not last beyond this run.
    EXPECT_GE(services.memorySettings().saveCount(), 1);

    // From now on the intro scene moves on as soon as it starts.
    intro();
    runner.step();
    EXPECT_EQ(world.activeScene(), "Next");
}

TEST_F(FrontendScenes, TheLoadingScreenLabelsTheComputerOpponent) {
    PlayerStatus::level = 7;
    PlayerStatus::matchmakingRating = 1450;
    struct Case {
        const char* what;
        std::optional<int> level;
        const char* gameType;
        const char* name;
        int opponentLevel;
    };
    // Level 0 means practice and gives an opponent of level 1. The other two cases take the
    // player's own level, 7, and all three take the player's rating, 1450.
    for (const Case& c : {Case{"practice", 0, "", "Practice Opponent", 1},
                          Case{"horde", std::nullopt, "horde", "A Worthy Opponent", 7},
                          Case{"campaign", 3, "", "A Worthy Opponent", 7}}) {
        SCOPED_TRACE(c.what);
        // Leftovers of an earlier opponent are planted so that the checks below prove the screen
        // clears them.
        OpponentStatus::opponentId = 99;
        OpponentStatus::allGlyphwrightData = AllGlyphwrightData{};
        LevelManager::level = c.level;
        LevelManager::gameType = c.gameType;
        LevelManager::area = "Battle";
        world.loadScene("PvELoading");
        runner.step();
        EXPECT_EQ(OpponentStatus::opponentId, 0);
        EXPECT_EQ(OpponentStatus::userName, c.name);
        EXPECT_EQ(OpponentStatus::level, c.opponentLevel);
        EXPECT_EQ(OpponentStatus::matchmakingRating, 1450);
        EXPECT_FALSE(OpponentStatus::allGlyphwrightData.has_value());
    }
}

TEST_F(FrontendScenes, TheBarFollowsTheLoadAndOnlyATapOnceReadyEntersTheBattle) {
    world.sceneLoadFrames = 4;
    LevelManager::level = 3;
    LevelManager::area = "Level3";
    // The scripted numbers are used up in the order of the draws: 2 picks the snow backdrop, 13
    // the last of the 14 tips.
    services.randomService().script("cosmetic").pushInts({2, 13});  // background, tip
    world.loadScene("PvELoading");
    auto* manager = world.findObjectOfType<LoadingManager>();
    ASSERT_NE(manager, nullptr);
    runner.step();  // start: background, tip, the routine waits one frame
    EXPECT_EQ(manager->background->sprite.path, "backdrops/Snow.png");
    EXPECT_EQ(manager->hintText->text, "Tip: " + PlayerStatus::loadingTips[13]);
    std::vector<float> fills;
    for (int f = 0; f < 6; ++f) {
        if (f == 2) tap();  // too early: does nothing
        runner.step();
        fills.push_back(manager->loadingBar->fill());
    }
    // The load climbs by a quarter of 0.9 a frame; the bar shows it as a fraction of ready.
    EXPECT_FLOAT_EQ(fills[0], 0);
    // One step of the load is 0.225, and 0.225 / 0.9 gives 0.25. Without that division the bar
    // would stop at 0.9 when the load is ready.
    EXPECT_FLOAT_EQ(fills[1], 0.25f);
    EXPECT_FLOAT_EQ(fills[2], 0.5f);
    EXPECT_FLOAT_EQ(fills[3], 0.75f);
    EXPECT_FLOAT_EQ(fills[4], 1.0f);
    EXPECT_EQ(manager->loadingText->text, "Press Anywhere to Continue");
    // Still here although the load is ready and a tap came at frame 2: early taps are not
    // remembered.
    EXPECT_EQ(world.activeScene(), "PvELoading");
    tap();
    runner.step(2);
    EXPECT_EQ(world.activeScene(), "Level3");
}

TEST_F(FrontendScenes, TheTutorialFlagWinsOverTheArea) {
    LevelManager::tutorial = true;
    LevelManager::area = "Battle";
    world.loadScene("PvELoading");
    // Enough frames for the load to become ready, since a tap before that is ignored.
    for (int f = 0; f < 10; ++f) runner.step();
    tap();
    runner.step(2);
    EXPECT_EQ(world.activeScene(), "TutorialBattle");
}

TEST_F(FrontendScenes, EveryTipIsDrawnAlikeAndStartsWithTip) {
    ASSERT_EQ(PlayerStatus::loadingTips.size(), 14u);
    std::map<std::string, int> seen;
    // 1400 draws over 14 tips give about 100 each. The bounds of 60 and 140 lie some four standard
    // deviations away, so an even draw very rarely fails them.
    for (int i = 0; i < 1400; ++i) ++seen[LoadingManager::randomTip()];
    EXPECT_EQ(seen.size(), 14u);
    for (const auto& [tip, n] : seen) {
        EXPECT_EQ(tip.rfind("Tip: ", 0), 0u);
        EXPECT_GT(n, 60) << tip;
        EXPECT_LT(n, 140) << tip;
    }
}

// ---------------------------------------------------------------- music

struct MusicTest : FrontendScenes {
    MusicManager* music = nullptr;
    plat::AudioSource* source = nullptr;
    MusicTest() {
        MusicManager::ensureAudioObjects(world);
        music = MusicManager::find();
        // Both pointers stay null if the audio objects were not made, which is why the tests
        // assert the source first.
        source = music ? music->source() : nullptr;
    }
};

TEST_F(MusicTest, AFadeLowersTheVolumeOverOneSecondThenStartsTheNextTrackAt07) {
    ASSERT_TRUE(source);
    // Starting from full volume makes the expected value halfway through the one-second fade 0.5;
    // the tolerance absorbs frame rounding.
    source->volume = 1;
    music->fadeTo(music->battleMusic);
    runner.runFor(0.5);
    EXPECT_NEAR(source->volume, 0.5f, 0.02f);
    EXPECT_EQ(source->clip.path, "audio/music/Login.ogg");
    runner.runFor(0.5);
    runner.step(2);
    EXPECT_EQ(source->clip.path, "audio/music/Battle.ogg");
    EXPECT_FLOAT_EQ(source->volume, 0.7f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(audio.backend().voices().back().clip, "audio/music/Battle.ogg");
    EXPECT_TRUE(audio.backend().voices().back().loop);

    // No step follows the call, so the switch must happen inside fadeTo itself.
    source->volume = 0;  // a silent source switches at once
    music->fadeTo(music->overworldMusic);
    EXPECT_EQ(source->clip.path, "audio/music/Overworld.ogg");
}

TEST_F(MusicTest, TheMusicAndTheSoundSourceOutliveSceneLoadsAndAFadeRunsToItsEnd) {
    ASSERT_TRUE(source);
    music->fadeTo(music->battleMusic);
    world.loadScene("Next");
    world.loadScene("Battle");
    // A repeated call must find the surviving objects instead of adding a second pair, and the
    // manager must still be the same instance.
    MusicManager::ensureAudioObjects(world);  // as every later start would
    EXPECT_EQ(world.findAllWithTag("MusicManager").size(), 1u);
    EXPECT_EQ(world.findAllWithTag("AudioManager").size(), 1u);
    EXPECT_EQ(MusicManager::find(), music);
    runner.runFor(1.5);
    EXPECT_EQ(source->clip.path, "audio/music/Battle.ogg");
}

TEST_F(MusicTest, TheLoadingScreenSwitchesToTheBattleTrack) {
    ASSERT_TRUE(source);
    LevelManager::level = 0;
    LevelManager::area = "Battle";
    world.loadScene("PvELoading");
    // The screen starts the fade itself; 1.5 seconds cover the one-second fade and the switch
    // after it.
    runner.runFor(1.5);
    EXPECT_EQ(source->clip.path, "audio/music/Battle.ogg");
}

}  // namespace
