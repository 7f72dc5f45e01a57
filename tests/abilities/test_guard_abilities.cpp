// The guard family: which units of the acting unit's team hold a guard after a sequence of uses,
// and what a guard then does to hits.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "abilities/guard_abilities.h"
#include "abilities/plain_abilities.h"
#include "family_fixture.h"

namespace {

using family_test::Family;

// The three guard abilities a sequence can mix. All are used by one caster, so a row can check
// that one ability lifts the guard another has set.
enum class Member { Guard, Sacrifice, Bulwark };

struct Use {
    Member member;
    // Any letter other than A or B falls through to the caster.
    char target;  // 'A', 'B' or 'C' (the caster)
};

struct GuardSequence {
    const char* name;
    // Played in this order on the same units, each use starting from the guards the one before it
    // left.
    std::vector<Use> uses;
    std::string guarded;  // the team's units guarded at the end, in list order
};

// Shows the row's name in failure messages.
void PrintTo(const GuardSequence& c, std::ostream* os) {
    *os << c.name;
}

class GuardSequences : public Family, public ::testing::WithParamInterface<GuardSequence> {};

// With Guard on A and then Sacrifice on B, the second use must lift A's guard, leaving "B".
// Bulwark guards the whole team, so after it "ABC" is expected whatever its target was.
TEST_P(GuardSequences, LeaveTheGuardsWhereTheLastUsePutThem) {
    const GuardSequence& c = GetParam();
    Glyphwright& a = unit("A", 1);
    Glyphwright& b = unit("B", 1);
    Glyphwright& caster = unit("C", 1);
    Glyphwright& enemy = unit("Enemy", 2);
    enemy.isGuarded = true;  // the other team's guard is none of this team's business
    // No damage, so the guards are the only outcome checked.
    Guard& guard = ability<Guard>(caster, 0, "defense");
    Sacrifice& sacrifice = ability<Sacrifice>(caster, 0, "defense");
    Bulwark& bulwark = ability<Bulwark>(caster, 0, "defense");
    bulwark.AoE = true;

    for (const Use& u : c.uses) {
        Glyphwright& target = u.target == 'A' ? a : u.target == 'B' ? b : caster;
        // The casts give all branches one type. The conditional operator cannot find a common base
        // class of sibling types by itself.
        GuardAbility& g = u.member == Member::Guard       ? static_cast<GuardAbility&>(guard)
                          : u.member == Member::Sacrifice ? static_cast<GuardAbility&>(sacrifice)
                                                          : static_cast<GuardAbility&>(bulwark);
        playWithoutCrit(caster, g, target);
        // A, B and the caster itself: the enemy is not in the list.
        EXPECT_EQ(g.friendlyGlyphwrights.size(), 3u);
    }

    std::string guarded;
    // The fixed order makes the string comparable with the row's, whatever order the guards were
    // set in.
    for (const Glyphwright* u : {&a, &b, &caster}) {
        if (u->isGuarded) {
            guarded += u->displayName;
            // Holds for the caster's own guard too: it is then its own guardian.
            EXPECT_EQ(u->guardedBy.get(), &caster);
        }
    }
    EXPECT_EQ(guarded, c.guarded);
    EXPECT_TRUE(enemy.isGuarded);
    expectAllRollsUsed();
}

INSTANTIATE_TEST_SUITE_P(
    Table, GuardSequences,
    ::testing::Values(
        GuardSequence{"GuardAThenSacrificeB", {{Member::Guard, 'A'}, {Member::Sacrifice, 'B'}}, "B"},
        GuardSequence{"BulwarkThenGuardB", {{Member::Bulwark, 'A'}, {Member::Guard, 'B'}}, "B"},
        GuardSequence{"GuardThenBulwark", {{Member::Guard, 'A'}, {Member::Bulwark, 'B'}}, "ABC"},
        GuardSequence{"GuardOnItself", {{Member::Sacrifice, 'A'}, {Member::Guard, 'C'}}, "C"}),
    [](const ::testing::TestParamInfo<GuardSequence>& i) { return std::string(i.param.name); });

// The fallen unit is tested both ways round: guarded before Guard, which must not lift it, and
// unguarded before Bulwark, which must not set it.
TEST_F(Family, GuardsLeaveFallenUnitsAsTheyAreAndBulwarkIgnoresItsTarget) {
    Glyphwright& fallen = unit("Fallen", 1, 0);
    Glyphwright& ally = unit("Ally", 1);
    Glyphwright& caster = unit("Caster", 1);
    // Set by hand, since no hit in this test brings the unit down.
    fallen.inactive = true;
    fallen.isGuarded = true;
    Guard& guard = ability<Guard>(caster, 0, "defense");
    Bulwark& bulwark = ability<Bulwark>(caster, 0, "defense");

    combatRolls().pushInts({99, 99});
    play(caster, guard, ally);
    EXPECT_TRUE(fallen.isGuarded) << "not unguarded";
    fallen.isGuarded = false;
    play(caster, bulwark, ally);  // one call, as for a single unit the resolver hands it
    EXPECT_FALSE(fallen.isGuarded) << "not guarded";
    EXPECT_TRUE(ally.isGuarded);
    EXPECT_TRUE(caster.isGuarded);
    // The ally and the caster; the fallen unit is left out of the list as well.
    EXPECT_EQ(bulwark.friendlyGlyphwrights.size(), 2u);
    std::vector<std::string> words;
    for (const std::string& t : texts()) {
        // Other texts are passed over, so just the guard words are counted: 1 + 2.
        if (t == "Guard") words.push_back(t);
    }
    EXPECT_EQ(words.size(), 3u) << "one for Guard, one per living ally for Bulwark";
    expectAllRollsUsed();
}

TEST_F(Family, AGuardIgnoresTheNextEnemyHitOnlyAndSurvivesItsOwnTeamsHeals) {
    // At 50 health, so the heal of 10 has room to show.
    Glyphwright& ally = unit("Ally", 1, 50);
    Glyphwright& caster = unit("Caster", 1);
    Glyphwright& enemy = unit("Enemy", 2);
    Guard& guard = ability<Guard>(caster, 0, "defense");
    FlashHeal& heal = ability<FlashHeal>(caster, -10, "defense");
    AssassinAttack& strike = ability<AssassinAttack>(enemy, 30);

    // One crit roll for each of the four plays. The ignored strike draws its roll too, as the
    // final check that none is left over shows.
    combatRolls().pushInts({99, 99, 99, 99});
    play(caster, guard, ally);
    play(caster, heal, ally);
    EXPECT_EQ(ally.currentHealth, 60);
    EXPECT_TRUE(ally.isGuarded) << "a heal from its own team passes and leaves the guard";
    play(enemy, strike, ally);
    EXPECT_EQ(ally.currentHealth, 60);
    EXPECT_FALSE(ally.isGuarded) << "spent";
    // The text still names the 30 that the hit would have dealt.
    EXPECT_EQ(texts().back(), "Ignored (30)");
    // The same strike again, now with the guard gone, takes the full 30 from 60.
    play(enemy, strike, ally);
    EXPECT_EQ(ally.currentHealth, 30);
    expectAllRollsUsed();
}

}  // namespace
