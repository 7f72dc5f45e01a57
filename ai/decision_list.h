// The turn skeleton that every decision list runs, and the words its rule tables are written in.
//
// A list is a component derived from AIManager with its own-unit field and one card field per
// card it knows by name (set on the unit's template). Its startAITurn builds a DecisionList from
// its fields and hands it to AIManager::runDecisionList, which plays one turn:
//
//   1. prologue (not guarded): the per-turn view, the counts in the list's order, the runic charge;
//   2. no-visible-enemy fallback: when every enemy is stealthed (or there is none), the first
//      fallback card that is playable and affordable is chosen on its target, else the turn is
//      given up; a list without the step goes on; an empty fallback list gives up at once;
//   3. the rules, in order (the kill checks are rules too, placed where the list runs them):
//      a rule that names a card first tests that it is playable, then its tests in order (the
//      first that fails ends the rule), then acts; a rule whose action plays at once ends the
//      turn there (playChoice);
//   4. closing step: with a choice made, or after a discard, the chosen card is played on the
//      chosen unit (a half-made choice is replaced by the first viable card, and with none the
//      turn fails); with nothing chosen and no discard yet, the discard retry trades a card from
//      the first three of the hand (position drawn from the "ai" random stream) and runs the
//      list's own startAITurn again, inside this call;
//   5. give-up: combat state reset, then the end of the turn;
//   6. error guard: anything raised after the prologue is caught; the usual form logs the list's
//      line and the error's text, the silent form nothing; then the turn ends.
// Every path ends the turn exactly once: through the execution routine it starts, the give-up
// or the guard. The retry's nested run ends it itself, and its own guard catches its errors.
//
// A rule table reads like the list it implements:
//
//     using namespace rules;
//     list.rules = {
//         instantKill(), castTimeKill(),
//         use(a.dispersionShot).when(affordable, nothingChosen).at(preferredEnemy),
//         use(a.spikedDefenses).when(anyDamagedAlly, nothingChosen).at(mostDamagedAlly),
//         use(a.bullRush).when(noEnemyTaunts, affordable, nothingChosen).then(&AIManager::checkForInterrupt),
//         whenNothingChosen(&AIManager::doMostDamage),
//     };
//
// Write the table in a free function (not in a member of the list), so the words below are not
// hidden by AIManager's members of similar names. A word that reads the preferred enemy fails the
// turn when there is none, at the point where the rule reads it.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ai/ai_manager.h"
#include "model/glyphwright.h"
#include "platform/ref.h"

class Ability;

namespace rules {

// A unit the rule reads or aims at; it may fail the turn (the preferred enemy when there is none).
using Pick = std::function<Glyphwright&(AIManager&)>;
// A condition; `card` is the card the rule names, or null for a rule that names none.
using Test = std::function<bool(AIManager&, const Ability* card)>;
using Action = std::function<void(AIManager&, const plat::Ref<Ability>& card)>;

struct Rule {
    std::optional<plat::Ref<Ability>> card;  // a named card is first tested for being playable
    std::vector<Test> tests;
    Action action;
};

// A rule on one card field: use(card).when(tests...).at(target) or .then(picker).
class CardRule {
  public:
    explicit CardRule(plat::Ref<Ability> card) : card_(std::move(card)) {}
    template <class... T>
    CardRule&& when(T&&... tests) && {
        (tests_.emplace_back(std::forward<T>(tests)), ...);
        return std::move(*this);
    }
    // Chooses the card on the unit.
    Rule at(Pick target) &&;
    // Runs a shared picker (or any step of the list) instead of naming a target.
    Rule then(void (AIManager::*picker)()) &&;
    Rule then(Action action) &&;

  private:
    plat::Ref<Ability> card_;
    std::vector<Test> tests_;
};

inline CardRule use(plat::Ref<Ability> card) {
    return CardRule(std::move(card));
}

// A step without a card: always, or only while nothing is chosen, or after its own tests.
Rule always(void (AIManager::*step)());
Rule whenNothingChosen(void (AIManager::*step)());
Rule rule(std::vector<Test> tests, std::function<void(AIManager&)> step);

// The standard kill checks: the instant kill (which replaces an earlier choice), then the
// cast-time kill while nothing is chosen.
Rule instantKill();
Rule castTimeKill();

// ---- targets
extern const Pick preferredEnemy;     // fails the turn when there is none
extern const Pick firstEnemy;         // the first of enemyGlyphwrights, stealthed or not
extern const Pick firstCastingEnemy;  // the first of castingEnemyGlyphwrights
extern const Pick mostDamagedAlly;
extern const Pick unitItself;  // the acting unit
// The list's lowest-health ally field, which its prologue sets.
Pick field(const plat::Ref<Glyphwright>& unit);

// ---- tests
extern const Test affordable;     // battleClarity at least the named card's focusCost
extern const Test nothingChosen;  // neither `ability` nor `target` is set
extern const Test anyDamagedAlly;
extern const Test anyCastingAlly;
extern const Test anyCastingEnemy;
extern const Test noEnemyTaunts;
Test moreEnemiesThan(int n);  // stealthed enemies count
Test moreAlliesThan(int n);
// Health fractions, in double precision: maxHealth times f compared with currentHealth.
Test healthAtMost(Pick unit, double f);   // maxHealth * f >= currentHealth
Test healthAtLeast(Pick unit, double f);  // maxHealth * f <= currentHealth
Test healthAbove(Pick unit, double f);    // maxHealth * f <  currentHealth
Test flagSet(Pick unit, bool Glyphwright::*flag);
Test flagClear(Pick unit, bool Glyphwright::*flag);
Test carriesDebuff(Pick unit, std::string name);
Test lacksDebuff(Pick unit, std::string name);
Test lacksBuff(Pick unit, std::string name);

// ---- conditions on one unit, for the words over casting allies, casting enemies and allies
using UnitTest = std::function<bool(const Glyphwright&)>;
extern const UnitTest damageRole;
extern const UnitTest healerRole;
extern const UnitTest damageRoleNotEnhanced;
extern const UnitTest damageRoleNotHasted;
extern const UnitTest withBonusDamage;  // bonusDamage above 0
UnitTest withBuff(std::string name);
// maxHealth times f at least currentHealth, in double precision (healthAtMost of one unit).
bool healthFractionAtMost(const Glyphwright& unit, double f);

// ---- more targets
Pick lastCastingAlly(UnitTest which);  // the last casting ally that passes
// The ally a guard goes to: the first casting ally whose role is Healer, else the last casting ally.
extern const Pick guardedCaster;
// The buffed-enemy pick of that variant; fails the turn when there is none (test hasBuffedPick first).
Pick buffedPick(AIManager::BuffedPick variant);

// ---- more tests
Test anyCastingAllyWhere(UnitTest which);
Test anyCastingEnemyWhere(UnitTest which);
Test noAllyWhere(UnitTest which);
Test anyOf(std::vector<Test> tests);
Test moreCastingEnemiesThan(int n);
Test enemiesCarrying(std::string debuff, int n);  // exactly n enemies carry it
extern const Test enemyHasHealer;
// The own unit holds a "defense" hand card; fills defensiveAbilites (hasDefensiveAbilities).
extern const Test holdsDefenceCard;
Test hasBuffedPick(AIManager::BuffedPick variant);
// At least one casting enemy, and the first of them is not immuneToCC: the interrupt rules' test.
extern const Test firstCastingEnemyOpen;
Test notItself(Pick unit);  // not the list's own unit
Test roleIs(Pick unit, Glyphwright::ROLETYPE role);
Test noBonusEvasion(Pick unit);
Test noDoTDebuff(Pick unit);  // AIManager::hasDoTDebuff false

// ---- more steps
// The defence check of the healers that have one: with no "defense" card in hand or no damaged
// ally, the choice so far is dropped, `line` (if any) is logged, and the first viable card is
// played at once; with none the discard retry runs (once a turn), and after it the turn fails.
Rule defenceCheck(const char* line = nullptr);
// `card` on the last casting ally that passes `which`, when it is affordable, nothing is chosen
// and such an ally casts (the buffs a list gives a casting damage dealer).
Rule onLastCastingAlly(plat::Ref<Ability> card, UnitTest which);
// `card` on guardedCaster when it is affordable, an ally casts and the list's lowest-health ally
// is above `f` of its health. It does not test nothing chosen: it replaces any earlier choice.
Rule guardCaster(plat::Ref<Ability> card, const plat::Ref<Glyphwright>& lowestHealthFriendlyGlyphwright,
                 double f);

}  // namespace rules

// Which counts a list's prologue computes, in the list's order.
enum class ViewCount { DamagedAllies, CastingAllies, CastingEnemies };

// One no-visible-enemy fallback card and the unit it is chosen on.
struct Fallback {
    plat::Ref<Ability> card;
    rules::Pick target;
};

// What one list adds to the skeleton. The order of the prologue's view steps other than the
// counts does not change what they compute, so one order serves every list.
struct DecisionList {
    plat::Ref<Glyphwright>* ownUnit = nullptr;  // the list's own-unit field
    std::vector<ViewCount> counts;
    plat::Ref<Glyphwright>* lowestHealthFriendlyGlyphwright =
        nullptr;                    // set after the allies, in the lists with one
    std::function<void()> ownStep;  // run once the own unit is set (an enrage)
    // Absent: no fallback step. Empty: no visible enemy gives the turn up at once.
    std::optional<std::vector<Fallback>> noVisibleEnemy;
    std::vector<rules::Rule> rules;
    const char* errorLine = nullptr;             // null: the silent guard
    bool resetOnError = false;                   // the guard also resets the combat state
    const char* incompleteChoiceLine = nullptr;  // logged before a half-made choice is replaced
};
