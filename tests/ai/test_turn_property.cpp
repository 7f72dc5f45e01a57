// A property of every computer turn of every decision list, over many seeded random battle states:
// the turn ends exactly once, plays at most one card, only a card of the acting unit's hand, and
// never at a fallen unit.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ai/arbalist_ai.h"
#include "ai/lists_abomination_druid.h"
#include "ai/lists_mushroom_necromancer.h"
#include "ai/lists_priest_vampire.h"
#include "ai_fixture.h"
#include "platform/random.h"

namespace ai_test {
namespace {

// Builds random battles from a seed, lets one unit take a computer turn and checks rules that hold
// whatever the list decides. RandomState draws units, cards and card fields from its own stream,
// and a ListMaker attaches one list class to the acting unit. The test ties them together: build
// the teams, deal the cards, attach the list, start the turn, run the clock, then read what the
// battle recorded. Draws happen in a fixed sequence, so an added or moved draw changes the later
// state of a given seed. Hand cards and card fields share this short pool of names, so they often
// match.
constexpr std::array kCardNames{"Piercing Shot",   "Split Shot", "Spiked Defenses", "Broadhead Shot",
                                "Dispersion Shot", "Other Card", "Another Card"};
constexpr std::array kTypes{"offense", "defense", "selfcast", "passive"};
constexpr std::array kEffects{"Poison", "Bleed",       "Strong Bleed", "Burning",
                              "Curse",  "Retaliation", "Rejuvenation"};

// Holds the world by reference, so the world must outlive it. Units and cards are created through
// that world, and the methods here fill in their values.
struct RandomState {
    AIWorld& f;
    plat::SeededRandomStream r;

    // The upper bound of range is exclusive: the draw gives 0 to 99, so chance(20) is true for 20
    // of 100 values.
    bool chance(int percent) { return r.range(0, 100) < percent; }
    template <class A>
    const char* oneOf(const A& names) {
        // The exclusive bound lets size() be passed as it is without running past the end. The
        // array must not be empty.
        return names[static_cast<std::size_t>(r.range(0, static_cast<int>(names.size())))];
    }

    // Current health is drawn from 1 up to the maximum of 50 to 150, so a unit starts alive and
    // never above its maximum.
    Glyphwright& makeUnit(const std::string& name, int team) {
        const int maxHealth = r.range(50, 151);
        Glyphwright& g = f.unit(name, team, r.range(1, maxHealth + 1), maxHealth);
        g.level = r.range(1, 6);
        g.evasion = r.range(0, 41);
        g.bonusEvasion = chance(20) ? r.range(0, 11) : 0;
        g.role = static_cast<Glyphwright::ROLETYPE>(r.range(0, 3));
        // Each flag gets its own draw, so they combine freely: a unit may be stealthed, taunting
        // and casting at once. The order in the braces decides which draw belongs to which flag.
        for (bool* flag : {&g.taunt, &g.isStealthed, &g.isGuarded, &g.isImmune, &g.isEnhanced, &g.isHasted,
                           &g.isProtected, &g.healingDebuff, &g.casting, &g.immuneToCC}) {
            *flag = chance(20);
        }
        // The bonus belongs to the mark and is left alone on an unmarked unit. It may be 0, so a
        // mark without extra damage occurs too.
        if (chance(20)) {
            g.isMarked = true;
            g.markedBonusDamage = r.range(0, 20);
        }
        // The count is drawn once, when the loop starts, and gives up to two effects here and up
        // to one below. Names are drawn independently, so the same effect can sit on a unit twice.
        for (int k = r.range(0, 3); k > 0; --k) f.effect(g, oneOf(kEffects), false);
        for (int k = r.range(0, 2); k > 0; --k) f.effect(g, oneOf(kEffects), true);
        return g;
    }

    // The ranges produce unusable cards on purpose. A cost of up to 70 can exceed a pool of 0 to
    // 100, and an unlock level of 6 lies above the unit levels of 1 to 5. Negative damage gives
    // heals, and half the cards or slightly more are instant.
    void makeCard(Ability& a) {
        a.damage = r.range(-40, 61);
        a.focusCost = r.range(0, 71);
        a.castTime = chance(50) ? 0 : r.range(1, 9);
        a.levelUnlock = r.range(0, 7);
        a.disabled = chance(15);
        a.isStun = chance(15);
        a.isInterrupt = chance(15);
    }
    // A card field as a template sets it, now and then left unset.
    void setField(plat::Ref<Ability>& field) {
        // A field stays empty in one of ten draws, which sends lists into their guard. For a list
        // with five fields, all are set in about 59 of 100 states (0.9 to the fifth power).
        if (!chance(10)) field = &f.fieldCard(oneOf(kCardNames), r.range(0, 71));
    }
};

// One list class on a unit, its card fields set at random.
struct ListMaker {
    const char* name;
    std::function<AIInterface&(Glyphwright&, RandomState&)> attach;
};

// Takes pointers to the card fields of L, so one template serves lists with different fields and
// different numbers of them.
template <class L, class... Fields>
ListMaker maker(const char* name, Fields... fields) {
    // The captures are copies because the function is called long after maker has returned. The
    // fold over the comma operator sets the fields from left to right, so the order of the
    // arguments in allLists is part of what a seed means.
    return {name, [=](Glyphwright& g, RandomState& s) -> AIInterface& {
                L& list = *g.gameObject().addComponent<L>();
                (s.setField(list.*fields), ...);
                return list;
            }};
}

// Built once, on the first call, and shared afterwards. A new list belongs here to be covered;
// adding one changes which list a seed selects, since the test takes the seed modulo the size.
const std::vector<ListMaker>& allLists() {
    static const std::vector<ListMaker> lists = {
        maker<ArbalistAI>("Arbalist", &ArbalistAI::piercingShot, &ArbalistAI::splitShot,
                          &ArbalistAI::spikedDefenses, &ArbalistAI::broadheadShot,
                          &ArbalistAI::dispersionShot),
        maker<AbominationAI>("Abomination", &AbominationAI::stomp, &AbominationAI::festeringStrike,
                             &AbominationAI::slam, &AbominationAI::consumeFlesh, &AbominationAI::attack),
        maker<AlchemistAI>("Alchemist", &AlchemistAI::poisonFlask, &AlchemistAI::combatElixir,
                           &AlchemistAI::healingFlask, &AlchemistAI::healingVapors,
                           &AlchemistAI::experimentalConcoction),
        maker<AssassinAI>("Assassin", &AssassinAI::ambush, &AssassinAI::fancyFootwork, &AssassinAI::envenom,
                          &AssassinAI::stealth, &AssassinAI::backstab),
        maker<BerserkerAI>("Berserker", &BerserkerAI::attack, &BerserkerAI::frenzy,
                           &BerserkerAI::mortalStrike, &BerserkerAI::execute, &BerserkerAI::battleCry),
        maker<BloodChampionAI>("BloodChampion", &BloodChampionAI::attack, &BloodChampionAI::bloodShield,
                               &BloodChampionAI::bloodCharge, &BloodChampionAI::essenceTransfer,
                               &BloodChampionAI::bloodGuard),
        maker<BloodKnightAI>("BloodKnight", &BloodKnightAI::bloodPact, &BloodKnightAI::reap,
                             &BloodKnightAI::whirlwind, &BloodKnightAI::hemorrhage,
                             &BloodKnightAI::bloodRitual),
        maker<CaptainAI>("Captain", &CaptainAI::taunt, &CaptainAI::shieldWall, &CaptainAI::cleave,
                         &CaptainAI::bullRush),
        maker<ClericAI>("Cleric", &ClericAI::sanctifiedStrike, &ClericAI::turnEvil, &ClericAI::holyInfusion,
                        &ClericAI::healingLight, &ClericAI::holyAegis),
        maker<CultistAI>("Cultist", &CultistAI::repentance, &CultistAI::penance, &CultistAI::oathOfBlood,
                         &CultistAI::flagellation, &CultistAI::darkCovenant),
        maker<DruidAI>("Druid", &DruidAI::attack, &DruidAI::regrowth, &DruidAI::rejuvenation,
                       &DruidAI::restrictingVines, &DruidAI::guardianOfTheForest),
        maker<EnragedMushroomAI>("EnragedMushroom", &EnragedMushroomAI::attack,
                                 &EnragedMushroomAI::poisonVolley, &EnragedMushroomAI::battleCry,
                                 &EnragedMushroomAI::chokingVapors),
        maker<FlameBearerAI>("FlameBearer", &FlameBearerAI::cauterizeWounds, &FlameBearerAI::fireBall,
                             &FlameBearerAI::wallOfFire, &FlameBearerAI::conflagarate, &FlameBearerAI::singe),
        maker<GlowingMushroomAI>("GlowingMushroom", &GlowingMushroomAI::poisonFlask,
                                 &GlowingMushroomAI::combatElixir, &GlowingMushroomAI::healingFlask,
                                 &GlowingMushroomAI::healingVapors),
        maker<GreenImpAI>("GreenImp", &GreenImpAI::turnEvil, &GreenImpAI::holyInfusion,
                          &GreenImpAI::healingLight),
        maker<GriffinAI>("Griffin", &GriffinAI::swipe, &GriffinAI::peck, &GriffinAI::wingBuffet),
        maker<ImpAI>("Imp", &ImpAI::attack, &ImpAI::dispel, &ImpAI::kick, &ImpAI::enragedStrike),
        maker<MageHunterAI>("MageHunter", &MageHunterAI::blinkStrike, &MageHunterAI::leech,
                            &MageHunterAI::spellEater, &MageHunterAI::doubleStrike, &MageHunterAI::silence),
        maker<NecromancerAI>("Necromancer", &NecromancerAI::boneSpike, &NecromancerAI::boneShield,
                             &NecromancerAI::unholySpeed, &NecromancerAI::impenetrableDefenses,
                             &NecromancerAI::raiseDead),
        maker<PriestAI>("Priest", &PriestAI::attack, &PriestAI::exorcise, &PriestAI::mendFlesh,
                        &PriestAI::flashHeal, &PriestAI::circleOfHealing),
        maker<RangerAI>("Ranger", &RangerAI::markTarget, &RangerAI::poisonVolley, &RangerAI::powerShot,
                        &RangerAI::precisionShot, &RangerAI::rapidFire),
        maker<RiftWalkerAI>("RiftWalker", &RiftWalkerAI::provoke, &RiftWalkerAI::riftWalk,
                            &RiftWalkerAI::brandingStrike, &RiftWalkerAI::purgingSlash, &RiftWalkerAI::phase),
        maker<ShadowPriestAI>("ShadowPriest", &ShadowPriestAI::curseOfPain, &ShadowPriestAI::mindBlast,
                              &ShadowPriestAI::dispel, &ShadowPriestAI::shadowShield,
                              &ShadowPriestAI::consume),
        maker<StormcallerAI>("Stormcaller", &StormcallerAI::blizzard, &StormcallerAI::chainLightning,
                             &StormcallerAI::gatheringStorm, &StormcallerAI::iceBlock,
                             &StormcallerAI::thunderousStrike),
        maker<SwordMasterAI>("SwordMaster", &SwordMasterAI::fanOfBlades, &SwordMasterAI::heartStrike,
                             &SwordMasterAI::kick, &SwordMasterAI::quickStrike),
        maker<TemplarAI>("Templar", &TemplarAI::attack, &TemplarAI::blindingLight, &TemplarAI::holyDefender,
                         &TemplarAI::lightsHammer, &TemplarAI::righteousShield),
        maker<VampireAI>("Vampire", &VampireAI::attack, &VampireAI::hemorrhage, &VampireAI::essenceTransfer,
                         &VampireAI::bloodGuard),
    };
    return lists;
}

TEST(TurnProperty, EveryComputerTurnEndsOnceAndPlaysOnlyItsHandAtLivingUnits) {
    constexpr std::uint64_t kStatesPerList = 100;
    const std::vector<ListMaker>& lists = allLists();
    // With 27 lists the seeds run from 1 to 2700, and the modulo gives each list exactly 100 of
    // them. Seed 1 takes index 1, Abomination, and seed 27 comes round to index 0, Arbalist.
    for (std::uint64_t seed = 1; seed <= kStatesPerList * lists.size(); ++seed) {
        const ListMaker& maker = lists[seed % lists.size()];
        const std::string where = std::string(maker.name) + " seed " + std::to_string(seed);
        AIWorld f(seed);
        // The state has a stream apart from the world, with a different seed: for seed 2 the world
        // gets 2 and this stream 15838.
        RandomState s{f, plat::SeededRandomStream(seed * 7919)};
        std::vector<Glyphwright*> units;
        for (int team : {1, 2}) {
            // One to three units per team, so the list of units is never empty and the pick of the
            // acting unit has a valid index. Counting down still gives unique names, such as T1U2
            // and then T1U1.
            for (int k = s.r.range(1, 4); k > 0; --k)
                units.push_back(&s.makeUnit("T" + std::to_string(team) + "U" + std::to_string(k), team));
        }
        Glyphwright& acting = *units[static_cast<std::size_t>(s.r.range(0, static_cast<int>(units.size())))];
        // The acting unit is tested first and stays active without using up a draw. Any of the
        // others may drop out, so a turn can face a team with no active unit.
        for (Glyphwright* g : units) g->inactive = g != &acting && s.chance(15);
        for (int k = s.r.range(0, 5); k > 0; --k)
            s.makeCard(f.card(acting, s.oneOf(kCardNames), s.oneOf(kTypes)));
        for (int k = s.r.range(0, 4); k > 0; --k)
            s.makeCard(f.deckCard(acting, s.oneOf(kCardNames), s.oneOf(kTypes)));
        // Both pools are set because the acting unit may come from either team.
        f.cm->playerRunicCharge = s.r.range(0, 101);
        f.cm->opponentRunicCharge = s.r.range(0, 101);
        AIInterface& list = maker.attach(acting, s);

        // The unit must be made the acting one before its list starts. A throw ends the whole test
        // at this seed, whereas the checks below report a failure and go on to the next state.
        f.act(acting);
        ASSERT_NO_THROW(list.startAITurn()) << where;
        // Lets the steps that the turn has put off run before anything is counted. Read earlier,
        // the end of the turn could still be outstanding.
        f.run.runFor(5);

        // Zero would mean a turn that hangs, two a turn that is handed on twice. Playing nothing
        // is allowed, for instance with an empty hand.
        EXPECT_EQ(f.bm->count("endTurn"), 1) << where;
        EXPECT_LE(f.bm->plays.size(), 1u) << where;
        EXPECT_LE(f.bm->discarded.size(), 1u) << where;
        // A pool below zero would mean a card was played without being paid for: 30 in the pool
        // and a cost of 40 would leave -10.
        EXPECT_GE(f.cm->playerRunicCharge, 0) << where;
        EXPECT_GE(f.cm->opponentRunicCharge, 0) << where;
        for (const AIBattle::Play& p : f.bm->plays) {
            EXPECT_TRUE(p.fromHand) << where << ": " << p.card;
            EXPECT_TRUE(p.atLivingUnit) << where << ": " << p.card << " on " << p.target;
        }
    }
}

}  // namespace
}  // namespace ai_test
