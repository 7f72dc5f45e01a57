/*
 * Checks the reward a player gets for a finished arena season: how the rating picks the division,
 * what is granted, and what happens when a request is lost. start signs the player in afresh with
 * a given season history, and an open reward is granted as the menu loads; getStatsForRewards is a
 * second road to the same reward. The order the tests hold to is grant, save the account, then
 * mark the history received, since the mark closes the reward on the server.
 */
#include <gtest/gtest.h>

#include "frontend/season_reward_manager.h"
#include "menu_fixture.h"

namespace {

using menutest::accountJson;
using menutest::profileJson;

std::string historyJson(int rating, const std::string& received = "false", int id = 3) {
    // received goes in unquoted, so it must be a JSON literal such as true or false. The id tells
    // one history from another; the season stays 1 whatever the id.
    return R"({"id":)" + std::to_string(id) + R"(,"account_id":5,"season":1,"matchmaking_rating":)" +
           std::to_string(rating) +
           R"(,"final_position":2,"active_players_in_season":9,"received_season_reward":)" + received + "}";
}

// Two heroes; the Flame Bearer owns the locked season skin.
const std::string kHeroes =
    R"({"allGlyphwrightData":[{"glyphwrightName":"Flame Bearer","level":3,"glyphwrightInDeck":true,"orderInDeck":1,)"
    R"("allSkins":[{"skinName":"Default"},{"skinName":"Ember Lord","skinLocked":true}]},)"
    R"({"glyphwrightName":"Priest","level":3,"glyphwrightInDeck":true,"orderInDeck":2,)"
    R"("allSkins":[{"skinName":"Default"}]}]})";

struct SeasonReward : menutest::MenuFixture {
    SeasonReward() {
        answers["POST /loginWithToken"] = text(profileJson(5, "ada"));
        // The day's quest was drawn already, so the season's saves are the only account updates.
        std::string account = accountJson(5, 4, kHeroes);
        const std::string noDate = R"("last_quest_received_date":"")";
        // find has to meet this exact text: if accountJson stopped writing the empty date, it
        // would give npos and replace would throw std::out_of_range.
        account.replace(account.find(noDate), noDate.size(), R"("last_quest_received_date":"01/01/2026")");
        answers["GET /account-data/5"] = text(account);
        answers["PUT /setSeasonHistoryReceivedRewardTrue/"] = text("Season reward marked received.");
    }
    // A new start of the game that signs player 5 in and loads the account.
    SeasonRewardManager* start(plat::FakeWeb::Answer history) {
        // The player is cleared here but the device's settings are not, so a second start in one
        // test acts as the same device restarted. Emptying the sent list makes count and sent
        // speak of this start alone.
        PlayerStatus::clearPlayer();
        answers["GET /getLatestSeasonHistory/"] = std::move(history);
        services.fakeWeb().clearSent();
        rememberPlayer(5, "old-token");
        openMenu();
        return world.findObjectOfType<SeasonRewardManager>();
    }
    int count(const std::string& k) {
        int n = 0;
        for (const auto& s : sentKeys()) n += s == k;
        return n;
    }
    std::vector<std::string> rewardItems(SeasonRewardManager* s) {
        std::vector<std::string> out;
        for (plat::SceneObject* c : s->rewardListContainer->children()) {
            // A destroyed object can stay among the children for a while, so those marked for it
            // are left out of the list.
            if (c->pendingDestroy()) continue;
            if (plat::SceneObject* t = c->findChild("SkinNameBackground/SkinName"))
                out.push_back("skin " + t->getComponent<plat::Text>()->text);
            if (plat::SceneObject* t = c->findChild("AmountBackground/Amount"))
                out.push_back("runes " + t->getComponent<plat::Text>()->text);
        }
        return out;
    }
};

TEST_F(SeasonReward, TheFinalRatingDecidesTheDivision) {
    // The lower bounds are exclusive: 2401 is division 1 but 2400 is division 2, and so on in
    // steps of 200 down to 1601. From 1600 down to 0 it is division 6.
    const std::pair<int, int> cases[] = {{2401, 1}, {2400, 2}, {2201, 2}, {2200, 3}, {2001, 3}, {2000, 4},
                                         {1801, 4}, {1800, 5}, {1601, 5}, {1600, 6}, {1000, 6}, {0, 6}};
    for (auto [rating, division] : cases)
        EXPECT_EQ(SeasonRewardManager::rewardDivision(rating), division) << rating;

    // Each division has its reward in the scene, and a better division earns more.
    SeasonRewardManager* s = start(text("No season history found.", 404));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->seasonOneRewards.size(), 6u);
    // Index 0 holds the reward of division 1, so index i - 1 is the better division and must pay
    // strictly more of both currencies.
    for (std::size_t i = 1; i < 6; ++i) {
        EXPECT_GT(s->seasonOneRewards[i - 1]->currencyReward, s->seasonOneRewards[i]->currencyReward);
        EXPECT_GT(s->seasonOneRewards[i - 1]->compCurrencyReward, s->seasonOneRewards[i]->compCurrencyReward);
    }
}

TEST_F(SeasonReward, AnOpenRewardIsGrantedShownSavedThenMarked) {
    SeasonRewardManager* s = start(text(historyJson(2450)));
    ASSERT_EQ(world.activeScene(), "MainMenu");
    const ArenaSeasonReward& best = *s->seasonOneRewards[0];
    EXPECT_TRUE(s->seasonRewardScreen->activeSelf());
    EXPECT_EQ(s->divisionPlacement->text, "Division 1");
    EXPECT_EQ(s->finalNotoriety->text, "2450");
    // The account starts with 250 currency and 40 competitive points, so these totals show that
    // the reward was added once.
    EXPECT_EQ(PlayerStatus::currency, 250 + best.currencyReward);
    EXPECT_EQ(PlayerStatus::competitivePoints, 40 + best.compCurrencyReward);
    EXPECT_EQ(s->currencySeasonReward->text, "+ " + std::to_string(best.currencyReward));
    // The season skin is unlocked on the hero that has it; the rune counts grow by rarity.
    EXPECT_FALSE(PlayerStatus::allGlyphwrightData.allGlyphwrightData[0].allSkins[1].skinLocked);
    // Index 0 of numberOfRunes is the common count, added to the 4 the account has, and index 4 is
    // the legendary count, added to none.
    EXPECT_EQ(PlayerStatus::runeData.commonRunes, 4 + best.numberOfRunes[0]);
    EXPECT_EQ(PlayerStatus::runeData.legendaryRunes, best.numberOfRunes[4]);
    // The skin row comes first, then a row per rarity in index order; a rarity with no runes gets
    // no row.
    std::vector<std::string> expected = {"skin Ember Lord"};
    for (int n : best.numberOfRunes)
        if (n > 0) expected.push_back("runes " + std::to_string(n));
    EXPECT_EQ(rewardItems(s), expected);
    // The menu's counters show the new amounts.
    EXPECT_EQ(menu()->currency->text, std::to_string(PlayerStatus::currency));

    // Saved with the collection and the runes, then marked: in that order, each once.
    const auto keys = sentKeys();
    auto save = std::find(keys.begin(), keys.end(), "PUT /account-data/5");
    auto mark = std::find(keys.begin(), keys.end(), "PUT /setSeasonHistoryReceivedRewardTrue/");
    ASSERT_NE(save, keys.end());
    ASSERT_NE(mark, keys.end());
    // A mark sent first would close the reward on the server, and a save that then failed would
    // lose it for the player.
    EXPECT_LT(save, mark);
    EXPECT_EQ(count("PUT /setSeasonHistoryReceivedRewardTrue/"), 1);
    const auto* form = lastSent("PUT /account-data/5");
    EXPECT_EQ(formValue(*form, "currency"), std::to_string(PlayerStatus::currency));
    EXPECT_NE(formValue(*form, "rune_data"), "<none>");

    // The reward button of the same visit grants nothing more.
    services.fakeWeb().clearSent();
    s->getStatsForRewards();
    s->getStatsForRewards();
    settle();
    EXPECT_EQ(count("GET /getUserStats/"), 0);
    EXPECT_EQ(PlayerStatus::currency, 250 + best.currencyReward);
}

TEST_F(SeasonReward, OnlyAHistoryThatSaysTheRewardIsOpenGrants) {
    // A grant needs an explicit false in received_season_reward: a true, a missing flag, an empty
    // object, a 404 and a lost request all end with the 250 currency untouched.
    const std::pair<const char*, plat::FakeWeb::Answer> cases[] = {
        {"received", text(historyJson(2450, "true"))},
        {"no flag", text(R"({"id":3,"account_id":5,"matchmaking_rating":2450})")},
        {"empty object", text("{}")},
        {"no history", text("No season history found.", 404)},
        {"lost", plat::FakeWeb::Answer::failure("Couldn't connect to server")},
    };
    for (const auto& [what, answer] : cases) {
        SCOPED_TRACE(what);
        SeasonRewardManager* s = start(answer);
        ASSERT_EQ(world.activeScene(), "MainMenu");
        EXPECT_TRUE(sent("GET /getLatestSeasonHistory/"));
        EXPECT_FALSE(s->seasonRewardScreen->activeSelf());
        EXPECT_EQ(PlayerStatus::currency, 250);
        EXPECT_FALSE(sent("PUT /setSeasonHistoryReceivedRewardTrue/"));
    }
}

TEST_F(SeasonReward, ALostMarkIsSentAgainWithoutASecondGrant) {
    answers["PUT /setSeasonHistoryReceivedRewardTrue/"] = plat::FakeWeb::Answer::failure("timed out");
    start(text(historyJson(1700)));
    // A rating of 1700 falls in division 5. The account was saved but the mark was lost, so the
    // server still lists the reward as open.
    const int granted = PlayerStatus::currency;
    EXPECT_GT(granted, 250);
    EXPECT_EQ(count("PUT /setSeasonHistoryReceivedRewardTrue/"), 1);

    // The next start finds the history still open: the mark goes again, the reward does not.
    answers["PUT /setSeasonHistoryReceivedRewardTrue/"] = text("Season reward marked received.");
    SeasonRewardManager* s = start(text(historyJson(1700)));
    EXPECT_EQ(PlayerStatus::currency, 250) << "the account as the server keeps it, nothing added";
    EXPECT_FALSE(s->seasonRewardScreen->activeSelf());
    EXPECT_FALSE(sent("PUT /account-data/5"));
    EXPECT_EQ(count("PUT /setSeasonHistoryReceivedRewardTrue/"), 1);

    // A later season's history is a reward of its own.
    s = start(text(historyJson(1700, "false", 4)));
    EXPECT_TRUE(s->seasonRewardScreen->activeSelf());
    EXPECT_GT(PlayerStatus::currency, 250);
}

TEST_F(SeasonReward, ALostRewardSaveSendsNoMarkAndTheNextStartGrantsAgain) {
    answers["PUT /account-data/5"] = plat::FakeWeb::Answer::failure("timed out");
    // Here the save itself is lost. Marking the history now would cost the player the reward, so
    // it stays open, and unlike after a lost mark the next start must grant it anew.
    start(text(historyJson(1700)));
    EXPECT_TRUE(sent("PUT /account-data/5"));
    EXPECT_FALSE(sent("PUT /setSeasonHistoryReceivedRewardTrue/"));

    answers["PUT /account-data/5"] = text("Account data updated.");
    SeasonRewardManager* s = start(text(historyJson(1700)));
    EXPECT_TRUE(s->seasonRewardScreen->activeSelf());
    EXPECT_TRUE(sent("PUT /setSeasonHistoryReceivedRewardTrue/"));
}

TEST_F(SeasonReward, TheUserStatsRoadGrantsTheSameRewardOnce) {
    answers["GET /getUserStats/"] = text("\"9\"");
    SeasonRewardManager* s = start(text("No season history found.", 404));
    services.fakeWeb().clearSent();
    // The second answer (all_users=0) is the player's history of the season.
    services.fakeWeb().setHandler([this](const plat::WebRequest& r) {
        // The road sends two requests to the same path, told apart by the query: all_users=1 gets
        // the quoted 9 and the other gets the history. A table keyed by method and path cannot
        // hold both, hence this handler, which falls back to the table for the rest.
        const std::string k = key(r.method(), r.url());
        if (k == "GET /getUserStats/")
            return r.url().find("all_users=1") != std::string::npos ? text("\"9\"") : text(historyJson(2100));
        auto it = answers.find(k);
        return it != answers.end() ? it->second : text("Not found.", 404);
    });
    s->getStatsForRewards();
    s->getStatsForRewards();  // a second press while the first is on its way
    settle();
    // Two requests are one full pass, so the second press added none; a pass of its own would have
    // made it 4. The rating 2100 is division 3, whose reward is at index 2.
    EXPECT_EQ(count("GET /getUserStats/"), 2);
    EXPECT_EQ(s->divisionPlacement->text, "Division 3");
    EXPECT_EQ(PlayerStatus::currency, 250 + s->seasonOneRewards[2]->currencyReward);
    s->getStatsForRewards();
    settle();
    EXPECT_EQ(count("GET /getUserStats/"), 2);
}

}  // namespace
