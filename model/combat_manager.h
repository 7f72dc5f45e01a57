// The combat resolver of the battle scene (one component on the object "CombatManager").
//
// It holds the two runic-charge pools, the ability chosen for the acting unit and the unit it is
// aimed at, books the acting unit's next activation when a card is chosen, decides which units
// an ability may be aimed at, replaces a target that has died or hidden, rolls hits, carries the
// chosen ability out (the execution routines), resolves deaths and the Divinity revive, and sums
// the passive and talent adjustments that every hit asks for. Its parts live in separate files:
//   combat_manager.cpp    state, targeting, hit roll, initiative lists, stun and stealth, the
//                         presentation of a strike, the per-frame tap test and walk
//   combat_clarity.cpp    runic charge, deaths, Divinity, and the passive and talent adjustments
//   combat_execution.cpp  the execution routines, the cast banner and the area resolution
//
// Terms: the acting unit is the Glyphwright of BattleController::currentCharacter; a unit is living
// while its `inactive` flag is clear; a unit is friendly when its teamNumber equals the acting
// unit's; the unit list is BattleController::activeGlyphwrights (both teams, fallen units included).
//
// Everything runs on the scene thread; nothing here throws to its caller. An execution routine
// always ends the acting unit's turn exactly once (except the tutorial hold, which ends nothing).
#pragma once

#include <string>
#include <vector>

#include "model/combat_text.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

class Ability;
class BattleController;
class Glyphwright;

class CombatManager : public plat::Component {
    GW_COMPONENT(CombatManager, plat::Component)
  public:
    // The scene's resolver, the object "CombatManager"; null outside a battle.
    static CombatManager* find();

    // ---- runic charge (one pool per team, kept within 0..maxRunicCharge)
    int playerRunicCharge = 0;    // team 1; 25 for a new player, set when the resolver starts
    int opponentRunicCharge = 0;  // team 2
    int maxRunicCharge = 100;

    // ---- scene references
    plat::Ref<BattleController> battleManager;  // found by the object name "BattleManager" at start
    plat::Ref<CombatLog> combatLog;  // the combat log window; status effects write their lines to it
    plat::Ref<CombatLog> abilityDescriptionLog;  // the ability description window

    // ---- the choice of one turn
    plat::Ref<Ability> selectedAbility;          // the card being played, the computer's choice or the cast
    plat::Ref<plat::SceneObject> currentTarget;  // the unit aimed at; moves unit to unit in an area strike
    plat::Ref<plat::SceneObject> currentTargetIdentifier;  // target-marker template
    plat::Ref<plat::SceneObject> tooltipComponent;         // tooltip template
    plat::Ref<plat::SceneObject> UICanvas;
    bool selectTarget = false;  // an affordable ability is booked and waits for its target

    // ---- presentation
    plat::Ref<plat::SceneObject> playerContainer;  // team-1 side panel
    plat::Ref<plat::SceneObject> enemyContainer;   // team-2 side panel
    plat::Ref<plat::SceneObject> missSoundEffect;  // copied on every miss; the copy plays the sound
    plat::Vec3 newPosition;                        // where the walking unit is heading
    plat::Ref<plat::SceneObject> walkingGlyphwright;
    bool animateCombatMove = false;  // a melee walk is in progress

    // ---- Divinity, once per team and battle
    bool teamOneDivinityUsed = false;
    bool teamTwoDivinityUsed = false;

    int speed = 20;  // walking rate: the share of the remaining way covered per second

    // ---- passive keys compared with Ability::passiveType
    std::string buffSelfHealingDone = "self-healing-done";
    std::string buffAllyHealingDone = "ally-healing-done";
    std::string buffSelfHealingReceived = "self-healing-received";
    std::string buffAllyHealingReceived = "ally-healing-received";
    std::string buffSelfDamageDone = "self-damage-done";
    std::string buffAllyDamageDone = "ally-damage-done";
    std::string buffSelfDamageReceived = "self-damage-received";
    std::string buffAllyDamageReceived = "ally-damage-received";

    // Defined with the resolver so the field types need not be complete for every includer.
    static void describe(plat::ClassBuilder<CombatManager>& b);

    // ---- engine callbacks
    // Finds the battle controller, hides both log windows and sets the starting pools.
    void start() override;
    // The tap on a unit (player's turn only), then one step of the melee walk.
    void update() override;

    // ---- choosing an ability and its target
    // Books the ability carried by `abilityGO` for the acting unit when its team can afford it
    // (next activation = tick counter + castTime, selectTarget set). An unaffordable ability is
    // only recorded as selectedAbility; nothing is booked.
    void prepareAbility(const plat::Ref<plat::SceneObject>& abilityGO);
    // The booking step of prepareAbility.
    void setAbility(Ability& ability);
    // Starts executeAbility on the resolver when an ability is booked and currentTarget names a
    // unit; otherwise nothing.
    void abilityDroppedOnPlayArea();
    // Whether selectedAbility may be aimed at `unit` now.
    bool validTarget(const Glyphwright& unit) const;
    // The unit is on the acting unit's team (false when there is no acting unit).
    bool targetIsFriendly(const Glyphwright& unit) const;
    // The object carries a unit that is living.
    bool isActiveGlyphwright(const plat::Ref<plat::SceneObject>& glyphwrightGO) const;
    // The target an ability starts from: currentTarget, or for an area ability whose target is
    // not living the first living unit of the side it is aimed at (none when that side has none).
    plat::Ref<plat::SceneObject> getInitialTargetForAbility(const Ability& ability) const;
    // Keeps a usable target, or for a single-target ability finds its replacement; none when
    // nothing is left.
    plat::Ref<plat::SceneObject> validateOrGetNewTarget(const plat::Ref<plat::SceneObject>& attemptedTarget);
    // The replacement for currentTarget among the living units of its side (wounded first, least
    // health, earliest on a tie); writes currentTarget when one is found.
    Glyphwright* getNextBestTarget();
    // The hit roll, a whole number from [0, 100) of the "combat" stream, against the target's
    // evasion plus bonus evasion; "Dodge" is shown on a miss.
    bool checkForHit(Glyphwright& targetGlyphwright);
    // Clears the choice at the end of every action.
    void resetCombatState();
    // The choice alone (ability, target, target selection and the target marker), without the
    // log line and the re-enabling of the acting unit's abilities: a turn that ends unplayed.
    void clearChoice();

    // ---- initiative lists
    void resetInitiativeGlyphwrights();
    void shiftGlyphwright();
    void shiftGlyphwrightPreview();
    void newInitiativeOrderPreview();

    // ---- turn-start steps of the turn engine
    void dealWithStun();    // the unit loses its turn and any cast
    void dealWithImmune();  // the unit's cast and immunity are cleared; the turn goes on

    // ---- markers, health bars, stealth and the presentation of one strike
    void updateCastingStunIcons();
    void setHealthBarsVisibility(const std::vector<plat::Ref<plat::SceneObject>>& bars, bool state);
    void resetStealth();  // ends the acting unit's stealth
    void playCameraShake();
    void playHitAnimations();
    void playMissSoundEffect();

    // ---- runic charge
    void decreaseBattleClarity();                // pays selectedAbility's cost
    void increaseBattleClarity();                // gains selectedAbility's charge and Runic Blessing
    void applyBattleClarity(Glyphwright& unit);  // +50 to the unit's team pool
    void checkBattleClarity();                   // clamps both pools

    // ---- deaths and revival
    // Every living unit at 0 health or less falls, or is revived by its team's Divinity.
    void checkForDeaths();
    // One unit falls (no Divinity test).
    void glyphwrightDead(const plat::Ref<plat::SceneObject>& glyphwrightGO);
    // Every living unit at 0 health or less falls; 1.5 s later the victory check runs.
    plat::Routine checkForDeathsAndVictory();
    // Battle fatigue is not applied: every heal passes unchanged.
    double modifyDueToBattleFatigue(double heal) { return heal; }

    // ---- damage adjustments of one hit, against `targetGlyphwright`, by the acting unit
    // The percentage passives as a fraction (0.1 for 10 percent), in single precision.
    float adjustAbilityDamageFromPassivesByPercentage(const Glyphwright& targetGlyphwright,
                                                      const Ability& ability) const;
    // The flat passives, each scaled for level and its own rune.
    int adjustAbilityDamageFromPassivesByFlatAmount(const Glyphwright& targetGlyphwright,
                                                    const Ability& ability) const;
    // The talent amounts (Savage Strikes, Opportunist, Resilience, Invigorate, Blessed).
    int adjustAbilitiyDamageFromTalents(const Glyphwright& targetGlyphwright, const Ability& ability) const;

    // ---- execution routines (the caller starts them on a component of its own)
    // Plays selectedAbility now on currentTarget: pays the cost and either starts a cast or
    // resolves at once (with the melee walk), then ends the turn.
    plat::Routine executeAbility();
    // Resolves the acting unit's cast at the start of its turn, after the cast banner; cancels
    // it when no target is left. Ends the turn.
    plat::Routine executeDelayedAbility();
    // The 2-second cast banner: the ability's name over the caster.
    plat::Routine playAnimations();
    // The area resolution: every living unit of the side the ability reaches.
    void executeAoEAbility();

  private:
    // The acting unit, or null between turns (or before the controller is known).
    Glyphwright* actingUnit() const;
    // The pool of the acting unit's team (team 1: playerRunicCharge, otherwise
    // opponentRunicCharge); null when no unit is acting.
    int* actingTeamPool();
    int& poolOfTeam(int teamNumber);
    BattleController* battle() const;
    // The unit list as units; missing objects and objects without a unit are skipped.
    std::vector<Glyphwright*> units() const;
    // The second tutorial panel is present and shown: a played card must wait.
    bool tutorialHoldShown() const;
    // One strike of selectedAbility on currentTarget: roll, ability, presentation, charge, deaths.
    void resolveStrike();
    // Calls the ability through its interface; an error is logged rather than stalling the turn.
    void callUseAbility(Ability& ability);
    // Where a unit walks to strike `target`: 2 to its left for team 1, 2 to its right otherwise.
    plat::Vec3 strikePosition(const Glyphwright& caster, const plat::SceneObject& target) const;
    static void setTriggerInChildren(plat::SceneObject& root, const std::string& trigger);
    static void setChildActive(plat::SceneObject& root, const char* childName, bool active);
};
