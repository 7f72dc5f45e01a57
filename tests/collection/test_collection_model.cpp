// The party screen's live collection: the merge of the stored records into one hero object per
// template, the records made back from it, the save chain (hero collection, then rune
// inventory) with its outcomes, the order of overlapping saves, follow-ups that outlive the
// screen, and the one-time tutorial rewards kept on the account.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection_fixture.h"
#include "frontend/server_answers.h"
#include "platform/settings.h"

using namespace collection_test;

namespace {

// Sets the static PlayerStatus, starts the screen, then reads either the live heroes or the
// requests the fake web client recorded. Stored records must be in place before start(), which
// merges them, and a save has its outcome once settle() has let the answers arrive. A save is a
// chain of two requests, the second sent after the first is answered, which is why the tests care
// about request counts and order. Tests that loop over cases reset what the previous case left in
// the shared state, the scene or the web client.
class CollectionModel : public CollectionFixture {};

TEST_F(CollectionModel, APlayerWithoutRecordsGetsEveryTemplateLockedWithItsDefaultAbilities) {
    start();
    ASSERT_EQ(names(screen->allGlyphwrights), (std::vector<std::string>{"Bulwark", "Cleric", "Rogue"}));
    Glyphwright& tank = hero("Bulwark");
    EXPECT_TRUE(tank.glyphwrightLocked);
    EXPECT_EQ(tank.level, 1);
    // The defaults are equipped even though the hero itself is locked, so a later unlock finds a
    // usable loadout.
    EXPECT_EQ(names(tank.selectedAbilities), (std::vector<std::string>{"Bash", "Wall"}));
    // The template's lock flags stay as they were; the spare ability stays unselected.
    EXPECT_FALSE(ability(tank, "Roar").selectedAbility);
    // The template's skin locks: the base skin open, the other locked by default.
    EXPECT_FALSE(tank.skins[0]->getComponent<GlyphwrightSkin>()->skinLocked);
    EXPECT_TRUE(tank.skins[1]->getComponent<GlyphwrightSkin>()->skinLocked);
    EXPECT_TRUE(screen->deck.empty());
    EXPECT_TRUE(services.captureLog().contains("LOADING DEFAULTS FOR: Cleric"));
    // The heroes are the screen's own: the templates' abilities are untouched.
    EXPECT_NE(tank.allAbilities[0].get(), w.templates().get("ctabilities/Bash"));
}

struct MergeCase {
    const char* name;
    GlyphwrightData stored;
    // The numbers the live hero must show after the merge. A runeRarity of 0 means no rune;
    // rarities count from 1.
    int level, talentPoints, runeRarity, skinId, experience;
};

// Takes the record by value, so the change is made to a copy and a table row can state its
// difference from a plain record in place.
GlyphwrightData with(GlyphwrightData r, auto change) {
    change(r);
    return r;
}

TEST_F(CollectionModel, StoredNumbersMergeIntoTheHeroAndOutOfRangeOnesAreRefused) {
    // Talent points are repaired when the record has none and no talent was taken. Level 8 then
    // gives 3 and level 5 gives 0, which fits one point for each level above 5. A taken talent
    // explains the 0, and a stored count such as 2 at level 9 is kept as it is.
    const std::vector<MergeCase> cases = {
        {"level 8 without talents repairs its points", record("Cleric", 8), 8, 3, 0, 0, 0},
        {"level 8 with a talent keeps 0",
         with(record("Cleric", 8), [](GlyphwrightData& r) { r.talents = {"Iron Grit"}; }), 8, 0, 0, 0, 0},
        {"level 5 with 0 points stays at 0", record("Cleric", 5), 5, 0, 0, 0, 0},
        {"stored points count", with(record("Cleric", 9), [](GlyphwrightData& r) { r.talentPoints = 2; }), 9,
         2, 0, 0, 0},
        {"rarity 3 is the third rune",
         with(record("Cleric", 2),
              [](GlyphwrightData& r) {
                  r.runeRarity = 3;
                  r.experience = 450;
                  r.skinId = 1;
                  // Skin 1 has to be unlocked in the record for skinId 1 to hold; the last case
                  // leaves it locked and falls back to skin 0.
                  r.allSkins[1].skinLocked = false;
              }),
         2, 0, 3, 1, 450},
        {"rarity 9, skin 5 and negative experience index nothing",
         with(record("Cleric", 2),
              [](GlyphwrightData& r) {
                  // Values that cannot be used as an index or an amount become 0, while the valid
                  // level 2 of the same record is kept.
                  r.runeRarity = 9;
                  r.skinId = 5;
                  r.experience = -40;
                  r.talentPoints = -3;
              }),
         2, 0, 0, 0, 0},
        {"a level outside 1..20 is a fresh hero's", record("Cleric", 57), 1, 0, 0, 0, 0},
        {"a locked skin is not worn", with(record("Cleric", 2), [](GlyphwrightData& r) { r.skinId = 1; }), 2,
         0, 0, 0, 0},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStatus::allGlyphwrightData.allGlyphwrightData = {record("Bulwark", 3, true, 1), c.stored};
        // The previous case's screen has to go before start() builds the next one. On the first
        // pass there may be nothing to find, hence the null check.
        for (const char* name : {"DeckManager", "RuneManager", "Banner"}) {
            if (plat::SceneObject* o = plat::find(name)) plat::destroy(o);
        }
        // Gives the destroyed objects a frame to disappear, so hero() below reads the new screen
        // and not the old one.
        runner.step();
        start();
        const Glyphwright& g = hero("Cleric");
        EXPECT_FALSE(g.glyphwrightLocked);
        // A refused level is not clamped to the nearest bound: 57 becomes 1, not 20.
        EXPECT_EQ(g.level, c.level);
        EXPECT_EQ(g.talentPoints, c.talentPoints);
        EXPECT_EQ(g.skinId, c.skinId);
        EXPECT_EQ(g.expereince, c.experience);
        if (c.runeRarity == 0) {
            EXPECT_FALSE(g.runeGO);
        } else {
            // Compares addresses: the hero refers to the rune template itself, not to a copy of
            // it.
            EXPECT_EQ(g.runeGO.get(), runeTemplate(c.runeRarity));
        }
    }
}

TEST_F(CollectionModel, StoredAbilitiesAndSkinsMergeByName) {
    GlyphwrightData tank = record("Bulwark", 4, true, 1);
    // name, rune rarity, slot, locked, equipped
    tank.allAbilities = {AbilityData{"Wall", 0, 2, false, true}, AbilityData{"Roar", 4, 0, false, true},
                         AbilityData{"Bash", 0, 1, false, true}, AbilityData{"Gone", 2, 3, false, true}};
    // With no entry for the second skin, its lock falls back to the template's, which is closed.
    tank.allSkins = {SkinData{"Default", false}};  // no record of "Gold"
    tank.talents = {"Iron Grit", "Blood Bond"};
    PlayerStatus::allGlyphwrightData.allGlyphwrightData = {tank};
    start();
    Glyphwright& g = hero("Bulwark");
    // Ascending slots 0, 1, 2; the record naming no ability of the hero is skipped.
    EXPECT_EQ(names(g.selectedAbilities), (std::vector<std::string>{"Roar", "Bash", "Wall"}));
    // A spare ability can be equipped by the record alone, and its rune is looked up by the stored
    // rarity, here 4.
    EXPECT_EQ(ability(g, "Roar").runeGO.get(), runeTemplate(4));
    EXPECT_FALSE(ability(g, "Bash").runeGO);
    EXPECT_FALSE(ability(g, "Wall").abilityLocked);
    EXPECT_TRUE(g.skins[1]->getComponent<GlyphwrightSkin>()->skinLocked);
    EXPECT_EQ(g.allTalents, (std::vector<std::string>{"Iron Grit", "Blood Bond"}));
    // A template the records do not know yet joins locked, with its defaults.
    EXPECT_TRUE(hero("Rogue").glyphwrightLocked);
    EXPECT_EQ(names(hero("Rogue").selectedAbilities), (std::vector<std::string>{"Stab"}));
}

TEST_F(CollectionModel, ASaveSendsOneRecordPerTemplateInFolderOrderAndDropsUnknownHeroes) {
    // Nobody holds slot 1 but has no template. Once it is dropped, Rogue's slot 2 and Bulwark's
    // slot 3 close up to 1 and 2. The second Rogue record, at level 9, must not override the
    // first.
    PlayerStatus::allGlyphwrightData.allGlyphwrightData = {record("Nobody", 4, true, 1),
                                                           record("Rogue", 4, true, 2), record("Rogue", 9),
                                                           record("Bulwark", 2, true, 3)};
    start();
    EXPECT_EQ(hero("Rogue").level, 4);  // of two records of one name the first counts
    screen->saveDeck();
    settle();
    const AllGlyphwrightData sent = lastSentCollection();
    // Cleric has no stored record but is sent as well. The assertion stops the test here if the
    // size is wrong, since the lines below index into the list.
    ASSERT_EQ(sent.allGlyphwrightData.size(), 3u);
    EXPECT_EQ(sent.allGlyphwrightData[0].glyphwrightName, "Bulwark");
    EXPECT_EQ(sent.allGlyphwrightData[1].glyphwrightName, "Cleric");
    EXPECT_EQ(sent.allGlyphwrightData[2].glyphwrightName, "Rogue");
    // The party as the row numbers it: Rogue first, Bulwark second; Cleric out.
    EXPECT_EQ(sent.allGlyphwrightData[2].orderInDeck, 1);
    EXPECT_EQ(sent.allGlyphwrightData[0].orderInDeck, 2);
    EXPECT_FALSE(sent.allGlyphwrightData[1].glyphwrightInDeck);
    // The player state holds what was sent.
    EXPECT_EQ(PlayerStatus::allGlyphwrightData.allGlyphwrightData.size(), 3u);
}

TEST_F(CollectionModel, AStoredPartyOfMoreThanThreeKeepsItsFirstThree) {
    auto& stored = PlayerStatus::allGlyphwrightData.allGlyphwrightData;
    // The fourth template has to exist before start(), or its record would be dropped as an
    // unknown hero and the party would never exceed three.
    addHero("Zealot", "Damage", 90, {"Stab"}, {"Stab"});
    // Bulwark and Zealot both claim slot 3. Bulwark stands earlier in the stored list and keeps
    // the place.
    stored = {record("Bulwark", 2, true, 3), record("Cleric", 2, true, 1), record("Rogue", 2, true, 2),
              record("Zealot", 2, true, 3)};
    start();
    EXPECT_EQ(names(screen->deck), (std::vector<std::string>{"Cleric", "Rogue", "Bulwark"}));
    // The flag is cleared along with the place, so the hero does not go on claiming a slot it has
    // lost.
    EXPECT_FALSE(hero("Zealot").glyphwrightInDeck);
}

// ---------------------------------------------------------------- the save chain

TEST_F(CollectionModel, ASaveSendsTheCollectionThenTheInventoryAndTellsTheOutcome) {
    PlayerStatus::allGlyphwrightData.allGlyphwrightData = {record("Bulwark", 3, true, 1)};
    // The amounts differ from one another, so a value sent under the wrong field name would show.
    PlayerStatus::currency = 900;
    PlayerStatus::competitivePoints = 40;
    PlayerStatus::abilityUnlockTokens = 2;
    PlayerStatus::glyphwrightUnlockTokens = 1;
    PlayerStatus::runeData.rareRunes = 2;
    start();
    screen->saveDeck();
    // Read before settle(), while the first request is unanswered: the buttons are hidden and the
    // loading animation runs for as long as the save is open.
    EXPECT_FALSE(screen->saveButton->activeSelf());
    EXPECT_FALSE(screen->playButton->activeSelf());
    EXPECT_TRUE(screen->loadingAnimation->activeSelf());
    settle();
    ASSERT_EQ(web().sent().size(), 2u);
    const auto& heroes = web().sent()[0];
    EXPECT_EQ(heroes.method, plat::WebMethod::Put);
    EXPECT_EQ(heroes.url, std::string(kApi) + "/account-data/7?api_token=tok-7");
    std::vector<std::string> fields;
    for (const auto& [n, v] : heroes.form) fields.push_back(n);
    // The form fields are compared in order as well as by name.
    EXPECT_EQ(fields, (std::vector<std::string>{"account_id", "currency", "competitive_currency",
                                                "ability_unlock_tokens", "glyphwright_unlock_tokens",
                                                "all_glyphwright_data"}));
    EXPECT_EQ(field(heroes, "currency"), "900");
    EXPECT_EQ(field(heroes, "glyphwright_unlock_tokens"), "1");
    const auto& runes = web().sent()[1];
    EXPECT_EQ(runes.method, plat::WebMethod::Put);
    EXPECT_EQ(field(runes, "competitive_currency"), "40");
    // An exact string match, so key order and spacing count too. The currency travels inside the
    // rune data as well.
    EXPECT_EQ(
        field(runes, "rune_data"),
        R"({"commonRunes":0,"uncommonRunes":0,"rareRunes":2,"epicRunes":0,"legendaryRunes":0,"currency":900})");
    EXPECT_EQ(banner(), "save successful");
    EXPECT_TRUE(screen->playButton->activeSelf());
    EXPECT_FALSE(screen->loadingAnimation->activeSelf());
    EXPECT_TRUE(services.captureLog().contains("TRYING TO SAVE:"));
    EXPECT_TRUE(services.captureLog().contains("Received Account Update: Account data updated."));
}

TEST_F(CollectionModel, AFailedOrRefusedSaveIsReportedAsFailed) {
    struct Case {
        const char* name;
        plat::FakeWeb::Answer first;
        // How many requests leave. A connection failure ends the chain after 1. A 401 is still an
        // answer, so the inventory follows and the count is 2, yet the outcome stays failed even
        // though the second request gets no queued error.
        std::size_t sent;
    };
    const std::vector<Case> cases = {
        {"no network: the inventory is not sent",
         plat::FakeWeb::Answer::failure("Couldn't connect to server"), 1},
        {"an error status is no success", plat::FakeWeb::Answer::text("Unauthorized", 401), 2},
    };
    PlayerStatus::allGlyphwrightData.allGlyphwrightData = {record("Bulwark", 3, true, 1)};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        web().clearSent();
        // Hides the banner of the previous case, so the one read below comes from this save.
        bannerText->gameObject().parent()->setActive(false);
        web().queue(c.first);
        screen->saveDeck();
        settle();
        EXPECT_EQ(web().sent().size(), c.sent);
        EXPECT_EQ(banner(), "please try again");
        EXPECT_TRUE(screen->playButton->activeSelf());
        EXPECT_FALSE(screen->loadingAnimation->activeSelf());
    }
    EXPECT_TRUE(services.captureLog().contains("Error: Couldn't connect to server"));
}

TEST_F(CollectionModel, OverlappingSavesLeaveOneAtATimeInTheOrderTheyWereMade) {
    PlayerStatus::allGlyphwrightData.allGlyphwrightData = {record("Bulwark", 3, true, 1)};
    start();
    std::size_t mostInFlight = 0;
    web().setHandler([&](const plat::WebRequest&) {
        // The added 1 stands for the request being handled, which inFlight() does not count yet.
        // Two requests open at once would make the maximum 2.
        mostInFlight = std::max(mostInFlight, web().inFlight() + 1);
        plat::FakeWeb::Answer a = plat::FakeWeb::Answer::text("Account data updated.");
        // The delay keeps the first request open while the second save is made; without it the two
        // might never overlap.
        a.delaySeconds = 0.5;
        return a;
    });
    PlayerStatus::currency = 100;
    screen->saveDeck();
    PlayerStatus::currency = 200;
    screen->saveDeck();
    EXPECT_EQ(web().sent().size(), 1u);  // the second waits for the first's answer
    settle();
    EXPECT_EQ(mostInFlight, 1u);
    std::vector<std::string> order;
    // The field helper gives "<absent>" for a missing field, which tells a rune request from a
    // hero request.
    for (const auto& s : web().sent())
        order.push_back(field(s, "all_glyphwright_data") != "<absent>" ? "heroes " + field(s, "currency")
                                                                       : "runes " + field(s, "currency"));
    // The newest state is the last to arrive.
    EXPECT_EQ(order, (std::vector<std::string>{"heroes 100", "heroes 200", "runes 200", "runes 200"}));
}

TEST_F(CollectionModel, LeavingTheScreenDropsNoFollowUpSave) {
    PlayerStatus::allGlyphwrightData.allGlyphwrightData = {record("Bulwark", 3, true, 1)};
    start();
    web().setHandler([](const plat::WebRequest&) {
        plat::FakeWeb::Answer a = plat::FakeWeb::Answer::text("Account data updated.");
        a.delaySeconds = 0.5;
        return a;
    });
    // A recognisable count that must turn up in the request sent after the screen is gone.
    PlayerStatus::runeData.epicRunes = 3;
    screen->saveDeck();
    w.registerScene("Elsewhere", [](plat::World&) {});
    w.loadScene("Elsewhere");
    // The scene changes in this step, while the first answer is still on its half-second delay.
    // The rune request therefore has to be sent without the screen object.
    runner.step();
    EXPECT_EQ(plat::find("DeckManager"), nullptr);
    settle();
    ASSERT_EQ(sentWith("rune_data"), 1);
    // The body is percent-encoded: %22%3A is a quote and a colon, so this looks for epicRunes with
    // the value 3.
    EXPECT_NE(web().sent().back().body.find("epicRunes%22%3A3"), std::string::npos)
        << web().sent().back().body;
}

// ---------------------------------------------------------------- one-time rewards

TEST_F(CollectionModel, TheTutorialRewardIsPaidOncePerAccountAndSavedWithTheCollection) {
    PlayerStatus::allGlyphwrightData.allGlyphwrightData = {record("Bulwark", 3, true, 1)};
    PlayerStatus::glyphwrightUnlockTokens = 0;
    PlayerStatus::competitivePoints = 10;
    PlayerStatus::currency = 50;
    start();
    int claims = 0;
    web().setHandler([&](const plat::WebRequest& r) {
        // Answers like a server that remembers the account: the first claim is granted and later
        // ones are told it was already received.
        if (r.url().find("/claimReward/") != std::string::npos)
            return plat::FakeWeb::Answer::text(++claims == 1 ? kRewardGranted : "Reward already received.");
        return plat::FakeWeb::Answer::text("Account data updated.");
    });
    screen->giveFinishedTutorialReward("ManageDeckFinalTutorialScreen");
    settle();
    // The reward adds 1 token, 200 points and 5000 currency to the starting 0, 10 and 50.
    EXPECT_EQ(PlayerStatus::glyphwrightUnlockTokens, 1);
    EXPECT_EQ(PlayerStatus::competitivePoints, 210);
    EXPECT_EQ(PlayerStatus::currency, 5050);
    // Request 0 was the claim, so the save is request 1. It must already hold the new totals, or
    // the reward would be missing from the saved account.
    const auto& save = web().sent()[1];
    EXPECT_EQ(field(save, "glyphwright_unlock_tokens"), "1");
    EXPECT_EQ(field(save, "competitive_currency"), "210");
    EXPECT_EQ(field(save, "currency"), "5050");
    // The keys end in the player id, 7 here, so two accounts on one device keep separate marks.
    EXPECT_EQ(plat::settings().getInt("ReceivedTutorialReward7"), 1);
    EXPECT_EQ(plat::settings().getInt("ManageDeckFinalTutorialScreen7"), 1);

    // Another device, or cleared settings: the account has had it.
    services.memorySettings().deleteKey("ReceivedTutorialReward7");
    web().clearSent();
    screen->giveFinishedTutorialReward("ManageDeckFinalTutorialScreen");
    settle();
    EXPECT_EQ(PlayerStatus::currency, 5050);
    EXPECT_EQ(PlayerStatus::glyphwrightUnlockTokens, 1);
    // A refused claim changes no balance, so no hero collection is sent either.
    EXPECT_EQ(sentWith("all_glyphwright_data"), 0);
}

TEST_F(CollectionModel, TheForgeTutorialGoldIsPaidOnceAndOnlyWhenTheServerGrantsIt) {
    struct Case {
        const char* name;
        plat::FakeWeb::Answer answer;
        int gold;
    };
    // The last case has the granting text with status 500 and pays nothing: the text counts just
    // when the status is a success too.
    const std::vector<Case> cases = {
        {"granted", plat::FakeWeb::Answer::text(kRewardGranted), 1000},
        {"already received", plat::FakeWeb::Answer::text("Reward already received."), 0},
        {"no network", plat::FakeWeb::Answer::failure("timeout"), 0},
        {"refused", plat::FakeWeb::Answer::text(kRewardGranted, 500), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The currency is static and would carry over, so it is set back to 20; a granted case
        // ends at 1020, the others at 20.
        PlayerStatus::currency = 20;
        web().queue(c.answer);
        plat::SceneObject* forge = w.create("Forge");
        // The forge stays inactive until its tutorial reference is set, because activating it is
        // what starts the claim. The answer has to be queued before that as well.
        forge->setActive(false);
        auto* rm = forge->addComponent<RuneManager>();
        rm->MainTutorialScreens =
            plat::Ref<TutorialScreens>(w.create("Tutorial")->addComponent<TutorialScreens>());
        forge->setActive(true);
        settle();
        EXPECT_EQ(PlayerStatus::currency, 20 + c.gold);
        // The tutorial runs whatever the answer was; just the gold depends on the server.
        EXPECT_TRUE(rm->runeTutorialActive);
        plat::destroy(forge);
        runner.step();
    }
}

}  // namespace
