// The execution routines: an ability played now, a cast resolved at its owner's next turn, the
// cast banner and the area resolution.
//
// Timeline of one action on the clock, from the routine's start to BattleController::endTurn:
//   played now, not melee "offense"     resolves and ends in the frame it starts
//   played now, melee "offense"         0.5 s walk in, strike, 1 s, 0.5 s walk back
//   cast started or cancelled           ends at once
//   cast resolved                       2 s banner, then as "played now"
// Every path past the tutorial hold ends with resetCombatState and exactly one endTurn.
#include <exception>
#include <string>
#include <vector>

#include "model/ability.h"
#include "model/battle_controller.h"
#include "model/combat_manager.h"
#include "model/combat_text.h"
#include "model/glyphwright.h"
#include "platform/log.h"
#include "platform/world.h"

bool CombatManager::tutorialHoldShown() const {
    const BattleController* bm = battle();
    return bm && bm->tutorialHoldsCards();
}

void CombatManager::callUseAbility(Ability& ability) {
    // An error inside one ability must not leave the turn hanging: the routine goes on to end it.
    try {
        static_cast<AbilityInterface&>(ability).useAbility();
    } catch (const std::exception& e) {
        plat::debugLog(std::string("Error: ") + e.what());
    }
}

plat::Vec3 CombatManager::strikePosition(const Glyphwright& caster, const plat::SceneObject& target) const {
    plat::Vec3 p = target.position();
    p.x += caster.teamNumber == 1 ? -2.0f : 2.0f;
    return p;
}

void CombatManager::resolveStrike() {
    Ability* ability = selectedAbility.get();
    Glyphwright* caster = actingUnit();
    if (!ability || !caster) return;
    setTriggerInChildren(caster->gameObject(), "Attack");

    if (ability->AoE) {
        executeAoEAbility();
        increaseBattleClarity();
        checkForDeaths();
        return;
    }

    Glyphwright* target = currentTarget ? currentTarget->getComponent<Glyphwright>() : nullptr;
    // A single-target hit needs a unit to land on: the aimed-at unit, or while it has fallen a
    // living unit of its side for the hit pipeline to move to. With neither the strike is
    // dropped (no roll, no ability, no charge) and the action simply ends.
    bool landable = target && !target->inactive;
    if (target && !landable) {
        for (const Glyphwright* u : units()) {
            if (u->teamNumber == target->teamNumber && !u->inactive) landable = true;
        }
    }
    if (!landable) {
        plat::debugLog("No unit left for " + ability->abilityName + " to land on");
        return;
    }

    if (ability->doesNotRequireHitOnFirstTarget || targetIsFriendly(*target) || checkForHit(*target)) {
        callUseAbility(*ability);
        playCameraShake();
        playHitAnimations();
        increaseBattleClarity();
        checkForDeaths();
    } else {
        playMissSoundEffect();
    }
}

void CombatManager::executeAoEAbility() {
    Ability* ability = selectedAbility.get();
    Glyphwright* caster = actingUnit();
    if (!ability || !caster) return;
    const bool offense = ability->type == "offense";
    const int team = caster->teamNumber;

    // Handles: an ability may destroy or add units while the side is walked.
    std::vector<plat::Ref<Glyphwright>> reached;
    for (Glyphwright* u : units()) {
        if ((u->teamNumber != team) == offense) reached.emplace_back(u);
    }
    for (const auto& u : reached) {
        if (!u || u->inactive) continue;
        if (targetIsFriendly(*u) || checkForHit(*u)) {
            currentTarget = u->gameObject();
            callUseAbility(*ability);
            playCameraShake();
            playHitAnimations();
        } else {
            playMissSoundEffect();
        }
    }
    updateCastingStunIcons();
}

plat::Routine CombatManager::executeAbility() {
    plat::debugLog("Execute Instant Ability Start");
    // The second tutorial panel holds the card back: nothing is spent and the booking stays.
    if (tutorialHoldShown()) co_return;

    const plat::Ref<BattleController> bm = battle();
    const plat::Ref<Glyphwright> caster = actingUnit();
    if (!bm || !caster) co_return;  // no turn in progress: nothing to carry out or to end
    const plat::Ref<Ability> ability = selectedAbility;
    if (!ability) {
        // Started without a chosen ability (a computer turn gone wrong): the turn still ends.
        resetCombatState();
        bm->endTurn();
        co_return;
    }

    bm->useAbilityCard();
    bm->hidePriamryAbilityContainer();

    selectTarget = false;
    const plat::Ref<plat::SceneObject> casterGO = caster->gameObject();
    const plat::Vec3 home = casterGO->position();

    caster->castingAbility = ability;
    caster->savedTargetGlyphwright = getInitialTargetForAbility(*ability);

    decreaseBattleClarity();

    if (!caster->casting && ability->castTime >= 1) {
        // The cast resolves at the booked tick; its immunity holds until a later upkeep clears it.
        caster->casting = true;
        if (ability->immuneToCC) caster->immuneToCC = true;
    } else {
        if (!ability->doesNotBreakStealth) resetStealth();

        const plat::Ref<plat::SceneObject> saved = caster->savedTargetGlyphwright;
        walkingGlyphwright = casterGO;
        newPosition = saved ? strikePosition(*caster, *saved) : home;
        plat::Ref<plat::SceneObject> homeParent = casterGO->parent();

        const bool melee = caster->isMelee && ability->type == "offense" && saved;
        if (melee) {
            animateCombatMove = true;
            casterGO->setParent(saved->parent(), true);
            co_await plat::waitSeconds(0.5);
        }

        resolveStrike();
        updateCastingStunIcons();

        if (melee) {
            co_await plat::waitSeconds(1.0);
            newPosition = home;
            if (casterGO) casterGO->setParent(homeParent.get(), true);
            co_await plat::waitSeconds(0.5);
        }
        animateCombatMove = false;
        walkingGlyphwright.reset();
        homeParent.reset();
    }

    resetCombatState();
    if (bm) bm->endTurn();
    plat::debugLog("Execute Instant Ability End");
}

plat::Routine CombatManager::executeDelayedAbility() {
    const plat::Ref<BattleController> bm = battle();
    const plat::Ref<Glyphwright> caster = actingUnit();
    if (!bm || !caster) co_return;
    const plat::Ref<plat::SceneObject> casterGO = caster->gameObject();
    setChildActive(*casterGO, "Timer", false);
    const plat::Vec3 home = casterGO->position();

    selectedAbility = caster->castingAbility;
    const plat::Ref<Ability> ability = selectedAbility;

    plat::Ref<plat::SceneObject> target;
    if (ability) {
        currentTarget = caster->savedTargetGlyphwright;
        currentTarget = getInitialTargetForAbility(*ability);
        currentTarget = validateOrGetNewTarget(currentTarget);
        target = currentTarget;
    }

    if (!target) {
        // Nothing left to strike (or no cast to resolve): the cost stays paid, nothing is gained.
        caster->casting = false;
        resetCombatState();
        bm->endTurn();
        co_return;
    }

    co_await playAnimations();
    if (!caster || !ability) {
        // The caster or its ability went away during the banner.
        resetCombatState();
        if (bm) bm->endTurn();
        co_return;
    }

    walkingGlyphwright = casterGO;
    newPosition = target ? strikePosition(*caster, *target) : home;
    plat::Ref<plat::SceneObject> homeParent = casterGO->parent();

    const bool melee = caster->isMelee && ability->type == "offense" && target;
    if (melee) {
        animateCombatMove = true;
        casterGO->setParent(target->parent(), true);
        co_await plat::waitSeconds(0.5);
    }

    resolveStrike();
    // Here the caster's stealth ends after the strike.
    if (ability && !ability->doesNotBreakStealth) resetStealth();
    updateCastingStunIcons();
    if (caster) caster->casting = false;

    if (melee) {
        co_await plat::waitSeconds(1.0);
        newPosition = home;
        if (casterGO) casterGO->setParent(homeParent.get(), true);
        co_await plat::waitSeconds(0.5);
    }

    walkingGlyphwright.reset();
    animateCombatMove = false;
    resetCombatState();
    if (bm) bm->endTurn();
}

plat::Routine CombatManager::playAnimations() {
    const plat::Ref<Glyphwright> caster = actingUnit();
    if (!caster) co_return;
    const bool teamOne = caster->teamNumber == 1;
    std::vector<plat::Ref<plat::SceneObject>> bars;
    for (plat::SceneObject* bar : plat::findAllWithTag("GlyphwrightHealthBarSmall")) bars.emplace_back(bar);

    const plat::Ref<plat::SceneObject> highlight = caster->gameObject().findChild("CastingHighlight");
    if (highlight) highlight->setActive(true);
    // The caster's side panel marks the banner's side while it shows; the end of the banner hides it.
    const plat::Ref<plat::SceneObject> container = teamOne ? playerContainer : enemyContainer;
    if (container) container->setActive(true);
    const std::string name = selectedAbility ? selectedAbility->abilityName : std::string();
    CombatTextManager::CreateText(caster->gameObject().position(), name, false);

    co_await plat::waitSeconds(2.0);

    if (highlight) highlight->setActive(false);
    if (container) container->setActive(false);
    setHealthBarsVisibility(bars, true);
}
