// A property of every computer turn, over many seeded random battle states: the turn ends exactly
// once, plays at most one card, only a card of the acting unit's hand, and never at a fallen unit.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ai/arbalist_ai.h"
#include "ai_fixture.h"
#include "platform/random.h"

namespace ai_test {
namespace {

constexpr std::array kCardNames{"Piercing Shot",   "Split Shot", "Spiked Defenses", "Broadhead Shot",
                                "Dispersion Shot", "Other Card", "Another Card"};
constexpr std::array kTypes{"offense", "defense", "selfcast", "passive"};
constexpr std::array kEffects{"Poison", "Bleed",       "Strong Bleed", "Burning",
                              "Curse",  "Retaliation", "Rejuvenation"};

struct RandomState {
    AIWorld& f;
    plat::SeededRandomStream r;

    bool chance(int percent) { return r.range(0, 100) < percent; }
    template <class A>
    const char* oneOf(const A& names) {
        return names[static_cast<std::size_t>(r.range(0, static_cast<int>(names.size())))];
    }

    Glyphwright& makeUnit(const std::string& name, int team) {
        const int maxHealth = r.range(50, 151);
        Glyphwright& g = f.unit(name, team, r.range(1, maxHealth + 1), maxHealth);
        g.level = r.range(1, 6);
        g.evasion = r.range(0, 41);
        g.bonusEvasion = chance(20) ? r.range(0, 11) : 0;
        g.role = static_cast<Glyphwright::ROLETYPE>(r.range(0, 3));
        for (bool* flag : {&g.taunt, &g.isStealthed, &g.isGuarded, &g.isImmune, &g.isEnhanced, &g.isHasted,
                           &g.isProtected, &g.healingDebuff, &g.casting, &g.immuneToCC}) {
            *flag = chance(20);
        }
        if (chance(20)) {
            g.isMarked = true;
            g.markedBonusDamage = r.range(0, 20);
        }
        for (int k = r.range(0, 3); k > 0; --k) f.effect(g, oneOf(kEffects), false);
        for (int k = r.range(0, 2); k > 0; --k) f.effect(g, oneOf(kEffects), true);
        return g;
    }

    void makeCard(Ability& a) {
        a.damage = r.range(-40, 61);
        a.focusCost = r.range(0, 71);
        a.castTime = chance(50) ? 0 : r.range(1, 9);
        a.levelUnlock = r.range(0, 7);
        a.disabled = chance(15);
        a.isStun = chance(15);
        a.isInterrupt = chance(15);
    }
};

TEST(TurnProperty, EveryComputerTurnEndsOnceAndPlaysOnlyItsHandAtLivingUnits) {
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        AIWorld f(seed);
        RandomState s{f, plat::SeededRandomStream(seed * 7919)};
        std::vector<Glyphwright*> units;
        for (int team : {1, 2}) {
            for (int k = s.r.range(1, 4); k > 0; --k)
                units.push_back(&s.makeUnit("T" + std::to_string(team) + "U" + std::to_string(k), team));
        }
        Glyphwright& acting = *units[static_cast<std::size_t>(s.r.range(0, static_cast<int>(units.size())))];
        for (Glyphwright* g : units) g->inactive = g != &acting && s.chance(15);
        for (int k = s.r.range(0, 5); k > 0; --k)
            s.makeCard(f.card(acting, s.oneOf(kCardNames), s.oneOf(kTypes)));
        for (int k = s.r.range(0, 4); k > 0; --k)
            s.makeCard(f.deckCard(acting, s.oneOf(kCardNames), s.oneOf(kTypes)));
        f.cm->playerRunicCharge = s.r.range(0, 101);
        f.cm->opponentRunicCharge = s.r.range(0, 101);

        auto& list = *acting.gameObject().addComponent<ArbalistAI>();
        for (plat::Ref<Ability>* field : {&list.piercingShot, &list.splitShot, &list.spikedDefenses,
                                          &list.broadheadShot, &list.dispersionShot}) {
            if (!s.chance(10)) *field = &f.fieldCard(s.oneOf(kCardNames), s.r.range(0, 71));
        }

        f.act(acting);
        ASSERT_NO_THROW(static_cast<AIInterface&>(list).startAITurn()) << "seed " << seed;
        f.run.runFor(5);

        EXPECT_EQ(f.bm->count("endTurn"), 1) << "seed " << seed;
        EXPECT_LE(f.bm->plays.size(), 1u) << "seed " << seed;
        EXPECT_LE(f.bm->discarded.size(), 1u) << "seed " << seed;
        for (const AIBattle::Play& p : f.bm->plays) {
            EXPECT_TRUE(p.fromHand) << "seed " << seed << ": " << p.card;
            EXPECT_TRUE(p.atLivingUnit) << "seed " << seed << ": " << p.card << " on " << p.target;
        }
    }
}

}  // namespace
}  // namespace ai_test
