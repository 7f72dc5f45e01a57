/*
 * Runs the search for an opponent against a scripted web server and follows it to the battle, the
 * computer opponent or the menu. The fixture's handler takes one answer from searches per
 * find-match request and records the URL. A test queues its answers, calls open, lets time run,
 * and then reads OpponentStatus, the manager's texts and the ranges asked for. The answers must be
 * queued before open, because the scene starts searching by itself.
 */
#include <gtest/gtest.h>

#include <deque>

#include "frontend/matchmaking_manager.h"
#include "menu_fixture.h"
#include "platform/world.h"

namespace {

// One find-match answer: an opponent record, or the fixed text when id is absent.
std::string opponentJson(int id, const std::string& party, int rating = 1560,
                         const std::string& shield = "01/01/2026 11:00:00") {
    // The party is JSON carried inside a JSON string, so its quotes are escaped: {"a":1} becomes
    // {\"a\":1}. Nothing else is escaped, so the party text must hold no backslashes.
    std::string quoted;
    for (char c : party) {
        if (c == '"') quoted += '\\';
        quoted += c;
    }
    return R"({"account_id":)" + std::to_string(id) + R"(,"level":7,"matchmaking_rating":)" +
           std::to_string(rating) + R"(,"all_glyphwright_data":")" + quoted + R"(","shield_end_time":")" +
           shield + R"("})";
}

// This exact text counts as a miss and leads to another search; a different unreadable text, such
// as the one in the failure test, ends the search.
const std::string kNone = "Could not find opponent.";

struct Matchmaking : menutest::MenuFixture {
    std::deque<plat::FakeWeb::Answer> searches;  // answered in order; none left: not found
    std::vector<std::string> searchUrls;
    plat::FakeWeb::Answer nameAnswer = text(R"({"username":"Rival"})");

    Matchmaking() {
        PlayerStatus::playerId = 5;
        PlayerStatus::apiToken = "tok1";
        PlayerStatus::matchmakingRating = 1550;
        PlayerStatus::level = 6;
        rootName = "MatchmakingManager";
        services.fakeWeb().setHandler([this](const plat::WebRequest& r) {
            const std::string k = key(r.method(), r.url());
            if (k == "GET /findMatch/") {
                searchUrls.push_back(r.url());
                if (searches.empty()) return text(kNone);
                auto a = searches.front();
                searches.pop_front();
                return a;
            }
            if (k == "GET /findOpponentUser/") return nameAnswer;
            return text("Not found.", 404);
        });
    }
    MatchmakingManager* open() {
        world.loadScene("MatchmakingLoading");
        runner.step();
        return world.findObjectOfType<MatchmakingManager>();
    }
    std::vector<int> ranges() {
        std::vector<int> out;
        // The 7 is the length of "&range=", and stoi stops at the first character that is no
        // digit, so "&range=150" gives 150. Every recorded URL has to carry the parameter.
        for (const auto& u : searchUrls) out.push_back(std::stoi(u.substr(u.find("&range=") + 7)));
        return out;
    }
    void tap() {
        input.pointerDown({640, 360});
        input.pointerUp({640, 360});
        runner.step();
        runner.step();
    }
};

TEST_F(Matchmaking, AnOpponentFoundAtOnceIsNamedLoadedAndEnteredWithATap) {
    searches.push_back(text(opponentJson(9, menutest::partyJson({"Assassin", "Knight"}), 1560,
                                         "01/01/2026 12:00:00")));  // the shield ends now: still up
    nameAnswer = plat::FakeWeb::Answer::text(R"({"username":"Rival"})");
    // The delay holds the name back, so the checks after 0.25 s see the opponent's record in place
    // while the name is still on its way; the next 0.5 s carry the clock past the answer.
    nameAnswer.delaySeconds = 0.5;
    MatchmakingManager* m = open();
    runner.runFor(0.25);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->searchingText->text, "retreiving information");
    EXPECT_EQ(m->loadingText->text, "Retreiving Information...");
    EXPECT_FLOAT_EQ(m->loadingBar->fill(), 0.25f);
    EXPECT_EQ(OpponentStatus::opponentId, 9);
    EXPECT_EQ(OpponentStatus::level, 7);
    EXPECT_EQ(OpponentStatus::matchmakingRating, 1560);
    EXPECT_TRUE(OpponentStatus::activeShield);
    EXPECT_EQ(OpponentStatus::shieldExpireTime, (plat::DateTime{2026, 1, 1, 12, 0, 0}));
    ASSERT_TRUE(OpponentStatus::allGlyphwrightData.has_value());
    EXPECT_EQ(OpponentStatus::allGlyphwrightData->allGlyphwrightData.size(), 2u);

    runner.runFor(0.5);
    EXPECT_EQ(OpponentStatus::userName, "Rival");
    EXPECT_FALSE(m->matchmakingContainer->activeSelf());
    EXPECT_TRUE(m->loadingContainer->activeSelf());
    EXPECT_GE(m->loadingBar->fill(), 0.5f);
    EXPECT_EQ(ranges(), (std::vector<int>{50}));
    EXPECT_TRUE(searchUrls[0].find("account_id=5&player_rating=1550&range=50") != std::string::npos);

    runner.runFor(1);
    EXPECT_EQ(m->loadingText->text, "Press Anywhere to Continue");
    EXPECT_FLOAT_EQ(m->loadingBar->fill(), 1.0f);
    EXPECT_EQ(world.activeScene(), "MatchmakingLoading") << "the battle waits for the tap";
    tap();
    EXPECT_EQ(world.activeScene(), "Battle");
}

TEST_F(Matchmaking, RejectedAnswersWidenTheRangeUntilAnOpponentFits) {
    PlayerStatus::playerId = 5;
    for (int id : {21, 22, 23}) PlayerStatus::addPreviousOpponent(id);
    const std::string party = menutest::partyJson({"Assassin"});
    // One answer is used up per search and the range grows by 50 each time: the miss is asked for
    // with 50, 22 with 100, 5 with 150, 0 with 200, 30 with 250 and 31 with 300. Six searches are
    // the limit, so a fit on the sixth must still be taken.
    searches = {text(kNone),
                text(opponentJson(22, party)),  // one of the last three
                text(opponentJson(5, party)),   // the player's own account
                text(opponentJson(0, party)),   // no account
                text(opponentJson(30, "{}")),   // no stored party
                text(opponentJson(31, party))};
    MatchmakingManager* m = open();
    runner.runFor(1);
    EXPECT_EQ(ranges(), (std::vector<int>{50, 100, 150, 200, 250, 300}));
    EXPECT_EQ(m->attempts, 6);
    EXPECT_EQ(OpponentStatus::opponentId, 31);
    EXPECT_EQ(OpponentStatus::userName, "Rival");
    EXPECT_TRUE(m->loadingContainer->activeSelf());
    EXPECT_FALSE(OpponentStatus::activeShield) << "a shield that ended an hour ago is down";
}

TEST_F(Matchmaking, SixMissesBringTheComputerOpponentAtTheRatingCappedAt2000) {
    for (int rating : {1550, 2300}) {
        // With searches empty, each request is answered as a miss. The recorded URLs are cleared
        // because the second rating expects its own six ranges, starting from 50 again.
        searchUrls.clear();
        PlayerStatus::matchmakingRating = rating;
        MatchmakingManager* m = open();
        runner.runFor(1);
        EXPECT_EQ(ranges(), (std::vector<int>{50, 100, 150, 200, 250, 300}));
        EXPECT_EQ(OpponentStatus::opponentId, 0);
        EXPECT_EQ(OpponentStatus::userName, "A worthy opponent");
        // A rating of 1550 stays as it is and 2300 is cut to 2000; the level is the player's own
        // 6.
        EXPECT_EQ(OpponentStatus::matchmakingRating, std::min(rating, 2000));
        EXPECT_EQ(OpponentStatus::level, 6);
        EXPECT_FALSE(OpponentStatus::allGlyphwrightData.has_value());
        // The computer opponent has id 0 and a fixed name, so no name lookup may be sent.
        EXPECT_FALSE(sent("GET /findOpponentUser/"));
        EXPECT_TRUE(m->loadingContainer->activeSelf());
        EXPECT_EQ(m->loadingText->text, "Press Anywhere to Continue");
    }
}

TEST_F(Matchmaking, FailuresGoBackToTheMenuWithANotice) {
    struct Case {
        const char* what;
        plat::FakeWeb::Answer search;
        plat::FakeWeb::Answer name;
        const char* log;
    };
    const std::string party = menutest::partyJson({"Assassin"});
    // An answer that cannot be used differs from a miss: it ends the search. The party [1,2] is
    // valid JSON of the wrong shape and fails, whereas the empty {} in the widening test is passed
    // over and the search goes on.
    const Case cases[] = {
        {"search lost", plat::FakeWeb::Answer::failure("Couldn't connect to server"), text("{}"),
         "Error: Find Match Couldn't connect to server"},
        {"record unreadable", text("Sign in first."), text("{}"), "Error finding opponent"},
        {"shield no date", text(opponentJson(9, party, 1500, "soon")), text("{}"), "Error finding opponent"},
        {"party unreadable", text(opponentJson(9, "[1,2]")), text("{}"), "Error finding opponent"},
        {"name lost", text(opponentJson(9, party)), plat::FakeWeb::Answer::failure("timed out"),
         "Error: Find Opponent User timed out"},
        {"no name", text(opponentJson(9, party)), text("{}"), "Error retreiving opponent data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opponent, notice and recorded URLs are cleared so that a case cannot pass on what the
        // one before left behind.
        OpponentStatus::reset();
        GameStatus::menuNotice.clear();
        searchUrls.clear();
        searches = {c.search};
        nameAnswer = c.name;
        open();
        runner.runFor(1);
        EXPECT_EQ(world.activeScene(), "MainMenu");
        // The menu shows the notice once.
        plat::SceneObject* banner = world.find("MainMenuManager")->findChild("Canvas/NoticeBanner");
        EXPECT_TRUE(banner->activeSelf());
        EXPECT_FALSE(banner->getComponentInChildren<plat::Text>()->text.empty());
        EXPECT_TRUE(services.captureLog().contains(c.log));
        EXPECT_EQ(searchUrls.size(), 1u) << "a failure is not retried";
    }
}

}  // namespace
