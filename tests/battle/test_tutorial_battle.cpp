// A new player's first battle, played headless as the game sets it up (the tutorial scene's own
// opponents, the first hero at level 1, no experience yet) with the player's side on the auto-play
// list: a first battle that a sensible player nearly always loses is a fault of its opponents.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "battle/headless_battle.h"
#include "platform/services.h"
#include "platform/world.h"

namespace {

HeadlessBattleOptions tutorialOptions() {
    HeadlessBattleOptions options;
    options.tutorial = true;
    options.party = {"Assassin"};
    options.level = 1;
    options.teamOne = {"ai"};
    options.teamTwo = {"ai"};
    return options;
}

}  // namespace

TEST(TutorialBattle, TheFirstHeroWinsItOnTheAutoPlayList) {
    plat::TestServices services;
    plat::World world;
    HeadlessBattles battles(world);
    const HeadlessBattleOptions options = tutorialOptions();

    for (const std::uint64_t seed : {1, 3, 4, 6, 7}) {
        const BattleOutcome b = battles.play(seed, options);
        ASSERT_TRUE(b.startError.empty()) << b.startError;
        ASSERT_TRUE(b.finished) << "seed " << seed;
        EXPECT_TRUE(b.playerWon) << "seed " << seed << " after " << b.turns << " turns";
        // It is the tutorial's own fight: the lone Assassin against what the scene places.
        int team1 = 0, team2 = 0;
        for (const UnitOutcome& u : b.units) (u.team == 1 ? team1 : team2) += 1;
        EXPECT_EQ(team1, 1) << "seed " << seed;
        EXPECT_GE(team2, 1) << "seed " << seed;
    }

    // Beyond the chosen seeds: a run of consecutive seeds is won at least four times in five.
    int won = 0;
    constexpr int kSeeds = 40;
    for (int seed = 101; seed < 101 + kSeeds; ++seed) won += battles.play(seed, options).playerWon ? 1 : 0;
    EXPECT_GE(won * 5, kSeeds * 4) << won << " of " << kSeeds << " won";
}
