// The first campaign area as a new player meets it, played headless as the game sets each level up
// (the level's own opponents at their own levels) with both sides on their auto-play lists. Its
// first level is won most of the time by what a new player has, and the area rises from there to a
// boss that is harder but no wall.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/headless_battle.h"
#include "platform/services.h"
#include "platform/world.h"

namespace {

struct Party {
    std::vector<std::string> heroes;
    std::vector<int> levels;
};

// After the tutorial: the Assassin alone, or with the hero its token bought, all at level 1.
// At the first boss: the Assassin, that hero and level 2's reward hero (the Priest), a few levels
// up after an evening's battles.
const Party kBossParty{{"Assassin", "Berserker", "Priest"}, {4, 4, 3}};

class CampaignDifficulty : public ::testing::Test {
  protected:
    plat::TestServices services;
    plat::World world;
    HeadlessBattles battles{world};

    // Share of `count` consecutive seeds from `firstSeed` the player wins.
    double winRate(int level, const Party& party, int count, std::uint64_t firstSeed = 500) {
        HeadlessBattleOptions options;
        options.campaignLevel = level;
        options.party = party.heroes;
        options.partyLevels = party.levels;
        options.level = 1;
        options.teamOne = {"ai"};
        options.teamTwo = {"ai"};
        int won = 0;
        for (int k = 0; k < count; ++k) {
            const BattleOutcome b = battles.play(firstSeed + static_cast<std::uint64_t>(k), options);
            EXPECT_TRUE(b.startError.empty()) << b.startError;
            EXPECT_TRUE(b.finished) << "level " << level << ", seed " << b.seed;
            won += b.playerWon ? 1 : 0;
        }
        return static_cast<double>(won) / count;
    }
};

}  // namespace

TEST_F(CampaignDifficulty, TheFirstLevelIsWonByWhatANewPlayerHas) {
    // The lone Assassin, the weakest party a new player can bring: mostly won, yet not a walkover.
    const double lone = winRate(1, {{"Assassin"}, {1}}, 60);
    EXPECT_GE(lone, 0.6);
    EXPECT_LE(lone, 0.95);
    // With the token's hero of any role beside it, the first level is all but always won.
    for (const char* second : {"Berserker", "Blood Knight", "Druid"}) {
        EXPECT_GE(winRate(1, {{"Assassin", second}, {1, 1}}, 20), 0.9) << second;
    }
}

TEST_F(CampaignDifficulty, TheFirstAreaRisesToItsBoss) {
    const double first = winRate(1, {{"Assassin"}, {1}}, 60);
    // The boss, for the party a player plausibly brings to it: harder than the first level for
    // the lone Assassin, yet won often enough that the evening goes on.
    const double boss = winRate(10, kBossParty, 60);
    EXPECT_LT(boss, first);
    EXPECT_GE(boss, 0.15);
    EXPECT_LE(boss, 0.6);
}

TEST_F(CampaignDifficulty, ALevelTheCampaignLacksIsRefused) {
    HeadlessBattleOptions options;
    options.campaignLevel = 999;
    options.party = {"Assassin"};
    EXPECT_THROW(battles.play(1, options), std::runtime_error);
}
