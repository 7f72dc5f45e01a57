/*
 * Feeds canned server answers to the leaderboard scene and reads back the rows it builds. Each
 * answer is stored before the scene loads, because the screen sends its request on opening; the
 * fixture then settles and the live rows are collected in display order. Cases cover sorting and
 * row styling, answers that cannot be used, and the way back to the menu.
 */
#include <gtest/gtest.h>

#include "frontend/leaderboards_manager.h"
#include "menu_fixture.h"

namespace {

struct Leaderboard : menutest::MenuFixture {
    Leaderboard() {
        rootName = "LeaderboardsManager";
        PlayerStatus::apiToken = "tok1";
    }
    std::vector<LeaderboardListItem*> open(const std::string& answer) {
        answers["GET /leaderboards"] = text(answer);
        world.loadScene("Leaderboards");
        settle();
        return rows();
    }
    // Objects marked for destruction can still be listed as children, so they are skipped and only
    // rows that will stay are counted.
    std::vector<LeaderboardListItem*> rows() {
        std::vector<LeaderboardListItem*> out;
        auto* m = world.findObjectOfType<LeaderboardsManager>();
        for (plat::SceneObject* c : m->listContainer->children())
            if (!c->pendingDestroy()) out.push_back(c->getComponent<LeaderboardListItem>());
        return out;
    }
};

TEST_F(Leaderboard, RowsByRatingWithTheCrownAndThePlayersOwnRow) {
    PlayerStatus::playerId = 12;
    // Ratings arrive as strings but must be ordered as numbers: as text, 980 would come before
    // 2100. The two rows at 1500 keep the order of the answer, and the empty name becomes
    // RandomPlayer.
    auto r = open(R"([{"level":3,"account_id":"10","matchmaking_rating":"1500","username":"<b>Bold</b>"},)"
                  R"({"level":9,"account_id":"11","matchmaking_rating":"980","username":""},)"
                  R"({"level":4,"account_id":"12","matchmaking_rating":"2100","username":"Me"},)"
                  R"({"level":5,"account_id":"13","matchmaking_rating":"1500","username":"Later"}])");
    ASSERT_EQ(r.size(), 4u);
    const char* names[] = {"Me", "<b>Bold</b>", "Later", "RandomPlayer"};
    const char* ratings[] = {"2100", "1500", "1500", "980"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r[i]->userName->text, names[i]);
        EXPECT_EQ(r[i]->rating->text, ratings[i]);
        EXPECT_EQ(r[i]->position->text, std::to_string(i + 1));
        EXPECT_EQ(r[i]->leaderImage->activeSelf(), i == 0);
        // Another player's name is plain text, never tags.
        EXPECT_FALSE(r[i]->userName->richText);
        const float alpha = r[i]->gameObject().getComponent<plat::Image>()->color.a;
        // Account 12 is the player and has the highest rating, so the translucent own row is also
        // the first.
        if (i == 0) {
            EXPECT_FLOAT_EQ(alpha, 0.6f);
        } else {
            EXPECT_FLOAT_EQ(alpha, 1.0f);
        }
    }
    EXPECT_TRUE(sent("GET /leaderboards"));
}

TEST_F(Leaderboard, EmptyUnreadableAndBrokenAnswers) {
    EXPECT_TRUE(open("[]").empty());
    EXPECT_TRUE(services.captureLog().contains("Received: []"));
    // This check has to come before the unreadable answer below, which logs that very error.
    EXPECT_FALSE(services.captureLog().contains("Error decoding users"));

    EXPECT_TRUE(open("Sign in first.").empty());
    EXPECT_TRUE(services.captureLog().contains("Error decoding users"));

    // A row whose id is no number stops the list there; the rows before it stay.
    auto r = open(R"([{"account_id":"1","matchmaking_rating":"1700","username":"A"},)"
                  R"({"account_id":"x","matchmaking_rating":"1600","username":"B"},)"
                  R"({"account_id":"3","matchmaking_rating":"1500","username":"C"}])");
    // The second id fails to parse, so the third row is never reached even though it is valid.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]->userName->text, "A");

    // Set directly rather than through open(), which can only supply a text body and not a failed
    // connection.
    answers["GET /leaderboards"] = plat::FakeWeb::Answer::failure("Couldn't connect to server");
    world.loadScene("Leaderboards");
    settle();
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(services.captureLog().contains("Error: Couldn't connect to server"));
}

TEST_F(Leaderboard, TheBackButtonReturnsToTheMenu) {
    // An empty list is enough here, as leaving does not depend on any row.
    open("[]");
    press("Back");
    EXPECT_EQ(world.activeScene(), "MainMenu");
}

}  // namespace
