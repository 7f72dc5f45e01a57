// The party screen and the forge against the real stand-in server over loopback: a party change,
// a rune applied, a talent learned, a rune crafted and one salvaged are all found again after a
// restart (the player state emptied and loaded from the account); one-time rewards are granted
// once per account.
#include <gtest/gtest.h>

#include "../server/server_fixture.h"
#include "collection/deck_manager.h"
#include "collection/rune_manager.h"
#include "collection_fixture.h"
#include "frontend/save_queue.h"

namespace {

using servertest::Player;

class CollectionOnServer : public servertest::ServerFixture {
  protected:
    // Steps frames, over real sockets, until every save has been answered.
    void settle() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        runner.step();
        while (!SaveQueue::instance().idle() && std::chrono::steady_clock::now() < until) {
            curl->waitForActivity(20);
            runner.step();
        }
        EXPECT_TRUE(SaveQueue::instance().idle());
    }
    // What the main menu does at start: the account's records into the player state.
    void loadAccount() {
        const MainMenuManager::AccountData a = account();
        PlayerStatus::currency = a.currency;
        PlayerStatus::competitivePoints = a.competitive_currency;
        PlayerStatus::level = a.level;
        ASSERT_TRUE(plat::fromJson(a.rune_data, PlayerStatus::runeData)) << a.rune_data;
        ASSERT_TRUE(plat::fromJson(a.all_glyphwright_data, PlayerStatus::allGlyphwrightData))
            << a.all_glyphwright_data;
    }
    DeckManager& openPartyScreen() {
        for (const char* n : {"DeckManager", "RuneManager"}) {
            if (plat::SceneObject* o = plat::find(n)) plat::destroy(o);
        }
        runner.step();
        auto* inventory = world.create("RuneManager")->addComponent<RuneManager>();
        auto* screen = world.create("DeckManager")->addComponent<DeckManager>();
        screen->heroFolder = collection_test::kFolder;
        for (const char* key :
             {"runes/Common", "runes/Uncommon", "runes/Rare", "runes/Epic", "runes/Legendary"})
            screen->runes.emplace_back(world.templates().get(key));
        inventory->deckManager = plat::Ref<DeckManager>(screen);
        runner.step();
        return *screen;
    }
};

TEST_F(CollectionOnServer, EveryChangeIsFoundAgainAfterARestart) {
    collection_test::loadTestRoster(world.templates());
    PlayerStatus::loadTables(world.templates());
    signIn(registerPlayer("Keeper"));
    // A player with two heroes, one in the party, runes and money to spend.
    AllGlyphwrightData start;
    start.allGlyphwrightData = {collection_test::record("Bulwark", 8, true, 1),
                                collection_test::record("Cleric", 6)};
    PlayerStatus::allGlyphwrightData = start;
    PlayerStatus::runeData = RuneData{4, 0, 0, 0, 0, 0};
    PlayerStatus::currency = 1000;
    PlayerStatus::competitivePoints = 0;
    ASSERT_EQ(send(GameServer::heroCollection())->text(), "Account data updated.");
    ASSERT_EQ(send(GameServer::runeInventory())->text(), "Account data updated.");

    DeckManager& screen = openPartyScreen();
    // The party: the healer joins.
    screen.selectedGlyphwright = plat::Ref<Glyphwright>(screen.heroNamed("Cleric"));
    screen.replaceGlyphwright();
    // A common rune on the tank.
    screen.selectedGlyphwright = plat::Ref<Glyphwright>(screen.heroNamed("Bulwark"));
    screen.selectedRune = screen.runes[0];
    screen.applyRuneToGlyphwright(false);
    // A talent: level 8 with no talents has 3 points.
    Talent* grit = world.templates().get("cttalents/Grit")->getComponent<Talent>();
    screen.selectedTalent = plat::Ref<Talent>(grit);
    screen.learnTalent();
    settle();

    // The forge: one common rune crafted, one salvaged.
    plat::SceneObject* forgeObject = world.create("Forge");
    auto* forge = forgeObject->addComponent<RuneManager>();
    forge->requiredCurrencyCommon = 100;
    runner.step();
    forge->pickRecipe(1);
    forge->forgeRuneButtonClick();
    forge->salvageRuneButtonClick();
    settle();
    const int gold = PlayerStatus::currency;
    EXPECT_GT(gold, 900);  // 1000 - 100 + 10..99

    // Restart: nothing in memory, everything from the server.
    PlayerStatus::allGlyphwrightData = {};
    PlayerStatus::runeData = {};
    PlayerStatus::currency = 0;
    loadAccount();
    EXPECT_EQ(PlayerStatus::currency, gold);
    EXPECT_EQ(PlayerStatus::runeData.commonRunes, 3);  // 4, one applied, one crafted, one salvaged
    DeckManager& again = openPartyScreen();
    const Glyphwright* tank = again.heroNamed("Bulwark");
    const Glyphwright* healer = again.heroNamed("Cleric");
    ASSERT_TRUE(tank && healer);
    EXPECT_EQ(again.deck.size(), 2u);
    EXPECT_TRUE(healer->glyphwrightInDeck);
    EXPECT_EQ(healer->orderInDeck, 2);
    EXPECT_EQ(tank->runeGO.get(), again.runes[0].get());
    EXPECT_EQ(tank->allTalents, (std::vector<std::string>{"Iron Grit"}));
    EXPECT_EQ(tank->talentPoints, 2);
}

TEST_F(CollectionOnServer, AOneTimeRewardIsGrantedOncePerAccount) {
    const Player first = registerPlayer("First");
    const Player second = registerPlayer("Second");
    signIn(first);
    EXPECT_EQ(send(GameServer::claimReward("ManageDeckTutorialReward"))->text(), "Reward granted.");
    EXPECT_EQ(send(GameServer::claimReward("ManageDeckTutorialReward"))->text(), "Reward already received.");
    EXPECT_EQ(send(GameServer::claimReward("ForgeTutorialGold"))->text(), "Reward granted.");
    const auto bad = send(GameServer::claimReward("no spaces; or quotes'"));
    EXPECT_EQ(bad->responseCode(), 422);
    signIn(second);
    EXPECT_EQ(send(GameServer::claimReward("ManageDeckTutorialReward"))->text(), "Reward granted.");
    // Another player's token claims nothing for this account.
    PlayerStatus::apiToken = first.apiToken;
    EXPECT_EQ(send(GameServer::claimReward("Other"))->responseCode(), 403);
}

}  // namespace
