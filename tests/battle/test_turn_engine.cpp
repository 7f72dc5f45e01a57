// The turn engine: choosing the acting unit on the tick track, upkeep, the four-card hand,
// stuns, immunity, casts, the hand-over to decision lists and the end of a turn.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ai/ai_manager.h"
#include "battle/ability_button.h"
#include "battle/battle_manager.h"
#include "battle/ui_manager.h"
#include "frontend/tutorial_screens.h"
#include "model/ability.h"
#include "model/ability_effect.h"
#include "model/combat_manager.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "model/register.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/sprite.h"
#include "platform/templates.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "support/battle_units.h"
#include "support/stepped_battle.h"

using test_support::SteppedBattle;

namespace {

// Counts what the turn engine asks of the battle screen.
class CountingUI : public UIManager {
  public:
    // The tests compare rowsBuilt as a minimum or as a difference, because starting a player's
    // turn builds rows as well as playing a card.
    int rowsBuilt = 0;
    int rowsRemoved = 0;
    int trackRedraws = 0;
    void removeAbilityButtons() override {
        ++rowsRemoved;
        // The real removal still runs after the count, unlike the two overrides below, which
        // replace the base version.
        UIManager::removeAbilityButtons();
    }
    void updateInitiativeOrderFrames() override { ++trackRedraws; }
    // The co_return makes this a coroutine that finishes without creating buttons. The count goes
    // up as its body runs.
    plat::Routine createAbilityButtons() override {
        ++rowsBuilt;
        co_return;
    }
};

// An ability that only counts how often it was carried out.
class CountingAbility : public Ability {
    // The tests fetch this component both as CountingAbility, to read the uses, and as Ability, to
    // pick it or read its name.
    GW_COMPONENT(CountingAbility, Ability)
  public:
    int uses = 0;
    // Carrying the card out changes nothing else, so health, turn order and piles seen in a test
    // come from the engine and not from the card.
    void useAbility() override { ++uses; }
    std::string getDescription() override { return abilityName; }
};

// A status effect that writes its hooks to a shared journal.
class JournalEffect : public AbilityEffect {
    GW_COMPONENT(JournalEffect, AbilityEffect)
  public:
    // Borrowed, and used without a null check: set it before the owner's turn starts, and keep the
    // vector alive for as long as the effect can tick.
    std::vector<std::string>* journal = nullptr;
    // Optional. It runs after the turn entry is written, so a hook that brings its unit down still
    // leaves that entry in the journal.
    std::function<void()> onTurn;
    void applyAbilityEffectTurn() override {
        journal->push_back(abilityEffectName + " turn");
        if (onTurn) onTurn();
    }
    // Only turns and ends are written down. The start hook below is silent, so a journal holds
    // nothing from the moment an effect is applied.
    void applyAbilityEffectEnd() override { journal->push_back(abilityEffectName + " end"); }
    void applyAbilityEffectStart() override {}
};

// The scripted decision list that drives team 2 (and the auto-combat button) in these tests.
class ScriptedAI : public AIManager {
    GW_COMPONENT(ScriptedAI, AIManager)
  public:
    // Runs inside startAITurn, and therefore inside startNextTurn in the tests, which is why
    // scripts can capture a test's local variables by reference.
    std::function<void(ScriptedAI&)> script;  // by default the turn is given up
    // Counts hand-overs, not finished turns: a script that leaves its turn open is counted too.
    int turns = 0;
    // Both starting values differ from what a good hand-over records (a hand of 4, no discard
    // yet), so a check cannot pass when the list was never called.
    int handAtHandOver = -1;
    bool discardedAtHandOver = true;

    // The hand size and the discard flag are copied before the script runs, since the script may
    // play or discard cards and change both.
    void startAITurn() override {
        ++turns;
        handAtHandOver = static_cast<int>(unit().abilitiesInHand.size());
        discardedAtHandOver = battle().hasDiscarded;
        if (script) {
            script(*this);
        } else {
            giveUp();
        }
    }
    Glyphwright& unit() { return *gameObject().getComponent<Glyphwright>(); }
    // The managers are looked up by object name, so the fixture has to create them as
    // "BattleManager" and "CombatManager". A missing one would be a null dereference here.
    BattleManager& battle() { return *plat::find("BattleManager")->getComponent<BattleManager>(); }
    CombatManager& combat() { return *plat::find("CombatManager")->getComponent<CombatManager>(); }
    // The combat manager is reset while this unit is still the current one; endTurn then releases
    // the unit and books its next turn.
    void giveUp() {
        combat().resetCombatState();
        battle().endTurn();
    }
    // Follows the order a player's move takes in these tests: prepare the card, set the target,
    // then resolve. The target is a reference, so a caller cannot leave it out.
    void play(const plat::Ref<plat::SceneObject>& card, plat::SceneObject& target) {
        combat().prepareAbility(card);
        combat().currentTarget = &target;
        // executeAbility hands back a routine that has to be started. An instant self-cast is
        // finished before this call returns, but a longer action goes on over later frames.
        startRoutine(combat().executeAbility());
    }
};

// Builds a small battle by hand in a fresh world, with no scene loaded. Tests set ticks, piles and
// flags directly, call startNextTurn themselves, and move time on through the runner only where a
// delay matters.
class TurnEngine : public ::testing::Test {
  protected:
    void SetUp() override {
        // This state is static and outlives a test's world, so it is reset here and again in
        // TearDown; otherwise one test's experience or level could reach the next.
        PlayerStatus::reset();
        LevelManager::reset();
        // Two tests put it back to 0 on purpose, to get the fixed opening hand and the tutorial
        // steps.
        PlayerStatus::experience = 500;  // not the first battle
        battle = w.create("BattleManager")->addComponent<SteppedBattle>();
        combat = w.create("CombatManager")->addComponent<CombatManager>();
        plat::SceneObject* uiObject = w.create("UIManager");
        ui = uiObject->addComponent<CountingUI>();
        ui->primaryAbilityButtonContainer = w.create("PrimaryAbilityButtonContainer", uiObject);
        ui->endTurnButton = w.create("EndTurn", uiObject);
        ui->autoCombatButton = w.create("AutoCombat", uiObject);
        ui->deckHolderContainer = w.create("DeckHolder", uiObject);
        // The managers are linked by hand in both directions: the battle manager needs the combat
        // manager and the screen, and the combat manager calls back to end turns.
        battle->combatManager = combat;
        battle->uiManager = ui;
        combat->battleManager = battle;
        counter = w.create("CardsLeft", uiObject)->addComponent<plat::Text>();
        battle->remainingCardsInDeckCount = counter;
    }
    void TearDown() override {
        PlayerStatus::reset();
        LevelManager::reset();
    }

    // The world owns the unit, so the reference stays good after a test clears activeGlyphwrights.
    // The last argument is the tick at which the unit is due, so 0 makes it due from the start and
    // 1000 keeps it out of the way.
    Glyphwright& addUnit(const std::string& name, int team, int initiative, int next) {
        Glyphwright& g = test_support::addUnit(w, *battle, name, team);
        g.initiative = initiative;
        g.nextActivationNumber = next;
        g.maxHealth = g.currentHealth = 100;
        g.originalHealth = 100;  // a unit sets its health from it when it first runs
        // Team 2 units get their list here, so aiOf works on them at once. A team 1 unit has none
        // until the test adds one.
        if (team == 2) g.gameObject().addComponent<ScriptedAI>();
        return g;
    }

    // Equips the ability without putting it in any pile. A card made this way can be prepared or
    // cast directly but is never drawn, unlike those from giveDeck.
    plat::Ref<plat::SceneObject> addAbility(Glyphwright& g, const std::string& name, int castTime = 0,
                                            const std::string& type = "selfcast") {
        CountingAbility& a = test_support::equipNew<CountingAbility>(w, g, name, type);
        a.castTime = castTime;
        return &a.gameObject();
    }

    // Each named ability three times in the draw pile, in order.
    std::vector<plat::Ref<plat::SceneObject>> giveDeck(Glyphwright& g,
                                                       const std::vector<std::string>& names) {
        // Holds one entry per name, not per card. Names A and B put A A A B B B in the pile, and
        // the three A entries are the same object, so playing any of them raises one shared count.
        std::vector<plat::Ref<plat::SceneObject>> cards;
        for (const auto& n : names) {
            cards.push_back(addAbility(g, n));
            // Adds to the end of the pile without clearing it. Tests that want an exact pile or
            // hand clear it afterwards and place the returned cards themselves.
            for (int i = 0; i < 3; ++i) g.abilityDeck.push_back(cards.back());
        }
        return cards;
    }

    // Dereferences without a check, so the unit must have a ScriptedAI.
    ScriptedAI& aiOf(Glyphwright& g) { return *g.gameObject().getComponent<ScriptedAI>(); }
    static int uses(const plat::Ref<plat::SceneObject>& card) {
        return card->getComponent<CountingAbility>()->uses;
    }
    // Turns cards into names in the same order and with duplicates kept, so a failed comparison
    // prints something readable.
    static std::vector<std::string> names(const std::vector<plat::Ref<plat::SceneObject>>& cards) {
        std::vector<std::string> out;
        for (const auto& c : cards) out.push_back(c->getComponent<Ability>()->abilityName);
        return out;
    }
    // Null between turns, after endTurn has released the unit. Tests use that to tell an open turn
    // from a finished one.
    Glyphwright* acting() const {
        return battle->currentCharacter ? battle->currentCharacter->getComponent<Glyphwright>() : nullptr;
    }

    // A cast in progress, aimed at the caster itself, due to resolve at this turn start.
    plat::Ref<plat::SceneObject> startCast(Glyphwright& g) {
        const auto card = addAbility(g, "Ritual", 3);
        // The cast state is written directly instead of going through executeAbility. The unit's
        // booking is left alone, so the caller must see to it that the unit is the next one due.
        g.casting = true;
        g.castingAbility = card->getComponent<Ability>();
        g.savedTargetGlyphwright = &g.gameObject();
        return card;
    }

    // Members are destroyed in reverse order: the runner goes before the world it refers to, and
    // the world before the services. Keep the order of these three.
    plat::TestServices services;
    plat::World w;
    plat::HeadlessRunner run{w};
    // Borrowed pointers to components that the world owns, filled in by SetUp.
    SteppedBattle* battle = nullptr;
    CombatManager* combat = nullptr;
    CountingUI* ui = nullptr;
    plat::Text* counter = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- choosing the acting unit

TEST_F(TurnEngine, TheDueUnitWithTheLowestInitiativeActs) {
    struct U {
        int initiative;
        int next;
        // The default lets most rows give only initiative and booking; the fallen unit's row sets
        // it.
        bool inactive = false;
    };
    struct Row {
        const char* what;
        int tick;
        std::vector<U> units;
        // An index into units, not an initiative or a tick.
        int acting;
        int tickAfter;
    };
    // In the third row tick 20 finds bookings 27, 25 and 31, so the tick jumps to 25 and index 1
    // acts. In the last row the unit with initiative 5 is booked for 30, so the slower one booked
    // for 14 acts, and the tick stays at 20 instead of going back.
    const std::vector<Row> rows = {
        {"the lower initiative first", 20, {{12, 20}, {8, 20}, {15, 20}}, 1, 20},
        {"a tie goes to the later in the list", 20, {{8, 20}, {8, 20}, {10, 20}}, 1, 20},
        {"nobody due: the tick rises to the first booking", 20, {{8, 27}, {8, 25}, {9, 31}}, 1, 25},
        {"a fallen unit is never due", 20, {{5, 20, true}, {9, 20}}, 1, 20},
        {"a booking left behind the tick is due at once", 20, {{10, 14}, {5, 30}}, 0, 20},
    };
    for (const Row& r : rows) {
        // All rows share one world. Clearing the list takes the previous row's units out of the
        // turn order, though their objects remain.
        battle->activeGlyphwrights.clear();
        battle->currentCharacter.reset();
        battle->activationTurnCount = r.tick;
        battle->turnCount = 0;
        std::vector<Glyphwright*> units;
        for (const U& u : r.units) {
            // Team 1 units have no decision list here, so the turn stays open and acting() can
            // still read who was chosen.
            units.push_back(&addUnit("Unit", 1, u.initiative, u.next));
            units.back()->inactive = u.inactive;
        }
        battle->startNextTurn();
        EXPECT_EQ(acting(), units[r.acting]) << r.what;
        EXPECT_EQ(battle->activationTurnCount, r.tickAfter) << r.what;
        EXPECT_EQ(battle->turnCount, 1) << r.what;
    }
}

// Quick acts at tick 20 and is booked for 20 + 8 = 28. Slow is still due at 20, so it comes next
// without the tick moving.
TEST_F(TurnEngine, TheNextTurnStartsOneSecondAfterTheEndNeverInline) {
    Glyphwright& slow = addUnit("Slow", 1, 12, 20);
    Glyphwright& quick = addUnit("Quick", 1, 8, 20);
    // A living opponent booked far ahead, so it never takes a turn in this test.
    addUnit("Enemy", 2, 10, 1000);
    battle->activationTurnCount = 20;
    battle->startNextTurn();
    ASSERT_EQ(acting(), &quick);

    battle->endTurn();
    EXPECT_EQ(quick.nextActivationNumber, 28);
    EXPECT_FALSE(battle->currentCharacter);
    // 0.9 seconds and then 0.2 more put one check on each side of the one-second pause.
    run.runFor(0.9);
    EXPECT_FALSE(battle->currentCharacter);
    run.runFor(0.2);
    EXPECT_EQ(acting(), &slow);  // still due at the same tick
    EXPECT_EQ(battle->activationTurnCount, 20);
    EXPECT_EQ(battle->turnCount, 2);

    // Slow moves on to 20 + 12 = 32, so Quick's booking of 28 is now the earliest and the tick
    // jumps there.
    battle->endTurn();
    run.runFor(1.1);
    EXPECT_EQ(acting(), &quick);
    EXPECT_EQ(battle->activationTurnCount, 28);
    EXPECT_EQ(battle->turnCount, 3);
}

TEST_F(TurnEngine, EndTurnMovesTheUnitOnByInitiativeLessHaste) {
    struct Row {
        const char* what;
        int initiative;
        int haste;
        bool casting;
        int expected;
    };
    // The step is initiative less haste, but at least 1. From tick 20, 10 - 3 gives 27, while 5 -
    // 5 = 0 and 5 - 9 = -4 both become 1 and give 21. A cast skips the step and leaves 20.
    const Row rows[] = {
        {"initiative 10, haste 3", 10, 3, false, 27},
        {"a unit that starts a cast keeps its booking", 10, 3, true, 20},
        {"haste equal to initiative still moves one tick", 5, 5, false, 21},
        {"haste above initiative still moves one tick", 5, 9, false, 21},
    };
    for (const Row& r : rows) {
        battle->activeGlyphwrights.clear();
        battle->currentCharacter.reset();
        battle->activationTurnCount = 20;
        Glyphwright& g = addUnit("Unit", 1, r.initiative, 20);
        g.hasteAmount = r.haste;
        g.isHasted = r.haste > 0;
        // Has to outlast the upkeep in startNextTurn. With 1 the haste would run out there and its
        // amount would be gone before endTurn works out the step.
        g.hastedTurns = 5;
        battle->startNextTurn();
        // Set only after the turn has started, because a unit that is already casting at its turn
        // start would resolve the cast instead.
        g.casting = r.casting;
        battle->endTurn();
        EXPECT_EQ(g.nextActivationNumber, r.expected) << r.what;
        // Drops the pending one-second wait, so the next turn of this row cannot start during a
        // later one.
        battle->stopAllRoutines();
    }
}

TEST_F(TurnEngine, ASelectedCardDelaysTheUnitByItsCastTimeEvenWhenNotPlayed) {
    Glyphwright& g = addUnit("Mage", 1, 10, 20);
    g.hasteAmount = 3;
    g.isHasted = true;
    g.hastedTurns = 5;
    battle->activationTurnCount = 20;
    const auto card = addAbility(g, "Fireball", 4, "offense");
    battle->startNextTurn();
    // The booking goes from 20 to 20 + 4 = 24 as soon as the card is picked. endTurn then adds 10
    // - 3 = 7 to that booking and not to the tick, which gives 31.
    combat->prepareAbility(card);  // affordable: booked at tick + 4
    battle->endTurn();
    EXPECT_EQ(g.nextActivationNumber, 31);
}

// A card picked and not played is gone when the turn ends: the next unit of the player's side
// cannot play it by tapping a unit, and finds its own hand's cards to pick from.
TEST_F(TurnEngine, APickNotPlayedIsClearedAtTheTurnsEnd) {
    Glyphwright& first = addUnit("First", 1, 10, 0);
    Glyphwright& second = addUnit("Second", 1, 12, 0);
    Glyphwright& enemy = addUnit("Enemy", 2, 20, 40);
    // Equipped but not in the draw pile, so Second cannot come by it through a draw; only a pick
    // left behind could play it.
    const auto strike = addAbility(first, "Strike", 0, "offense");
    giveDeck(first, {"A", "B"});
    giveDeck(second, {"C", "D"});

    battle->startNextTurn();
    ASSERT_EQ(acting(), &first);  // the lower initiative
    combat->prepareAbility(strike);
    combat->currentTarget = &enemy.gameObject();
    // Stands in the scene as a target marker would. It is found by its tag, so the object's name
    // does not matter.
    plat::SceneObject* marker = w.create("Marker");
    marker->tag = "CurrentTargetIdentifier";
    ASSERT_TRUE(combat->selectTarget);
    battle->endTurn();  // End Turn, the card not played
    EXPECT_FALSE(combat->selectedAbility);
    EXPECT_FALSE(combat->selectTarget);
    EXPECT_FALSE(combat->currentTarget);
    // Destruction is deferred, so the object still exists here and only its pending state can be
    // checked.
    EXPECT_TRUE(marker->pendingDestroy());

    run.runFor(1.1);
    ASSERT_EQ(acting(), &second);
    EXPECT_FALSE(combat->validTarget(enemy));  // a tap on the enemy starts nothing
    // Puts a target back by hand, so that the missing pick is the only thing that can stop the
    // drop from playing a card.
    combat->currentTarget = &enemy.gameObject();
    combat->abilityDroppedOnPlayArea();
    EXPECT_EQ(uses(strike), 0);
    EXPECT_EQ(acting(), &second);
}

// The marker stands 1.2 over the acting unit, whatever the height of its row.
TEST_F(TurnEngine, TheActingUnitsMarkerStandsOverIt) {
    Glyphwright& hero = addUnit("Hero", 1, 10, 0);
    giveDeck(hero, {"A", "B"});
    hero.gameObject().setPosition({-3, -1.5f, 0.5f});
    // The tag is what the test searches for. Exactly one match means that one copy was made and
    // that the template itself is not counted.
    plat::SceneObject* markerTemplate = w.templates().loadFromText(
        "test/Marker", R"({"name": "Marker", "tag": "CurrentCharacterIdentifier"})");
    battle->currentCharacterIdentifier = markerTemplate;
    battle->startNextTurn();
    const std::vector<plat::SceneObject*> markers = w.findAllWithTag("CurrentCharacterIdentifier");
    ASSERT_EQ(markers.size(), 1u);
    // Only the height changes: -1.5 + 1.2 = -0.3, with x and z taken from the unit.
    EXPECT_EQ(markers[0]->position(), (plat::Vec3{-3, -1.5f + 1.2f, 0.5f}));
}

TEST_F(TurnEngine, HasteAtOrAboveInitiativeDoesNotKeepOneUnitActingForEver) {
    // Without the minimum step of one tick this unit would be booked for tick 0 again after each
    // turn, and Other, due at 2, would never act.
    Glyphwright& hasty = addUnit("Hasty", 1, 5, 0);
    hasty.hasteAmount = 5;
    hasty.isHasted = true;
    // More turns than the loop below can use, so the haste does not run out and let the test pass
    // for the wrong reason.
    hasty.hastedTurns = 50;
    Glyphwright& other = addUnit("Other", 1, 10, 2);
    addUnit("Enemy", 2, 10, 1000);
    battle->startNextTurn();
    // Hasty acts at ticks 0, 1 and 2, the last time because its initiative of 5 beats 10. It is
    // then booked for 3, so Other acts at tick 2 after three ends. The limit of 10 turns a stuck
    // order into a failed check instead of an endless loop.
    for (int turn = 0; turn < 10 && acting() != &other; ++turn) {
        battle->endTurn();
        run.runFor(1.1);
    }
    EXPECT_EQ(acting(), &other);
    EXPECT_EQ(battle->activationTurnCount, 2);
}

TEST_F(TurnEngine, NoLivingUnitLeftStopsTheLoopInsteadOfSpinning) {
    Glyphwright& a = addUnit("A", 1, 10, 0);
    Glyphwright& b = addUnit("B", 2, 10, 0);
    a.inactive = b.inactive = true;
    // Not zero, so that a tick that was raised or reset would show.
    battle->activationTurnCount = 7;
    battle->startNextTurn();  // returns: nobody can ever become due
    EXPECT_FALSE(battle->currentCharacter);
    EXPECT_EQ(battle->turnCount, 0);
    EXPECT_EQ(battle->activationTurnCount, 7);
    EXPECT_TRUE(services.captureLog().contains("No living unit is left to take a turn"));
}

// ---------------------------------------------------------------- upkeep

TEST_F(TurnEngine, TimedFlagsCountDownAtTheOwnersTurnStart) {
    using G = Glyphwright;
    struct Row {
        const char* what;
        // Pointers to members let one loop set and check a different flag and counter for each
        // row.
        bool G::*flag;
        int G::*turns;
        bool set;
        int before;
        bool setAfter;
        int after;
    };
    // A set flag has its counter lowered by one and, for isProtected, is cleared on reaching
    // exactly 0, so -1 goes to -2 and stays protected. immuneToCC differs: 0 goes to -1 and
    // clears. A flag that is not set leaves its counter alone.
    const Row rows[] = {
        {"protected for 2", &G::isProtected, &G::protectedTurns, true, 2, true, 1},
        {"protected for 1 clears", &G::isProtected, &G::protectedTurns, true, 1, false, 0},
        {"protected below 0 stays", &G::isProtected, &G::protectedTurns, true, -1, true, -2},
        {"enhanced for 1", &G::isEnhanced, &G::enhancedTurns, true, 1, false, 0},
        {"stealthed for 3", &G::isStealthed, &G::stealthedTurns, true, 3, true, 2},
        {"hasted for 1", &G::isHasted, &G::hastedTurns, true, 1, false, 0},
        {"marked for 1", &G::isMarked, &G::markedTurns, true, 1, false, 0},
        {"immune to cc at 0 clears", &G::immuneToCC, &G::immuneToCCTurns, true, 0, false, -1},
        {"immune to cc at 2", &G::immuneToCC, &G::immuneToCCTurns, true, 2, true, 1},
        {"immune to cc not set keeps its count", &G::immuneToCC, &G::immuneToCCTurns, false, -2, false, -2},
        {"healing debuff for 1", &G::healingDebuff, &G::healingDebuffTurns, true, 1, false, 0},
        {"taunt for 2", &G::taunt, &G::tauntTurns, true, 2, true, 1},
        {"a flag not set is not counted", &G::taunt, &G::tauntTurns, false, 2, false, 2},
    };
    for (const Row& r : rows) {
        battle->activeGlyphwrights.clear();
        battle->currentCharacter.reset();
        Glyphwright& g = addUnit("Unit", 1, 10, 0);
        g.*(r.flag) = r.set;
        g.*(r.turns) = r.before;
        battle->startNextTurn();
        EXPECT_EQ(g.*(r.flag), r.setAfter) << r.what;
        EXPECT_EQ(g.*(r.turns), r.after) << r.what;
    }
}

TEST_F(TurnEngine, ClearingHasteMarkAndStealthTakesTheirExtrasBack) {
    Glyphwright& g = addUnit("Rogue", 1, 10, 0);
    g.isHasted = true;
    // With 1 turn left, both haste and the mark run out in this upkeep. Their amounts must return
    // to 0 as well, or the next haste or mark could start from what was left over.
    g.hastedTurns = 1;
    g.hasteAmount = 4;
    g.isMarked = true;
    g.markedTurns = 1;
    g.markedBonusDamage = 12;
    // Not stealthed, counter 0: the sprite still gets its alpha back.
    auto* sprite = g.gameObject().addComponent<plat::SpriteRenderer>();
    // Only the alpha of 0.3 should change, to 1; the unusual red, green and blue values show that
    // the tint is kept.
    sprite->color = {0.5f, 0.6f, 0.7f, 0.3f};
    g.animator = g.gameObject().addComponent<plat::Animator>();
    battle->startNextTurn();
    EXPECT_EQ(g.hasteAmount, 0);
    EXPECT_EQ(g.markedBonusDamage, 0);
    EXPECT_EQ(sprite->color, (plat::Color{0.5f, 0.6f, 0.7f, 1.0f}));
}

TEST_F(TurnEngine, EffectsTickDebuffsFirstAndLeaveTheListWhenSpent) {
    Glyphwright& g = addUnit("Knight", 1, 10, 0);
    std::vector<std::string> journal;
    // Makes the effect on a child object of the unit and adds it to the given list, which alone
    // decides whether it counts as a debuff or a buff.
    auto effect = [&](const std::string& name, int turns, std::vector<plat::Ref<plat::SceneObject>>& list) {
        plat::SceneObject* o = w.create(name, &g.gameObject());
        auto* e = o->addComponent<JournalEffect>();
        e->abilityEffectName = name;
        e->activeTurnCount = turns;
        e->journal = &journal;
        list.emplace_back(o);
        return e;
    };
    JournalEffect* a = effect("A", 3, g.debuffs);
    JournalEffect* b = effect("B", 1, g.debuffs);
    JournalEffect* c = effect("C", 1, g.buffs);
    battle->startNextTurn();

    // A spent effect ends straight after its own tick and not after the whole list: B goes from 1
    // to 0 and ends before C is ticked. A goes from 3 to 2 and writes no end.
    EXPECT_EQ(journal, (std::vector<std::string>{"A turn", "B turn", "B end", "C turn", "C end"}));
    ASSERT_EQ(g.debuffs.size(), 1u);
    EXPECT_TRUE(g.debuffs[0] == plat::Ref<plat::SceneObject>(&a->gameObject()));
    EXPECT_EQ(a->activeTurnCount, 2);
    EXPECT_TRUE(g.buffs.empty());
    // A spent effect object stays under its unit; it is only no longer ticked.
    EXPECT_EQ(b->gameObject().parent(), &g.gameObject());
    EXPECT_EQ(c->gameObject().parent(), &g.gameObject());
}

TEST_F(TurnEngine, ADeathAtUpkeepEndsTheTurnWithoutBuffsOrDraw) {
    Glyphwright& g = addUnit("Victim", 1, 10, 0);
    // Keeps the player's side alive, so the death is tested as the end of a turn and not as the
    // loss of a whole team.
    addUnit("Ally", 1, 10, 50);
    addUnit("Enemy", 2, 10, 50);
    giveDeck(g, {"Strike", "Guard"});
    std::vector<std::string> journal;
    plat::SceneObject* poison = w.create("Poison", &g.gameObject());
    auto* dot = poison->addComponent<JournalEffect>();
    dot->abilityEffectName = "Poison";
    // Three turns keep the poison from running out, so the journal could hold an end entry only if
    // the death itself caused one.
    dot->activeTurnCount = 3;
    dot->journal = &journal;
    // Health is set directly, without going through a damage call. Upkeep has to notice the zero
    // by itself and mark the unit as fallen.
    dot->onTurn = [&] { g.currentHealth = 0; };
    g.debuffs.emplace_back(poison);
    plat::SceneObject* shield = w.create("Shield", &g.gameObject());
    auto* buff = shield->addComponent<JournalEffect>();
    buff->abilityEffectName = "Shield";
    buff->activeTurnCount = 3;
    buff->journal = &journal;
    g.buffs.emplace_back(shield);

    battle->startNextTurn();
    EXPECT_TRUE(g.inactive);
    EXPECT_EQ(journal, (std::vector<std::string>{"Poison turn"}));
    EXPECT_TRUE(g.abilitiesInHand.empty());
    // Two names make 3 + 3 = 6 cards, and all of them are still in the pile.
    EXPECT_EQ(g.abilityDeck.size(), 6u);
    EXPECT_FALSE(battle->currentCharacter);
    EXPECT_EQ(g.nextActivationNumber, 10);  // still moved on by endTurn
}

// ---------------------------------------------------------------- the hand

TEST_F(TurnEngine, TheFirstDrawShufflesThePileAndTakesFourFromTheTop) {
    Glyphwright& g = addUnit("Knight", 1, 10, 0);
    giveDeck(g, {"A", "B", "C"});
    // One key per card, in pile order A A A B B B C C C; equal keys keep pile order.
    services.randomService().script("battle").pushFloats(
        {0.9f, 0.1f, 0.5f, 0.3f, 0.1f, 1.0f, 0.0f, 0.7f, 0.5f});
    // Sorted by key, the pile becomes C 0.0, A 0.1, B 0.1, B 0.3, A 0.5, C 0.5, C 0.7, A 0.9, B
    // 1.0. The first four form the hand, and the other 9 - 4 = 5 are what the counter shows.
    battle->startNextTurn();
    EXPECT_EQ(names(g.abilitiesInHand), (std::vector<std::string>{"C", "A", "B", "B"}));
    EXPECT_EQ(names(g.abilityDeck), (std::vector<std::string>{"A", "C", "C", "A", "B"}));
    EXPECT_EQ(counter->text, "5");
    EXPECT_GE(ui->rowsBuilt, 1);
    EXPECT_TRUE(ui->deckHolderContainer->activeSelf());
    EXPECT_TRUE(ui->endTurnButton->activeSelf());
}

TEST_F(TurnEngine, AFullHandDrawsNothingAndAnEmptyPileTakesTheDiscards) {
    Glyphwright& g = addUnit("Knight", 1, 10, 0);
    const auto cards = giveDeck(g, {"A", "B"});
    // giveDeck is used here only to create the cards; the piles are then laid out by hand.
    g.abilityDeck.clear();
    g.abilitiesInHand = {cards[0], cards[0], cards[1], cards[1]};
    g.abilityDeck = {cards[1]};
    battle->startNextTurn();
    EXPECT_EQ(g.abilitiesInHand.size(), 4u);
    EXPECT_EQ(g.abilityDeck.size(), 1u);

    battle->endTurn();
    // Cancels the next turn that endTurn has scheduled, so the startNextTurn below is the only one
    // that runs.
    battle->stopAllRoutines();
    // One card is missing and the pile is empty, so the five discards become the new pile. One is
    // drawn, which leaves 5 - 1 = 4.
    g.abilitiesInHand.resize(3);
    g.abilityDeck.clear();
    g.discardDeck = {cards[0], cards[1], cards[0], cards[1], cards[0]};
    battle->startNextTurn();
    EXPECT_EQ(g.abilitiesInHand.size(), 4u);
    EXPECT_EQ(g.abilityDeck.size(), 4u);
    EXPECT_TRUE(g.discardDeck.empty());
}

TEST_F(TurnEngine, AUnitWithFewCardsNeverDrawsPastTheCardsThatExist) {
    Glyphwright& g = addUnit("Loner", 1, 10, 0);
    const auto cards = giveDeck(g, {"Only"});
    battle->startNextTurn();
    EXPECT_EQ(g.abilitiesInHand.size(), 3u);  // all there is
    EXPECT_TRUE(g.abilityDeck.empty());

    // The pile runs dry mid-draw: the discards come back in and the hand fills.
    battle->endTurn();
    battle->stopAllRoutines();
    // One card in hand and one in the pile make two; the two discards then come back and are both
    // drawn, so the hand reaches 4 with both piles empty.
    g.abilitiesInHand = {cards[0]};
    g.abilityDeck = {cards[0]};
    g.discardDeck = {cards[0], cards[0]};
    battle->startNextTurn();
    EXPECT_EQ(g.abilitiesInHand.size(), 4u);
    EXPECT_TRUE(g.abilityDeck.empty());
    EXPECT_TRUE(g.discardDeck.empty());

    // Nothing anywhere: nothing drawn.
    battle->endTurn();
    battle->stopAllRoutines();
    // With no cards at all, the draw has to stop by itself instead of waiting for a refill that
    // cannot come.
    g.abilitiesInHand.clear();
    g.abilityDeck.clear();
    g.discardDeck.clear();
    battle->startNextTurn();
    EXPECT_TRUE(g.abilitiesInHand.empty());
}

TEST_F(TurnEngine, TheFirstBattlesAssassinOpensWithAmbushAndEnvenom) {
    // The fixed opening depends on both this value and the unit's name.
    PlayerStatus::experience = 0;
    Glyphwright& g = addUnit("Assassin", 1, 10, 0);
    // Four names make 12 cards. Four go to the hand and 8 stay, so the card on top of the
    // remaining pile is the fifth in order.
    giveDeck(g, {"Strike", "Stealth", "Envenom", "Ambush"});
    battle->startNextTurn();
    ASSERT_EQ(g.abilitiesInHand.size(), 4u);
    EXPECT_EQ(names(g.abilitiesInHand)[0], "Ambush");
    EXPECT_EQ(names(g.abilitiesInHand)[1], "Envenom");
    EXPECT_EQ(names(g.abilityDeck)[0], "Stealth");  // the fifth card drawn
    EXPECT_EQ(g.abilityDeck.size(), 8u);

    // A pile too short for the fixed positions keeps what it has.
    battle->activeGlyphwrights.clear();
    battle->currentCharacter.reset();
    // The same name in the same first battle, but with only three cards, so there is no fifth
    // position to fill.
    Glyphwright& short_ = addUnit("Assassin", 1, 10, 0);
    giveDeck(short_, {"Strike"});
    battle->startNextTurn();
    EXPECT_EQ(names(short_.abilitiesInHand), (std::vector<std::string>{"Strike", "Strike", "Strike"}));
}

TEST_F(TurnEngine, PlayingACardMovesItFromTheHandToTheDiscards) {
    Glyphwright& g = addUnit("Knight", 1, 10, 0);
    const auto c = giveDeck(g, {"A", "B", "C", "D"});
    g.abilityDeck.clear();
    // A full hand means that the turn start draws nothing, so the positions used below stay as
    // they are laid out here.
    g.abilitiesInHand = {c[0], c[1], c[2], c[3]};
    battle->startNextTurn();
    // Read after the turn start, which builds rows too, so that the difference counts only the
    // card played.
    const int rebuildsBefore = ui->rowsBuilt;
    battle->abilityInHandSelected = 2;
    combat->selectedAbility = c[2]->getComponent<Ability>();
    battle->useAbilityCard();
    EXPECT_EQ(names(g.abilitiesInHand), (std::vector<std::string>{"A", "B", "D"}));
    EXPECT_EQ(names(g.discardDeck), (std::vector<std::string>{"C"}));
    EXPECT_EQ(ui->rowsBuilt, rebuildsBefore + 1);

    // A stale hand position is not trusted: the played card itself leaves the hand.
    combat->selectedAbility = c[0]->getComponent<Ability>();
    // Past the end of the three cards left. The picked ability decides which card leaves, so A
    // goes and B and D stay.
    battle->abilityInHandSelected = 7;
    battle->useAbilityCard();
    EXPECT_EQ(names(g.abilitiesInHand), (std::vector<std::string>{"B", "D"}));
    // A card that is not in the hand adds nothing to the pile.
    battle->useAbilityCard();
    EXPECT_EQ(names(g.discardDeck), (std::vector<std::string>{"C", "A"}));
}

TEST_F(TurnEngine, AComputerUnitPlaysTheCardItselfAndDiscardsOnceToRedraw) {
    Glyphwright& g = addUnit("Brute", 2, 10, 0);
    addUnit("Hero", 1, 10, 50);
    const auto c = giveDeck(g, {"A", "B"});
    aiOf(g).script = [&](ScriptedAI& ai) {
        // Discard the second card of the hand, then give the turn up.
        const auto discarded = g.abilitiesInHand[1];
        // The card to discard is taken from the combat manager's pick, not from a hand position.
        combat->selectedAbility = discarded->getComponent<Ability>();
        battle->discardAbilityAndDraw();
        EXPECT_EQ(g.abilitiesInHand.size(), 4u);
        EXPECT_EQ(g.discardDeck.size(), 1u);
        EXPECT_TRUE(g.discardDeck[0] == discarded);
        EXPECT_TRUE(battle->hasDiscarded);
        EXPECT_FALSE(combat->selectedAbility);
        EXPECT_FALSE(combat->selectTarget);
        ai.giveUp();
    };
    battle->startNextTurn();
    // Also proves that the script ran; otherwise the expectations inside it would be skipped
    // without a sign.
    EXPECT_EQ(aiOf(g).turns, 1);
    EXPECT_TRUE(services.captureLog().contains("Discard Ability: Brute"));
    EXPECT_FALSE(ui->deckHolderContainer->activeSelf());  // no hand panel on a computer turn
    // Six cards less the four drawn and the one that replaced the discard.
    EXPECT_EQ(g.abilityDeck.size(), 1u);
}

TEST_F(TurnEngine, DiscardingWithNothingSelectedSpendsNoDiscard) {
    Glyphwright& g = addUnit("Knight", 1, 10, 0);
    giveDeck(g, {"A", "B"});
    battle->startNextTurn();
    // Nothing has been picked, so the call must leave the flag unset: the unit's one discard of
    // the turn is still to be had.
    battle->discardAbilityAndDraw();
    EXPECT_FALSE(battle->hasDiscarded);
    EXPECT_EQ(g.abilitiesInHand.size(), 4u);
    EXPECT_TRUE(g.discardDeck.empty());
}

// ---------------------------------------------------------------- stun, immunity, casts, hand-over

TEST_F(TurnEngine, AStunnedUnitGetsItsUpkeepThenLosesTheTurn) {
    Glyphwright& g = addUnit("Brute", 2, 10, 0);
    addUnit("Hero", 1, 10, 50);
    giveDeck(g, {"A", "B"});
    g.stunned = true;
    g.taunt = true;
    g.tauntTurns = 2;
    // The stun takes effect after upkeep: the hand fills to 4 and the taunt drops from 2 to 1, and
    // then the turn ends without reaching the decision list. The stun is used up, and the unit is
    // booked for 0 + 10.
    battle->startNextTurn();
    EXPECT_EQ(g.abilitiesInHand.size(), 4u);
    EXPECT_EQ(g.tauntTurns, 1);
    EXPECT_FALSE(g.stunned);
    EXPECT_EQ(aiOf(g).turns, 0);
    EXPECT_FALSE(battle->currentCharacter);
    EXPECT_EQ(g.nextActivationNumber, 10);
}

TEST_F(TurnEngine, AStunnedCasterLosesTheCastWithoutUpkeep) {
    Glyphwright& g = addUnit("Mage", 2, 10, 0);
    addUnit("Hero", 1, 10, 50);
    const auto cards = giveDeck(g, {"A", "B"});
    const auto ritual = startCast(g);
    // Three cards leave room for one more, so a draw would show as a hand of 4. The taunt count of
    // 2 shows in the same way whether upkeep ran.
    g.abilitiesInHand = {cards[0], cards[0], cards[1]};
    g.stunned = true;
    g.taunt = true;
    g.tauntTurns = 2;
    battle->startNextTurn();
    EXPECT_FALSE(g.casting);
    EXPECT_FALSE(g.castingAbility);
    EXPECT_EQ(g.abilitiesInHand.size(), 3u);
    EXPECT_EQ(g.tauntTurns, 2);
    EXPECT_FALSE(battle->currentCharacter);
    // Longer than a cast takes to resolve, so one that was only delayed would be caught. Ritual is
    // in no pile, so the turns that follow cannot play it.
    run.runFor(3);
    EXPECT_EQ(uses(ritual), 0);
}

TEST_F(TurnEngine, ACastResolvesInsteadOfTheTurnAndWithoutUpkeep) {
    Glyphwright& g = addUnit("Mage", 2, 10, 0);
    addUnit("Hero", 1, 10, 50);
    const auto cards = giveDeck(g, {"A", "B"});
    const auto ritual = startCast(g);
    g.abilitiesInHand = {cards[0], cards[0], cards[1]};
    g.taunt = true;
    g.tauntTurns = 2;
    std::vector<std::string> journal;
    plat::SceneObject* poison = w.create("Poison", &g.gameObject());
    auto* dot = poison->addComponent<JournalEffect>();
    dot->abilityEffectName = "Poison";
    dot->activeTurnCount = 2;
    dot->journal = &journal;
    g.debuffs.emplace_back(poison);

    battle->startNextTurn();
    EXPECT_EQ(aiOf(g).turns, 0);
    EXPECT_TRUE(battle->currentCharacter);  // the cast banner plays first
    // Long enough for the cast to resolve and end the turn, but too short for the one-second pause
    // after it, so no new turn is open when the checks run.
    run.runFor(2.1);
    EXPECT_EQ(uses(ritual), 1);
    EXPECT_FALSE(g.casting);
    EXPECT_FALSE(battle->currentCharacter);
    EXPECT_EQ(g.nextActivationNumber, 10);
    // No upkeep on the turn a cast resolves.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(dot->activeTurnCount, 2);
    EXPECT_EQ(g.tauntTurns, 2);
    EXPECT_EQ(g.abilitiesInHand.size(), 3u);
}

TEST_F(TurnEngine, AComputerUnitIsHandedOverAfterItsUpkeepAndAnImmuneOneAfterItsRelease) {
    Glyphwright& g = addUnit("Brute", 2, 10, 0);
    addUnit("Hero", 1, 10, 50);
    giveDeck(g, {"A", "B"});
    g.isImmune = true;
    // Left over as if an earlier unit had used its discard. The turn start has to clear it before
    // the hand-over, where the list records what it sees.
    battle->hasDiscarded = true;
    aiOf(g).script = [&](ScriptedAI& ai) {
        EXPECT_EQ(acting(), &g);
        EXPECT_FALSE(g.isImmune);
        ai.giveUp();
    };
    battle->startNextTurn();
    EXPECT_EQ(aiOf(g).turns, 1);
    EXPECT_EQ(aiOf(g).handAtHandOver, 4);
    EXPECT_FALSE(aiOf(g).discardedAtHandOver);
    EXPECT_FALSE(battle->currentCharacter);

    // A player's immune unit goes on to wait for its card.
    battle->activeGlyphwrights.clear();
    battle->stopAllRoutines();
    Glyphwright& hero = addUnit("Hero2", 1, 10, 0);
    hero.isImmune = true;
    battle->startNextTurn();
    EXPECT_FALSE(hero.isImmune);
    EXPECT_EQ(acting(), &hero);
}

TEST_F(TurnEngine, AComputerUnitPlaysACardThroughTheResolver) {
    Glyphwright& g = addUnit("Brute", 2, 10, 0);
    addUnit("Hero", 1, 10, 50);
    const auto cards = giveDeck(g, {"Bash", "Roar"});
    // The pile is shuffled, so the first card may be either Bash or Roar; the check therefore adds
    // up the uses of both.
    aiOf(g).script = [&](ScriptedAI& ai) { ai.play(g.abilitiesInHand[0], g.gameObject()); };
    battle->startNextTurn();
    // An instant self-cast resolves and ends the turn inside the hand-over.
    EXPECT_EQ(uses(cards[0]) + uses(cards[1]), 1);
    EXPECT_EQ(g.abilitiesInHand.size(), 3u);
    EXPECT_EQ(g.discardDeck.size(), 1u);
    EXPECT_FALSE(battle->currentCharacter);
    EXPECT_EQ(g.nextActivationNumber, 10);
}

// ---------------------------------------------------------------- a turn ends exactly once

TEST_F(TurnEngine, PressingEndTurnOrAutoCombatDuringAnActionEndsTheTurnOnce) {
    Glyphwright& hero = addUnit("Hero", 1, 10, 0);
    // A melee action takes about two seconds, which leaves time to press buttons while it runs.
    hero.isMelee = true;
    hero.gameObject().addComponent<ScriptedAI>();  // heroes carry a decision list for auto-combat
    Glyphwright& enemy = addUnit("Enemy", 2, 12, 40);
    const auto cards = giveDeck(hero, {"Slash", "Cut"});
    for (const auto& c : cards) c->getComponent<Ability>()->type = "offense";
    // Fixes the random draws of the strike, so that the result does not change between runs.
    services.randomService().script("combat").pushInts({99, 99});
    battle->startNextTurn();

    battle->abilityInHandSelected = 0;
    combat->prepareAbility(hero.abilitiesInHand[0]);
    combat->currentTarget = &enemy.gameObject();
    combat->abilityDroppedOnPlayArea();  // melee: walk in, strike, walk back (2 s)
    run.runFor(0.25);
    // Both calls must be refused while the action runs. If one got through, the unit would be
    // booked a second time or its decision list would start in the middle of the strike.
    for (int press = 0; press < 3; ++press) {
        battle->endTurn();
        battle->autoTurn();
    }
    EXPECT_EQ(acting(), &hero);
    EXPECT_EQ(hero.nextActivationNumber, 0);
    EXPECT_EQ(aiOf(hero).turns, 0);

    // 2.15 seconds in all: past the two-second action but short of the pause that follows it.
    run.runFor(1.9);  // the action is over and has ended the turn
    EXPECT_FALSE(battle->currentCharacter);
    EXPECT_EQ(hero.nextActivationNumber, 10);
    battle->endTurn();  // between turns: nothing to end
    battle->autoTurn();
    EXPECT_EQ(hero.nextActivationNumber, 10);

    // Hero's booking of 10 comes before Enemy's 40, so Hero acts again. A turn count of 2 shows
    // that the earlier presses scheduled no extra turn.
    run.runFor(1.1);
    EXPECT_EQ(acting(), &hero);  // one new turn, at tick 10
    EXPECT_EQ(battle->turnCount, 2);
    EXPECT_EQ(uses(cards[0]) + uses(cards[1]), 1);
}

TEST_F(TurnEngine, PressesDuringACastBannerAreRefused) {
    Glyphwright& hero = addUnit("Hero", 1, 10, 0);
    addUnit("Enemy", 2, 12, 40);
    const auto ritual = startCast(hero);
    battle->startNextTurn();
    run.runFor(0.5);
    battle->endTurn();
    battle->autoTurn();
    EXPECT_EQ(acting(), &hero);
    // Together with the first half second this makes 2.1 seconds, enough for the cast to resolve
    // in its own time.
    run.runFor(1.6);
    EXPECT_EQ(uses(ritual), 1);
    EXPECT_FALSE(battle->currentCharacter);
    // One step of 10. If a press had also ended the turn, the booking would be 20.
    EXPECT_EQ(hero.nextActivationNumber, 10);
}

TEST_F(TurnEngine, AnImmunePlayerCasterKeepsCardsAndButtons) {
    Glyphwright& hero = addUnit("Hero", 1, 10, 0);
    hero.gameObject().addComponent<ScriptedAI>();  // for auto-combat
    addUnit("Enemy", 2, 12, 40);
    const auto cards = giveDeck(hero, {"A", "B"});
    startCast(hero);
    // One card short, so a hand of 4 later shows that the normal upkeep and draw took place, which
    // a resolving cast would have skipped.
    hero.abilitiesInHand = {cards[0], cards[1], cards[1]};
    hero.isImmune = true;
    battle->startNextTurn();
    // Immunity drops the cast but keeps the turn, so the player has to get cards and buttons back
    // or would have no way to go on.
    EXPECT_FALSE(hero.casting);
    EXPECT_EQ(acting(), &hero);
    EXPECT_EQ(hero.abilitiesInHand.size(), 4u);
    EXPECT_TRUE(ui->endTurnButton->activeSelf());
    EXPECT_TRUE(ui->autoCombatButton->activeSelf());
    EXPECT_GE(ui->rowsBuilt, 1);
    battle->endTurn();  // and the turn can be ended as usual
    EXPECT_EQ(hero.nextActivationNumber, 10);
}

// ---------------------------------------------------------------- decision lists that fail

TEST_F(TurnEngine, AComputerUnitWithoutAWorkingDecisionListEndsItsTurn) {
    struct Row {
        const char* what;
        std::function<void(plat::SceneObject&)> equip;
        // Only has to appear somewhere in the log, so it need not be the full message.
        const char* logged;
    };
    const Row rows[] = {
        {"no decision list: the simple list, with nothing to play", [](plat::SceneObject&) {},
         "Lost has no decision list of its own and plays by the simple list"},
        {"only the base list", [](plat::SceneObject& o) { o.addComponent<AIManager>(); },
         "The decision list of Lost failed: AIManager::startAITurn is not implemented"},
        {"a list that leaves the turn open",
         [](plat::SceneObject& o) { o.addComponent<ScriptedAI>()->script = [](ScriptedAI&) {}; },
         "The decision list of Lost left its turn open"},
        {"a list that ends the turn and then fails",
         [](plat::SceneObject& o) {
             // The turn is already over when the error comes. The engine must log the error
             // without ending the turn again, which would take the booking to 20.
             o.addComponent<ScriptedAI>()->script = [](ScriptedAI& ai) {
                 ai.giveUp();
                 throw std::runtime_error("late error");
             };
         },
         "The decision list of Lost failed: late error"},
    };
    for (const Row& r : rows) {
        battle->activeGlyphwrights.clear();
        battle->currentCharacter.reset();
        battle->stopAllRoutines();
        // The rows use the same unit name, so messages from an earlier row could otherwise satisfy
        // a later check.
        services.captureLog().clear();
        // Calls the shared helper and not the fixture's addUnit, which would give a team 2 unit a
        // ScriptedAI and so spoil the rows about missing lists.
        Glyphwright* g = &test_support::addUnit(w, *battle, "Lost", 2);
        g->initiative = 10;
        g->maxHealth = g->currentHealth = 100;
        g->originalHealth = 100;  // a unit sets its health from it when it first runs
        r.equip(g->gameObject());
        // Back to tick 0 for each row, so that a booking of 10 always means exactly one step of
        // the unit's initiative.
        battle->activationTurnCount = 0;
        battle->startNextTurn();
        EXPECT_FALSE(battle->currentCharacter) << r.what;
        EXPECT_EQ(g->nextActivationNumber, 10) << r.what;  // moved on exactly once
        EXPECT_TRUE(services.captureLog().contains(r.logged)) << r.what;
    }
}

// ---------------------------------------------------------------- tutorial hooks

TEST_F(TurnEngine, TutorialPanelsOpenAtTheirSteps) {
    PlayerStatus::experience = 0;
    auto panel = [&](const char* name) {
        plat::SceneObject* o = w.create(name);
        // Panels start hidden, so an active one later can only have been opened by the engine.
        o->setActive(false);
        return plat::Ref<::TutorialScreens>(o->addComponent<::TutorialScreens>());
    };
    battle->TutorialScreens = panel("Intro");
    battle->StepThree = panel("StepThree");
    Glyphwright& hero = addUnit("Hero", 1, 10, 0);
    addUnit("Enemy", 2, 12, 40);
    battle->startNextTurn();
    EXPECT_TRUE(battle->TutorialScreens->gameObject().activeSelf());
    EXPECT_EQ(battle->nextTutorialStep, 2);

    // Step three holds the player's cast until the overlay has been read.
    battle->endTurn();
    battle->stopAllRoutines();
    // Jumps straight to the third step; the steps between are not played through.
    battle->nextTutorialStep = 3;
    const auto ritual = startCast(hero);
    battle->startNextTurn();
    EXPECT_TRUE(battle->StepThree->gameObject().activeSelf());
    EXPECT_EQ(battle->nextTutorialStep, 4);
    // Longer than a cast normally needs, so the zero uses show that it is held back and not merely
    // slow.
    run.runFor(3);
    EXPECT_EQ(uses(ritual), 0);
    EXPECT_EQ(acting(), &hero);

    // While the overlay is still typing its text, a request to continue must be ignored, or the
    // cast would start before the text could be read.
    plat::refCast<TutorialScreens>(battle->StepThree)->isTyping = true;
    battle->continueTutorialStepThree();
    run.runFor(3);
    EXPECT_EQ(uses(ritual), 0);
    plat::refCast<TutorialScreens>(battle->StepThree)->isTyping = false;
    // The overlay reaches the battle manager by message name, so this string has to match the
    // registered handler. ASSERT_TRUE catches a name that nobody answers to.
    ASSERT_TRUE(battle->gameObject().sendMessage("continueTutorialStepThree"));
    battle->continueTutorialStepThree();  // a second message does not cast twice
    run.runFor(2.1);
    EXPECT_EQ(uses(ritual), 1);
    EXPECT_FALSE(battle->currentCharacter);
}

TEST_F(TurnEngine, OverlayMessagesEnableDragAndShowOrHideTheCardRow) {
    plat::SceneObject* card = w.create("Card", ui->primaryAbilityButtonContainer.get());
    auto* button = card->addComponent<AbilityButton>();
    // Starts disabled, so the message has a visible effect to check.
    button->dragDisabled = true;
    ASSERT_TRUE(battle->gameObject().sendMessage("enableDragForAbilityCards"));
    EXPECT_FALSE(button->dragDisabled);
    // Log texts and message names are compared letter for letter, odd spellings included, so
    // changing one means changing the test and the sender too.
    EXPECT_TRUE(services.captureLog().contains("enabble drag now for PrimaryAbilityButtonContainer"));

    battle->hidePriamryAbilityContainer();
    EXPECT_FALSE(ui->primaryAbilityButtonContainer->activeSelf());
    EXPECT_TRUE(services.captureLog().contains("Hide PrimaryAbilityButtonContainer"));
    // Hiding is called directly and showing goes by message, so this step also checks that the
    // handler is registered under this exact name.
    ASSERT_TRUE(battle->gameObject().sendMessage("showPriamryAbilityContainer"));
    EXPECT_TRUE(ui->primaryAbilityButtonContainer->activeSelf());
    EXPECT_TRUE(services.captureLog().contains("Show PrimaryAbilityButtonContainer"));
}
