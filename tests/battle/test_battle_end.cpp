// Around the turn loop: the start sequence's records (opponent history, the arena marker), the
// backdrop, the 3-2-1 countdown and the walk-in, the match clock and the options key, the victory
// check, the horde multiplier and wave countdown, and the one hand-over to the results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/ui_manager.h"
#include "battle_scene_fixture.h"
#include "frontend/tutorial_screens.h"
#include "model/combat_manager.h"
#include "platform/input.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "support/stepped_battle.h"

using namespace battle_test;
using test_support::SteppedBattle;

namespace {

// Checks what surrounds the turns of a battle, from the opening records to the hand-over of the
// result. Tests of a single step use stepBattle, a bare controller to which they attach only the
// objects that step touches. Tests of a sequence instantiate a real scene template, step one frame
// to run its start sequence and then advance the clock. The helpers team, wipeOut, countdownPanel
// and countdownText go through the battle pointer, so it must be set to the scene under test
// before they are called. Records such as LevelManager::level are static and have to be set before
// the scene starts.
class BattleEnd : public BattleScene {
  protected:
    // A hand-made controller with just the objects a single step needs.
    SteppedBattle& stepBattle() {
        // Assigning battle at the end lets the helpers that read this pointer work with the
        // hand-made controller too.
        auto* b = w.create("BattleManager")->addComponent<SteppedBattle>();
        plat::SceneObject* uiObject = w.create("UIManager");
        b->uiManager = uiObject->addComponent<UIManager>();
        battle = b;
        return *b;
    }
    // Labels can be created hidden, so that a test can tell whether the code under test switched
    // them on.
    plat::Text& text(const char* name, bool active = true) {
        plat::SceneObject* o = w.create(name);
        o->setActive(active);
        return *o->addComponent<plat::Text>();
    }
    // Reads the active units at the moment of the call. The result is a snapshot, so after a new
    // wave it has to be fetched again.
    std::vector<Glyphwright*> team(int number) {
        std::vector<Glyphwright*> out;
        for (const auto& o : battle->activeGlyphwrights) {
            if (unitOf(o).teamNumber == number) out.push_back(&unitOf(o));
        }
        return out;
    }
    // Only marks the units as fallen. Nothing reacts until checkForVictoryConditions is called,
    // which lets a test bring down both sides before a single check.
    void wipeOut(int number) {
        for (Glyphwright* g : team(number)) {
            g->currentHealth = 0;
            g->inactive = true;
        }
    }
    // A practice battle with a party of two, its start sequence run.
    void startPractice() {
        LevelManager::level = 0;
        PlayerStatus::allGlyphwrightData.allGlyphwrightData = {record("Assassin", 1), record("Priest", 2)};
        makeScene();
        run.step();
    }
    // The panel is the parent of the countdown text; its active flag shows whether the countdown
    // as a whole is up, even while the text is blank.
    plat::SceneObject& countdownPanel() { return *battle->uiManager->startingCountdown->parent(); }
    std::string countdownText() {
        return battle->uiManager->startingCountdown->getComponent<plat::Text>()->text;
    }
};

TEST_F(BattleEnd, HordeMultiplierAndWaveLabelsFollowTheWave) {
    SteppedBattle& b = stepBattle();
    b.waveText = &text("WaveText", false);
    b.waveMultiplierText = &text("WaveMultiplierText", false);
    // The pairs sit on both edges of the five-wave steps: wave 4 still gives 1 and wave 5 gives
    // 1.5. From wave 25 the multiplier stays at 3.5, which wave 40 confirms. Halves are exact in a
    // float, so plain equality is enough.
    const std::vector<std::pair<int, float>> table{{1, 1},  {4, 1},  {5, 1.5f},  {9, 1.5f},
                                                   {10, 2}, {14, 2}, {15, 2.5f}, {19, 2.5f},
                                                   {20, 3}, {24, 3}, {25, 3.5f}, {40, 3.5f}};
    for (const auto& [wave, multiplier] : table) {
        SCOPED_TRACE(wave);
        b.waveNumber = wave;
        b.setHordeWaveMultiplier();
        EXPECT_EQ(b.hordeWaveMultiplier, multiplier);
    }
    b.waveNumber = 5;
    b.setHordeWaveMultiplier();
    EXPECT_EQ(b.waveText->text, "Wave 5");
    EXPECT_EQ(b.waveMultiplierText->text, "Reward Multiplier: 1.5x");
    EXPECT_TRUE(b.waveText->gameObject().activeSelf());
    EXPECT_TRUE(b.waveMultiplierText->gameObject().activeSelf());

    // A scene without the labels still gets its multiplier.
    b.waveText.reset();
    // With both references cleared, the method has to skip the labels and still work out the
    // number: wave 20 gives 3.
    b.waveMultiplierText.reset();
    b.waveNumber = 20;
    b.setHordeWaveMultiplier();
    EXPECT_EQ(b.hordeWaveMultiplier, 3.0f);
}

// On backdrop 0 the weather roll decides: 49 stays dry and 50 brings rain. On backdrop 1 it snows
// whatever the roll, which is why both 99 and 0 are tried there.
TEST_F(BattleEnd, SnowBackdropNeverRains) {
    struct Case {
        int backdrop, weatherRoll;
        bool rain, snow;
    };
    const std::vector<Case> cases{
        {0, 49, false, false}, {0, 50, true, false}, {1, 99, false, true}, {1, 0, false, true}};
    for (const Case& c : cases) {
        // Packs both rolls into one number for the failure message, so backdrop 1 with roll 99
        // reads as 199.
        SCOPED_TRACE(c.backdrop * 100 + c.weatherRoll);
        plat::World scene;
        SteppedBattle* b = scene.create("BattleManager")->addComponent<SteppedBattle>();
        plat::SceneObject* forest = scene.create("Forest");
        plat::SceneObject* snow = scene.create("Snow");
        b->levels = {forest, snow};
        // Backdrops and weather start hidden, so whatever is active afterwards was switched on by
        // chooseLevel.
        for (plat::SceneObject* o : {forest, snow}) o->setActive(false);
        b->rainEffect = scene.create("Rain");
        b->snowEffect = scene.create("SnowFall");
        b->rainEffect->setActive(false);
        b->snowEffect->setActive(false);
        // The order of the two numbers matters: the backdrop is drawn first and the weather
        // second, from the same stream.
        services.randomService().script("cosmetic").pushInts({c.backdrop, c.weatherRoll});

        b->chooseLevel();

        EXPECT_TRUE(b->levels[static_cast<std::size_t>(c.backdrop)]->activeSelf());
        EXPECT_FALSE(b->levels[static_cast<std::size_t>(1 - c.backdrop)]->activeSelf());
        EXPECT_EQ(b->rainEffect->activeSelf(), c.rain);
        EXPECT_EQ(b->snowEffect->activeSelf(), c.snow);
    }
}

TEST_F(BattleEnd, MatchClockReadsMinutesAndSecondsOfTheHour) {
    SteppedBattle& b = stepBattle();
    b.uiManager->matchTimer = w.create("MatchTimer");
    b.uiManager->matchTimer->addComponent<plat::Text>();
    // One runner step lasts 1/64 of a second. Starting one frame early makes the next step land on
    // the time in the table.
    const float frame = 1.0f / 64;
    // Fractions are cut off rather than rounded, so 59.9 shows 00:59. Whole hours are dropped:
    // 3725 seconds are 62 minutes and 5 seconds, shown as 02:05.
    const std::vector<std::pair<float, std::string>> table{
        {59.9f, "00:59"}, {60, "01:00"}, {61.5f, "01:01"}, {3599, "59:59"}, {3600, "00:00"}, {3725, "02:05"}};
    b.startTimer = true;
    for (const auto& [at, shown] : table) {
        SCOPED_TRACE(shown);
        b.startTime = at - frame;
        run.step();
        EXPECT_EQ(b.uiManager->matchTimer->getComponent<plat::Text>()->text, shown);
    }
    b.startTimer = false;
    // startTime holds the seconds counted so far, not a moment of starting, so with the timer off
    // it must stay the same over ten frames.
    const float stopped = b.startTime;
    run.step(10);
    EXPECT_EQ(b.startTime, stopped);
}

TEST_F(BattleEnd, BackKeyOpensTheOptionsPanel) {
    SteppedBattle& b = stepBattle();
    b.uiManager->optionContainer = w.create("Options");
    b.uiManager->optionContainer->setActive(false);
    plat::EventSystem& events = plat::EventSystem::install(w);
    // A frame without any key first, to show that the panel does not open by itself.
    run.step();
    EXPECT_FALSE(b.uiManager->optionContainer->activeSelf());
    events.keyDown(plat::Key::Escape);
    run.step();
    EXPECT_TRUE(b.uiManager->optionContainer->activeSelf());
}

// Team 1 always walks to its spawn point; team 2 walks in practice and horde battles only.
TEST_F(BattleEnd, WalkInMovesUnitsToTheirSpawnPointsAtFourAndAHalfUnitsASecond) {
    struct Case {
        const char* what;
        std::optional<int> level;
        const char* gameType;
        bool opponentWalks;
    };
    const std::vector<Case> cases{{"practice", 0, "", true},
                                  {"horde", std::nullopt, "horde", true},
                                  {"arena", std::nullopt, "", false},
                                  {"campaign", 4, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::World scene;
        plat::HeadlessRunner runner(scene);
        LevelManager::level = c.level;
        LevelManager::gameType = c.gameType;
        SteppedBattle* b = scene.create("BattleManager")->addComponent<SteppedBattle>();
        // The unit is a child of its spawn point, and the parent's position is where the walk-in
        // leads. The offset puts it ten units to the outside.
        auto unit = [&](int teamNumber, float spawnX, float offset) {
            plat::SceneObject* spawnPoint = scene.create("Spawn");
            spawnPoint->setPosition({spawnX, 0, 0});
            plat::SceneObject* o = scene.create("Unit", spawnPoint);
            o->tag = "Glyphwright";
            o->setPosition({spawnX + offset, 0, 0});
            auto* g = o->addComponent<Glyphwright>();
            g->teamNumber = teamNumber;
            g->animator = o->addComponent<plat::Animator>();
            return o;
        };
        plat::SceneObject* mine = unit(1, -3, -10);
        plat::SceneObject* theirs = unit(2, 3, 10);
        b->isRunning = true;

        // After one second the party's unit has gone from -13 to -8.5, and a walking opponent from
        // 13 to 8.5. The tolerance allows for the rounding of 64 small moves.
        runner.step(64);  // one second
        EXPECT_NEAR(mine->position().x, -13 + 4.5f, 1e-3);
        EXPECT_EQ(mine->getComponent<Glyphwright>()->animator->getInteger("AnimState"), 1);
        EXPECT_NEAR(theirs->position().x, c.opponentWalks ? 13 - 4.5f : 13, 1e-3);

        // Ten units at 4.5 a second take about 2.2 seconds, so three seconds in total are enough.
        // The tighter comparison then requires the unit to end on the spawn point itself instead
        // of stepping past it.
        runner.step(64 * 2);  // arrived, and stopped exactly at the spawn point
        EXPECT_FLOAT_EQ(mine->position().x, -3);
        EXPECT_EQ(mine->getComponent<Glyphwright>()->animator->getInteger("AnimState"), 0);
        EXPECT_FLOAT_EQ(theirs->position().x, c.opponentWalks ? 3 : 13);

        // Once the walk-in is over, units stand where they are.
        mine->setPosition({-20, 0, 0});
        // isRunning alone switches the walking: with it off, a unit 17 units from its spawn point
        // must stay there for a whole second.
        b->isRunning = false;
        runner.step(64);
        EXPECT_FLOAT_EQ(mine->position().x, -20);
    }
}

TEST_F(BattleEnd, StartRecordsTheOpponentAndTheArenaMarker) {
    struct Case {
        const char* what;
        const char* scene;
        std::optional<int> level;
        bool tutorial;
        const char* gameType;
        bool arena;
    };
    const std::vector<Case> cases{{"practice", "Battle", 0, false, "", false},
                                  {"campaign", "Campaign", 2, false, "", false},
                                  {"tutorial", "TutorialBattle", std::nullopt, true, "", false},
                                  {"horde", "Battle", std::nullopt, false, "horde", false},
                                  {"arena", "Battle", std::nullopt, false, "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own services, so the log and the stored settings examined below hold
        // only what this start wrote.
        plat::TestServices fresh;
        plat::World scene;
        plat::HeadlessRunner runner(scene);
        resetRecords();
        // Set again because resetRecords has just cleared the player's records; the arena marker
        // is expected to hold this id.
        PlayerStatus::playerId = 42;
        PlayerStatus::previousOpponentIds() = {7, 8, 9};
        OpponentStatus::opponentId = c.arena ? 10 : 0;
        LevelManager::level = c.level;
        LevelManager::tutorial = c.tutorial;
        LevelManager::gameType = c.gameType;
        scene.instantiate(*scene.templates().get(std::string("scenes/") + c.scene));
        runner.step();

        // The history keeps three entries. Adding 10 to 7, 8, 9 pushes out the oldest and leaves
        // 8, 9, 10. Battles outside the arena add an entry as well, here the 0 set above.
        EXPECT_EQ(PlayerStatus::previousOpponentIds(), (std::vector<int>{8, 9, c.arena ? 10 : 0}));
        if (c.arena) {
            // Only an arena battle stores the marker, and it must also be saved, not just set in
            // memory. The other battles leave the key absent.
            EXPECT_EQ(fresh.memorySettings().getInt("battleStarted"), 42);
            EXPECT_GE(fresh.memorySettings().saveCount(), 1);
            EXPECT_FALSE(fresh.captureLog().contains("PVE GAME"));
        } else {
            EXPECT_FALSE(fresh.memorySettings().hasKey("battleStarted"));
            EXPECT_TRUE(fresh.captureLog().contains("PVE GAME"));
        }
    }
    // A short history just grows.
    resetRecords();
    PlayerStatus::previousOpponentIds() = {7};
    OpponentStatus::opponentId = 5;
    LevelManager::level = 0;
    makeScene();
    run.step();
    // With fewer than three entries nothing is dropped.
    EXPECT_EQ(PlayerStatus::previousOpponentIds(), (std::vector<int>{7, 5}));
}

TEST_F(BattleEnd, CountdownWalksThePartyInAndStartsTheFirstTurnAfterFourSeconds) {
    LevelManager::level = 0;
    PlayerStatus::allGlyphwrightData.allGlyphwrightData = {record("Assassin", 1), record("Priest", 2)};
    makeScene();
    // A unit frame, hidden for the countdown and shown again after it.
    plat::SceneObject* frame = w.create("Frame");
    // The frame has to exist with this tag before the first step, since that step starts the
    // countdown and hides it.
    frame->tag = "GlyphwrightHealthBarSmall";
    UIManager& ui = *w.find("UIManager")->getComponent<UIManager>();
    plat::SceneObject* swords = countdownPanel().findChild("ClashingSwords");

    run.step();  // the start sequence, and the countdown's first step
    EXPECT_EQ(countdownText(), "3");
    EXPECT_TRUE(battle->isRunning);
    EXPECT_FALSE(frame->activeSelf());
    EXPECT_FALSE(swords->activeSelf());
    EXPECT_FALSE(ui.endTurnButton->activeSelf());
    EXPECT_FALSE(ui.initiativeFrameContainer->activeSelf());
    const Glyphwright& first = *team(1).front();
    EXPECT_EQ(first.animator->getInteger("AnimState"), 1);

    const double t0 = w.timeAsDouble();
    // Runs to a moment measured from t0 rather than for a length of time, so rounding to whole
    // frames does not add up from one check to the next.
    auto at = [&](double seconds) { run.runFor(t0 + seconds - w.timeAsDouble()); };
    at(1.0);
    EXPECT_EQ(countdownText(), "2");
    at(2.0);
    EXPECT_EQ(countdownText(), "1");
    at(3.0);
    EXPECT_EQ(countdownText(), "");
    EXPECT_TRUE(swords->activeSelf());
    EXPECT_EQ(battle->turnCount, 0);
    // Just over one frame before the end: the text has been blank since second 3, but the panel is
    // still up and no turn has started.
    at(3.98);
    EXPECT_EQ(battle->turnCount, 0);
    EXPECT_TRUE(countdownPanel().activeSelf());

    at(4.0);
    EXPECT_FALSE(countdownPanel().activeSelf());
    EXPECT_TRUE(ui.initiativeFrameContainer->activeSelf());
    EXPECT_TRUE(frame->activeSelf());
    EXPECT_TRUE(battle->startTimer);
    EXPECT_FALSE(battle->isRunning);
    // At least 1 rather than exactly 1, so the check does not depend on how many turns begin
    // within that same frame.
    EXPECT_GE(battle->turnCount, 1);
    // The party has walked the ten units to its spawn points.
    ASSERT_EQ(team(1).size(), 2u);
    // The walk takes about 2.2 of the four seconds, so the units must be standing on their spawn
    // points when the first turn begins.
    for (Glyphwright* g : team(1)) {
        EXPECT_FLOAT_EQ(g->gameObject().position().x, g->gameObject().parent()->position().x);
    }
}

// The party's fall is looked at first, so when both sides are down the result is a defeat. The
// battle goes to the results once, whatever is called afterwards.
TEST_F(BattleEnd, VictoryCheckEndsTheBattleOnceDefeatFirst) {
    struct Case {
        const char* what;
        bool teamOneFalls, teamTwoFalls;
        bool over, victory;
    };
    const std::vector<Case> cases{{"both stand", false, false, false, false},
                                  {"the opponents fall", false, true, true, true},
                                  {"the party falls", true, false, true, false},
                                  {"both fall in one turn", true, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::TestServices fresh;
        plat::World scene;
        plat::HeadlessRunner runner(scene);
        resetRecords();
        LevelManager::level = 0;
        PlayerStatus::allGlyphwrightData.allGlyphwrightData = {record("Assassin", 1)};
        scene.instantiate(*scene.templates().get("scenes/Battle"));
        // Points the fixture at this case's scene, because wipeOut finds its units through this
        // pointer.
        battle = scene.find("BattleManager")->getComponent<BattleManager>();
        runner.step();
        if (c.teamOneFalls) wipeOut(1);
        if (c.teamTwoFalls) wipeOut(2);

        battle->checkForVictoryConditions();

        EXPECT_EQ(battle->gameOver, c.over);
        PostBattleManager& post = *plat::refCast<PostBattleManager>(battle->postBattleManager);
        EXPECT_EQ(post.timesStarted(), c.over ? 1 : 0);
        plat::SceneObject& endPanel = *battle->uiManager->gameEndContainer;
        EXPECT_EQ(endPanel.activeSelf(), c.over);
        // While both sides stand there is no result yet, so the checks on its contents are
        // skipped.
        if (!c.over) continue;
        EXPECT_EQ(post.victory, c.victory);
        EXPECT_EQ(post.turnCount, battle->turnCount);
        // The true also collects texts that are inactive. The header may be made of several, and
        // they must all show the same word.
        const auto headerTexts = endPanel.findChild("Header")->getComponentsInChildren<plat::Text>(true);
        ASSERT_FALSE(headerTexts.empty());
        for (plat::Text* t : headerTexts) {
            EXPECT_EQ(t->text, c.victory ? "Victory" : "Defeat");
        }
        // Later checks and a surrender after the end hand nothing over again.
        battle->checkForVictoryConditions();
        // botWins is a second way to end a battle. After a victory it must neither start the
        // results again nor turn the victory into a defeat.
        battle->botWins();
        EXPECT_EQ(post.timesStarted(), 1);
        EXPECT_EQ(post.victory, c.victory);
        EXPECT_EQ(fresh.captureLog().count("Post battle: "), 1u);
    }
}

TEST_F(BattleEnd, ClearedHordeWaveCountsTheNextWaveInWithoutEndingTheBattle) {
    LevelManager::gameType = "horde";
    PlayerStatus::allGlyphwrightData.allGlyphwrightData = {record("Assassin", 1)};
    makeScene();
    run.step();
    // Units that survive their first upkeeps whatever health their templates give them.
    for (const auto& o : battle->activeGlyphwrights) unitOf(o).maxHealth = unitOf(o).currentHealth = 1000;
    run.runFor(4.5);  // past the start countdown
    ASSERT_FALSE(countdownPanel().activeSelf());
    // In a horde battle the fall of team 2 calls the next wave in instead of ending the battle.
    wipeOut(2);

    battle->checkForVictoryConditions();

    EXPECT_FALSE(battle->gameOver);
    EXPECT_EQ(battle->waveNumber, 2);
    EXPECT_TRUE(countdownPanel().activeSelf());
    EXPECT_EQ(countdownText(), "Wave 2");
    EXPECT_TRUE(battle->isRunning);
    ASSERT_FALSE(team(2).empty());
    // The units are fetched again because the new wave has taken the place of the fallen one; they
    // are already walking in.
    for (Glyphwright* g : team(2)) EXPECT_EQ(g->animator->getInteger("AnimState"), 1);
    const double t0 = w.timeAsDouble();
    // The wave label stays for three seconds, then the panel remains blank for one more and closes
    // at second 4. The check at 2.9 makes sure the label does not vanish early.
    run.runFor(2.9);
    EXPECT_EQ(countdownText(), "Wave 2");
    run.runFor(t0 + 3.0 - w.timeAsDouble());
    EXPECT_EQ(countdownText(), "");
    run.runFor(t0 + 4.0 - w.timeAsDouble());
    EXPECT_FALSE(countdownPanel().activeSelf());
    EXPECT_FALSE(battle->isRunning);
    EXPECT_EQ(results().timesStarted(), 0);

    // A horde battle ends only in defeat.
    wipeOut(1);
    battle->checkForVictoryConditions();
    EXPECT_TRUE(battle->gameOver);
    EXPECT_FALSE(battle->postBattleManager->victory);
    EXPECT_EQ(results().timesStarted(), 1);
}

// The first-battle overlay: shown with its first step typed out, a press while typing only
// finishes the text, each further step messages the battle controller, and the last step closes.
TEST_F(BattleEnd, TutorialOverlayStepsThroughItsScreensAndMessagesTheBattle) {
    LevelManager::tutorial = true;
    makeScene("TutorialBattle");
    run.step();
    TutorialScreens& overlay = *plat::refCast<TutorialScreens>(battle->TutorialScreens);
    ASSERT_EQ(overlay.screens.size(), 2u);
    auto text = [&](std::size_t screen, const char* path) {
        return overlay.screens[screen]->findChild(path)->getComponent<plat::Text>()->text;
    };
    // Read before the overlay is shown, while the template's full text is still in place. It is
    // compared later with what the typing produced.
    const std::string second = text(1, "TextContainer/Description");

    overlay.gameObject().setActive(true);
    EXPECT_TRUE(overlay.screens[0]->activeSelf());
    EXPECT_EQ(text(0, "TextContainer/Steps"), "1/2");
    EXPECT_TRUE(overlay.isTyping);
    run.step(3);
    EXPECT_FALSE(text(0, "TextContainer/Description").empty());

    // The first press only cuts the typing short, so the first screen must still be showing and
    // the battle must not have been messaged.
    overlay.nextScreenButton();  // finishes the typing only
    run.step(2);
    EXPECT_FALSE(overlay.isTyping);
    EXPECT_TRUE(overlay.screens[0]->activeSelf());
    EXPECT_FALSE(services.captureLog().contains("Show PrimaryAbilityButtonContainer"));

    overlay.nextScreenButton();
    EXPECT_FALSE(overlay.screens[0]->activeSelf());
    EXPECT_TRUE(overlay.screens[1]->activeSelf());
    EXPECT_EQ(text(1, "TextContainer/Steps"), "2/2");
    EXPECT_EQ(text(1, "TextContainer/Next/Text"), "FINISH");
    // The message goes out on the move to the second screen, and exactly once.
    EXPECT_EQ(services.captureLog().count("Show PrimaryAbilityButtonContainer"), 1u);
    // Ten seconds with no further press, so the second text has to complete through the typing
    // itself.
    run.runFor(10);
    EXPECT_EQ(text(1, "TextContainer/Description"), second);  // typed out in full

    overlay.nextScreenButton();
    EXPECT_FALSE(overlay.gameObject().activeSelf());
    // Closing the last screen is not another step, so the count of messages stays at one.
    EXPECT_EQ(services.captureLog().count("Show PrimaryAbilityButtonContainer"), 1u);
}

}  // namespace
