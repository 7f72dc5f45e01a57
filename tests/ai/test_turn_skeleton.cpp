// The turn skeleton every decision list runs, through the Arbalist's list and a probe list that
// sets the skeleton's own options. Every case also checks that the turn ended exactly once.
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ai/arbalist_ai.h"
#include "ai/decision_list.h"
#include "ai_fixture.h"

namespace ai_test {
namespace {

// Plays whole AI turns in small hand-built battles and compares what came of them as text, such as
// "Split Shot on E2", "gave up" or "failed". The table tests build a new scene for each row, apply
// the row's setup and only then play the turn, so one row's cards and charge never reach the next.
// ArbalistScene runs the real list, whose error line is the constant below. ProbeAI runs whatever
// list the test hands it, so a single option of the skeleton can be set while the others keep
// their defaults.
constexpr const char* kArbalistError = "THERE WAS AN ERROR USING ARBALIST AI";

// The Arbalist's list on Me (pool 50), its card fields set as a unit template sets them.
struct ArbalistScene : ListScene<ArbalistAI> {
    // Each row gives a card field of the list, then the card's name, type and cost. The costs
    // matter to the cases: with a pool of 50, Dispersion Shot (40) and Split Shot (20) can each be
    // paid alone, but not both from one filling.
    ArbalistScene()
        : ListScene({{&ArbalistAI::piercingShot, "Piercing Shot", "offense", 0},
                     {&ArbalistAI::splitShot, "Split Shot", "offense", 20},
                     {&ArbalistAI::spikedDefenses, "Spiked Defenses", "defense", 0},
                     {&ArbalistAI::broadheadShot, "Broadhead Shot", "offense", 30},
                     {&ArbalistAI::dispersionShot, "Dispersion Shot", "offense", 40}},
                    kArbalistError) {}
};

struct TurnCase {
    const char* what;
    std::function<void(ArbalistScene&)> setup;
    std::string expected;
};

TEST(TurnSkeleton, ArbalistTurns) {
    const TurnCase cases[] = {
        {"an affordable instant kill comes before the rules",
         [](ArbalistScene& s) {
             s.hand("Dispersion Shot");
             // The 60 points equal E2's 60 health, which makes this an instant kill. Without it
             // the rules would choose Dispersion Shot, as the rule order case below shows.
             s.hand("Split Shot", 60);
         },
         "Split Shot on E2"},
        {"no kill and no Dispersion Shot: Spiked Defenses on the damaged ally",
         [](ArbalistScene& s) {
             s.hand("Piercing Shot");
             s.hand("Spiked Defenses");
             s.hand("Split Shot");
         },
         "Spiked Defenses on Pal"},
        {"rule order: Dispersion Shot before the rest",
         [](ArbalistScene& s) {
             s.hand("Piercing Shot");
             s.hand("Broadhead Shot");
             s.hand("Dispersion Shot");
         },
         "Dispersion Shot on E2"},
        {"every enemy stealthed: the fallback on the first enemy",
         [](ArbalistScene& s) {
             s.hand("Piercing Shot");
             s.hand("Dispersion Shot");
             s.stealthAll();
         },
         "Dispersion Shot on E1"},
        {"every enemy stealthed, no Dispersion Shot: gives up",
         [](ArbalistScene& s) {
             s.hand("Piercing Shot");
             s.stealthAll();
         },
         "gave up"},
        {"every enemy stealthed, no charge for Dispersion Shot: gives up",
         [](ArbalistScene& s) {
             s.hand("Dispersion Shot");
             s.stealthAll();
             // One short of the 40 that Dispersion Shot costs, so the fallback has the card in
             // hand but cannot pay for it.
             s.cm->opponentRunicCharge = 39;
         },
         "gave up"},
        {"a stealthed taunting enemy is preferred: the instant kill replaces the fallback",
         [](ArbalistScene& s) {
             s.hand("Dispersion Shot");
             s.hand("Split Shot", 70);
             s.stealthAll();
             s.e3.taunt = true;
         },
         "Split Shot on E3"},
        {"a half-made choice plays the first viable card",
         [](ArbalistScene& s) {
             // Locked is first in the hand and has the higher number, 90, yet the expected outcome
             // passes over it: a card held back by its unlock level does not count as viable.
             s.card(s.me, "Locked", "offense", 90).levelUnlock = 9;
             s.hand("Piercing Shot");
         },
         "Piercing Shot on E2"},
        {"a visible enemy narrowed away: the cast-time kill fails the turn",
         [](ArbalistScene& s) {
             s.hand("Piercing Shot");
             s.effect(s.e1, "Retaliation", true);
             s.effect(s.e3, "Retaliation", true);
             // E1 and E3 stay unstealthed, so the fallback for a battle without visible enemies
             // does not apply, yet their Retaliation leaves no enemy to aim at. The turn therefore
             // ends through the error guard instead of giving up.
             s.e2.isStealthed = true;
         },
         "failed"},
        {"an unset card field fails the turn at its first comparison",
         [](ArbalistScene& s) {
             s.hand("Piercing Shot");
             s.ai.dispersionShot.reset();
         },
         "failed"},
        {"a card the pool cannot pay is still carried out",
         [](ArbalistScene& s) {
             s.hand("Piercing Shot").focusCost = 80;
             // The cost is raised on the card in the hand and on the list's own card field, so
             // both agree on 80 against a pool of 50.
             s.ai.piercingShot->focusCost = 80;
         },
         "Piercing Shot on E2"},
    };
    for (const TurnCase& c : cases) {
        ArbalistScene s;
        c.setup(s);
        EXPECT_EQ(s.playTurn(), c.expected) << c.what;
        EXPECT_EQ(s.bm->count("endTurn"), 1) << c.what;
        EXPECT_TRUE(s.bm->discarded.empty()) << c.what;
    }
}

// A turn weighs its cards against the battle as it stands then: a change between two turns of
// the same unit (the protection that halved a hit wears off) is seen by the next one.
TEST(TurnSkeleton, EachTurnWeighsItsCardsAfresh) {
    // Both turns run in the same scene on purpose: a forecast kept from the first turn would still
    // say 30 in the second and miss the kill.
    ArbalistScene s;
    s.hand("Dispersion Shot");
    s.hand("Split Shot", 60);
    s.e2.isProtected = true;  // Split Shot forecasts 30 against E2's 60: no kill
    EXPECT_EQ(s.playTurn(), "Dispersion Shot on E2");
    s.e2.isProtected = false;
    // The units have started meanwhile (full health again) and the first turn spent 40 charge.
    s.e2.currentHealth = 60;
    // After paying 40 of 50 only 10 would be left, too little for Split Shot's 20, and the second
    // turn could not show the kill.
    s.cm->opponentRunicCharge = 50;
    // The outcome covers the whole scene so far, so the first turn's Dispersion Shot is still
    // listed in front of the second turn's Split Shot. The endTurn count adds up in the same way.
    EXPECT_EQ(s.playTurn(), "Dispersion Shot on E2 + Split Shot on E2");
    EXPECT_EQ(s.bm->count("endTurn"), 2);
}

// Paying 80 from a pool of 50 stops at 0 rather than leaving -30.
TEST(TurnSkeleton, AnUnaffordableCardEmptiesThePool) {
    ArbalistScene s;
    s.hand("Piercing Shot").focusCost = 80;
    s.playTurn();
    EXPECT_EQ(s.cm->opponentRunicCharge, 0);
}

// When the list chooses nothing, one hand card is traded for a deck card and the list runs a
// second time. The scripted number picks the hand position counting from 0, so 1 discards Odd2.
TEST(TurnSkeleton, DiscardRetry) {
    struct Row {
        const char* what;
        int drawnPosition;
        std::function<void(ArbalistScene&)> setup;
        std::string expected;
        std::vector<std::string> discarded;
    };
    // None of these names belongs to the Arbalist's list, so no rule can choose them. The cost
    // then decides whether the first-viable step can: 0 is payable, 90 is beyond the pool of 50.
    auto oddHand = [](ArbalistScene& s, int cost) {
        for (const char* name : {"Odd1", "Odd2", "Odd3", "Odd4"}) s.card(s.me, name, "selfcast", 5, cost);
    };
    const Row rows[] = {
        {"nothing chosen: the drawn card is traded and the list runs again",
         1,
         [&](ArbalistScene& s) {
             oddHand(s, 0);
             s.deckCard(s.me, "Piercing Shot", "offense");
         },
         "Piercing Shot on E2",
         {"Odd2"}},
        {"nothing chosen again after the trade: the first viable card",
         0,
         [&](ArbalistScene& s) {
             oddHand(s, 0);
             s.deckCard(s.me, "Odd5", "selfcast");
         },
         "Odd2 on Me",
         {"Odd1"}},
        {"no viable card after the trade: the nested run's guard ends the turn",
         2,
         [&](ArbalistScene& s) {
             oddHand(s, 90);
             s.deckCard(s.me, "Odd5", "selfcast").focusCost = 90;
         },
         "failed",
         {"Odd3"}},
        {"a hand too short for the drawn position fails the turn",
         2,
         [](ArbalistScene& s) { s.card(s.me, "Odd1", "selfcast", 5, 90); },
         "failed",
         {}},
    };
    for (const Row& r : rows) {
        ArbalistScene s;
        r.setup(s);
        // The draw has to be queued before the turn starts, since the trade takes its position
        // from the "ai" random stream during the turn.
        s.services.randomService().script("ai").pushInt(r.drawnPosition);
        EXPECT_EQ(s.playTurn(), r.expected) << r.what;
        EXPECT_EQ(s.bm->count("endTurn"), 1) << r.what;
        EXPECT_EQ(s.bm->discarded, r.discarded) << r.what;
        // At most one trade per turn. A second run that also chooses nothing must not trade again,
        // or a hopeless hand could go round repeatedly.
        EXPECT_LE(s.bm->count("discardAbilityAndDraw"), 1) << r.what;
        EXPECT_TRUE(s.services.randomService().script("ai").errors().empty()) << r.what;
    }
}

TEST(TurnSkeleton, TheGuardLogsTheLineThenTheError) {
    ArbalistScene s;
    s.hand("Piercing Shot");
    s.ai.dispersionShot.reset();
    s.playTurn();
    const auto& lines = s.services.captureLog().lines;
    const auto at = std::find(lines.begin(), lines.end(), kArbalistError);
    ASSERT_NE(at, lines.end());
    // Checked before the next assertion reads the entry after the error line, which would
    // otherwise be past the end of the log.
    ASSERT_NE(at + 1, lines.end());
    EXPECT_EQ(*(at + 1), "a card of the decision list is not set");
}

// ---------------------------------------------------------------- the skeleton's own options

class ProbeAI : public AIManager {
    GW_COMPONENT(ProbeAI, AIManager)
  public:
    plat::Ref<Glyphwright> me;
    // Called anew for each turn with the AI itself, so a list can point at this object's own
    // fields, as the ownUnit cases do with me.
    std::function<DecisionList(ProbeAI&)> build;
    int runs = 0;
    void startAITurn() override {
        ++runs;
        runDecisionList(build(*this));
    }
};

// The members are initialised in the order they are declared, and ai and shot both need me, so me
// has to stay in front of them.
struct ProbeScene : AIWorld {
    Glyphwright& me = unit("Me", 2);
    Glyphwright& e1 = unit("E1", 1, 80);
    ProbeAI& ai = *me.gameObject().addComponent<ProbeAI>();
    RecordingAbility& shot = card(me, "Shot", "offense");

    void playTurn(std::function<DecisionList(ProbeAI&)> build) {
        ai.build = std::move(build);
        act(me);
        static_cast<AIInterface&>(ai).startAITurn();
        run.runFor(3);
    }
};

// With no errorLine the guard swallows the exception without logging it. The ability selected
// beforehand shows the effect of resetOnError: it is gone when the option is true and still there
// when it is false.
TEST(TurnSkeleton, TheSilentGuardLogsNothingAndCanResetTheCombatState) {
    for (bool reset : {false, true}) {
        ProbeScene s;
        s.cm->selectedAbility = &s.shot;  // left over, for the reset to clear
        s.playTurn([reset](ProbeAI& p) {
            DecisionList l;
            l.ownUnit = &p.me;
            l.rules = {rules::rule({}, [](AIManager&) { throw std::runtime_error("rule broke"); })};
            l.resetOnError = reset;
            return l;
        });
        EXPECT_EQ(s.bm->count("endTurn"), 1) << reset;
        EXPECT_FALSE(s.services.captureLog().contains("rule broke")) << reset;
        EXPECT_EQ(static_cast<bool>(s.cm->selectedAbility), !reset) << reset;
        EXPECT_EQ(s.ai.me.get(), &s.me) << "the prologue sets the own-unit field";
    }
}

// The rule has already ended the turn through giveUp when it throws. The guard still logs the
// error but must not end the turn a second time.
TEST(TurnSkeleton, ARuleThatEndsTheTurnAndThenFailsEndsItOnce) {
    ProbeScene s;
    s.playTurn([](ProbeAI&) {
        DecisionList l;
        l.rules = {rules::rule({}, [](AIManager& ai) {
            ai.giveUp();
            throw std::runtime_error("late error");
        })};
        l.errorLine = "PROBE ERROR";
        return l;
    });
    EXPECT_EQ(s.bm->count("endTurn"), 1);
    EXPECT_TRUE(s.services.captureLog().contains("late error"));
}

// Once a rule has played its choice, the rules after it are skipped; the counter in the second
// rule would show if one still ran.
TEST(TurnSkeleton, ARuleThatPlaysAtOnceEndsTheRules) {
    ProbeScene s;
    int laterRules = 0;
    s.playTurn([&](ProbeAI&) {
        DecisionList l;
        l.rules = {rules::use(&s.shot)
                       .when(rules::nothingChosen)
                       .then([](AIManager& ai, const plat::Ref<Ability>& card) {
                           ai.setAbilityAndTarget(card, ai.preferredEnemy());
                           ai.playChoice();
                       }),
                   rules::rule({}, [&](AIManager&) { ++laterRules; })};
        l.errorLine = "PROBE ERROR";
        return l;
    });
    EXPECT_EQ(s.outcome("PROBE ERROR"), "Shot on E1");
    EXPECT_EQ(laterRules, 0);
    EXPECT_EQ(s.bm->count("endTurn"), 1);
}

TEST(TurnSkeleton, AnEmptyFallbackGivesUpAtOnceWithNoVisibleEnemy) {
    ProbeScene s;
    s.e1.isStealthed = true;
    int rulesRun = 0;
    s.playTurn([&](ProbeAI&) {
        DecisionList l;
        // An explicitly assigned empty list is itself a setting: with E1, the only enemy,
        // stealthed, there is nothing to fall back on and the rules are not reached.
        l.noVisibleEnemy = std::vector<Fallback>{};
        l.rules = {rules::rule({}, [&](AIManager&) { ++rulesRun; })};
        return l;
    });
    EXPECT_EQ(s.outcome(nullptr), "gave up");
    EXPECT_EQ(rulesRun, 0);
    EXPECT_EQ(s.bm->count("endTurn"), 1);
    // The capitals are matched exactly as the log line is written.
    EXPECT_TRUE(s.services.captureLog().contains("REset State"));
}

TEST(TurnSkeleton, AHalfMadeChoiceIsLoggedWhereTheListSaysSo) {
    ProbeScene s;
    s.playTurn([&](ProbeAI&) {
        DecisionList l;
        // Sets a target but no ability, which is the half-made choice. The turn then falls back to
        // Shot, the only card in the hand.
        l.rules = {rules::rule({}, [&](AIManager& ai) { ai.target = &s.e1.gameObject(); })};
        l.incompleteChoiceLine = "First fail";
        return l;
    });
    EXPECT_EQ(s.outcome(nullptr), "Shot on E1");
    EXPECT_TRUE(s.services.captureLog().contains("First fail"));
}

// Pal is both casting and damaged, but only the two counts named in the list are filled in. The
// casting allies therefore stay at 0 although Pal is casting, while Pal does appear as damaged and
// as the lowest-health ally.
TEST(TurnSkeleton, CountsAndTheLowestHealthAllyFollowTheList) {
    ProbeScene s;
    Glyphwright& pal = s.unit("Pal", 2, 30);
    pal.casting = true;
    s.e1.casting = true;
    plat::Ref<Glyphwright> lowest;
    s.playTurn([&](ProbeAI& p) {
        DecisionList l;
        l.ownUnit = &p.me;
        l.counts = {ViewCount::CastingEnemies, ViewCount::DamagedAllies};
        l.lowestHealthFriendlyGlyphwright = &lowest;
        l.rules = {rules::rule({}, [](AIManager& ai) { ai.useFirstViableAbility(); })};
        return l;
    });
    EXPECT_EQ(s.ai.numberOfCastingEnemyGlyphwrights, 1);
    EXPECT_EQ(s.ai.numberOfDamagedGlyphwrights, 1);
    EXPECT_EQ(s.ai.numberOfCastingGlyphwrights, 0) << "not counted by this list";
    EXPECT_EQ(lowest.get(), &pal);
    EXPECT_EQ(s.ai.battleClarity, 50);
}

}  // namespace
}  // namespace ai_test
