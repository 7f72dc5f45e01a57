/*
 * Checks what the main menu does with an account record after a sign-in by token: the player state
 * it fills, the scene or window it shows and the requests it sends back. The answers, the clock
 * and the settings have to be in place before the menu settles, so most tests prepare them and
 * then call signInWith(), which adds the login and account answers and loads the scene. Results
 * are read from static classes such as PlayerStatus, the scene objects, the captured log and the
 * list of sent requests. The arena points and the experience bar are also checked as plain
 * calculations.
 */
#include <gtest/gtest.h>

#include "frontend/comp_game_manager.h"
#include "frontend/profile_header.h"
#include "menu_fixture.h"

namespace {

using menutest::accountJson;
using menutest::partyJson;
using menutest::profileJson;

// Stands in for the season reward screen: counts the history checks it is asked for.
struct SeasonScreen : plat::Component {
    GW_COMPONENT(SeasonScreen, plat::Component)
  public:
    static inline int asked = 0;
    void getLatestSeasonHistory() { ++asked; }
    static void describe(plat::ClassBuilder<SeasonScreen>& b) {
        // The menu is handed a plain SceneObject and knows nothing of this type, so the registered
        // name is its way to the method. It must match the name the menu calls.
        b.method("getLatestSeasonHistory", &SeasonScreen::getLatestSeasonHistory);
    }
};

struct AccountLoad : menutest::MenuFixture {
    // Signs player 5 in by its remembered token and loads this account record.
    MainMenuManager* signInWith(const std::string& account) {
        answers["POST /loginWithToken"] = text(profileJson(5, "ada"));
        answers["GET /account-data/5"] = text(account);
        // The login answer issues a different token from this one. All of this is plain
        // overwriting, so a test may sign in again with another record.
        rememberPlayer(5, "old-token");
        return openMenu();
    }
};

TEST_F(AccountLoad, ANewAccountGetsTheAssassinAndGoesToTheTutorialBattle) {
    // The returned pointer is ignored because this account leaves the menu scene.
    signInWith(accountJson(5, 1, "{}"));
    EXPECT_EQ(world.activeScene(), "PvELoading");
    EXPECT_TRUE(LevelManager::tutorial);
    EXPECT_EQ(LevelManager::currencyReward, 100);
    EXPECT_EQ(LevelManager::runeTypeReward, 1);
    EXPECT_EQ(LevelManager::numberOfRunesReward, 1);
    EXPECT_EQ(LevelManager::glyphwrightTokenReward, 1);
    const auto& heroes = PlayerStatus::allGlyphwrightData.allGlyphwrightData;
    ASSERT_EQ(heroes.size(), 1u);
    EXPECT_EQ(heroes[0].glyphwrightName, "Assassin");
    EXPECT_FALSE(heroes[0].glyphwrightLocked);
    EXPECT_TRUE(heroes[0].glyphwrightInDeck);
    EXPECT_EQ(heroes[0].level, 1);
    EXPECT_FALSE(heroes[0].allAbilities.empty());
    EXPECT_TRUE(services.captureLog().contains("No Glyphwright Info"));
    EXPECT_FALSE(sent("GET /quest-data/5"));  // the tutorial comes first
}

TEST_F(AccountLoad, AReturningAccountFillsThePlayerStateAndOpensTheMenu) {
    MainMenuManager* m =
        signInWith(accountJson(5, 4, partyJson({"Priest", "Assassin", "Sword Master"}), "01/02/2026", 1900));
    ASSERT_EQ(world.activeScene(), "MainMenu");
    EXPECT_FALSE(LevelManager::tutorial);
    EXPECT_EQ(PlayerStatus::level, 4);
    EXPECT_EQ(PlayerStatus::experience, 1900);
    EXPECT_EQ(PlayerStatus::currency, 250);
    EXPECT_EQ(PlayerStatus::competitivePoints, 40);
    EXPECT_EQ(PlayerStatus::matchmakingRating, 1550);
    EXPECT_EQ(PlayerStatus::glyphwrightUnlockTokens, 1);
    EXPECT_EQ(PlayerStatus::abilityUnlockTokens, 2);
    EXPECT_EQ(PlayerStatus::runeData.commonRunes, 4);
    EXPECT_EQ(PlayerStatus::seasonEndDate, (plat::DateTime{2026, 2, 1}));
    // An empty last-quest date counts as yesterday: the day's quest is drawn at once.
    EXPECT_EQ(PlayerStatus::lastQuestReceivedDate, services.fixedCalendar().today());
    EXPECT_EQ(PlayerStatus::activeQuests().size(), 1u);
    EXPECT_TRUE(PlayerStatus::allLevelData.allLevelData.empty());
    // The menu: the party in order, the profile panel, the counters, the strength.
    EXPECT_TRUE(shown("Canvas/Menu"));
    EXPECT_FALSE(shown("Canvas/LoginPanel"));
    EXPECT_EQ(m->glyphwright1->sprite.path, "heroes/Priest/PortraitPixelImage.png");
    // The space in "Sword Master" is dropped for the path.
    EXPECT_EQ(m->glyphwright3->sprite.path, "heroes/SwordMaster/PortraitPixelImage.png");
    EXPECT_TRUE(m->glyphwrightAnimator2->gameObject().activeSelf());
    EXPECT_TRUE(m->playButton->interactable);
    EXPECT_EQ(m->profile->findChild("LevelBackground/Text")->getComponent<plat::Text>()->text, "4");
    // Level 4 starts at 1600 experience and is 900 long, so 1900 shows as 1900 - 1600 = 300 of
    // 900.
    EXPECT_EQ(m->profile->findChild("XPBar/Text")->getComponent<plat::Text>()->text, "300/900");
    EXPECT_FLOAT_EQ(m->profile->findChild("XPBar/Fill")->getComponent<plat::Image>()->fillAmount(),
                    300.0f / 900.0f);
    EXPECT_EQ(m->mmr->text, "1550");
    EXPECT_EQ(m->compGames->text, "3/5");
    EXPECT_EQ(m->commonRunes->text, "4");
    EXPECT_EQ(m->currency->text, "250");
    EXPECT_DOUBLE_EQ(PlayerStatus::partyStrength, 9.0);  // three heroes of two abilities each
    EXPECT_TRUE(sent("GET /quest-data/5"));
    EXPECT_TRUE(services.captureLog().contains("No battle"));
}

TEST_F(AccountLoad, AnAbandonedArenaBattleCostsFifteenOncePressed) {
    // The setting holds the id of the account whose battle was left open: 5 is the player signing
    // in here, 9 further down is somebody else, and 0 means no open battle.
    plat::settings().setInt("battleStarted", 5);
    answers["POST /exitGameIncorrectly/"] = plat::FakeWeb::Answer::failure("Couldn't connect to server");
    MainMenuManager* m = signInWith(accountJson(5, 4, partyJson({"Priest"})));
    ASSERT_TRUE(shown("Canvas/ExistingBattleWindow"));
    press("Canvas/ExistingBattleWindow/OK");
    settle();
    // No answer: the window comes back and nothing changed.
    EXPECT_TRUE(shown("Canvas/ExistingBattleWindow"));
    EXPECT_EQ(PlayerStatus::matchmakingRating, 1550);
    // The request did go out, only its answer was lost. The pointer is used up before the next
    // press sends another one.
    const plat::FakeWeb::Sent* penalty = lastSent("POST /exitGameIncorrectly/");
    ASSERT_NE(penalty, nullptr);
    EXPECT_EQ(formValue(*penalty, "account_id"), "5");
    EXPECT_EQ(formValue(*penalty, "matchmaking_rating_change"), "-15");

    answers["POST /exitGameIncorrectly/"] = text("Saved.");
    press("Canvas/ExistingBattleWindow/OK");
    settle();
    EXPECT_FALSE(shown("Canvas/ExistingBattleWindow"));
    // 1550 - 15 = 1535: the rating changes only with the server's answer, so the failed press took
    // nothing and the two presses cost 15 once.
    EXPECT_EQ(PlayerStatus::matchmakingRating, 1535);
    EXPECT_EQ(m->mmr->text, "1535");
    EXPECT_EQ(plat::settings().getInt("battleStarted"), 0);
    EXPECT_TRUE(
        services.captureLog().contains("Received Account Update: Save Account After incorrect close"));

    // Another account's unfinished battle on the same device is not this player's.
    PlayerStatus::clearPlayer();
    plat::settings().setInt("battleStarted", 9);
    signInWith(accountJson(5, 4, partyJson({"Priest"})));
    EXPECT_FALSE(shown("Canvas/ExistingBattleWindow"));
}

TEST_F(AccountLoad, TheSeasonCheckStartsAndTheSeasonCloseResetsTheRating) {
    plat::registerComponent<SeasonScreen>();
    world.loadScene("MainMenu");
    // One step builds the menu without a remembered login. The season object has to be handed over
    // before settle() lets the sign-in answers arrive, which is why signInWith(), doing both in
    // one go, does not fit here.
    runner.step();
    plat::SceneObject* seasons = world.create("SeasonRewardManager");
    seasons->addComponent<SeasonScreen>();
    menu()->seasonRewardManager = seasons;
    answers["POST /loginWithToken"] = text(profileJson(5, "ada"));
    answers["GET /account-data/5"] = text(accountJson(5, 4, partyJson({"Priest"})));
    rememberPlayer(5, "old-token");
    settle();
    ASSERT_TRUE(PlayerStatus::loggedIn);
    EXPECT_EQ(SeasonScreen::asked, 1);

    // The season ended: the reward taken, the rating goes back to 1500 and the new season is
    // stored.
    GameStatus::seasonNumber = 3;
    menu()->resetSeasonAfterGivingReward = true;
    // Drops the sign-in requests, so the two expected below are the whole list.
    services.fakeWeb().clearSent();
    menu()->setReceivedSeasonRewardsTrue();
    settle();
    EXPECT_EQ(PlayerStatus::matchmakingRating, 1500);
    EXPECT_EQ(menu()->mmr->text, "1500");
    EXPECT_EQ(PlayerStatus::currentArenaSeason, 3);
    const auto& s = services.fakeWeb().sent();
    ASSERT_EQ(s.size(), 2u);
    // The order matters: both updates write received_season_rewards, first 1 for the season that
    // ended, then 0 for the new one. Sent the other way round, the new season would be stored as
    // already rewarded.
    EXPECT_EQ(s[0].form, (std::vector<std::pair<std::string, std::string>>{{"received_season_rewards", "1"},
                                                                           {"matchmaking_rating", "1500"}}));
    EXPECT_EQ(s[1].form,
              (std::vector<std::pair<std::string, std::string>>{{"current_season", "3"},
                                                                {"current_season_end_date", "02/01/2026"},
                                                                {"received_season_rewards", "0"}}));
}

TEST_F(AccountLoad, TheDailyArenaCounterResetsAtMidnightOnce) {
    // The stored deadline is the coming midnight: at 23:59 nothing happens.
    // Level 1 draws no daily quest, so the counter's update is the only one.
    services.fixedCalendar().set({2026, 1, 1, 23, 59, 0});
    signInWith(accountJson(5, 1, partyJson({"Priest"}), "01/02/2026"));
    EXPECT_EQ(PlayerStatus::dailyCompetitiveGames, 3);
    EXPECT_FALSE(sent("PUT /account-data/5"));

    // At midnight exactly the count starts again, the next deadline is the following midnight,
    // and the three fields go to the account record.
    services.fixedCalendar().set({2026, 1, 2, 0, 0, 0});
    world.loadScene("MainMenu");
    settle();
    EXPECT_EQ(PlayerStatus::dailyCompetitiveGames, 0);
    EXPECT_EQ(PlayerStatus::dailyCompetitiveDeadline, (plat::DateTime{2026, 1, 3}));
    const plat::FakeWeb::Sent* update = lastSent("PUT /account-data/5");
    ASSERT_NE(update, nullptr);
    // The counter is daily in PlayerStatus, while its server fields are named weekly. The currency
    // goes along unchanged.
    EXPECT_EQ(update->form,
              (std::vector<std::pair<std::string, std::string>>{{"account_id", "5"},
                                                                {"weekly_competitive_games", "0"},
                                                                {"weekly_competitive_deadline", "01/03/2026"},
                                                                {"competitive_currency", "40"}}));
    EXPECT_TRUE(services.captureLog().contains("Received Account Update: Comp Games saved successfully"));
    // A second visit the same day sends nothing more.
    services.fakeWeb().clearSent();
    // The table still answers with the deadline of 2 January, but the player state now holds 3
    // January. A reset based on the old record again would send a second update.
    world.loadScene("MainMenu");
    settle();
    EXPECT_FALSE(sent("PUT /account-data/5"));
}

TEST_F(AccountLoad, ArenaPointsOfOneGame) {
    // Up to 1500 the listed ratings earn a flat 100; above it each rating point adds one: 2600
    // gives 100 + (2600 - 1500) = 1200.
    for (auto [rating, points] :
         {std::pair{1000, 100}, {1500, 100}, {1501, 101}, {2000, 600}, {2600, 1200}}) {
        PlayerStatus::matchmakingRating = rating;
        EXPECT_EQ(CompGameManager::earnedArenaPoints(), points) << rating;
    }
}

TEST_F(AccountLoad, AFailedLoadLeavesNoHalfFilledPlayerAndGivesThePanelBack) {
    struct Case {
        const char* what;
        std::string account;
        const char* logged;
    };
    const Case cases[] = {
        {"no account record", R"({"id":0})", "ERROR GETTING ACCOUNT INFO"},
        {"unreadable", "{\"id\":5,", "ERROR GETTING ACCOUNT INFO 2"},
        {"season end is no date",
         [] {
             // The first match is the season end, and 10 is the length of that date text. The
             // arena deadline in the same record is 01/02/2026, so it is not hit by mistake.
             std::string a = accountJson(5, 4, partyJson({"Priest"}));
             return a.replace(a.find("02/01/2026"), 10, "someday");
         }(),
         "ERROR: current_season_end_date \"someday\" is not a date"},
        {"quest date in another text than MM/dd/yyyy",
         [] {
             std::string a = accountJson(5, 4, partyJson({"Priest"}));
             const std::string key = R"("last_quest_received_date":"")";
             return a.replace(a.find(key), key.size(), R"("last_quest_received_date":"2026-01-01")");
         }(),
         "ERROR: last_quest_received_date \"2026-01-01\" is not a date"},
        {"hero record that is no object", accountJson(5, 4, "[1,2]"), "ERROR GETTING ACCOUNT INFO 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerStatus::clearPlayer();
        MainMenuManager* m = signInWith(c.account);
        EXPECT_TRUE(services.captureLog().contains(c.logged));
        EXPECT_FALSE(PlayerStatus::loggedIn);
        // The login itself succeeded and issued a token before the account load failed, so that
        // token has to be withdrawn again.
        EXPECT_TRUE(PlayerStatus::apiToken.empty());
        EXPECT_TRUE(PlayerStatus::allGlyphwrightData.allGlyphwrightData.empty());
        EXPECT_EQ(PlayerStatus::runeData.commonRunes, 0);
        // A record that cannot be used must not pass for a new account, which would start the
        // tutorial.
        EXPECT_FALSE(LevelManager::tutorial);
        EXPECT_TRUE(shown("Canvas/LoginPanel"));
        EXPECT_FALSE(shown("Canvas/Menu"));
        EXPECT_TRUE(m->loginButton->interactable);
        EXPECT_EQ(world.activeScene(), "MainMenu");
    }
}

TEST_F(AccountLoad, StoredNumbersThatIndexATableAreCheckedAndTheBarStaysInRange) {
    // Level 25, a skin the hero does not have and a rune rarity of 9.
    const std::string heroes =
        R"({"allGlyphwrightData":[{"glyphwrightName":"Priest","level":3,"runeRarity":9,"skinId":7,"glyphwrightInDeck":true,"orderInDeck":1}]})";
    MainMenuManager* m = signInWith(accountJson(5, 25, heroes));
    ASSERT_TRUE(PlayerStatus::loggedIn);
    // A level out of range falls back to the lowest one, not to the nearest: 25 becomes 1, not 20.
    // The rune rarity of 9 becomes 0 in the same way.
    EXPECT_EQ(PlayerStatus::level, 1);
    EXPECT_EQ(PlayerStatus::allGlyphwrightData.allGlyphwrightData[0].runeRarity, 0);
    EXPECT_TRUE(m->glyphwrightAnimator1->gameObject().activeSelf());  // drawn with its base skin
    EXPECT_TRUE(services.captureLog().contains("level 25 is outside 1..20"));

    // The text shows the plain difference while the fill is held within 0 and 1. Level 5 starts at
    // 2500, so 100 experience reads 100 - 2500 = -2400 with an empty bar; at level 4, 99999 - 1600
    // = 98399 reads far over 900 with a full one. Level 20 is the last level and has no next goal,
    // so it shows MAX.
    for (auto [level, xp, text, fill] : {std::tuple{1, 0, "0/300", 0.0f},
                                         {1, 150, "150/300", 0.5f},
                                         {5, 100, "-2400/1000", 0.0f},
                                         {4, 99999, "98399/900", 1.0f},
                                         {20, 36000, "MAX", 1.0f}}) {
        const auto bar = profileExperienceBar(level, xp);
        EXPECT_EQ(bar.text, text) << level << " " << xp;
        EXPECT_FLOAT_EQ(bar.fill, fill) << level << " " << xp;
    }
}

}  // namespace
