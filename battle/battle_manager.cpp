// The turn engine of the battle controller: choosing the acting unit on the tick track, its
// upkeep, the four-card hand, the hand-over to the player, a cast or a decision list, and the
// end of a turn with its one-second pause before the victory check.
#include "battle/battle_manager.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "battle/ability_button.h"
#include "battle/battle_results.h"
#include "battle/simple_decision_list.h"
#include "battle/tutorial_overlay.h"
#include "battle/ui_manager.h"
#include "model/ability.h"
#include "model/ability_effect.h"
#include "model/ability_effect_icon.h"
#include "model/ai_interface.h"
#include "model/combat_manager.h"
#include "model/player_status.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/sprite.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"

void BattleManager::describe(plat::ClassBuilder<BattleManager>& b) {
    GW_FIELDS(b, turnCount, abilityInHandSelected, gameOver, waveDefeated, nextTutorialStep, TutorialScreens,
              StepTwo, StepThree, StepFour, StepFive, currentCharacterIdentifier, remainingCardsInDeckCount,
              combatManager, uiManager, postBattleManager, opponentName, opponentLevel, spawnLocations2D,
              allGlyphwrights, runes, player, opponent, playerSavedGlyphwrights, opponentSavedGlyphwrights,
              waveNumber, hordeWaveMultiplier, startTimer, startTime, isRunning, levels, rainEffect,
              snowEffect, waveText, waveMultiplierText);
    // Bound to the End Turn and auto-combat buttons, and sent by the tutorial overlay.
    b.method("endTurn", &BattleManager::endTurn);
    b.method("autoTurn", &BattleManager::autoTurn);
    b.method("continueTutorialStepThree", &BattleManager::continueTutorialStepThree);
    b.method("enableDragForAbilityCards", &BattleManager::enableDragForAbilityCards);
    b.method("showPriamryAbilityContainer", &BattleManager::showPriamryAbilityContainer);
    b.method("hidePriamryAbilityContainer", &BattleManager::hidePriamryAbilityContainer);
}

namespace {

void show(const plat::Ref<TutorialOverlay>& panel) {
    if (panel) panel->gameObject().setActive(true);
}

// The first-battle opening of the hero "Assassin": named cards at fixed pile positions. A pile
// too short for a position, or without such a card, keeps what it has there.
void fixOpeningCards(std::vector<plat::Ref<plat::SceneObject>>& pile) {
    const std::pair<std::size_t, const char*> opening[] = {{0, "Ambush"}, {1, "Envenom"}, {4, "Stealth"}};
    for (const auto& [position, name] : opening) {
        if (position >= pile.size()) continue;
        auto it =
            std::find_if(pile.begin(), pile.end(), [name = name](const plat::Ref<plat::SceneObject>& card) {
                Ability* a = abilityOf(card);
                return a && a->abilityName == name;
            });
        if (it != pile.end()) pile[position] = *it;
    }
}

}  // namespace

// ---------------------------------------------------------------- choosing the acting unit

void BattleManager::startNextTurn() {
    if (gameOver) return;
    // Only endTurn empties the acting unit; a second start while a turn runs would give the
    // battle two acting units.
    if (turnInProgress()) return;

    // The tick rises until a living unit is due. A unit whose booking fell behind the tick (an
    // initiative lowered below the ticks already passed) is due at once rather than never again.
    int earliest = std::numeric_limits<int>::max();
    for (const auto& o : activeGlyphwrights) {
        Glyphwright* g = glyphwrightOf(o);
        if (g && !g->inactive) earliest = std::min(earliest, g->nextActivationNumber);
    }
    if (earliest == std::numeric_limits<int>::max()) {
        // Nobody can ever become due: let the victory check end the battle instead of waiting.
        plat::debugLog("No living unit is left to take a turn");
        checkForVictoryConditions();
        return;
    }
    activationTurnCount = std::max(activationTurnCount, earliest);

    std::vector<plat::Ref<plat::SceneObject>> due;
    for (const auto& o : activeGlyphwrights) {
        Glyphwright* g = glyphwrightOf(o);
        if (g && !g->inactive && g->nextActivationNumber <= activationTurnCount) due.push_back(o);
    }
    // Highest initiative first, list order kept among equals: the last acts.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return glyphwrightOf(a)->initiative > glyphwrightOf(b)->initiative;
    });
    currentCharacter = due.back();
    Glyphwright& unit = *glyphwrightOf(currentCharacter);

    // ---- turn start
    ++turnCount;
    actionPlaying_ = false;
    if (uiManager) {
        uiManager->removeAbilityButtons();
        uiManager->hideEndTurnButton();
    }
    destroyCurrentGlyphwrightMarker();
    hasDiscarded = false;

    const bool wasCasting = unit.casting;
    if (unit.teamNumber == 1 && !wasCasting) {
        if (PlayerStatus::experience == 0) {
            // Backwards, so at most one panel opens per turn.
            if (StepFive && nextTutorialStep == 5) {
                show(StepFive);
                nextTutorialStep = 6;
            }
            if (StepFour && nextTutorialStep == 4) {
                show(StepFour);
                nextTutorialStep = 5;
            }
            if (TutorialScreens && nextTutorialStep == 1) {
                show(TutorialScreens);
                nextTutorialStep = 2;
            }
        }
        if (uiManager) uiManager->showEndTurnButton();
    }
    if (uiManager) uiManager->updateInitiativeOrderFrames();

    // A cast that resolves now takes the whole turn: no upkeep.
    if (!wasCasting) {
        setCurrentGlyphwrightMarker();
        executeDebuffs();
        combatManager->checkForDeaths();
        if (unit.inactive) {
            endTurn();
            return;
        }
        executeBuffs();
        checkForBuffResets();
        reduceBuffsAndDebuffsIcons();
        drawAbilityHand();
    }

    if (unit.stunned) {
        combatManager->dealWithStun();  // clears the cast and ends the turn
        return;
    }
    if (unit.isImmune) {
        combatManager->dealWithImmune();
        // The immunity cancelled the cast this turn was kept for, so a player's unit would
        // otherwise stand without cards and buttons: give it its hand and its turn controls.
        if (wasCasting && unit.teamNumber == 1) {
            setCurrentGlyphwrightMarker();
            drawAbilityHand();
            if (uiManager) uiManager->showEndTurnButton();
        }
    } else if (unit.casting) {
        if (unit.teamNumber == 1 && PlayerStatus::experience == 0 && StepThree && !StepThree->typing() &&
            nextTutorialStep == 3) {
            // The overlay resolves the cast with continueTutorialStepThree once it has been read.
            show(StepThree);
            nextTutorialStep = 4;
            return;
        }
        actionPlaying_ = true;
        startRoutine(combatManager->executeDelayedAbility());
        return;
    }

    if (unit.teamNumber == 2) handOverToDecisionList(unit);
}

// ---------------------------------------------------------------- the end of a turn

void BattleManager::endTurn() {
    if (!turnInProgress()) {  // between turns: this turn has already ended
        ++lateTurnEnds;
        return;
    }
    // While the chosen ability or cast plays out, the resolver still holds it; it clears it
    // (resetCombatState) just before it ends the turn itself. A press in between is refused.
    if (actionPlaying_ && combatManager && combatManager->selectedAbility) return;

    if (Glyphwright* unit = glyphwrightOf(currentCharacter); unit && !unit->casting) {
        // At least one tick: a haste at or above the initiative would otherwise keep the unit
        // due at the same tick for ever, and no other unit would act again.
        unit->nextActivationNumber += std::max(1, unit->initiative - unit->hasteAmount);
    }
    // A card picked and not played (End Turn) must not carry over: the next unit could play it
    // by tapping a unit, without a card of its own hand.
    if (combatManager) combatManager->clearChoice();
    currentCharacter.reset();
    actionPlaying_ = false;
    startRoutine(continueToNextTurn());
}

plat::Routine BattleManager::continueToNextTurn() {
    if (combatManager) combatManager->resetInitiativeGlyphwrights();
    co_await plat::waitSeconds(1);
    checkForVictoryConditions();
    if (waveDefeated) {
        co_await plat::waitSeconds(3);
        waveDefeated = false;
    }
    if (!gameOver) startNextTurn();
}

// ---------------------------------------------------------------- hand-over to a decision list

void BattleManager::handOverToDecisionList(Glyphwright& unit) {
    const plat::Ref<plat::SceneObject> acting = currentCharacter;
    const bool teamTwo = unit.teamNumber == 2;
    // A computer turn that cannot be played ends, so the battle goes on. A player's unit keeps
    // its turn and its buttons.
    auto giveUp = [&] {
        if (!teamTwo || currentCharacter != acting || actionPlaying_) return;
        if (combatManager) combatManager->resetCombatState();
        endTurn();
    };

    AIInterface* decisionList = unit.gameObject().getComponent<AIInterface>();
    if (!decisionList) {
        // Not every unit brings a list of its own yet: one without plays by the simple list,
        // which stays on it, so this is said once per unit.
        plat::debugLog(unit.displayName + " has no decision list of its own and plays by the simple list");
        decisionList = unit.gameObject().addComponent<SimpleDecisionList>();
    }
    try {
        decisionList->startAITurn();
    } catch (const std::exception& e) {
        plat::debugLog("The decision list of " + unit.displayName + " failed: " + e.what());
        giveUp();
        return;
    }
    if (teamTwo && currentCharacter == acting && !actionPlaying_) {
        plat::debugLog("The decision list of " + unit.displayName + " left its turn open");
        giveUp();
    }
}

bool BattleManager::canAutoTurn() const {
    // Every unit has a list to hand the turn to: its own, or the simple list that stands in for
    // one not written yet (handOverToDecisionList).
    return glyphwrightOf(currentCharacter) != nullptr;
}

void BattleManager::autoTurn() {
    Glyphwright* unit = glyphwrightOf(currentCharacter);
    // Not between turns, and not a second action while one plays out.
    if (!unit || actionPlaying_) return;
    handOverToDecisionList(*unit);
}

// ---------------------------------------------------------------- upkeep

void BattleManager::executeDebuffs() {
    if (Glyphwright* unit = glyphwrightOf(currentCharacter)) tickEffects(unit->debuffs);
}

void BattleManager::executeBuffs() {
    if (Glyphwright* unit = glyphwrightOf(currentCharacter)) tickEffects(unit->buffs);
}

void BattleManager::tickEffects(std::vector<plat::Ref<plat::SceneObject>>& effects) {
    // Walk a copy: a tick may place or strip effects on the same unit.
    const std::vector<plat::Ref<plat::SceneObject>> pass = effects;
    std::vector<plat::Ref<plat::SceneObject>> expired;
    for (const auto& effectObject : pass) {
        AbilityEffect* effect = AbilityEffect::of(effectObject);
        if (!effect) continue;
        AbilityEffectInterface& hooks = *effect;
        hooks.applyAbilityEffectTurn();
        effect->activeTurnCount -= 1;
        if (effect->activeTurnCount <= 0) {
            hooks.applyAbilityEffectEnd();
            expired.push_back(effectObject);
        }
    }
    // An expired effect object stays under its unit; only the list forgets it.
    std::erase_if(effects, [&](const plat::Ref<plat::SceneObject>& e) {
        return std::find(expired.begin(), expired.end(), e) != expired.end();
    });
}

void BattleManager::checkForBuffResets() {
    Glyphwright* unit = glyphwrightOf(currentCharacter);
    if (!unit) return;
    // Each counter runs down only while its flag is set; the clear test runs either way.
    auto countDown = [](bool& flag, int& turns) {
        if (flag) --turns;
        if (turns == 0) flag = false;
        return turns == 0;
    };
    countDown(unit->isProtected, unit->protectedTurns);
    countDown(unit->isEnhanced, unit->enhancedTurns);
    if (countDown(unit->isStealthed, unit->stealthedTurns)) unit->breakStealth();
    if (countDown(unit->isHasted, unit->hastedTurns)) unit->hasteAmount = 0;
    if (countDown(unit->isMarked, unit->markedTurns)) unit->markedBonusDamage = 0;
    if (unit->immuneToCC) --unit->immuneToCCTurns;
    if (unit->immuneToCCTurns <= 0) unit->immuneToCC = false;
    countDown(unit->healingDebuff, unit->healingDebuffTurns);
    countDown(unit->taunt, unit->tauntTurns);
}

void BattleManager::reduceBuffsAndDebuffsIcons() {
    Glyphwright* unit = glyphwrightOf(currentCharacter);
    if (!unit || !unit->healthBar) return;
    for (const char* grid : {"BuffsGrid", "DebuffGrid"}) {
        plat::SceneObject* container = unit->healthBar->findChild(grid);
        if (!container) continue;
        const std::vector<plat::SceneObject*> icons = container->children();
        for (plat::SceneObject* icon : icons) {
            if (auto* i = icon->getComponent<AbilityEffectIcon>()) i->reduceTurnCount();
        }
    }
}

void BattleManager::setCurrentGlyphwrightMarker() {
    Glyphwright* unit = glyphwrightOf(currentCharacter);
    if (!unit || !currentCharacterIdentifier) return;
    const plat::Vec3 at = unit->gameObject().position();
    plat::SceneObject* marker = plat::instantiate(*currentCharacterIdentifier);
    marker->transform.localRotation = 0;
    // 1.2 above the unit itself: the rows of a side stand at different heights, and a marker at
    // one fixed height would sit on the body of a unit of the upper row.
    marker->setPosition({at.x, at.y + 1.2f, at.z});
}

void BattleManager::destroyCurrentGlyphwrightMarker() {
    for (plat::SceneObject* marker : plat::findAllWithTag("CurrentCharacterIdentifier"))
        plat::destroy(marker);
}

// ---------------------------------------------------------------- the hand

void BattleManager::shuffleCards(std::vector<plat::Ref<plat::SceneObject>>& pile) {
    std::vector<std::pair<float, plat::Ref<plat::SceneObject>>> keyed;
    keyed.reserve(pile.size());
    for (auto& card : pile) keyed.emplace_back(plat::random("battle").rangeFloat(0, 1), card);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < pile.size(); ++i) pile[i] = keyed[i].second;
}

void BattleManager::drawAbilityHand() {
    Glyphwright* unit = glyphwrightOf(currentCharacter);
    if (!unit) return;
    plat::SceneObject* handPanel = uiManager ? uiManager->deckHolderContainer.get() : nullptr;
    if (handPanel) {
        if (plat::SceneObject* portrait = handPanel->findChild("Mask/CharacterPortrait")) {
            if (auto* image = portrait->getComponent<plat::Image>())
                image->sprite = unit->glyphwrightPortraitPixelImage;
        }
    }

    auto& hand = unit->abilitiesInHand;
    auto& deck = unit->abilityDeck;
    auto& discard = unit->discardDeck;
    auto refillFromDiscard = [&] {
        deck.insert(deck.end(), discard.begin(), discard.end());
        discard.clear();
        shuffleCards(deck);
    };
    if (hand.size() <= 3) {
        if (deck.empty()) refillFromDiscard();
        if (hand.empty()) {
            shuffleCards(deck);
            if (PlayerStatus::experience == 0 && unit->displayName == "Assassin") fixOpeningCards(deck);
        }
        while (hand.size() < 4) {
            // A unit with few abilities can run its pile dry mid-draw: take the discards back
            // in, and stop when no card is left anywhere.
            if (deck.empty()) {
                if (discard.empty()) break;
                refillFromDiscard();
            }
            hand.push_back(deck.front());
            deck.erase(deck.begin());
            if (remainingCardsInDeckCount) {
                remainingCardsInDeckCount->text = plat::formatInt(static_cast<long long>(deck.size()));
            }
        }
    }

    if (unit->teamNumber == 2 || unit->stunned) {
        if (handPanel) handPanel->setActive(false);
    } else if (uiManager) {
        uiManager->startRoutine(uiManager->createAbilityButtons());
        if (handPanel) handPanel->setActive(true);
    }
}

int BattleManager::handIndexOfSelectedCard(const Glyphwright& unit,
                                           const plat::Ref<plat::SceneObject>& card) const {
    const auto& hand = unit.abilitiesInHand;
    // The player's card row names the exact hand position; trust it only when it holds the card.
    if (unit.teamNumber == 1 && abilityInHandSelected >= 0 &&
        static_cast<std::size_t>(abilityInHandSelected) < hand.size() &&
        hand[abilityInHandSelected] == card) {
        return abilityInHandSelected;
    }
    auto it = std::find(hand.begin(), hand.end(), card);
    return it == hand.end() ? -1 : static_cast<int>(it - hand.begin());
}

void BattleManager::useAbilityCard() {
    Glyphwright* unit = glyphwrightOf(currentCharacter);
    if (!unit || !combatManager || !combatManager->selectedAbility) return;
    // From here until the resolver ends the turn the action plays out.
    actionPlaying_ = true;
    const plat::Ref<plat::SceneObject> card(&combatManager->selectedAbility->gameObject());
    ++abilitiesPlayed[combatManager->selectedAbility->abilityName];
    // A card that is not in the hand is not put on the pile: that would add a card to the deck.
    const int index = handIndexOfSelectedCard(*unit, card);
    if (index >= 0) {
        unit->discardDeck.push_back(card);
        unit->abilitiesInHand.erase(unit->abilitiesInHand.begin() + index);
    }
    if (unit->teamNumber == 1 && uiManager) {
        uiManager->removeAbilityButtons();
        uiManager->startRoutine(uiManager->createAbilityButtons());
    }
}

void BattleManager::discardAbilityAndDraw() {
    Glyphwright* unit = glyphwrightOf(currentCharacter);
    if (!unit || actionPlaying_) return;
    plat::debugLog("Discard Ability: " + unit->displayName);
    if (!combatManager || !combatManager->selectedAbility) return;
    const plat::Ref<plat::SceneObject> card(&combatManager->selectedAbility->gameObject());
    const int index = handIndexOfSelectedCard(*unit, card);
    if (index < 0) return;  // nothing of the hand was chosen: the discard is not spent
    unit->discardDeck.push_back(card);
    unit->abilitiesInHand.erase(unit->abilitiesInHand.begin() + index);
    if (uiManager) uiManager->removeAbilityButtons();
    drawAbilityHand();
    hasDiscarded = true;
    combatManager->selectedAbility.reset();
    combatManager->selectTarget = false;
}

// ---------------------------------------------------------------- tutorial hooks

void BattleManager::continueTutorialStepThree() {
    if (!StepThree || StepThree->typing()) return;
    // The held cast resolves once, whatever the overlay sends afterwards.
    Glyphwright* unit = glyphwrightOf(currentCharacter);
    if (!unit || !unit->casting || actionPlaying_) return;
    actionPlaying_ = true;
    startRoutine(combatManager->executeDelayedAbility());
}

bool BattleManager::tutorialHoldsCards() const {
    return StepTwo && StepTwo->gameObject().activeInHierarchy();
}

void BattleManager::enableDragForAbilityCards() {
    plat::debugLog("enabble drag now for PrimaryAbilityButtonContainer");
    if (!uiManager || !uiManager->primaryAbilityButtonContainer) return;
    for (plat::SceneObject* card : uiManager->primaryAbilityButtonContainer->children()) {
        if (auto* button = card->getComponent<AbilityButton>()) button->dragDisabled = false;
    }
}

void BattleManager::showPriamryAbilityContainer() {
    plat::debugLog("Show PrimaryAbilityButtonContainer");
    if (uiManager && uiManager->primaryAbilityButtonContainer)
        uiManager->primaryAbilityButtonContainer->setActive(true);
}

void BattleManager::hidePriamryAbilityContainer() {
    plat::debugLog("Hide PrimaryAbilityButtonContainer");
    if (uiManager && uiManager->primaryAbilityButtonContainer)
        uiManager->primaryAbilityButtonContainer->setActive(false);
}
