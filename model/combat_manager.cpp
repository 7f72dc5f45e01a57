// The resolver's state, targeting, hit roll, initiative lists, turn-start steps and the
// presentation of one strike. Runic charge, deaths and adjustments: combat_clarity.cpp; the
// execution routines: combat_execution.cpp.
#include "model/combat_manager.h"

#include <algorithm>

#include "model/ability.h"
#include "model/battle_controller.h"
#include "model/glyphwright.h"
#include "model/player_status.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/sprite.h"
#include "platform/world.h"

void CombatManager::describe(plat::ClassBuilder<CombatManager>& b) {
    GW_FIELDS(b, playerRunicCharge, opponentRunicCharge, maxRunicCharge, battleManager, combatLog,
              abilityDescriptionLog, selectedAbility, currentTarget, currentTargetIdentifier,
              tooltipComponent, UICanvas, selectTarget, playerContainer, enemyContainer, missSoundEffect,
              newPosition, walkingGlyphwright, animateCombatMove, teamOneDivinityUsed, teamTwoDivinityUsed,
              speed, buffSelfHealingDone, buffAllyHealingDone, buffSelfHealingReceived,
              buffAllyHealingReceived, buffSelfDamageDone, buffAllyDamageDone, buffSelfDamageReceived,
              buffAllyDamageReceived);
}

// ---------------------------------------------------------------- lifecycle

CombatManager* CombatManager::find() {
    // Without a current world the lookup is not attempted, so the result is null then, as it is
    // when no object carries the name or the object lacks this component. Callers must check for
    // null.
    plat::SceneObject* o = plat::World::hasCurrent() ? plat::find("CombatManager") : nullptr;
    return o ? o->getComponent<CombatManager>() : nullptr;
}

void CombatManager::start() {
    // A battleManager that is already set stays in place when the lookup finds nothing.
    if (BattleController* bm = BattleController::find()) battleManager = bm;
    if (combatLog) combatLog->gameObject().setActive(false);
    if (abilityDescriptionLog) abilityDescriptionLog->gameObject().setActive(false);
    // A player with no experience opens with 25 charge, so abilities costing up to 25 can be
    // played at once; otherwise both sides start from 0.
    playerRunicCharge = PlayerStatus::experience == 0 ? 25 : 0;
    opponentRunicCharge = 0;
}

void CombatManager::update() {
    // Tap on a unit: only on a player's turn, for a press of this frame that no UI control took.
    if (plat::EventSystem* input = plat::EventSystem::current()) {
        for (const plat::EventSystem::Press& press : input->pressesThisFrame()) {
            // Asked again for each press, because an instant ability started by an earlier press
            // can end the turn within this same frame.
            Glyphwright* acting = actingUnit();
            if (!acting || acting->teamNumber == 2) break;
            if (press.takenByUI) continue;
            plat::Camera* cam = plat::Camera::main();
            plat::SceneObject* hit = cam ? cam->raycast(press.position) : nullptr;
            if (!hit) continue;
            plat::debugLog(hit->name);
            if (hit->tag != "Glyphwright") continue;
            plat::debugLog("Hit Glyphwright");
            Glyphwright* unit = hit->getComponent<Glyphwright>();
            // The target is stored only after validTarget accepts it, since
            // abilityDroppedOnPlayArea checks merely that a unit is there and executeAbility then
            // reads currentTarget.
            if (unit && validTarget(*unit)) {
                currentTarget = hit;
                abilityDroppedOnPlayArea();
            }
        }
    }

    // The melee walk: each frame covers a share of the remaining way.
    if (animateCombatMove && walkingGlyphwright) {
        // The share is capped at 1 so that a long frame lands on newPosition instead of
        // overshooting it. With speed 5 and a frame of 0.02 s, t is 0.1: a tenth of the remaining
        // way, so the steps shrink as the walker gets closer.
        const float t = std::min(1.0f, plat::deltaTime() * static_cast<float>(speed));
        walkingGlyphwright->setPosition(plat::Vec3::lerp(walkingGlyphwright->position(), newPosition, t));
    }
}

// ---------------------------------------------------------------- small helpers

BattleController* CombatManager::battle() const {
    if (battleManager) return battleManager.get();
    // Before start() has run (a resolver made this frame) the controller is looked up each time.
    return BattleController::find();
}

Glyphwright* CombatManager::actingUnit() const {
    const BattleController* bm = battle();
    return bm ? bm->actingUnit() : nullptr;
}

// Keeps the order of activeGlyphwrights and includes fallen units, so callers test inactive
// themselves. The pointers are raw: code that runs abilities while walking the result must hold
// handles instead, as executeAoEAbility does.
std::vector<Glyphwright*> CombatManager::units() const {
    std::vector<Glyphwright*> out;
    BattleController* bm = battle();
    if (!bm) return out;
    for (const auto& go : bm->activeGlyphwrights) {
        if (!go) continue;
        if (Glyphwright* u = go->getComponent<Glyphwright>()) out.push_back(u);
    }
    return out;
}

void CombatManager::setTriggerInChildren(plat::SceneObject& root, const std::string& trigger) {
    for (plat::Animator* a : root.getComponentsInChildren<plat::Animator>()) a->setTrigger(trigger);
}

void CombatManager::setChildActive(plat::SceneObject& root, const char* childName, bool active) {
    if (plat::SceneObject* c = root.findChild(childName)) c->setActive(active);
}

// ---------------------------------------------------------------- choosing

void CombatManager::prepareAbility(const plat::Ref<plat::SceneObject>& abilityGO) {
    Ability* ability = abilityGO ? abilityGO->getComponent<Ability>() : nullptr;
    int* pool = actingTeamPool();
    if (!ability || !pool) return;
    // An ability that costs nothing skips the pool check. With a cost of 30 and 25 in the pool,
    // the ability is still recorded as selected, but selectTarget goes false and
    // abilityDroppedOnPlayArea will not start it. Nothing is paid here; decreaseBattleClarity
    // takes the cost when the ability is carried out.
    if (ability->focusCost >= 1) {
        selectedAbility = ability;
        if (*pool < ability->focusCost) {
            selectTarget = false;
            return;
        }
    }
    setAbility(*ability);
}

void CombatManager::setAbility(Ability& ability) {
    BattleController* bm = battle();
    Glyphwright* acting = actingUnit();
    if (!bm || !acting) return;
    // Books the unit's next activation at choosing time, before the ability is played. At turn
    // count 12 a cast time of 3 books 15, and a cast time of 0 books 12 itself.
    // resetInitiativeGlyphwrights sorts by this number.
    acting->nextActivationNumber = bm->activationTurnCount + ability.castTime;
    selectTarget = true;
    selectedAbility = ability;
}

void CombatManager::abilityDroppedOnPlayArea() {
    if (!selectTarget || !currentTarget || !currentTarget->getComponent<Glyphwright>()) return;
    startRoutine(executeAbility());
}

bool CombatManager::targetIsFriendly(const Glyphwright& unit) const {
    // The acting unit counts as friendly to itself. With no acting unit nobody is friendly, so a
    // caller that needs a real answer must make sure a turn is in progress.
    const Glyphwright* acting = actingUnit();
    return acting && unit.teamNumber == acting->teamNumber;
}

bool CombatManager::validTarget(const Glyphwright& unit) const {
    const Glyphwright* acting = actingUnit();
    // A unit in the middle of a cast cannot aim again: its saved ability and target are resolved
    // by executeDelayedAbility.
    if (!acting || acting->casting || unit.inactive) return false;
    const Ability* ability = selectedAbility.get();
    if (!ability) return false;
    const bool friendly = targetIsFriendly(unit);
    if (ability->type == "offense" && !friendly) {
        // The order of these tests is the rule: an area ability ignores taunt and stealth, and a
        // taunting unit can be picked even while stealthed. Only after that does stealth hide a
        // unit.
        if (ability->AoE) return true;
        if (unit.taunt) return true;
        if (unit.isStealthed) return false;
        // One taunting unit shuts out the rest of its side. Fallen units do not block, because
        // glyphwrightDead clears their taunt.
        for (const Glyphwright* other : units()) {
            if (other->teamNumber == unit.teamNumber && other->taunt) return false;
        }
        return true;
    }
    if (ability->type == "defense" && friendly) return true;
    // The acting unit itself, not any unit that shares its display name and team: two copies of
    // one hero on a side must not accept each other's self-cast.
    if (ability->type == "selfcast") return &unit == acting;
    return false;
}

bool CombatManager::isActiveGlyphwright(const plat::Ref<plat::SceneObject>& glyphwrightGO) const {
    const Glyphwright* u = glyphwrightGO ? glyphwrightGO->getComponent<Glyphwright>() : nullptr;
    return u && !u->inactive;
}

plat::Ref<plat::SceneObject> CombatManager::getInitialTargetForAbility(const Ability& ability) const {
    if (!ability.AoE || isActiveGlyphwright(currentTarget)) return currentTarget;
    const Glyphwright* acting = actingUnit();
    if (!acting) return currentTarget;
    const bool opposing = ability.type == "offense";
    for (Glyphwright* u : units()) {
        if (u->inactive) continue;
        // For "offense" this matches units of the other team, for every other type units of the
        // caster's own team. The first living one in list order wins.
        if ((u->teamNumber != acting->teamNumber) == opposing)
            return plat::Ref<plat::SceneObject>(u->gameObject());
    }
    return {};
}

plat::Ref<plat::SceneObject> CombatManager::validateOrGetNewTarget(
    const plat::Ref<plat::SceneObject>& attemptedTarget) {
    const Glyphwright* u = attemptedTarget ? attemptedTarget->getComponent<Glyphwright>() : nullptr;
    if (u && !u->inactive && !u->isStealthed) return attemptedTarget;
    // Stealth hides a unit from opponents only, so a living friend stays a legal target.
    if (u && !u->inactive && targetIsFriendly(*u)) return attemptedTarget;
    // An area ability keeps whatever it was given, since executeAoEAbility collects the units it
    // reaches by itself.
    if (selectedAbility && selectedAbility->AoE) return attemptedTarget;
    // The replacement is worked out from currentTarget, not from the argument, so the caller must
    // have stored the same object there first, as executeDelayedAbility does.
    Glyphwright* replacement = getNextBestTarget();
    return replacement ? plat::Ref<plat::SceneObject>(replacement->gameObject())
                       : plat::Ref<plat::SceneObject>();
}

Glyphwright* CombatManager::getNextBestTarget() {
    const Glyphwright* replaced = currentTarget ? currentTarget->getComponent<Glyphwright>() : nullptr;
    // The old target is needed even when it has fallen, because its team decides which side is
    // searched. Without one there is no replacement.
    if (!replaced) return nullptr;
    const int side = replaced->teamNumber;
    const bool skipStealthed = selectedAbility && selectedAbility->type == "offense";
    std::vector<Glyphwright*> candidates;
    for (Glyphwright* u : units()) {
        if (u->teamNumber != side || u->inactive) continue;
        if (skipStealthed && u->isStealthed) continue;
        candidates.push_back(u);
    }
    auto leastHealth = [&](bool woundedOnly) -> Glyphwright* {
        Glyphwright* best = nullptr;
        for (Glyphwright* u : candidates) {
            if (woundedOnly && u->currentHealth >= u->maxHealth) continue;
            if (!best || u->currentHealth < best->currentHealth) best = u;
        }
        return best;
    };
    // Wounded units come first, whatever the others' health: among 40/100, 30/30 and 55/80 the
    // pick is 40/100, although 30 is lower. Full-health units are considered only when nobody is
    // wounded. On a tie the earlier unit in the list stays.
    Glyphwright* found = leastHealth(true);
    if (!found) found = leastHealth(false);
    // The choice is also written to currentTarget, so calling this is not a mere query.
    if (found) currentTarget = found->gameObject();
    return found;
}

bool CombatManager::checkForHit(Glyphwright& targetGlyphwright) {
    // The roll is drawn before the stun and dodge-immunity tests, so each call uses up one number;
    // moving it below them would shift the later "combat" rolls.
    const int roll = plat::random("combat").range(0, 100);
    // With evasion 20 and bonus 10, a roll of 30 hits and 29 is dodged, unless the next test
    // overrides it.
    if (roll >= targetGlyphwright.evasion + targetGlyphwright.bonusEvasion) return true;
    if (targetGlyphwright.stunned || (selectedAbility && selectedAbility->immuneToDodge)) return true;
    CombatTextManager::CreateText(targetGlyphwright.gameObject().position(), "Dodge", false);
    return false;
}

void CombatManager::resetCombatState() {
    plat::debugLog("REset State");
    // Works on the acting unit, which is why the execution routines call this before endTurn.
    if (Glyphwright* acting = actingUnit()) {
        for (const auto& go : acting->selectedAbilities) {
            if (!go) continue;
            if (Ability* a = go->getComponent<Ability>()) a->disabled = false;
        }
    }
    clearChoice();
}

void CombatManager::clearChoice() {
    selectedAbility.reset();
    currentTarget.reset();
    selectTarget = false;
    if (plat::SceneObject* marker = plat::findWithTag("CurrentTargetIdentifier")) plat::destroy(marker);
}

// ---------------------------------------------------------------- initiative lists

void CombatManager::resetInitiativeGlyphwrights() {
    BattleController* bm = battle();
    if (!bm) return;
    std::vector<plat::Ref<plat::SceneObject>> order;
    for (const auto& go : bm->activeGlyphwrights) {
        // The comparison below dereferences the component unchecked, so entries without one must
        // be left out here.
        if (go && go->getComponent<Glyphwright>()) order.push_back(go);
    }
    // The highest activation number goes to the front, and the stable sort keeps units with equal
    // numbers in their active order: 12, 15, 12 becomes 15, 12, 12.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a->template getComponent<Glyphwright>()->nextActivationNumber >
               b->template getComponent<Glyphwright>()->nextActivationNumber;
    });
    bm->initiativePreviewGlyphwrights = std::move(order);
}

namespace {
// Moves the acting unit to the place its chosen ability's cast time gives it.
void shiftInto(std::vector<plat::Ref<plat::SceneObject>>& list, const plat::Ref<plat::SceneObject>& acting,
               const Ability* ability) {
    if (list.empty() || !acting) return;
    // The front entry is removed without a comparison, so the acting unit is expected to stand
    // there.
    list.erase(list.begin());
    std::size_t p = ability && ability->castTime > 0 ? static_cast<std::size_t>(ability->castTime) : 0;
    // The place is counted after the removal. From A, B, C, D with A acting, a cast time of 2
    // gives B, C, A, D; a cast time of 9 is cut to 3 and puts A last. No ability or no cast time
    // puts A back in front.
    p = std::min(p, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(p), acting);
}
}  // namespace

void CombatManager::shiftGlyphwright() {
    if (BattleController* bm = battle())
        shiftInto(bm->activeGlyphwrights, bm->currentCharacter, selectedAbility.get());
}

void CombatManager::shiftGlyphwrightPreview() {
    if (BattleController* bm = battle())
        shiftInto(bm->initiativePreviewGlyphwrights, bm->currentCharacter, selectedAbility.get());
}

void CombatManager::newInitiativeOrderPreview() {}

// ---------------------------------------------------------------- turn-start steps

void CombatManager::dealWithStun() {
    BattleController* bm = battle();
    Glyphwright* acting = actingUnit();
    if (!bm || !acting) return;
    // A stun breaks a pending cast, and the charge paid when it started is not returned. All of
    // this must be cleared before endTurn, while the unit is still at hand.
    acting->castingAbility.reset();
    acting->savedTargetGlyphwright.reset();
    acting->casting = false;
    acting->stunned = false;
    bm->endTurn();
}

// Clears the same cast and stun state as dealWithStun and uses up isImmune, but does not end the
// turn.
void CombatManager::dealWithImmune() {
    Glyphwright* acting = actingUnit();
    if (!acting) return;
    acting->casting = false;
    acting->stunned = false;
    acting->isImmune = false;
    acting->castingAbility.reset();
    acting->savedTargetGlyphwright.reset();
}

// ---------------------------------------------------------------- markers and presentation

void CombatManager::updateCastingStunIcons() {
    BattleController* bm = battle();
    if (!bm) return;
    // A copy: nothing here changes the list, but the markers are objects of the walked units.
    const auto preview = bm->initiativePreviewGlyphwrights;
    for (const auto& go : preview) {
        if (!go) continue;
        const Glyphwright* u = go->getComponent<Glyphwright>();
        if (!u) continue;
        if (u->stunned) {
            setChildActive(*go, "Timer", false);
            setChildActive(*go, "StunnedIcon", true);
        }
        if (!u->casting) setChildActive(*go, "Timer", false);
        // Comes last on purpose: death leaves the stunned flag set, so the stun test above may
        // just have switched the icon on for a fallen unit.
        if (u->inactive) {
            setChildActive(*go, "Timer", false);
            setChildActive(*go, "StunnedIcon", false);
        }
    }
}

void CombatManager::setHealthBarsVisibility(const std::vector<plat::Ref<plat::SceneObject>>& bars,
                                            bool state) {
    for (const auto& bar : bars) {
        // A bar may have been destroyed since the list was gathered; playAnimations holds it
        // across a two-second wait.
        if (bar) bar->setActive(state);
    }
}

void CombatManager::resetStealth() {
    if (Glyphwright* acting = actingUnit()) acting->breakStealth();
}

void CombatManager::playCameraShake() {
    const Glyphwright* target = currentTarget ? currentTarget->getComponent<Glyphwright>() : nullptr;
    // Shakes only when an opponent's ability lands on a unit of team 1.
    if (!target || target->teamNumber != 1 || targetIsFriendly(*target)) return;
    plat::CameraShake* shake = nullptr;
    if (plat::Camera* cam = plat::Camera::main()) shake = cam->gameObject().getComponent<plat::CameraShake>();
    if (!shake) shake = plat::world().findObjectOfType<plat::CameraShake>();
    if (shake) shake->shakeOnce(1.0f, 2.0f, 0.15f, 1.0f);
}

void CombatManager::playHitAnimations() {
    const Glyphwright* target = currentTarget ? currentTarget->getComponent<Glyphwright>() : nullptr;
    // Runs before checkForDeaths, so a unit brought down by this hit is recognised by its health,
    // not by inactive. Skipping it keeps "Hurt" from being triggered just ahead of "Death".
    if (!target || target->currentHealth <= 0 || targetIsFriendly(*target)) return;
    setTriggerInChildren(*currentTarget, "Hurt");
}

void CombatManager::playMissSoundEffect() {
    if (missSoundEffect) plat::instantiate(*missSoundEffect);
}
