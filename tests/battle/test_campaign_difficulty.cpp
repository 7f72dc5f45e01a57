// The first campaign area as a new player meets it, played headless as the game sets each level up
// (the level's own opponents at their own levels) with both sides on their auto-play lists: the
// first level is won by what a new player has, each later level's two stars (which open the next
// one) come at a fair rate to the party a player has by then, and the campaign map's difficulty
// label reads the rate that party wins at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/headless_battle.h"
#include "frontend/main_menu_manager.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/world.h"
#include "progression/campaign_map.h"

namespace {

struct Party {
    std::vector<std::string> heroes;
    std::vector<int> levels;
};

struct Rates {
    double won = 0;
    double twoStars = 0;  // wins that light two stars or more
};

Rates play(HeadlessBattles& battles, int level, const Party& party, int count,
           std::uint64_t firstSeed = 500) {
    HeadlessBattleOptions options;
    options.campaignLevel = level;
    options.party = party.heroes;
    options.partyLevels = party.levels;
    options.level = 1;
    options.teamOne = {"ai"};
    options.teamTwo = {"ai"};
    int won = 0, twoStars = 0;
    for (int k = 0; k < count; ++k) {
        const BattleOutcome b = battles.play(firstSeed + static_cast<std::uint64_t>(k), options);
        EXPECT_TRUE(b.startError.empty()) << b.startError;
        EXPECT_TRUE(b.finished) << "level " << level << ", seed " << b.seed;
        if (!b.playerWon) continue;
        ++won;
        // The results' stars: the player's units standing (a summoned zombie is none), one more
        // on the first level.
        const auto standing = std::count_if(b.units.begin(), b.units.end(), [](const UnitOutcome& u) {
            return u.team == 1 && !u.fallen && u.name != "Strong Zombie";
        });
        twoStars += standing + (level == 1 ? 1 : 0) >= 2 ? 1 : 0;
    }
    return {static_cast<double>(won) / count, static_cast<double>(twoStars) / count};
}

// A new player's way through the first area. The account starts with the Assassin, the tutorial's
// token buys a second hero, and the first clear of level 2 gives the Priest, who makes a party of
// three from level 3 on. Every battle of two turns or more, won or lost, gives each hero 25 + its
// turns in experience; these are the hero levels after each earlier level was played three times.
struct PathStep {
    int level;
    int assassin, second, priest;  // hero levels; priest 0: not yet joined
};
constexpr PathStep kPath[] = {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 1}, {4, 2, 2, 1}, {5, 3, 3, 2},
                              {6, 3, 3, 2}, {7, 4, 4, 3}, {8, 4, 4, 3}, {9, 4, 4, 4}, {10, 5, 5, 4}};
// The token's hero: the Berserker is among the strongest second heroes on this path, the Druid
// among the weaker ones.
constexpr const char* kStrongSecond = "Berserker";
constexpr const char* kWeakSecond = "Druid";
constexpr int kBattles = 50;  // per level and second hero

Party pathParty(const PathStep& s, const std::string& second) {
    Party p{{"Assassin", second}, {s.assassin, s.second}};
    if (s.priest > 0) {
        p.heroes.push_back("Priest");
        p.levels.push_back(s.priest);
    }
    return p;
}

struct PathRates {
    Rates strong, weak;
};

// The path played once for the tests that read it.
const std::map<int, PathRates>& pathRates() {
    static const std::map<int, PathRates> rates = [] {
        plat::TestServices services;
        plat::World world;
        HeadlessBattles battles{world};
        std::map<int, PathRates> out;
        for (const PathStep& s : kPath) {
            out[s.level] = {play(battles, s.level, pathParty(s, kStrongSecond), kBattles),
                            play(battles, s.level, pathParty(s, kWeakSecond), kBattles)};
        }
        return out;
    }();
    return rates;
}

class CampaignDifficulty : public ::testing::Test {
  protected:
    plat::TestServices services;
    plat::World world;
    HeadlessBattles battles{world};

    double winRate(int level, const Party& party, int count) {
        return play(battles, level, party, count).won;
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

TEST_F(CampaignDifficulty, EachLevelsTwoStarsComeAtAFairRateOnANewPlayersPath) {
    for (const PathStep& s : kPath) {
        if (s.level == 1) continue;  // its extra star makes any win two
        SCOPED_TRACE("level " + std::to_string(s.level));
        const PathRates& r = pathRates().at(s.level);
        // The next level opens after a few tries, whichever second hero the player took...
        EXPECT_GE((r.strong.twoStars + r.weak.twoStars) / 2, 0.25);
        EXPECT_GE(r.weak.twoStars, 0.15);
        // ...and once three heroes stand together a strong party still has to earn them.
        if (s.priest > 0) {
            EXPECT_LE(r.strong.twoStars, 0.92);
        }
    }
    // The boss of the area asks more than its first levels.
    EXPECT_LT(pathRates().at(10).strong.won + pathRates().at(10).weak.won,
              pathRates().at(3).strong.won + pathRates().at(3).weak.won);
}

TEST_F(CampaignDifficulty, TheMapsDifficultyLabelReadsTheRateThePathsPartyWins) {
    // The win rate each label stands for. A measured rate may stray a little past its band's edges,
    // so that a small change of the auto-play lists leaves it alone; a label a whole band off fails.
    const std::map<std::string, std::pair<double, double>> bands = {
        {"Very Easy", {0.9, 1.0}}, {"Easy", {0.75, 0.9}},     {"Normal", {0.5, 0.75}},
        {"Hard", {0.3, 0.5}},      {"Very Hard", {0.1, 0.3}}, {"Impossible", {0.0, 0.1}}};
    constexpr double kLeeway = 0.08;
    const std::map<int, PathRates>& rates = pathRates();

    plat::World map;
    plat::HeadlessRunner run{map};
    PlayerStatus::reset();
    LevelManager::reset();
    PlayerStatus::loadTables(map.templates());
    PlayerStatus::level = 4;
    map.instantiate(*map.templates().get("scenes/CampaignMap"));
    run.step();
    // The main menu's own sum of the party's strength, on an inactive object that never starts.
    plat::SceneObject* menuObject = map.create("Menu");
    menuObject->setActive(false);
    MainMenuManager* menu = menuObject->addComponent<MainMenuManager>();
    const std::vector<plat::SceneObject*> roster = loadHeroRoster(map.templates());
    for (const PathStep& s : kPath) {
        SCOPED_TRACE("level " + std::to_string(s.level));
        for (const char* second : {kStrongSecond, kWeakSecond}) {
            // The party's records as a new account holds them, weighed as the main menu weighs them.
            std::vector<GlyphwrightData> records;
            for (const std::string& name : pathParty(s, second).heroes) {
                for (const plat::SceneObject* hero : roster) {
                    const Glyphwright* g = hero->getComponent<Glyphwright>();
                    if (g->displayName != name) continue;
                    records.push_back(g->getSerializableData());
                    records.back().glyphwrightInDeck = true;
                }
            }
            ASSERT_EQ(records.size(), pathParty(s, second).heroes.size());
            PlayerStatus::allGlyphwrightData.allGlyphwrightData = records;
            menu->calculatePartyStrength();

            LevelButton& button = *map.find("Level " + std::to_string(s.level))->getComponent<LevelButton>();
            button.onClick();
            const std::string label = button.difficultyText->text;
            ASSERT_TRUE(bands.count(label)) << label;
            const auto [low, high] = bands.at(label);
            const PathRates& r = rates.at(s.level);
            const double won = (r.strong.won + r.weak.won) / 2;
            EXPECT_GE(won, low - kLeeway) << label << " with " << second;
            EXPECT_LE(won, high + kLeeway) << label << " with " << second;
        }
    }
    PlayerStatus::reset();
    LevelManager::reset();
}

TEST_F(CampaignDifficulty, ALevelTheCampaignLacksIsRefused) {
    HeadlessBattleOptions options;
    options.campaignLevel = 999;
    options.party = {"Assassin"};
    EXPECT_THROW(battles.play(1, options), std::runtime_error);
}
