// The results screen on the real battle scene: battle kinds and the end panel's buttons, stars,
// the campaign record, first-clear rewards, arena points, the rating, and what is saved.
#include <algorithm>
#include <string_view>

#include "platform/input.h"
#include "results_fixture.h"

namespace results_test {
namespace {

using Role = Glyphwright::ROLETYPE;

// Walks the nine kinds of ending. Level 0 is practice and an empty level with no tutorial flag and
// no game type is the arena. Try Again is hidden after a win except in practice, and Main Menu is
// missing only after a tutorial defeat. Practice and a lost tutorial send no save; the other
// endings send exactly one.
TEST_F(Results, TheEndPanelFollowsTheKindOfBattle) {
    struct Case {
        const char* name;
        std::optional<int> level;
        bool tutorial;
        const char* gameType;
        bool won;
        bool tryAgain;
        bool mainMenu;
        std::size_t saves;
    };
    const Case cases[] = {
        {"practice victory", 0, false, "", true, true, true, 0},
        {"practice defeat", 0, false, "", false, true, true, 0},
        {"horde", std::nullopt, false, "horde", false, false, true, 1},
        {"campaign victory", 3, false, "", true, false, true, 1},
        {"campaign defeat", 3, false, "", false, true, true, 1},
        {"arena victory", std::nullopt, false, "", true, false, true, 1},
        {"arena defeat", std::nullopt, false, "", false, true, true, 1},
        {"tutorial victory", std::nullopt, true, "", true, false, true, 1},
        {"tutorial defeat", std::nullopt, true, "", false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // LevelManager's state is static, so it is reset first or the previous case would leak in.
        // The three values go in before the scene is rebuilt, so that code running as the scene
        // starts already sees the right kind of battle.
        LevelManager::reset();
        LevelManager::level = c.level;
        LevelManager::tutorial = c.tutorial;
        LevelManager::gameType = c.gameType;
        remakeScene();
        unit("Assassin", 1);
        EXPECT_FALSE(shown(screen().mainMenuButton)) << "hidden until the results end";
        finish(c.won, 5);
        EXPECT_EQ(shown(screen().tryAgainButton), c.tryAgain);
        EXPECT_EQ(shown(screen().mainMenuButton), c.mainMenu);
        // The table holds the count for this battle alone, not a running total, so saves sent by
        // earlier cases must no longer be listed here.
        EXPECT_EQ(sentTo("/matchEnd/").size(), c.saves);
    }

    // The buttons shown stand side by side, centred under the panel: Main Menu alone after a win
    // where Try Again is hidden.
    for (const std::optional<int> level : {std::optional<int>(0), std::optional<int>()}) {
        // The test is whether the optional holds a value, not whether that value is non-zero:
        // practice is level 0 and still counts as true, while the empty optional is the arena. The
        // expected button count below relies on the same rule.
        SCOPED_TRACE(level ? "practice" : "arena");
        LevelManager::reset();
        LevelManager::level = level;
        remakeScene();
        unit("Assassin", 1);
        finish(true, 5);
        screen().gameEndContainer->setActive(true);  // the battle's end shows the panel
        // One frame has to pass after the panel is switched on, so the layout is up to date before
        // the rectangles are read.
        run.step();
        std::vector<plat::Rect> rects;
        // Try Again is visited first, so with two buttons rects[0] is Try Again and rects[1] is
        // Main Menu. The order matters for the comparison at the end of the loop.
        for (const auto& button : {screen().tryAgainButton, screen().mainMenuButton}) {
            if (button->activeInHierarchy())
                rects.push_back(button->getComponent<plat::RectTransform>()->screenRect());
        }
        ASSERT_EQ(rects.size(), level ? 2u : 1u);
        // The outer edges of the group. With a single button, front and back are the same
        // rectangle and the midpoint is simply that button's own centre.
        const float left = rects.front().x, right = rects.back().x + rects.back().w;
        EXPECT_FLOAT_EQ((left + right) / 2, w.screen.width / 2.0f);
        if (rects.size() == 2) {
            EXPECT_LT(rects[0].x + rects[0].w, rects[1].x) << "apart, Try Again first";
        }
    }

    // The main-menu slot leads to the menu.
    w.registerScene("MainMenu", [](plat::World& world) { world.create("InMainMenu"); });
    plat::EventSystem& input = plat::EventSystem::install(w);
    // The scene is still the arena win left by the last pass of the loop, with its panel active,
    // so the button has a real place on the screen to press.
    const plat::Rect r = screen().mainMenuButton->getComponent<plat::RectTransform>()->screenRect();
    input.pointerDown({r.x + r.w / 2, r.y + r.h / 2});
    input.pointerUp({r.x + r.w / 2, r.y + r.h / 2});
    // The click only requests the change of scene; the new scene is looked for after a frame has
    // run.
    run.step();
    EXPECT_EQ(w.activeScene(), "MainMenu");
}

// The tutorial battle and the campaign's areas carry the after-battle overlays; each shows until
// the player has finished it once.
TEST_F(Results, TheAfterBattleTutorialsShowInTheirBattlesUntilDone) {
    // The key that marks a tutorial as done need not match the overlay's object name: the overlay
    // RuneTutorial is switched off by PostBattleRuneTutorial. The table therefore keeps the two
    // apart.
    struct Case {
        const char* name;
        const char* scene;
        std::optional<int> level;
        bool tutorial;
        bool won;
        const char* doneKey;  // the tutorial the player finished before, if any
        std::vector<const char*> shownOverlays;
    };
    const Case cases[] = {
        {"tutorial won", "TutorialBattle", std::nullopt, true, true, nullptr, {"PostBattleTutorial"}},
        {"tutorial won again", "TutorialBattle", std::nullopt, true, true, "PostBattleTutorial", {}},
        {"tutorial lost", "TutorialBattle", std::nullopt, true, false, nullptr, {"RetryBattleTutorial"}},
        {"first level won", "WhisperingWood", 1, false, true, nullptr, {"RuneTutorial"}},
        {"first level won again", "WhisperingWood", 1, false, true, "PostBattleRuneTutorial", {}},
        {"first level lost", "WhisperingWood", 1, false, false, nullptr, {}},
        {"second level won", "WhisperingWood", 2, false, true, nullptr, {}},
    };
    const char* overlays[] = {"PostBattleTutorial", "RetryBattleTutorial", "RuneTutorial"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Done flags live in the settings and would outlast the scene, so they are wiped before
        // each case. Otherwise a flag set for one case could hide the overlay expected in the
        // next.
        plat::settings().deleteAll();
        // The flag belongs to one player: the player's id is appended to the key, so id 12 would
        // give PostBattleTutorial12.
        if (c.doneKey) plat::settings().setInt(c.doneKey + std::to_string(PlayerStatus::playerId), 1);
        LevelManager::reset();
        LevelManager::level = c.level;
        LevelManager::tutorial = c.tutorial;
        remakeScene(c.scene);
        unit("Assassin", 1);
        finish(c.won, 5);
        // The three overlays are checked in each case, so one that shows when it should not fails
        // just like one that is absent.
        for (const char* name : overlays) {
            plat::SceneObject* o = w.find("BattleManager")->findChild(name);
            // Searching with a string_view compares the text. Searching with the plain pointer
            // would compare addresses, which need not match for equal literals.
            const bool expected = std::find(c.shownOverlays.begin(), c.shownOverlays.end(),
                                            std::string_view(name)) != c.shownOverlays.end();
            // An overlay the scene does not contain counts as not shown, so the null test comes
            // before activeSelf.
            EXPECT_EQ(o && o->activeSelf(), expected) << name;
        }
    }
}

// One star for each unit standing, plus one on level 1: three standing give 3 stars on level 3 but
// 4 on level 1. In the third case one hero and two zombies stand, and the result is still 1.
TEST_F(Results, StarsCountTheUnitsStandingExceptSummonedZombies) {
    struct Case {
        int level;
        int standing, fallen, zombies;
        int stars;
    };
    const Case cases[] = {
        {3, 3, 0, 0, 3}, {3, 2, 1, 0, 2}, {3, 1, 2, 2, 1}, {1, 3, 0, 0, 4}, {1, 1, 2, 0, 2}};
    for (const Case& c : cases) {
        // The scene is kept between cases, so the list of units is emptied by hand; units of the
        // previous case would otherwise add to the stars.
        battle->activeGlyphwrights.clear();
        LevelManager::level = c.level;
        for (int i = 0; i < c.standing; ++i) unit("Hero" + std::to_string(i), 1);
        for (int i = 0; i < c.fallen; ++i) unit("Fallen" + std::to_string(i), 1, true);
        for (int i = 0; i < c.zombies; ++i) unit("Strong Zombie", 1);
        EXPECT_EQ(pbm().countStars(), c.stars) << c.level << " " << c.standing;
    }
}

// Three units standing on level 1 count as four stars, yet three images light up and three are
// stored. The cap must hold in both places.
TEST_F(Results, ACampaignVictoryLightsItsStarsAndWritesTheRecord) {
    LevelManager::level = 1;
    for (const char* name : {"Assassin", "Priest", "Sword Master"}) unit(name, 1);
    finish(true, 8);
    int lit = 0;
    // A lit star is one tinted pure white. The comparison yields a bool, which adds 0 or 1 to the
    // count.
    for (plat::SceneObject* star : pbm().starRating->children())
        lit += star->getComponent<plat::Image>()->color == plat::Color{1, 1, 1, 1};
    EXPECT_EQ(lit, 3);
    EXPECT_TRUE(shown(pbm().starRating));
    EXPECT_FALSE(shown(pbm().notorietyRating));
    ASSERT_EQ(levels().size(), 1u);
    EXPECT_EQ(levels()[0].id, 1);
    EXPECT_EQ(levels()[0].starRating, 3) << "four stars on level 1 are stored as three";
    EXPECT_EQ(levels()[0].difficultyRating, 1) << "prestige 0 plus one for three stars";
}

// Records read as id, stars, difficulty. Stars only go up. Difficulty moves only when the battle's
// prestige is above the stored value, and becomes that prestige, plus one for three stars, with
// ten as the ceiling: stored 2 at prestige 3 gives 4 with three stars and 3 with two, while
// prestige 10 stays at 10.
TEST_F(Results, TheCampaignRecordNeverLosesStarsAndRisesOneStepAtATime) {
    struct Case {
        const char* name;
        LevelData before;
        double prestige;
        int stars;
        LevelData after;
    };
    const Case cases[] = {
        {"fewer stars keep the record", {4, 3, 2}, 0, 1, {4, 3, 2}},
        {"more stars raise it", {4, 1, 0}, 0, 2, {4, 2, 0}},
        {"the same prestige changes nothing", {4, 3, 2}, 2, 3, {4, 3, 2}},
        {"one step higher with three stars", {4, 3, 2}, 3, 3, {4, 3, 4}},
        {"one step higher with two stars", {4, 2, 2}, 3, 2, {4, 2, 3}},
        {"never above ten", {4, 3, 9}, 10, 3, {4, 3, 10}},
    };
    for (const Case& c : cases) {
        // Records for levels 1 to 3 come first, so that level 4's record is the last one and
        // back() reads it.
        levels() = {{1, 3, 0}, {2, 3, 0}, {3, 3, 0}, c.before};
        LevelManager::level = 4;
        LevelManager::difficultyMultiplier = c.prestige;
        pbm().updateCampaignRecord(c.stars);
        const LevelData& r = levels().back();
        EXPECT_EQ(r.starRating, c.after.starRating) << c.name;
        EXPECT_EQ(r.difficultyRating, c.after.difficultyRating) << c.name;
        // Still four records: the existing one is changed in place and no second entry for level 4
        // is appended.
        EXPECT_EQ(levels().size(), 4u) << c.name;
    }
}

// Only level 1 has a record at the start, which makes level 2 a first clear. Gold goes from 100 to
// 350, and reward type 3 pays its two runes as rare ones.
TEST_F(Results, FirstClearRewardsArePaidOnceAndShowAsIcons) {
    PlayerStatus::currency = 100;
    levels() = {{1, 3, 0}};
    LevelManager::level = 2;
    LevelManager::currencyReward = 250;
    LevelManager::runeTypeReward = 3;
    LevelManager::numberOfRunesReward = 2;
    LevelManager::glyphwrightTokenReward = 1;
    LevelManager::glyphwrightReward = plat::Ref<plat::SceneObject>(w.templates().get("heroes/Priest"));
    unit("Assassin", 1);
    finish(true, 1);  // one turn: no experience, but the first clear pays
    EXPECT_EQ(PlayerStatus::currency, 350);
    EXPECT_EQ(PlayerStatus::runeData.rareRunes, 2);
    EXPECT_EQ(PlayerStatus::glyphwrightUnlockTokens, 1);
    ASSERT_EQ(heroes().size(), 1u);
    EXPECT_EQ(heroes()[0].glyphwrightName, "Priest");
    EXPECT_FALSE(heroes()[0].glyphwrightLocked);
    // The hero card, then gold, the rare runes and the token.
    std::vector<std::string> icons;
    for (plat::SceneObject* o : pbm().rewardsContainer->children()) icons.push_back(o->name);
    EXPECT_EQ(icons,
              (std::vector<std::string>{"HeroCard", "CurrencyReward", "RuneReward", "UnlockTokenReward"}));
    // Icons are addressed by position, following the order checked just above: child 1 is the gold
    // and child 2 the runes. A change in the order of payment breaks these lines too.
    EXPECT_EQ(plat::textAt(*pbm().rewardsContainer->children()[1], "AmountBackground/Amount")->text, "250");
    EXPECT_EQ(plat::imageAt(*pbm().rewardsContainer->children()[2], "Mask/Rune")->color, pbm().rareRuneColor);
    EXPECT_EQ(sentTo("/matchEnd/").size(), 1u) << "a one-turn battle is still saved";

    // The second victory on the level finds its record: nothing more.
    remakeScene();
    // The reward is offered again on purpose. If the record left by the first victory were
    // ignored, the balance would reach 600.
    LevelManager::currencyReward = 250;
    unit("Assassin", 1);
    finish(true, 1);
    EXPECT_EQ(PlayerStatus::currency, 350);
    EXPECT_EQ(PlayerStatus::runeData.rareRunes, 2);
}

TEST_F(Results, ABattleWithoutALevelNumberIsNotPaidTheLastLevelsRewards) {
    // A campaign level was cleared and its rewards paid; the next tutorial-kind battle without a
    // level number publishes nothing of its own.
    LevelManager::level = 2;
    LevelManager::currencyReward = 500;
    unit("Assassin", 1);
    finish(true, 3);
    EXPECT_EQ(PlayerStatus::currency, 500);
    remakeScene();
    // The level is removed but the 500 gold reward is not cleared here, so a payout that looked
    // only at the reward would bring the balance to 1000.
    LevelManager::level.reset();
    LevelManager::tutorial = true;
    finish(true, 3);
    EXPECT_EQ(PlayerStatus::currency, 500);
}

// With equal ratings a win pays 4 points at 1500 and 28 at 2000. The fifth paid game of the day
// still counts (4 before it), the sixth pays nothing. The daily counter moves only when points
// were paid.
TEST_F(Results, ArenaVictoriesPayArenaPointsUpToTheDailyLimit) {
    struct Case {
        int rating;
        int dailyGames;
        bool won;
        int points;  // credited
    };
    const Case cases[] = {{1500, 0, true, 4}, {2000, 4, true, 28}, {2000, 5, true, 0}, {2000, 0, false, 0}};
    for (const Case& c : cases) {
        remakeScene();
        PlayerStatus::matchmakingRating = c.rating;
        OpponentStatus::matchmakingRating = c.rating;
        PlayerStatus::dailyCompetitiveGames = c.dailyGames;
        PlayerStatus::competitivePoints = 10;
        // Set as if a battle were under way, so the later check proves that finishing clears the
        // flag, after a defeat as well as after a win.
        plat::settings().setInt("battleStarted", 1);
        finish(c.won, 1);
        EXPECT_EQ(PlayerStatus::competitivePoints, 10 + c.points) << c.rating << " " << c.dailyGames;
        EXPECT_EQ(PlayerStatus::dailyCompetitiveGames, c.dailyGames + (c.points > 0 ? 1 : 0));
        EXPECT_EQ(plat::settings().getInt("battleStarted"), 0) << "the arena battle ended properly";
        // The icons share one layout in which CompCurrencyMask is a child, active only for arena
        // points. One active mask is enough to set the flag.
        bool pointsIcon = false;
        for (plat::SceneObject* o : pbm().rewardsContainer->children())
            pointsIcon |= o->findChild("CompCurrencyMask")->activeSelf();
        EXPECT_EQ(pointsIcon, c.points > 0);
    }
}

// At 200 points below the opponent the expected score is 1 / (1 + 10^0.5) = 0.24, and with a
// factor of 32 a defeat costs 7.69. The fraction is dropped, and the same whole number is shown,
// stored, sent and given to the opponent, so that the figures agree.
TEST_F(Results, TheArenaRatingMovesByEloAndShowsTheDivisionChange) {
    PlayerStatus::matchmakingRating = 1500;
    OpponentStatus::matchmakingRating = 1700;
    OpponentStatus::opponentId = 77;
    finish(false, 6);
    EXPECT_EQ(PlayerStatus::matchmakingRating, 1493) << "1492.31: stored as the -7 shown";
    EXPECT_EQ(pbm().notorietyChangeText->text, "-7");
    EXPECT_EQ(pbm().playerMMRChange, -7);
    EXPECT_EQ(pbm().opponentMMRChange, 7);
    EXPECT_EQ(OpponentStatus::matchmakingRating, 1707);
    const auto save = sentTo("/matchEnd/").at(0);
    EXPECT_EQ(field(save, "matchmaking_rating"), "1493");
    EXPECT_EQ(field(save, "opponent_matchmaking_rating_change"), "7");

    EXPECT_FALSE(pbm().newDivisionContainer->activeSelf()) << "still division 6";

    // From 1590 a win of 16 crosses into division 5.
    remakeScene();
    // Equal ratings mean an expected score of one half, so a win is worth 32 / 2 = 16 and 1590
    // becomes 1606.
    PlayerStatus::matchmakingRating = 1590;
    OpponentStatus::matchmakingRating = 1590;
    finish(true, 6);
    EXPECT_EQ(PlayerStatus::matchmakingRating, 1606);
    EXPECT_EQ(pbm().previousDivisionText->text, "6");
    EXPECT_EQ(pbm().newDivisionText->text, "5");
    EXPECT_TRUE(pbm().newDivisionContainer->activeSelf());
    EXPECT_TRUE(pbm().divisionUpContainer->activeSelf());
    EXPECT_FALSE(pbm().divisionDownContainer->activeSelf());
}

TEST_F(Results, AHordeRunKeepsItsBestWave) {
    LevelManager::gameType = "horde";
    plat::settings().setInt("highestWaveCount", 7);
    // Wave 7 only equals the stored best and must leave it alone; wave 9 then beats it. The order
    // matters, since the best wave is kept in the settings across both runs.
    for (int wave : {7, 9}) {
        remakeScene();
        battle->waveNumber = wave;
        // Counted after the scene is rebuilt, so saves made while it starts up are not mistaken
        // for the one that stores the record.
        const int saves = services.memorySettings().saveCount();
        finish(false, 30);
        EXPECT_EQ(plat::textAt(*pbm().waveCount, "Number")->text, std::to_string(wave));
        EXPECT_EQ(pbm().waveCount->findChild("Record")->activeSelf(), wave == 9)
            << "the same best is no record";
        // A record is written to the device at once, not only with some later save.
        if (wave == 9) {
            EXPECT_GT(services.memorySettings().saveCount(), saves);
        }
    }
    EXPECT_EQ(plat::settings().getInt("highestWaveCount"), 9);
}

TEST_F(Results, TheSaveCarriesTheAccountAndAComputerBattlesOwnShield) {
    // An arena opponent's shield from an earlier match must not travel with a campaign battle.
    OpponentStatus::opponentId = 0;
    OpponentStatus::activeShield = true;
    OpponentStatus::shieldExpireTime = {2025, 6, 1, 0, 0, 0};
    for (bool won : {true, false}) {
        remakeScene();
        // Drops whatever was sent before this battle, so that the first save in the list is the
        // one being examined.
        services.fakeWeb().clearSent();
        LevelManager::level = 3;
        PlayerStatus::currency = 1234;
        finish(won, 1);
        const auto save = sentTo("/matchEnd/").at(0);
        EXPECT_EQ(field(save, "opponent_id"), "0");
        EXPECT_EQ(field(save, "matchmaking_rating_change"), "0");
        EXPECT_EQ(field(save, "opponent_matchmaking_rating_change"), "0");
        // A win carries a shield ending five hours after the time a defeat sends. Neither value
        // may be the opponent's old shield set at the top.
        EXPECT_EQ(field(save, "shield_end_time"), won ? "01/01/2026 17:00:00" : "01/01/2026 12:00:00");
        EXPECT_EQ(field(save, "currency"), "1234");
        // The victory runs first and its record outlives the scene, so the defeat's save must also
        // carry level 3.
        EXPECT_NE(field(save, "all_level_data").find("\"id\":3"), std::string::npos) << won;
    }
}

TEST_F(Results, AFailedSaveIsReportedKeptAndSentAgain) {
    LevelManager::level = 3;
    unit("Assassin", 1);
    // Answers are used up in the order they are queued: this one meets the first attempt, and the
    // two queued later meet the two retries.
    services.fakeWeb().queue(plat::FakeWeb::Answer::text("Server Error", 500));
    finish(true, 1);
    EXPECT_NE(rewardText().find("HTTP/1.1 500"), std::string::npos) << rewardText();
    EXPECT_NE(rewardText().find("will be sent again"), std::string::npos);
    EXPECT_TRUE(shown(screen().mainMenuButton));
    EXPECT_TRUE(PostBattleManager::hasPendingSave());
    EXPECT_TRUE(services.captureLog().contains("Error: HTTP/1.1 500 Internal Server Error"));
    EXPECT_FALSE(services.captureLog().contains("Success: "));

    services.fakeWeb().queue(plat::FakeWeb::Answer::failure("Cannot connect"));
    // Each wait of 10.5 seconds covers exactly one retry. A shorter interval between attempts
    // would break the count of three below.
    run.runFor(10.5);
    services.fakeWeb().queue(plat::FakeWeb::Answer::text("ok"));
    run.runFor(10.5);
    // Failed attempts are listed too: the server error, the lost connection and the success make
    // three.
    const auto saves = sentTo("/matchEnd/");
    ASSERT_EQ(saves.size(), 3u);
    EXPECT_EQ(saves[2].form, saves[0].form) << "the same state is sent again";
    EXPECT_FALSE(PostBattleManager::hasPendingSave());
    EXPECT_TRUE(services.captureLog().contains("Success: ok"));
    // Once a save has gone through, nothing more may be sent, however long the screen stays open.
    run.runFor(30);
    EXPECT_EQ(sentTo("/matchEnd/").size(), 3u);
}

// A 403 is a final answer, unlike a 500 or a lost connection: the text is the status alone, with
// no promise to resend, and nothing stays pending. Thirty seconds would be long enough for a retry
// to show up.
TEST_F(Results, ARefusedSaveIsReportedAndNotSentAgain) {
    LevelManager::level = 3;
    services.fakeWeb().queue(plat::FakeWeb::Answer::text("No open match with this opponent.", 403));
    finish(true, 1);
    EXPECT_EQ(rewardText(), "HTTP/1.1 403 Forbidden");
    EXPECT_FALSE(PostBattleManager::hasPendingSave());
    run.runFor(30);
    EXPECT_EQ(sentTo("/matchEnd/").size(), 1u);
}

// The unsent save is held outside the scene, so it survives the rebuild. It keeps the account as
// it was then, currency 1, although the live value has become 2 by the time it goes out.
TEST_F(Results, AnUnsentSaveGoesOutBeforeTheNextOne) {
    LevelManager::level = 3;
    services.fakeWeb().queue(plat::FakeWeb::Answer::failure("Cannot connect"));
    PlayerStatus::currency = 1;
    finish(true, 1);
    ASSERT_TRUE(PostBattleManager::hasPendingSave());
    // The player leaves; the next battle's results send the older state first.
    remakeScene();
    PlayerStatus::currency = 2;
    finish(true, 1);
    // The two saves go out one after the other, so an extra frame is given for the second.
    run.step();
    const auto saves = sentTo("/matchEnd/");
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(field(saves[0], "currency"), "1");
    EXPECT_EQ(field(saves[1], "currency"), "2");
    EXPECT_FALSE(PostBattleManager::hasPendingSave());
}

}  // namespace
}  // namespace results_test
