// The arena against the real stand-in game server with seeded players: the search, a battle
// played by the decision lists, the rating rule and the end-of-match save, and both players'
// ratings as the server keeps them afterwards.
#include <gtest/gtest.h>

#include <set>

#include "battle/battle_manager.h"
#include "battle/scenes.h"
#include "battle/simple_decision_list.h"
#include "frontend/matchmaking_manager.h"
#include "frontend/scenes.h"
#include "model/arena_rating.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "platform/templates.h"
#include "progression/post_battle_manager.h"
#include "server_fixture.h"
#include "support/auto_combat.h"

namespace {

// Extends the screen fixture with the battle scenes, so one test can run from the server's
// matchmaking into a fought battle and back to stored ratings. Requests go out through the
// fixture's send or through the screens themselves, and the answers land in the static
// PlayerStatus and OpponentStatus, which both the test and the screens read. The battle moves only
// while the test steps frames. Server-side results are read back through the leaderboard, since
// the opponent's account cannot be loaded with the player's token.
struct ArenaRoad : servertest::ScreenFixture {
    void SetUp() override {
        ScreenFixture::SetUp();
        registerBattleScenes(world);
    }
    void TearDown() override {
        // The lists are static and would otherwise carry this test's orders into the next one.
        SimpleDecisionList::lists.clear();
        ScreenFixture::TearDown();
    }
    // The rating the server keeps for an account, from the leaderboard.
    int ratingOnServer(int accountId) {
        auto rows = readLeaderboard(*send(GameServer::leaderboards()));
        // The leaderboard gives ids and ratings as text, so the id is turned into text to compare
        // and the rating is parsed back.
        for (const auto& row : rows.record)
            if (row.account_id == std::to_string(accountId)) return std::stoi(row.matchmaking_rating);
        // A fatal ASSERT cannot be used in a function that returns a value, so the failure is
        // recorded and -1 makes the caller's comparison fail too.
        ADD_FAILURE() << "account " << accountId << " is not on the leaderboard";
        return -1;
    }
};

TEST_F(ArenaRoad, SeedingFillsTheRatingRangeWithPartiesOfRealHeroesOnce) {
    const gwserver::SeedRoster roster = servertest::contentRoster();
    // The argument is the total wanted, not the number to add: 12 on an empty server adds 12, 12
    // again adds 0, and 14 adds the missing 2.
    EXPECT_EQ(server.service().seedPlayers(12, roster), 12);
    EXPECT_EQ(server.service().seedPlayers(12, roster), 0) << "seeding again adds nobody";
    EXPECT_EQ(server.service().seedPlayers(14, roster), 2);

    servertest::Player me = registerPlayer("looker");
    signIn(me);
    auto rows = readLeaderboard(*send(GameServer::leaderboards()));
    // Fourteen seeded players plus the account just registered.
    ASSERT_EQ(rows.record.size(), 15u);
    std::set<std::string> heroes;
    for (plat::SceneObject* t : world.templates().loadFolder("heroes"))
        if (auto* g = t->getComponent<Glyphwright>()) heroes.insert(g->displayName);
    for (const auto& party : roster.parties)
        for (const std::string& hero : party) EXPECT_TRUE(heroes.count(hero)) << hero;
    // The rows run from the highest rating down. The new account starts at 1500, so these two
    // checks also need the roster's extremes to lie on either side of it.
    EXPECT_EQ(rows.record.front().matchmaking_rating, std::to_string(roster.highestRating));
    EXPECT_EQ(rows.record.back().matchmaking_rating, std::to_string(roster.lowestRating));

    // Nobody signs in as a seeded player.
    EXPECT_EQ(send(GameServer::login("seed1@players.invalid", ""))->text(), "No user found.");
    EXPECT_EQ(send(GameServer::login("seed1@players.invalid", "Secret1!"))->text(), "No user found.");
}

TEST_F(ArenaRoad, MatchBattleSaveAndBothRatingsMoveByTheRule) {
    server.service().seedPlayers(16, servertest::contentRoster());
    servertest::Player me = registerPlayer("arena");
    signIn(me);
    PlayerStatus::allGlyphwrightData = party("Assassin", 5);
    PlayerStatus::allGlyphwrightData.allGlyphwrightData.push_back(party("Priest", 5).allGlyphwrightData[0]);
    PlayerStatus::allGlyphwrightData.allGlyphwrightData[1].orderInDeck = 2;
    PlayerStatus::level = 5;
    PlayerStatus::matchmakingRating = 1500;
    PlayerStatus::userName = "arena";
    ASSERT_EQ(send(GameServer::heroCollection())->text(), "Account data updated.");

    // The search: a seeded opponent near 1500, its name, and the battle waiting for a tap.
    auto* mm = searchForOpponent();
    // The search helper returns null when the scene has no search, and the range is read through
    // this pointer below.
    ASSERT_NE(mm, nullptr);
    ASSERT_GT(OpponentStatus::opponentId, 0);
    ASSERT_NE(OpponentStatus::opponentId, me.id);
    EXPECT_FALSE(OpponentStatus::userName.empty());
    EXPECT_LE(std::abs(OpponentStatus::matchmakingRating - 1500), mm->range);
    ASSERT_TRUE(OpponentStatus::allGlyphwrightData.has_value());
    // Kept before the battle because the end-of-match save changes the server's rating, and the
    // expected result is computed from the old one.
    const int opponent = OpponentStatus::opponentId;
    const int opponentBefore = ratingOnServer(opponent);
    EXPECT_EQ(opponentBefore, OpponentStatus::matchmakingRating);
    tap();
    runUntil([&] { return world.activeScene() == "Battle"; }, 5);
    ASSERT_EQ(world.activeScene(), "Battle");

    // The battle, both sides played by the decision lists.
    SimpleDecisionList::lists = {{1, {"strike"}}, {2, {"strike"}}};
    // One frame runs in the new scene before its battle manager is looked up.
    runner.step();
    auto* battle = world.findObjectOfType<BattleManager>();
    ASSERT_NE(battle, nullptr);
    test_support::AutoCombatPlayer player;
    // The guard turns a battle that never ends into a failed assertion below instead of a hanging
    // test.
    for (int guard = 0; !battle->gameOver && guard < 200000; ++guard) {
        SimpleDecisionList::equip(world);
        player.play(*battle);
        runner.stepOrJump();
    }
    ASSERT_TRUE(battle->gameOver);
    EXPECT_EQ(PlayerStatus::previousOpponentIds().back(), opponent);

    // The results: the rule's changes, stored, and the end-of-match save they send.
    auto* results = world.findObjectOfType<PostBattleManager>();
    ASSERT_NE(results, nullptr);
    // The outcome is passed in rather than expected, so the test holds whether the decision lists
    // win or lose.
    const ArenaRatingChange rule = arenaRatingChange(1500, opponentBefore, results->victory);
    // No transfer in flight may only mean a gap between two requests. The frames run after this
    // wait give later requests time to start, and the second wait lets them finish.
    runUntil([&] { return results->timesStarted() > 0 && curl->inFlight() == 0; });
    runner.runFor(1);
    runUntil([&] { return curl->inFlight() == 0; });
    EXPECT_EQ(PlayerStatus::matchmakingRating, 1500 + rule.player);
    EXPECT_EQ(account().matchmaking_rating, 1500 + rule.player);
    EXPECT_EQ(ratingOnServer(opponent), opponentBefore + rule.opponent)
        << (results->victory ? "won" : "lost");
}

}  // namespace
