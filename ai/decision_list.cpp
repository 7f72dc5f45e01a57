// The turn skeleton (AIManager::runDecisionList) and the words of the rule tables.
#include "ai/decision_list.h"

#include <algorithm>
#include <exception>
#include <string>

#include "model/ability.h"
#include "model/ability_effect.h"
#include "model/battle_controller.h"
#include "model/combat_manager.h"
#include "model/glyphwright.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/text.h"

// ---------------------------------------------------------------- the skeleton

// Keeps the forecasts for one run of a list, from the end of its prologue (an own step such as an
// enrage changes what they read) to its end; the discard retry's nested run starts afresh.
class ForecastScope {
  public:
    // Saves the flag instead of assuming it was off, because the discard retry nests one run
    // inside another. If it was off before the turn, the outer run saves false and the nested one
    // true; unwinding sets it to true, then back to false.
    explicit ForecastScope(AIManager& ai) : ai_(ai), outer_(ai.keepForecasts_) {
        ai_.forecasts_.clear();
        ai_.keepForecasts_ = true;
    }
    ~ForecastScope() {
        ai_.forecasts_.clear();
        ai_.keepForecasts_ = outer_;
    }
    ForecastScope(const ForecastScope&) = delete;
    ForecastScope& operator=(const ForecastScope&) = delete;

  private:
    AIManager& ai_;
    bool outer_;
};

// Inside a run, a card and unit pair is worked out once and then found again by address; outside
// one, each call computes afresh. Entries are not refreshed, so a step that changes what damage
// depends on must clear forecasts_, as playChoice and discardAndRetry do.
int AIManager::forecast(Ability& card, const Glyphwright& unit) {
    if (!keepForecasts_) return card.getInitialDamage(unit);
    for (const Forecast& f : forecasts_) {
        if (f.card == &card && f.unit == &unit) return f.damage;
    }
    const int damage = card.getInitialDamage(unit);
    forecasts_.push_back({&card, &unit, damage});
    return damage;
}

// The prologue stays outside the try, so its errors go to the caller. The scope is declared before
// the try and so is still alive while errorGuard runs.
void AIManager::runDecisionList(const DecisionList& list) {
    prologue(list);
    const ForecastScope forecasts(*this);
    try {
        if (list.noVisibleEnemy) {
            const bool noneVisible =
                std::none_of(enemyGlyphwrights.begin(), enemyGlyphwrights.end(), [](const auto& o) {
                    const Glyphwright* g = glyphwrightOf(o);
                    return g && !g->isStealthed;
                });
            // A fallback only sets the choice and the rules still run after it: those that test
            // nothingChosen are skipped, while instantKill may replace the choice before
            // closingStep plays it.
            if (noneVisible && !takeFallback(list)) {
                giveUp();
                return;
            }
        }
        for (const rules::Rule& r : list.rules) {
            if (r.card && !hasAbility(*r.card, allAbilities)) continue;
            const Ability* card = r.card ? r.card->get() : nullptr;
            // all_of stops at the first failing test, so a guard such as hasBuffedPick can stand
            // before a test whose pick would throw.
            if (!std::all_of(r.tests.begin(), r.tests.end(),
                             [&](const rules::Test& t) { return t(*this, card); }))
                continue;
            r.action(*this, r.card ? *r.card : plat::Ref<Ability>());
            if (turnEnded_) return;  // the rule played its card at once
        }
        closingStep(list);
    } catch (const std::exception& e) {
        errorGuard(list, e.what());
    } catch (...) {
        errorGuard(list, "an unknown error");
    }
}

// turnEnded_ must go back to false, since the last turn left it true and errorGuard would then not
// end this one. ownStep runs after the own unit is set but before the hand and the units are read,
// so the view includes what it changed.
void AIManager::prologue(const DecisionList& list) {
    turnEnded_ = false;
    resetAIManager();
    // defensiveAbilites is only appended to by hasDefensiveAbilities: a fresh list keeps it to
    // this turn's hand, in every list.
    resetFriendlyView();
    if (list.lowestHealthFriendlyGlyphwright) list.lowestHealthFriendlyGlyphwright->reset();
    if (list.ownUnit) *list.ownUnit = &ownUnit();
    if (list.ownStep) list.ownStep();
    setAbilities();
    findFriendlyGlyphwrights();
    if (list.lowestHealthFriendlyGlyphwright)
        setLowestHealthFriendlyGlyphwright(*list.lowestHealthFriendlyGlyphwright);
    findEnemyGlyphwrights();
    // A rule that tests one of these numbers needs its ViewCount in the list's counts;
    // anyDamagedAlly, for example, reads what DamagedAllies fills in here.
    for (ViewCount count : list.counts) {
        switch (count) {
            case ViewCount::DamagedAllies:
                numberOfDamagedGlyphwrights = findNumberOfDamagedGlyphwrights();
                break;
            case ViewCount::CastingAllies:
                numberOfCastingGlyphwrights = findNumberOfCastingGlyphwrights();
                break;
            case ViewCount::CastingEnemies:
                numberOfCastingEnemyGlyphwrights = findNumberOfCastingEnemyGlyphwrights();
                break;
        }
    }
    setBattleClarityPool();
}

bool AIManager::takeFallback(const DecisionList& list) {
    for (const Fallback& f : *list.noVisibleEnemy) {
        if (hasAbility(f.card, allAbilities) && affordable(*f.card)) {
            setAbilityAndTarget(f.card, f.target(*this));
            return true;
        }
    }
    return false;
}

void AIManager::closingStep(const DecisionList& list) {
    if (!choiceMade() && !battle().hasDiscarded) {
        discardAndRetry();
        return;
    }
    // Catches two cases: a card without a target or the reverse, and nothing chosen after this
    // turn's discard. In both, playFirstViable starts over.
    if (!ability || !target) {
        playFirstViable(list.incompleteChoiceLine);
        return;
    }
    playChoice();
}

// Both halves of the old choice are dropped first, so a leftover target cannot be paired with the
// newly found card. With orDiscard, finding no card leads to one discard retry before the turn
// fails.
void AIManager::playFirstViable(const char* line, bool orDiscard) {
    if (line) plat::debugLog(line);
    ability.reset();
    target.reset();
    useFirstViableAbility();
    if (!ability && orDiscard && !battle().hasDiscarded) {
        discardAndRetry();
        return;
    }
    if (!ability) throw AITurnError("no card of the hand can be played");
    playChoice();
}

void AIManager::playChoice() {
    if (!ability || !target) throw AITurnError("no card and target are chosen to play");
    CombatManager& cm = combat();
    cm.prepareAbility(&ability->gameObject());
    cm.currentTarget = target;
    // The routine pays, carries the card out (or starts its cast) and ends the turn; it may
    // already have done all of that when startRoutine returns.
    turnEnded_ = true;
    // Playing changes what the forecasts read.
    forecasts_.clear();
    keepForecasts_ = false;
    // Comes last, with turnEnded_ already true, so that if the routine throws, errorGuard sees the
    // flag and does not call endTurn a second time.
    startRoutine(cm.executeAbility());
}

// Replays the whole turn inside this call by re-entering the list's own startAITurn after the
// trade. hasDiscarded, tested by closingStep and playFirstViable before they come here, keeps this
// to one level.
void AIManager::discardAndRetry() {
    // One of the first three cards; the fourth is never traded.
    const int position = plat::random("ai").range(0, 3);
    const auto& hand = ownUnit().abilitiesInHand;
    // The hand can be too short for the drawn position: 2 with two cards held gives null, and the
    // throw below ends the turn through errorGuard.
    Ability* card = static_cast<std::size_t>(position) < hand.size() ? abilityOf(hand[position]) : nullptr;
    if (!card) throw AITurnError("no card at hand position " + plat::formatInt(position) + " to discard");
    BattleController& bm = battle();
    combat().selectedAbility = card;
    forecasts_.clear();
    bm.discardAbilityAndDraw();
    // A refused discard would run the list again with nothing to stop a second retry.
    if (!bm.hasDiscarded) throw AITurnError("the discard was refused");
    startAITurn();
}

void AIManager::giveUp() {
    combat().resetCombatState();
    turnEnded_ = true;
    battle().endTurn();
}

// The log and the reset happen even when the turn has already ended; only endTurn is held back,
// for example when the routine threw after playChoice set turnEnded_.
void AIManager::errorGuard(const DecisionList& list, const char* what) {
    if (list.errorLine) {
        plat::debugLog(list.errorLine);
        plat::debugLog(what);
    }
    if (list.resetOnError) combat().resetCombatState();
    if (turnEnded_) return;
    turnEnded_ = true;
    battle().endTurn();
}

// ---------------------------------------------------------------- the words of the rule tables

namespace rules {

// The target is picked when the rule acts, not when the table is built, so it sees the view the
// prologue made in between.
Rule CardRule::at(Pick target) && {
    return {card_, std::move(tests_),
            [target = std::move(target)](AIManager& ai, const plat::Ref<Ability>& card) {
                ai.setAbilityAndTarget(card, target(ai));
            }};
}

// The card only gates the rule: it must be playable and is what the tests see, but the picker is
// not told of it and makes its own choice.
Rule CardRule::then(void (AIManager::*picker)()) && {
    return {card_, std::move(tests_), [picker](AIManager& ai, const plat::Ref<Ability>&) { (ai.*picker)(); }};
}

Rule CardRule::then(Action action) && {
    return {card_, std::move(tests_), std::move(action)};
}

Rule always(void (AIManager::*step)()) {
    return {std::nullopt, {}, [step](AIManager& ai, const plat::Ref<Ability>&) { (ai.*step)(); }};
}

Rule whenNothingChosen(void (AIManager::*step)()) {
    Rule r = always(step);
    r.tests = {nothingChosen};
    return r;
}

// No card is named, so the tests receive null. One that needs a card, such as affordable, throws
// through named and fails the turn.
Rule rule(std::vector<Test> tests, std::function<void(AIManager&)> step) {
    return {std::nullopt, std::move(tests),
            [step = std::move(step)](AIManager& ai, const plat::Ref<Ability>&) { step(ai); }};
}

Rule instantKill() {
    return always(&AIManager::checkForInstantKill);
}

Rule castTimeKill() {
    return whenNothingChosen(&AIManager::checkForCastTimeKill);
}

namespace {

Glyphwright& require(Glyphwright* unit, const char* what) {
    if (!unit) throw AITurnError(std::string("there is no ") + what);
    return *unit;
}

Glyphwright& firstOf(const std::vector<plat::Ref<plat::SceneObject>>& units, const char* what) {
    return require(units.empty() ? nullptr : glyphwrightOf(units.front()), what);
}

const Ability& named(const Ability* card) {
    if (!card) throw AITurnError("a card test in a rule that names no card");
    return *card;
}

// maxHealth times f against currentHealth, in double precision.
double share(const Glyphwright& unit, double f) {
    // The product is not rounded. With maxHealth 31 and f 0.5 it is 15.5, so a health of 15 passes
    // healthAtMost and 16 passes healthAbove.
    return static_cast<double>(unit.maxHealth) * f;
}

}  // namespace

// These words are function objects constructed at program start, and a table copies them. Build
// tables at run time, as startAITurn does: a static initialiser in another source file could run
// before they are constructed.
const Pick preferredEnemy = [](AIManager& ai) -> Glyphwright& { return ai.preferredEnemy(); };
const Pick firstEnemy = [](AIManager& ai) -> Glyphwright& { return firstOf(ai.enemyGlyphwrights, "enemy"); };
const Pick firstCastingEnemy = [](AIManager& ai) -> Glyphwright& {
    return firstOf(ai.castingEnemyGlyphwrights, "casting enemy");
};
const Pick mostDamagedAlly = [](AIManager& ai) -> Glyphwright& {
    return require(ai.mostDamagedAllyGlyphwright.get(), "most damaged ally");
};
const Pick unitItself = [](AIManager& ai) -> Glyphwright& { return ai.actingUnit(); };

// Keeps a reference, not a copy: the table is built before the prologue sets the field, and the
// pick must read the later value. Pass a field that outlives the table, never a temporary.
Pick field(const plat::Ref<Glyphwright>& unit) {
    return [&unit](AIManager&) -> Glyphwright& { return require(unit.get(), "unit in the list's field"); };
}

const Test affordable = [](AIManager& ai, const Ability* card) { return ai.affordable(named(card)); };
const Test nothingChosen = [](AIManager& ai, const Ability*) { return !ai.choiceMade(); };
const Test anyDamagedAlly = [](AIManager& ai, const Ability*) { return ai.numberOfDamagedGlyphwrights > 0; };
const Test anyCastingAlly = [](AIManager& ai, const Ability*) { return ai.numberOfCastingGlyphwrights > 0; };
const Test anyCastingEnemy = [](AIManager& ai, const Ability*) {
    return ai.numberOfCastingEnemyGlyphwrights > 0;
};
const Test noEnemyTaunts = [](AIManager& ai, const Ability*) { return !ai.enemyTeamHasActiveTaunt(); };

// Strictly more: 1 needs at least two enemies. The size is cast to int so that a negative n is not
// turned into a huge unsigned number.
Test moreEnemiesThan(int n) {
    return [n](AIManager& ai, const Ability*) { return static_cast<int>(ai.enemyGlyphwrights.size()) > n; };
}

Test moreAlliesThan(int n) {
    return
        [n](AIManager& ai, const Ability*) { return static_cast<int>(ai.friendlyGlyphwrights.size()) > n; };
}

Test healthAtMost(Pick unit, double f) {
    return [unit = std::move(unit), f](AIManager& ai, const Ability*) {
        return healthFractionAtMost(unit(ai), f);
    };
}

Test healthAtLeast(Pick unit, double f) {
    return [unit = std::move(unit), f](AIManager& ai, const Ability*) {
        const Glyphwright& g = unit(ai);
        return share(g, f) <= g.currentHealth;
    };
}

Test healthAbove(Pick unit, double f) {
    return [unit = std::move(unit), f](AIManager& ai, const Ability*) {
        const Glyphwright& g = unit(ai);
        return share(g, f) < g.currentHealth;
    };
}

Test flagSet(Pick unit, bool Glyphwright::*flag) {
    return [unit = std::move(unit), flag](AIManager& ai, const Ability*) { return unit(ai).*flag; };
}

// Not a plain opposite of flagSet: when the pick finds no unit, both throw and the turn fails.
// Test that the unit exists earlier in the rule.
Test flagClear(Pick unit, bool Glyphwright::*flag) {
    return [unit = std::move(unit), flag](AIManager& ai, const Ability*) { return !(unit(ai).*flag); };
}

Test carriesDebuff(Pick unit, std::string name) {
    return [unit = std::move(unit), name = std::move(name)](AIManager& ai, const Ability*) {
        return AbilityEffect::listHolds(unit(ai).debuffs, name);
    };
}

Test lacksDebuff(Pick unit, std::string name) {
    return [unit = std::move(unit), name = std::move(name)](AIManager& ai, const Ability*) {
        return !AbilityEffect::listHolds(unit(ai).debuffs, name);
    };
}

Test lacksBuff(Pick unit, std::string name) {
    return [unit = std::move(unit), name = std::move(name)](AIManager& ai, const Ability*) {
        return !AbilityEffect::listHolds(unit(ai).buffs, name);
    };
}

const UnitTest damageRole = [](const Glyphwright& g) { return g.role == Glyphwright::ROLETYPE::Damage; };
const UnitTest healerRole = [](const Glyphwright& g) { return g.role == Glyphwright::ROLETYPE::Healer; };
const UnitTest damageRoleNotEnhanced = [](const Glyphwright& g) { return damageRole(g) && !g.isEnhanced; };
const UnitTest damageRoleNotHasted = [](const Glyphwright& g) { return damageRole(g) && !g.isHasted; };
const UnitTest withBonusDamage = [](const Glyphwright& g) { return g.bonusDamage > 0; };

UnitTest withBuff(std::string name) {
    return [name = std::move(name)](const Glyphwright& g) { return AbilityEffect::listHolds(g.buffs, name); };
}

bool healthFractionAtMost(const Glyphwright& unit, double f) {
    return share(unit, f) >= unit.currentHealth;
}

namespace {

bool anyWhere(const std::vector<plat::Ref<plat::SceneObject>>& units, const UnitTest& which) {
    return std::any_of(units.begin(), units.end(), [&](const plat::Ref<plat::SceneObject>& o) {
        const Glyphwright* g = glyphwrightOf(o);
        return g && which(*g);
    });
}

// Walks to the end and lets later matches overwrite earlier ones: for casters with roles Damage,
// Healer, Damage, damageRole gives the third. Returns null when none matches.
Glyphwright* lastWhere(const std::vector<plat::Ref<plat::SceneObject>>& units, const UnitTest& which) {
    Glyphwright* last = nullptr;
    for (const auto& o : units) {
        Glyphwright* g = glyphwrightOf(o);
        if (g && which(*g)) last = g;
    }
    return last;
}

}  // namespace

Pick lastCastingAlly(UnitTest which) {
    return [which = std::move(which)](AIManager& ai) -> Glyphwright& {
        return require(lastWhere(ai.castingGlyphwrights, which), "casting ally of that kind");
    };
}

const Pick guardedCaster = [](AIManager& ai) -> Glyphwright& {
    for (const auto& o : ai.castingGlyphwrights) {
        Glyphwright* g = glyphwrightOf(o);
        if (g && healerRole(*g)) return *g;
    }
    return require(lastWhere(ai.castingGlyphwrights, [](const Glyphwright&) { return true; }),
                   "casting ally");
};

Pick buffedPick(AIManager::BuffedPick variant) {
    return
        [variant](AIManager& ai) -> Glyphwright& { return require(ai.buffedEnemy(variant), "buffed enemy"); };
}

Test anyCastingAllyWhere(UnitTest which) {
    return [which = std::move(which)](AIManager& ai, const Ability*) {
        return anyWhere(ai.castingGlyphwrights, which);
    };
}

Test anyCastingEnemyWhere(UnitTest which) {
    return [which = std::move(which)](AIManager& ai, const Ability*) {
        return anyWhere(ai.castingEnemyGlyphwrights, which);
    };
}

Test noAllyWhere(UnitTest which) {
    return [which = std::move(which)](AIManager& ai, const Ability*) {
        return !anyWhere(ai.friendlyGlyphwrights, which);
    };
}

// Hands the rule's card on, so affordable works inside it. Stops at the first test that passes, so
// later ones may not run; an empty list is false, which would switch its rule off.
Test anyOf(std::vector<Test> tests) {
    return [tests = std::move(tests)](AIManager& ai, const Ability* card) {
        return std::any_of(tests.begin(), tests.end(), [&](const Test& t) { return t(ai, card); });
    };
}

Test moreCastingEnemiesThan(int n) {
    return [n](AIManager& ai, const Ability*) { return ai.numberOfCastingEnemyGlyphwrights > n; };
}

Test enemiesCarrying(std::string debuff, int n) {
    return [debuff = std::move(debuff), n](AIManager& ai, const Ability*) {
        return ai.numberOfEnemiesWithDebuff(debuff) == n;
    };
}

const Test enemyHasHealer = [](AIManager& ai, const Ability*) { return ai.enemyTeamHasHealer(); };
const Test holdsDefenceCard = [](AIManager& ai, const Ability*) { return ai.hasDefensiveAbilities(); };

Test hasBuffedPick(AIManager::BuffedPick variant) {
    return [variant](AIManager& ai, const Ability*) { return ai.buffedEnemy(variant) != nullptr; };
}

Test notItself(Pick unit) {
    return [unit = std::move(unit)](AIManager& ai, const Ability*) { return &unit(ai) != &ai.ownUnit(); };
}

Test roleIs(Pick unit, Glyphwright::ROLETYPE role) {
    return [unit = std::move(unit), role](AIManager& ai, const Ability*) { return unit(ai).role == role; };
}

Test noBonusEvasion(Pick unit) {
    return [unit = std::move(unit)](AIManager& ai, const Ability*) { return unit(ai).bonusEvasion == 0; };
}

Test noDoTDebuff(Pick unit) {
    return [unit = std::move(unit)](AIManager& ai, const Ability*) {
        return !AIManager::hasDoTDebuff(unit(ai));
    };
}

// Judges the front caster alone: if it is immuneToCC the test fails even when a later one is not.
// A missing unit gives false here, where firstCastingEnemy would throw.
const Test firstCastingEnemyOpen = [](AIManager& ai, const Ability*) {
    const Glyphwright* first =
        ai.castingEnemyGlyphwrights.empty() ? nullptr : glyphwrightOf(ai.castingEnemyGlyphwrights.front());
    return ai.numberOfCastingEnemyGlyphwrights > 0 && first && !first->immuneToCC;
};

// The same condition goes into the test and the pick, so once the tests pass, lastCastingAlly
// finds a unit and does not throw.
Rule onLastCastingAlly(plat::Ref<Ability> card, UnitTest which) {
    return use(std::move(card))
        .when(affordable, anyCastingAlly, nothingChosen, anyCastingAllyWhere(which))
        .at(lastCastingAlly(which));
}

// Strictly above: with maxHealth 40 and f 0.5, 21 passes and 20 does not. The ally is held by
// reference through field, so pass the component's own field.
Rule guardCaster(plat::Ref<Ability> card, const plat::Ref<Glyphwright>& lowestHealthFriendlyGlyphwright,
                 double f) {
    return use(std::move(card))
        .when(affordable, anyCastingAlly, healthAbove(field(lowestHealthFriendlyGlyphwright), f))
        .at(guardedCaster);
}

// hasDefensiveAbilities comes first in anyOf, so defensiveAbilites is filled whenever the rule is
// reached, even with no damaged ally. The line is kept as a plain pointer, so pass a literal or
// other lasting text.
Rule defenceCheck(const char* line) {
    return rule({anyOf({[](AIManager& ai, const Ability*) { return !ai.hasDefensiveAbilities(); },
                        [](AIManager& ai, const Ability*) { return ai.numberOfDamagedGlyphwrights == 0; }})},
                // Without the trade a hand of cards the pool cannot pay never changes: two such
                // healers left alone would fail their turns for ever.
                [line](AIManager& ai) { ai.playFirstViable(line, true); });
}

}  // namespace rules
