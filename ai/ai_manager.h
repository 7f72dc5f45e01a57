// The base of every decision list: a component beside the unit's Glyphwright that answers the
// turn hand-over (AIInterface, model/ai_interface.h), with the per-turn view of the battle that
// every list rebuilds at the start of its turn and the shared pickers that choose a card and a
// target from that view. Its parts live in separate files:
//   ai_manager.cpp     start-up caching, the per-turn view, the small tests on units
//   ai_pickers.cpp     the preferred enemy, kill, stun, interrupt and heal checks, the last resort,
//                      the strongest attack, the buffed-enemy picks, the two card lookups
//   decision_list.h    the turn skeleton every list runs (prologue, fallback, rules, closing step,
//                      discard retry, give-up, error guard) and the words its rule tables use
//
// Terms: the own unit is the Glyphwright on this component's object; the acting unit is the
// Glyphwright of BattleController::currentCharacter (during a hand-over the two are one unit).
// A unit object is a scene object carrying a Glyphwright; a card is the Ability of an ability
// object. Affordable means battleClarity is at least the card's focusCost; a card is playable
// when a card of the same abilityName is in allAbilities; a choice is made when `ability` or
// `target` is set.
//
// A failing step (a picker that needs the preferred enemy when there is none, a card field left
// unset, no card to play) throws AITurnError; the turn's error guard catches it and ends the turn
// (decision_list.h). Nothing here waits: a turn runs to its end inside the hand-over call.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "model/ai_interface.h"
#include "platform/object.h"
#include "platform/ref.h"

class Ability;
class BattleController;
class CombatManager;
class Glyphwright;
struct DecisionList;

// Raised by a decision list that has no turn of its own to play.
class NotImplementedError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// A step of a computer turn that cannot go on; the turn's error guard ends the turn.
class AITurnError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class AIManager : public plat::Component, public AIInterface {
    GW_COMPONENT(AIManager, plat::Component)
  public:
    plat::Ref<CombatManager> combatManager;  // cached when the component starts
    plat::Ref<BattleController> battleManager;
    plat::Ref<Ability> ability;           // the card chosen this turn, or none
    plat::Ref<plat::SceneObject> target;  // the unit chosen this turn, or none
    std::vector<plat::Ref<plat::SceneObject>> enemyGlyphwrights;
    std::vector<plat::Ref<plat::SceneObject>> friendlyGlyphwrights;  // the acting unit included
    std::vector<plat::Ref<plat::SceneObject>> castingGlyphwrights;
    std::vector<plat::Ref<plat::SceneObject>> castingEnemyGlyphwrights;
    std::vector<plat::Ref<Ability>> defensiveAbilites;  // hand cards of type "defense"
    std::vector<plat::Ref<Ability>> allAbilities;       // the cards the unit may play this turn
    int battleClarity = 0;                              // the acting team's runic charge
    int numberOfDamagedGlyphwrights = 0;
    int numberOfCastingGlyphwrights = 0;
    int numberOfCastingEnemyGlyphwrights = 0;
    plat::Ref<Glyphwright> mostDamagedAllyGlyphwright;

    static void describe(plat::ClassBuilder<AIManager>& b);

    // A display unit of a selection screen stays idle; any other unit caches the battle's
    // controller and resolver by their object names.
    void start() override;

    // The base has no turn of its own: it raises NotImplementedError. Every list overrides it.
    void startAITurn() override;

    // ---- the per-turn view (ai_manager.cpp)
    void resetAIManager();  // no choice, a new empty enemy list
    void setAbilities();    // the own unit's hand cards it may play: unlocked and not disabled
    void findFriendlyGlyphwrights();
    void findEnemyGlyphwrights();  // appends
    // Allies below their maximum health; sets mostDamagedAllyGlyphwright (the first ally when
    // none is damaged).
    int findNumberOfDamagedGlyphwrights();
    // Takes the candidate when there is none yet or its missing health is strictly larger.
    void setMostDamagedGlyphwright(Glyphwright& candidate);
    static int damageDelta(const Glyphwright& unit);
    int findNumberOfCastingGlyphwrights();
    int findNumberOfCastingEnemyGlyphwrights();  // stealth is not looked at
    void setBattleClarityPool();
    // No most damaged ally, new empty ally and defence-card lists: the per-turn reset of the
    // healers' lists (their resetDruidAI, resetPriestAI, ...).
    void resetFriendlyView();
    // Appends the own unit's "defense" hand cards to defensiveAbilites; true when it added one.
    bool hasDefensiveAbilities();
    // Sets a list's lowestHealthFriendlyGlyphwright field to the ally with the lowest current
    // health, the earlier on a tie.
    void setLowestHealthFriendlyGlyphwright(plat::Ref<Glyphwright>& lowestHealthFriendlyGlyphwright) const;

    // ---- small tests
    bool enemyTeamHasActiveTaunt() const;  // stealth is not looked at
    bool enemyTeamHasHealer() const;
    int numberOfEnemiesWithDebuff(const std::string& abilityEffectName) const;
    // Enhanced, guarded, hasted, protected or taunting; effect objects are not looked at.
    static bool isBuffed(const Glyphwright& unit);
    // A debuff named exactly "Bleed", "Burning", "Curse" or "Poison".
    static bool hasDoTDebuff(const Glyphwright& unit);

    // ---- the shared pickers (ai_pickers.cpp)
    // The preferred enemy: the first taunting enemy; else, after the "Retaliation" and the
    // evasion narrowing, the visible candidate with the lowest health. None when every remaining
    // candidate is stealthed.
    Glyphwright* getLowestHealthGlyphwright() const;
    // The preferred enemy, or AITurnError when there is none.
    Glyphwright& preferredEnemy() const;
    void checkForInstantKill();   // nothing when there is no preferred enemy
    void checkForCastTimeKill();  // needs the preferred enemy
    Ability* glyphwrightHasStunAbility() const;
    Ability* glyphwrightHasInterruptAbility() const;
    void checkForValidStunOrInterruptTarget(Ability& stunAbility);
    void checkForStun();
    void checkForInterrupt();
    void checkForInstantHeal();
    void checkForCastTimeHeal();
    void castLargestHeal();
    // The area heal of the lists that carry one: `areaHeal` on the most damaged ally when more
    // than one ally is damaged, a "defense" hand card bears its name, its heal covers that ally's
    // missing health, and it is affordable.
    void checkForAreaHeal(const plat::Ref<Ability>& areaHeal);
    // The end of every heal chain, each step while nothing is chosen: the cast-time heal, then the
    // largest heal.
    void finishHealChain();
    void useFirstViableAbility();
    void doMostDamage();
    // `ability` becomes the playable card of that name (or none), `target` the unit's object.
    void setAbilityAndTarget(const plat::Ref<Ability>& card, Glyphwright& unit);
    // The first card of the list with the card's abilityName, or null.
    static Ability* hasAbility(const plat::Ref<Ability>& card, const std::vector<plat::Ref<Ability>>& cards);

    enum class BuffedPick { Plain, SkippingStealthed, TauntFirst };
    // The buffed enemy with the lowest health (buff effects or buff flags), by variant.
    Glyphwright* buffedEnemy(BuffedPick variant) const;

    // ---- shared helpers of the lists
    // The card's forecast against the unit (Ability::getInitialDamage). While a run of the list
    // weighs its rules it is worked out once per card and unit: nothing a rule tests or chooses
    // changes what a forecast reads, and what does (playing the card, a discard, the next turn)
    // ends or restarts the run, which forgets them. Outside a run it is worked out every time.
    int forecast(Ability& card, const Glyphwright& unit);
    bool choiceMade() const { return ability || target; }
    bool affordable(const Ability& card) const;
    Glyphwright& ownUnit() const;     // throws when the component is not on a unit
    Glyphwright& actingUnit() const;  // throws between turns
    BattleController& battle() const;
    CombatManager& combat() const;

    // ---- the turn skeleton (decision_list.cpp)
    // Plays one turn of the list: prologue, fallback, rules, closing step, with the discard retry,
    // the give-up and the error guard. Each list's startAITurn calls it.
    void runDecisionList(const DecisionList& list);
    // Plays `ability` on `target` now: prepareAbility, the resolver's target, and the execution
    // routine on this component, which ends the turn. The rules stop once a card is played.
    void playChoice();
    // Resets the combat state and ends the turn.
    void giveUp();
    // Drops the choice so far, logs `line` (if any), and plays the first viable card at once;
    // with none the turn fails, or, with `orDiscard` and no card traded yet this turn, the
    // discard retry runs instead.
    void playFirstViable(const char* line, bool orDiscard = false);

  private:
    void cacheManagers();
    void prologue(const DecisionList& list);
    bool takeFallback(const DecisionList& list);
    void closingStep(const DecisionList& list);
    void discardAndRetry();
    void errorGuard(const DecisionList& list, const char* what);
    // Heal checks share one walk; `withCastTime` picks which of the two it is.
    void checkForFullHeal(bool withCastTime);
    // The first hand card of the acting unit that kills `enemy` by its forecast and is affordable;
    // with `instantOnly`, one without a cast time.
    Ability* killingCard(Glyphwright& enemy, bool instantOnly);
    // The first affordable hand card of the acting unit that has the flag set.
    Ability* firstAffordableHandCard(bool Ability::*flag) const;

    // Set once this turn has been ended (or handed to the execution routine), so the error guard
    // never ends it a second time.
    bool turnEnded_ = false;

    struct Forecast {
        const Ability* card;
        const Glyphwright* unit;
        int damage;
    };
    // The forecasts of the run of the list in progress; kept only while keepForecasts_ is set.
    std::vector<Forecast> forecasts_;
    bool keepForecasts_ = false;
    friend class ForecastScope;
};
