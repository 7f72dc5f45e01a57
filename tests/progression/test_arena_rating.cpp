/*
 * Checks how an arena battle changes both ratings, first as a bare calculation and then through
 * the results component. For the latter, the fixture gives the component hand-made texts and
 * containers, writes the battle's inputs into static player and opponent state, and calls the
 * adjustment. The tests then compare three things that can differ: what is shown, what is stored
 * and what is to be sent for the opponent.
 */
#include <gtest/gtest.h>

#include "model/arena_rating.h"
#include "model/opponent_status.h"
#include "model/player_status.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "progression/post_battle_manager.h"

namespace {

// The numbers fit the Elo formula with factor 32 and scale 400, cut toward zero. At 1500 against
// 1700 the expected score is about 0.24: a win gives 32 x 0.76 = 24.3, so 24, and a loss gives
// -7.7, so -7. The opponent's change is the player's with the sign turned.
TEST(ArenaRating, TheRuleForBothPlayers) {
    struct Case {
        int r, ro;
        bool win;
        int player, opponent;
    } cases[] = {
        {1500, 1500, true, 16, -16}, {1500, 1500, false, -16, 16}, {1500, 1700, true, 24, -24},
        {1500, 1700, false, -7, 7},  {1600, 1500, true, 11, -11},  {1600, 1500, false, -20, 20},
        {1401, 1600, false, -7, 7},  {2400, 2401, true, 16, -16},  {0, 10000, true, 32, -32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + " vs " + std::to_string(c.ro) + (c.win ? " won" : " lost"));
        const ArenaRatingChange got = arenaRatingChange(c.r, c.ro, c.win);
        EXPECT_EQ(got.player, c.player);
        EXPECT_EQ(got.opponent, c.opponent);
    }
}

struct ArenaResults : ::testing::Test {
    plat::TestServices services;
    plat::World world;
    PostBattleManager* pbm = nullptr;
    plat::SceneObject *up = nullptr, *down = nullptr, *changed = nullptr;

    ArenaResults() {
        // The ratings are static and outlive the fixture, so they are reset here and again in the
        // destructor; otherwise one test's values would reach the next.
        PlayerStatus::reset();
        OpponentStatus::reset();
        PlayerStatus::loadTables(world.templates());
        plat::SceneObject* o = world.create("PostBattleManager");
        pbm = o->addComponent<PostBattleManager>();
        auto text = [&](const char* name) { return world.create(name, o)->addComponent<plat::Text>(); };
        pbm->notorietyChangeText = text("Change");
        pbm->previousDivisionText = text("Previous");
        pbm->newDivisionText = text("New");
        // Each pair holds the address of a member pointer and an object name. The first pair is
        // spelled out because the type of the list is deduced from it.
        for (auto [slot, name] : {std::pair{&up, "Up"}, {&down, "Down"}, {&changed, "NewDivision"}}) {
            *slot = world.create(name, o);
            (*slot)->setActive(false);
        }
        pbm->divisionUpContainer = up;
        pbm->divisionDownContainer = down;
        pbm->newDivisionContainer = changed;
    }
    ~ArenaResults() override {
        PlayerStatus::reset();
        OpponentStatus::reset();
    }
    // Plays no battle: it sets all inputs afresh, so a case does not build on the ratings stored
    // by the one before. By default the opponent is a player without a shield; id 0 stands for the
    // computer.
    void battle(int r, int ro, bool win, int opponentId = 9, bool shield = false) {
        PlayerStatus::matchmakingRating = r;
        OpponentStatus::matchmakingRating = ro;
        OpponentStatus::opponentId = opponentId;
        OpponentStatus::activeShield = shield;
        pbm->victory = win;
        pbm->adjustMatchmakingRating();
    }
};

TEST_F(ArenaResults, AnArenaBattleStoresWhatItShows) {
    struct Case {
        int r, ro;
        bool win;
        int opponentId;
        bool shield;
        const char* shown;
        // Stored and sent are listed apart because they need not agree. A win over the computer
        // leaves 1500 stored but sends -16, and a loss to a shielded player leaves 1700 stored but
        // sends 7.
        int stored, opponentStored, opponentSent;
    } cases[] = {
        {1500, 1500, true, 9, false, "16", 1516, 1484, -16},
        {1500, 1700, false, 9, false, "-7", 1493, 1707, 7},  // fractional loss: stored as shown
        {1500, 1700, true, 9, false, "24", 1524, 1676, -24},
        {1500, 1700, true, 9, true, "24", 1524, 1700, 0},     // beaten behind a shield: nothing moves
        {1500, 1700, false, 9, true, "-7", 1493, 1700, 7},    // the shielded winner's rating is kept
        {1500, 1500, true, 0, false, "16", 1516, 1500, -16},  // the computer keeps its rating
        {1500, 1500, false, 0, false, "-16", 1484, 1516, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + (c.shield ? " shielded" : "") +
                     (c.opponentId ? "" : " computer"));
        battle(c.r, c.ro, c.win, c.opponentId, c.shield);
        EXPECT_EQ(pbm->notorietyChangeText->text, c.shown);
        EXPECT_EQ(PlayerStatus::matchmakingRating, c.stored);
        // The recorded change must equal the real difference in the stored rating.
        EXPECT_EQ(pbm->playerMMRChange, PlayerStatus::matchmakingRating - c.r);
        EXPECT_EQ(OpponentStatus::matchmakingRating, c.opponentStored);
        EXPECT_EQ(pbm->opponentMMRChange, c.opponentSent);
    }
}

// The would-be change of 24 is still displayed, but ratings, recorded changes and division display
// stay as they were.
TEST_F(ArenaResults, AComputerBattleStoresNothingAndSendsNoChange) {
    pbm->pveGame = true;
    battle(1500, 1700, true);
    EXPECT_EQ(pbm->notorietyChangeText->text, "24");
    EXPECT_EQ(PlayerStatus::matchmakingRating, 1500);
    EXPECT_EQ(OpponentStatus::matchmakingRating, 1700);
    EXPECT_EQ(pbm->playerMMRChange, 0);
    EXPECT_EQ(pbm->opponentMMRChange, 0);
    EXPECT_EQ(pbm->newDivisionText->text, "");
    EXPECT_FALSE(changed->activeSelf());
}

// A lower number is a higher division, and "-" stands below division 6. Equal ratings move by 16,
// so 1590 becomes 1606 and enters division 5, while 1500 becomes 1516 and stays in 6. At 1401 a
// loss of only 7 gives 1394, enough to drop out.
TEST_F(ArenaResults, TheDivisionChangeOnWinsAndLosses) {
    struct Case {
        int r, ro;
        bool win;
        const char *before, *after;
        int shown;  // 0 none, 1 up, -1 down
    } cases[] = {
        {1590, 1590, true, "6", "5", 1},   {1610, 1610, false, "5", "6", -1},
        {1395, 1395, true, "-", "6", 1},   {1405, 1405, false, "6", "-", -1},
        {1401, 1600, false, "6", "-", -1},  // a fractional loss out of division 6 is shown
        {1500, 1500, true, "6", "6", 0},   {2395, 2395, true, "2", "1", 1},
        {1000, 1000, false, "-", "-", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + (c.win ? " won" : " lost"));
        // Hidden again before each case, since a container left active by the previous one would
        // spoil the checks for no change or the other direction.
        for (plat::SceneObject* o : {up, down, changed}) o->setActive(false);
        battle(c.r, c.ro, c.win);
        EXPECT_EQ(pbm->previousDivisionText->text, c.before);
        EXPECT_EQ(pbm->newDivisionText->text, c.after);
        // This container appears for a change in either direction; the other two tell which way it
        // went.
        EXPECT_EQ(changed->activeSelf(), c.shown != 0);
        EXPECT_EQ(up->activeSelf(), c.shown == 1);
        EXPECT_EQ(down->activeSelf(), c.shown == -1);
    }
}

}  // namespace
