// A new player's first evening against the real stand-in game server over loopback, through the
// game's own scenes: register, the tutorial battle, campaign levels 1 to 3 (and replays until the
// daily quests open), a quest collected from the menu's quest log, an arena battle; then a
// restart that finds the account as the battles left it. Battles are played headless on the
// virtual clock: the player's side strikes, the computer's side ends its turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/scenes.h"
#include "battle/simple_decision_list.h"
#include "frontend/main_menu_manager.h"
#include "frontend/matchmaking_manager.h"
#include "frontend/tutorial_screens.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "platform/templates.h"
#include "progression/campaign_map.h"
#include "progression/post_battle_manager.h"
#include "progression/quest_manager.h"
#include "progression/scenes.h"
#include "server_fixture.h"
#include "support/auto_combat.h"

namespace {

struct WholeEvening : servertest::ScreenFixture {
    void SetUp() override {
        ScreenFixture::SetUp();
        MainMenuManager::appVersion = "test-1";  // the version the test server reports
        registerBattleScenes(world);
        registerProgressionScenes(world);
        // Screens the evening does not visit.
        for (const char* name : {"ManageDeck", "ManageRunes"})
            world.registerScene(name, [name](plat::World& w) { w.create(std::string("In") + name); });
    }
    void TearDown() override {
        SimpleDecisionList::lists.clear();
        MainMenuManager::appVersion = GW_VERSION;
        ScreenFixture::TearDown();
    }

    MainMenuManager* menu() { return world.findObjectOfType<MainMenuManager>(); }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            runner.step();
            runUntil([&] { return curl->inFlight() == 0; });
        }
    }
    // The main menu with the signed-in player's account loaded from the server.
    MainMenuManager* toMenu() {
        world.loadScene("MainMenu");
        runner.step();
        return signedInMenu();
    }
    MainMenuManager* signedInMenu() {
        runUntil([&] {
            return PlayerStatus::loggedIn && menu() && menu()->playerInfoContainer->activeSelf() &&
                   curl->inFlight() == 0;
        });
        settle();
        return menu();
    }
    // From a loading screen: waits for the held load, taps, and plays the battle to its end and
    // its results' save. Returns whether the player won.
    bool playLoadedBattle(const std::string& scene) {
        runUntil([&] { return world.activeScene() == scene; }, 1);  // never there before the tap
        EXPECT_NE(world.activeScene(), scene);
        runner.runFor(3);
        tap();
        runUntil([&] { return world.activeScene() == scene; }, 5);
        EXPECT_EQ(world.activeScene(), scene);
        if (world.activeScene() != scene) return false;
        SimpleDecisionList::lists = {{1, {"strike"}}, {2, {"end"}}};
        runner.step();
        auto* battle = world.findObjectOfType<BattleManager>();
        EXPECT_NE(battle, nullptr);
        if (!battle) return false;
        test_support::AutoCombatPlayer player;
        for (int guard = 0; !battle->gameOver && guard < 200000; ++guard) {
            SimpleDecisionList::equip(world);
            // The tutorial battle's panels are read and closed as a player would.
            for (TutorialScreens* t : world.findObjectsOfType<TutorialScreens>()) {
                if (!t->gameObject().activeInHierarchy()) continue;
                t->skipText();
                runner.runFor(0.1);
                t->nextScreenButton();
            }
            player.play(*battle);
            runner.stepOrJump();
        }
        EXPECT_TRUE(battle->gameOver);
        auto* results = world.findObjectOfType<PostBattleManager>();
        EXPECT_NE(results, nullptr);
        if (!results) return false;
        runUntil([&] { return results->timesStarted() > 0 && curl->inFlight() == 0; });
        settle();
        EXPECT_FALSE(PostBattleManager::hasPendingSave()) << "every save reached the server";
        return results->victory;
    }
    // A campaign level chosen on the map and played.
    bool playCampaignLevel(int level) {
        world.loadScene("CampaignMap");
        runner.step();
        runner.runFor(1);
        plat::SceneObject* button = world.find("Level " + std::to_string(level));
        EXPECT_NE(button, nullptr) << level;
        if (!button) return false;
        LevelButton& b = *button->getComponent<LevelButton>();
        b.onClick();
        EXPECT_TRUE(b.battleButton->interactable) << "level " << level << " is open";
        if (!b.battleButton->interactable) return false;
        const std::string area = b.area;  // the map is gone once the battle loads
        world.find("CampaignLevelManager")->getComponent<CampaignLevelManager>()->loadPvEGame();
        runner.step();
        return playLoadedBattle(area);
    }
    // What the party screen does for a new player: a hero unlocked (with a token, or a reward
    // hero already unlocked) joins the party, and the collection is saved.
    void joinParty(const std::string& hero, bool spendToken) {
        auto& all = PlayerStatus::allGlyphwrightData.allGlyphwrightData;
        GlyphwrightData* record = nullptr;
        for (GlyphwrightData& h : all)
            if (h.glyphwrightName == hero) record = &h;
        if (spendToken) {
            ASSERT_EQ(record, nullptr) << hero << " is not owned yet";
            ASSERT_GT(PlayerStatus::glyphwrightUnlockTokens, 0);
            --PlayerStatus::glyphwrightUnlockTokens;
            std::string templateName = hero;
            templateName.erase(std::remove(templateName.begin(), templateName.end(), ' '),
                               templateName.end());
            all.push_back(world.templates()
                              .get("heroes/" + templateName)
                              ->getComponent<Glyphwright>()
                              ->getSerializableData());
            record = &all.back();
            if (record->level < 1) record->level = 1;
        }
        ASSERT_NE(record, nullptr) << hero;
        int inParty = 0;
        for (const GlyphwrightData& h : all) inParty += h.glyphwrightInDeck;
        record->glyphwrightLocked = false;
        record->glyphwrightInDeck = true;
        record->orderInDeck = inParty + 1;
        EXPECT_EQ(send(GameServer::heroCollection())->text(), "Account data updated.");
    }
    int stars(int level) {
        for (const LevelData& d : PlayerStatus::allLevelData.allLevelData)
            if (d.id == level) return d.starRating;
        return 0;
    }
};

TEST_F(WholeEvening, RegisterTutorialCampaignQuestArenaThenRestartFindsItAll) {
    server.service().seedPlayers(16, servertest::contentRoster());
    services.randomService().script("quests").pushInts({0});  // the day's quest: "Win 3 battles"

    // Register: a new account goes to the tutorial battle.
    world.loadScene("MainMenu");
    runner.step();
    runUntil([&] { return GameStatus::seasonNumber > 0 && curl->inFlight() == 0; });
    MainMenuManager* m = menu();
    ASSERT_NE(m, nullptr);
    registerThroughMenu(*m);
    ASSERT_EQ(world.activeScene(), "PvELoading");
    settle();

    // The tutorial battle, won; its first-clear rewards are paid and saved.
    ASSERT_TRUE(playLoadedBattle("TutorialBattle"));
    EXPECT_FALSE(LevelManager::tutorial);
    const int goldAfterTutorial = PlayerStatus::currency;
    EXPECT_GT(goldAfterTutorial, 0);
    toMenu();
    EXPECT_EQ(PlayerStatus::currency, goldAfterTutorial) << "as the server keeps it";
    EXPECT_TRUE(PlayerStatus::activeQuests().empty()) << "quests open at level 2";
    // The tutorial's hero unlock token buys a second hero for the party.
    joinParty("Berserker", true);

    // Campaign levels 1 to 3, each cleared with stars, each opening the next; level 2's reward
    // hero joins the party too.
    for (int level = 1; level <= 3; ++level) {
        ASSERT_TRUE(playCampaignLevel(level)) << level;
        toMenu();
        EXPECT_GE(stars(level), 2) << level;
        if (level == 2) joinParty("Priest", false);
    }
    // Level 3 again until the profile reaches level 2 and the day's quest is drawn.
    for (int replay = 0; PlayerStatus::level < 2 && replay < 20; ++replay) {
        ASSERT_TRUE(playCampaignLevel(3));
        toMenu();
    }
    ASSERT_EQ(PlayerStatus::level, 2);
    ASSERT_EQ(PlayerStatus::activeQuests().size(), 1u);
    EXPECT_EQ(PlayerStatus::activeQuests()[0].quest_id, 0);

    // Three wins bring the quest to its goal; the quest log collects it.
    for (int win = 0; win < 3; ++win) ASSERT_TRUE(playCampaignLevel(3));
    m = toMenu();
    ASSERT_EQ(PlayerStatus::activeQuests().size(), 1u);
    EXPECT_EQ(PlayerStatus::activeQuests()[0].progress, 3);
    auto* quests = world.find("QuestManager")->getComponent<QuestManager>();
    const Quest& win3 = *quests->questAt(0);
    const int goldBefore = PlayerStatus::currency;
    const int pointsBefore = PlayerStatus::competitivePoints;
    m->questLogContainer->setActive(true);
    runner.step();  // the rows start and find their quest manager
    plat::SceneObject* row = nullptr;
    for (plat::SceneObject* c : quests->questItemContainer->children())
        if (c->activeSelf() && c->getComponent<QuestItemButton>()) row = c;
    ASSERT_NE(row, nullptr);
    row->getComponent<QuestItemButton>()->onClick();
    settle();
    EXPECT_EQ(PlayerStatus::currency, goldBefore + win3.reward);
    EXPECT_EQ(PlayerStatus::competitivePoints, pointsBefore + win3.runePowerReward);
    EXPECT_TRUE(PlayerStatus::activeQuests().empty());

    // An arena battle against a seeded player.
    const int ratingBefore = PlayerStatus::matchmakingRating;
    auto* mm = searchForOpponent();
    ASSERT_NE(mm, nullptr);
    ASSERT_GT(OpponentStatus::opponentId, 0);
    ASSERT_TRUE(playLoadedBattle("Battle"));
    EXPECT_GT(PlayerStatus::matchmakingRating, ratingBefore);

    // What the evening left, in the game's memory.
    const int level = PlayerStatus::level;
    const int experience = PlayerStatus::experience;
    const int gold = PlayerStatus::currency;
    const int arenaPoints = PlayerStatus::competitivePoints;
    const std::string runes = plat::toJson(PlayerStatus::runeData);
    const std::string campaign = plat::toJson(PlayerStatus::allLevelData);
    const std::string heroes = plat::toJson(PlayerStatus::allGlyphwrightData);
    const int rating = PlayerStatus::matchmakingRating;

    // Restart: the player state is gone; the player signs in again and the account loads.
    PlayerStatus::clearPlayer();
    LevelManager::reset();
    ASSERT_EQ(PlayerStatus::currency, 0);
    world.loadScene("MainMenu");
    runner.step();
    runUntil([&] { return GameStatus::seasonNumber > 0 && curl->inFlight() == 0; });
    m = menu();
    ASSERT_TRUE(m->loginContainer->activeSelf());
    fillSignIn(*m);
    m->LogIn();
    m = signedInMenu();
    ASSERT_TRUE(PlayerStatus::loggedIn);
    EXPECT_EQ(PlayerStatus::userName, "ada");
    EXPECT_EQ(PlayerStatus::level, level);
    EXPECT_EQ(PlayerStatus::experience, experience);
    EXPECT_EQ(PlayerStatus::currency, gold);
    EXPECT_EQ(PlayerStatus::competitivePoints, arenaPoints);
    EXPECT_EQ(plat::toJson(PlayerStatus::runeData), runes);
    EXPECT_EQ(plat::toJson(PlayerStatus::allLevelData), campaign);
    EXPECT_EQ(plat::toJson(PlayerStatus::allGlyphwrightData), heroes);
    EXPECT_EQ(PlayerStatus::matchmakingRating, rating);
    for (int l = 1; l <= 3; ++l) EXPECT_GE(stars(l), 2) << l;
    // The collected quest stays collected, and no second quest is drawn the same day.
    EXPECT_TRUE(PlayerStatus::activeQuests().empty());
    EXPECT_EQ(m->currency->text, std::to_string(gold));
}

}  // namespace
