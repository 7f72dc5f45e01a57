// Whole practice battles played headless: jumping the clock over idle frames, leaving out the
// screen's parts the rules never read, and playing many battles in one world must each give the
// battle a window gives, frame by frame with the whole screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/headless_battle.h"
#include "model/ability.h"
#include "model/glyphwright.h"
#include "platform/services.h"
#include "platform/world.h"

namespace {

struct BattleCase {
    std::uint64_t seed;
    std::vector<std::string> teamOne, teamTwo;
    bool roster = false;  // both sides drawn from the roster, team 2 placed in the campaign scene
};

std::string describe(const BattleOutcome& b) {
    std::string out =
        b.winner() + " after " + std::to_string(b.turns) + " turns, " + std::to_string(b.timeNanos) + " ns:";
    for (const UnitOutcome& u : b.units) {
        out += " " + u.name + "(" + std::to_string(u.team) + ") " + std::to_string(u.health) + "/" +
               std::to_string(u.maxHealth) + (u.fallen ? " fallen" : "");
    }
    return out;
}

// One battle in a world of its own.
BattleOutcome playAlone(const BattleCase& c, bool stepEveryFrame, bool screen) {
    plat::World world;
    HeadlessBattles battles(world);
    HeadlessBattleOptions options;
    options.teamOne = c.teamOne;
    options.teamTwo = c.teamTwo;
    options.roster = c.roster;
    options.stepEveryFrame = stepEveryFrame;
    options.screen = screen;
    return battles.play(c.seed, options);
}

class HeadlessBattle : public ::testing::TestWithParam<BattleCase> {
  protected:
    plat::TestServices services;
};

// The must-have of the jumping runner: the winner, the turns, the game time and every unit's
// final health are those of the battle stepped frame by frame with its whole screen.
TEST_P(HeadlessBattle, JumpingWithoutTheScreenGivesTheBattleOfEveryFrame) {
    const BattleCase& c = GetParam();
    const BattleOutcome everyFrame = playAlone(c, true, true);
    const BattleOutcome jumping = playAlone(c, false, false);
    ASSERT_TRUE(everyFrame.finished) << describe(everyFrame);
    EXPECT_EQ(jumping.winner(), everyFrame.winner());
    EXPECT_EQ(jumping.turns, everyFrame.turns);
    EXPECT_EQ(jumping.timeNanos, everyFrame.timeNanos);
    EXPECT_EQ(jumping.units, everyFrame.units) << describe(jumping) << "\n" << describe(everyFrame);
    // And it does jump: a frame for each thing that falls due, not one every 1/64 s.
    EXPECT_LT(jumping.frames * 10, everyFrame.frames) << jumping.frames << " against " << everyFrame.frames;
}

// The screen on its own, both jumping, so a difference points at the screen.
TEST_P(HeadlessBattle, TheScreensUnreadPartsChangeNothing) {
    const BattleCase& c = GetParam();
    const BattleOutcome withScreen = playAlone(c, false, true);
    const BattleOutcome without = playAlone(c, false, false);
    EXPECT_EQ(describe(without), describe(withScreen));
}

const BattleCase kBattles[] = {
    {1, {"strike"}, {"strike"}},
    {2, {"strike"}, {"strike"}},
    {4, {"strike"}, {"strike"}},
    {7, {"strike"}, {"strike"}},
    {3, {"card1", "strike"}, {"card0", "strike", "end"}},
    {5, {"card1", "strike"}, {"card0", "strike", "end"}},
    {6, {"strike"}, {"ai"}},
    {8, {"strike"}, {"ai"}, true},
};
INSTANTIATE_TEST_SUITE_P(Seeds, HeadlessBattle, ::testing::ValuesIn(kBattles),
                         [](const auto& info) { return "Seed" + std::to_string(info.param.seed); });

// Battle k of a run in one world (the content parsed once) is the battle its seed gives alone:
// nothing of one battle, in the templates or the process-wide records, reaches the next.
TEST(HeadlessBattles, EachBattleOfOneWorldIsTheBattleOfItsSeedAlone) {
    plat::TestServices services;
    const BattleCase c{11, {"strike"}, {"card0", "strike", "end"}};
    std::vector<std::string> inOneWorld;
    {
        plat::World world;
        HeadlessBattles battles(world);
        HeadlessBattleOptions options;
        options.teamOne = c.teamOne;
        options.teamTwo = c.teamTwo;
        for (std::uint64_t k = 0; k < 3; ++k)
            inOneWorld.push_back(describe(battles.play(c.seed + k, options)));
    }
    for (std::uint64_t k = 0; k < 3; ++k) {
        BattleCase alone = c;
        alone.seed = c.seed + k;
        EXPECT_EQ(inOneWorld[k], describe(playAlone(alone, false, false))) << "battle " << k;
    }
}

// A hero whose record equips a spare ability in place of a default takes it into battle: the
// simple script plays it and never the card it replaced, and the units' own decision lists play
// the same party to its end.
TEST(HeadlessBattles, AHeroPlaysTheSpareAbilityItsRecordSwappedIn) {
    plat::TestServices services;
    plat::World world;
    HeadlessBattles battles(world);
    const Glyphwright* assassin = nullptr;
    for (plat::SceneObject* o : loadHeroRoster(world.templates())) {
        if (o->getComponent<Glyphwright>()->displayName == "Assassin")
            assassin = o->getComponent<Glyphwright>();
    }
    ASSERT_NE(assassin, nullptr);
    std::vector<std::string> loadout;
    for (const auto& a : assassin->defaultAbilities) loadout.push_back(abilityOf(a)->abilityName);
    const std::string swappedOut = loadout.at(1);
    loadout.at(1) = "Kick";  // a spare of the Assassin's
    HeadlessBattleOptions options;
    options.party = {"Assassin", "Priest", "Templar"};
    options.opponents = {"Berserker", "Druid", "Captain"};
    options.loadouts = {{"Assassin", loadout}};
    // A few seeded battles, so the test does not hang on one battle's draw of cards.
    int kicks = 0;
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        const BattleOutcome scripted = battles.play(seed, options);
        EXPECT_TRUE(scripted.finished) << describe(scripted);
        EXPECT_EQ(scripted.abilitiesPlayed.count(swappedOut), 0u) << describe(scripted);
        if (const auto kick = scripted.abilitiesPlayed.find("Kick"); kick != scripted.abilitiesPlayed.end())
            kicks += kick->second;
    }
    EXPECT_GT(kicks, 0);

    options.teamOne = options.teamTwo = {"ai"};
    const BattleOutcome ownLists = battles.play(1, options);
    EXPECT_TRUE(ownLists.finished) << describe(ownLists);
    EXPECT_TRUE(ownLists.startError.empty()) << ownLists.startError;
    EXPECT_EQ(ownLists.lateTurnEnds, 0);
    EXPECT_EQ(ownLists.abilitiesPlayed.count(swappedOut), 0u);
}

}  // namespace
