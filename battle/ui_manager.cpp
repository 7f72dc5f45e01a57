// The battle screen: per-frame labels, unit frames, the initiative track, the card row and the
// handlers of the options panel and the end-of-battle buttons.
#include "battle/ui_manager.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "battle/ability_button.h"
#include "battle/battle_manager.h"
#include "battle/initiative_order_frame.h"
#include "model/ability.h"
#include "model/combat_manager.h"
#include "model/combat_text.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/sprite.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"

void UIManager::describe(plat::ClassBuilder<UIManager>& b) {
    GW_FIELDS(b, headless, showSecondaryAbilities, redColor, offensiveColor, defensiveColor, supportColor,
              disabledIconColor, combatManager, battleManager, combatLog, abilityButton, UICanvas,
              glyphwrightPortrait, glyphwrightName, glyphwrightHealthBar, battleClarityBar, turnCounter,
              startingCountdown, matchTimer, glyphwrightSmallHealthBar, initiativeFrameSmall,
              initiativeFrameCurrent, primaryAbilityButtonContainer, secondaryAbilityButtonContainer,
              gameEndContainer, victoryMessage, defeatMessage, playerGlyphwrightUnitFrame,
              opponentGlyphwrightUnitFrame, playerGlyphwrightUnitFrameContainer,
              opponentGlyphwrightUnitFrameContainer, initiativeFrameContainer, tryAgainButton, mainMenuButton,
              endTurnButton, autoCombatButton, optionContainer, deckHolderContainer, inputBlocker,
              primaryAbilityButtons, initiativeOrderFrames, cam, screenPos);
    // Bound to buttons and controls in the scene.
    b.method("surrenderButton", &UIManager::surrenderButton);
    b.method("exitGame", &UIManager::exitGame);
    b.method("loadMainMenu", &UIManager::loadMainMenu);
    b.method("loadManageDeck", &UIManager::loadManageDeck);
    b.method("loadCampaignMap", &UIManager::loadCampaignMap);
    b.method("loadForge", &UIManager::loadForge);
    b.method("tryAgain", &UIManager::tryAgain);
    b.method("toggleShowSecondaryAbilities", &UIManager::toggleShowSecondaryAbilities);
}

namespace {

// The first text on an object or below it, hidden ones included.
plat::Text* textOf(const plat::SceneObject* o) {
    return o ? o->getComponentInChildren<plat::Text>(true) : nullptr;
}

}  // namespace

using plat::imageAt;
using plat::setChildActive;
using plat::textAt;

// ---------------------------------------------------------------- creation and each frame

// The links are found as soon as the scene exists: the battle controller's own first run already
// asks the screen for unit frames, before this component's first run.
void UIManager::awake() {
    if (!battleManager) {
        if (plat::SceneObject* o = plat::find("BattleManager"))
            battleManager = o->getComponent<BattleManager>();
    }
    if (!combatManager) {
        if (plat::SceneObject* o = plat::find("CombatManager"))
            combatManager = o->getComponent<CombatManager>();
    }
}

void UIManager::start() {
    cam = plat::Camera::main();
    // The screen's own blocker may be loaded hidden; a scene-wide one is found by name. It is
    // shown only while a card row is being built, so the screen is never left blocked before
    // the player's first turn.
    plat::SceneObject* blocker = gameObject().findDescendant("InputBlocker");
    if (!blocker) blocker = plat::find("InputBlocker");
    if (blocker) {
        inputBlocker = blocker;
        blocker->setActive(false);
    }
}

void UIManager::update() {
    if (battleManager) {
        if (plat::Text* label = textOf(turnCounter.get())) {
            label->text = "turn " + plat::formatInt(battleManager->turnCount);
        }
    }
    if (combatManager) {
        // Always the player's pool, whoever is acting.
        if (plat::Text* charge = textOf(battleClarityBar.get())) {
            charge->text = plat::formatInt(combatManager->playerRunicCharge);
        }
        if (battleClarityBar) {
            if (auto* bar = battleClarityBar->getComponentInChildren<plat::ProgressBar>(true)) {
                const float max = static_cast<float>(combatManager->maxRunicCharge);
                // A pool without a maximum shows empty rather than dividing by zero.
                bar->setFill(max > 0 ? static_cast<float>(combatManager->playerRunicCharge) / max : 0.0f);
            }
        }
    }
    if (battleManager && combatManager && deckHolderContainer) {
        if (plat::SceneObject* area = deckHolderContainer->findChild("DiscardAreaGraphic")) {
            const bool wanted = combatManager->selectedAbility && !battleManager->hasDiscarded &&
                                !combatManager->animateCombatMove;
            if (area->activeSelf() != wanted) area->setActive(wanted);
        }
    }
}

void UIManager::setTurnControls(bool shown) {
    for (const auto& o : {endTurnButton, deckHolderContainer}) {
        if (o) o->setActive(shown);
    }
    // Auto hands the turn to the acting unit's decision list; a unit without one would press a
    // button that does nothing.
    if (autoCombatButton) autoCombatButton->setActive(shown && battleManager && battleManager->canAutoTurn());
}

// ---------------------------------------------------------------- unit frames

void UIManager::createSmallGlyphwrightHealthBars(bool skipTeamOne) {
    if (!battleManager) return;
    if (LevelManager::gameType == "horde" && opponentGlyphwrightUnitFrameContainer) {
        // The frames of earlier waves.
        for (plat::SceneObject* frame : opponentGlyphwrightUnitFrameContainer->children())
            frame->setActive(false);
    }
    const auto units = battleManager->activeGlyphwrights;  // a copy: frames are made while walking it
    for (const auto& unitGO : units) {
        const Glyphwright* unit = glyphwrightOf(unitGO.get());
        if (!unit || (skipTeamOne && unit->teamNumber == 1)) continue;
        createUnitFrame(*unitGO);
    }
}

plat::SceneObject* UIManager::createUnitFrame(plat::SceneObject& glyphwrightGO) {
    Glyphwright* unit = glyphwrightOf(&glyphwrightGO);
    if (!unit) return nullptr;
    const bool teamOne = unit->teamNumber == 1;
    const plat::Ref<plat::SceneObject>& frameTemplate =
        teamOne ? playerGlyphwrightUnitFrame : opponentGlyphwrightUnitFrame;
    const plat::Ref<plat::SceneObject>& container =
        teamOne ? playerGlyphwrightUnitFrameContainer : opponentGlyphwrightUnitFrameContainer;
    if (!frameTemplate) {
        plat::debugLog("The battle screen has no unit frame template for " + unit->displayName);
        return nullptr;
    }
    plat::SceneObject* frame = plat::instantiate(*frameTemplate);
    frame->transform.localPosition = {};
    if (UICanvas) frame->transform.localRotation = UICanvas->transform.localRotation;
    if (plat::Text* name = textAt(*frame, "Name")) name->text = unit->displayName;
    plat::SceneObject* healthBar = frame->findChild("HealthBar");
    if (plat::Text* health = textOf(healthBar)) health->text = plat::formatInt(unit->currentHealth);
    // The unit keeps the bar current from its first frame on; until then it shows the same.
    if (auto* bar = healthBar ? healthBar->getComponentInChildren<plat::ProgressBar>(true) : nullptr) {
        bar->setFill(unit->maxHealth > 0
                         ? static_cast<float>(unit->currentHealth) / static_cast<float>(unit->maxHealth)
                         : 0.0f);
    }
    setRoleIcon(glyphwrightGO, *frame);
    setAvatarImage(glyphwrightGO, *frame);
    if (container) frame->setParent(container.get(), false);
    unit->healthBar = frame;
    return frame;
}

void UIManager::setRoleIcon(plat::SceneObject& glyphwrightGO, plat::SceneObject& glyphwrightUnitFrame) {
    const Glyphwright* unit = glyphwrightOf(&glyphwrightGO);
    if (!unit) return;
    switch (unit->role) {
        case Glyphwright::ROLETYPE::Damage:
            setChildActive(glyphwrightUnitFrame, "RoleFrame/Damage", true);
            break;
        case Glyphwright::ROLETYPE::Tank:
            setChildActive(glyphwrightUnitFrame, "RoleFrame/Tank", true);
            break;
        case Glyphwright::ROLETYPE::Healer:
            setChildActive(glyphwrightUnitFrame, "RoleFrame/Healer", true);
            break;
    }
}

void UIManager::setAvatarImage(plat::SceneObject& glyphwrightGO, plat::SceneObject& glyphwrightUnitFrame) {
    const Glyphwright* unit = glyphwrightOf(&glyphwrightGO);
    if (!unit) return;
    if (plat::Image* avatar = imageAt(glyphwrightUnitFrame, "Avatar Frame/Mask/Avatar")) {
        avatar->sprite = unit->glyphwrightPortraitPixelImage;
    }
}

// ---------------------------------------------------------------- the initiative track

void UIManager::updateInitiativeOrderFrames() {
    initiativeOrderFrames.clear();
    if (!headless) {
        for (plat::SceneObject* frame : plat::findAllWithTag("InitiativeOrderFrame", true))
            plat::destroy(frame);
    }
    if (!battleManager) return;

    if (!headless) updateFutureRoundOrder();

    const auto preview = battleManager->initiativePreviewGlyphwrights;
    for (const auto& unitGO : preview) {
        Glyphwright* unit = glyphwrightOf(unitGO.get());
        if (!unit || unit->inactive) continue;
        const bool acting = battleManager->currentCharacter && battleManager->currentCharacter == unitGO;
        const plat::Ref<plat::SceneObject>& frameTemplate =
            acting ? initiativeFrameCurrent : initiativeFrameSmall;
        // The markers on the unit itself.
        if (unit->stunned) {
            setChildActive(*unitGO, "Timer", false);
            setChildActive(*unitGO, "StunnedIcon", true);
        } else if (unit->casting) {
            setChildActive(*unitGO, "Timer", true);
        } else {
            setChildActive(*unitGO, "Timer", false);
            setChildActive(*unitGO, "StunnedIcon", false);
        }
        if (frameTemplate && !headless)
            addInitiativeFrame(*frameTemplate, *unitGO, unit->nextActivationNumber);
    }

    if (!headless) orderAndDisplayInitiativeFrames();
}

void UIManager::updateFutureRoundOrder() {
    if (!battleManager || !initiativeFrameSmall) return;
    const auto preview = battleManager->initiativePreviewGlyphwrights;
    for (const auto& unitGO : preview) {
        Glyphwright* unit = glyphwrightOf(unitGO.get());
        if (!unit || unit->inactive) continue;
        addInitiativeFrame(*initiativeFrameSmall, *unitGO, unit->nextActivationNumber + unit->initiative);
    }
}

void UIManager::addInitiativeFrame(const plat::SceneObject& frameTemplate, const plat::SceneObject& unitGO,
                                   int nextActiveTurn) {
    const Glyphwright* unit = glyphwrightOf(&unitGO);
    plat::SceneObject* frame = plat::instantiate(frameTemplate);
    if (auto* f = frame->getComponent<InitiativeOrderFrame>()) f->nextActiveTurn = nextActiveTurn;
    if (plat::Image* avatar = imageAt(*frame, "Avatar Frame/Avatar"))
        avatar->sprite = unit->glyphwrightPortraitPixelImage;
    if (unit->teamNumber != 1) {
        if (plat::Image* background = imageAt(*frame, "BackgroundFrame/Background"))
            background->color = redColor.toColor();
    }
    initiativeOrderFrames.emplace_back(frame);
}

std::vector<std::vector<std::size_t>> UIManager::placeInitiativeFrames(
    const std::vector<int>& nextActiveTurns, int tick, std::size_t slotCount) {
    // Highest tick first, list order kept among equals; the first ones past six are cut, the
    // rest reversed: soonest first, and among equal ticks the later-made first.
    std::vector<std::size_t> order(nextActiveTurns.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return nextActiveTurns[a] > nextActiveTurns[b]; });
    if (order.size() > kShownInitiativeFrames)
        order.erase(order.begin(), order.end() - kShownInitiativeFrames);
    std::reverse(order.begin(), order.end());

    std::vector<std::vector<std::size_t>> slots(slotCount);
    for (std::size_t k = 0; k < slotCount; ++k) {
        const long long due = static_cast<long long>(tick) + static_cast<long long>(k);
        for (std::size_t i : order) {
            if (nextActiveTurns[i] == due) slots[k].push_back(i);
        }
    }
    return slots;
}

void UIManager::orderAndDisplayInitiativeFrames() {
    if (!initiativeFrameContainer || !battleManager) return;
    std::vector<int> ticks;
    ticks.reserve(initiativeOrderFrames.size());
    for (const auto& frame : initiativeOrderFrames) {
        const InitiativeOrderFrame* f = frame ? frame->getComponent<InitiativeOrderFrame>() : nullptr;
        ticks.push_back(f ? f->nextActiveTurn : -1);
    }
    // The slots as they stand now, without objects already on their way out.
    std::vector<plat::SceneObject*> slots;
    for (plat::SceneObject* slot : initiativeFrameContainer->children()) {
        if (!slot->pendingDestroy()) slots.push_back(slot);
    }
    const auto placement = placeInitiativeFrames(ticks, battleManager->activationTurnCount, slots.size());
    for (std::size_t k = 0; k < slots.size(); ++k) {
        for (std::size_t i : placement[k]) {
            if (const auto& frame = initiativeOrderFrames[i]) frame->setParent(slots[k], false);
        }
        // A tick nobody acts at takes no room: the track shows the coming turns side by side,
        // the units of one tick stacked in its slot.
        slots[k]->setActive(!placement[k].empty());
    }
}

// ---------------------------------------------------------------- the card row

plat::Routine UIManager::createAbilityButtons() {
    const unsigned build = ++rowBuild_;
    // An older build still flying its card in is over: its card goes with it.
    if (flyingCard_) plat::destroy(flyingCard_.get());
    flyingCard_.reset();

    Glyphwright* unit = battleManager ? glyphwrightOf(battleManager->currentCharacter.get()) : nullptr;
    if (!unit || !abilityButton || !primaryAbilityButtonContainer) co_return;
    const bool firstBattle = PlayerStatus::experience == 0;
    if (headless && !firstBattle) co_return;

    if (inputBlocker) inputBlocker->setActive(true);
    showSecondaryAbilities = false;
    togglePrimaryAbilities(true);
    toggleSecondaryAbilities(false);
    const plat::Ref<plat::SceneObject> row = primaryAbilityButtonContainer;
    const plat::Ref<Glyphwright> acting(unit);  // checked again after the fly-in's wait
    const int charge = combatManager ? combatManager->playerRunicCharge : 0;

    int k = 1;
    const auto hand = unit->abilitiesInHand;  // a copy: the turn may change the hand while a card flies in
    for (std::size_t handIndex = 0; handIndex < hand.size(); ++handIndex) {
        const auto& card = hand[handIndex];
        Ability* ability = card ? card->getComponent<Ability>() : nullptr;
        if (!ability) continue;
        // A card still locked by level gets no button and uses up no key number.
        if (ability->levelUnlock > unit->level) continue;

        plat::SceneObject* buttonGO = plat::instantiate(*abilityButton);
        const plat::Ref<plat::SceneObject> buttonRef(buttonGO);
        auto* button = buttonGO->getComponent<AbilityButton>();
        auto* control = buttonGO->getComponent<plat::Button>();
        if (button) {
            button->ability = ability;
            button->keyPressNumber = k;
            // The hand index itself, not k - 1: behind a locked card the two differ, and the turn
            // engine plays and discards the hand entry at this position.
            button->positionInHand = static_cast<int>(handIndex);
            button->combatManager = combatManager;
            button->battleManager = battleManager;
            button->uiManager = this;
        }
        if (control) control->interactable = !ability->disabled;

        plat::Image* icon = imageAt(*buttonGO, "MaskLayer/Icon");
        auto greyOut = [&] {
            if (icon) icon->color = disabledIconColor.toColor();
            if (control) control->interactable = false;
        };
        if (charge < ability->focusCost || ability->disabled) {
            greyOut();
            plat::debugLog("Disabled: " + ability->abilityName);
        }

        if (icon) icon->sprite = ability->spellIcon;
        plat::Image* back = imageAt(*buttonGO, "CardBack");
        plat::Image* backPortrait = imageAt(*buttonGO, "CardBack/Mask/CharacterPortrait");
        if (backPortrait) backPortrait->sprite = unit->glyphwrightPortraitPixelImage;
        if (k == 4) {
            if (back) back->enabled = true;
            if (backPortrait) backPortrait->enabled = true;
            startRoutine(hideCardBack(buttonRef));
        }

        if (plat::Text* name = textAt(*buttonGO, "AbilityName")) name->text = ability->abilityName;
        plat::Text* description = textAt(*buttonGO, "Description");
        if (description) description->text = ability->getDescription();
        AbilityButton::showDamageFigure(textAt(*buttonGO, "Damage"), *ability, unit->level);
        if (button) {
            const plat::Color32 stripe =
                ability->abilityType == Ability::ABILITYTYPE::Damage ? button->damageColor
                : ability->abilityType == Ability::ABILITYTYPE::Heal ? button->healColor
                                                                     : button->shieldColor;
            for (const char* path : {"AbilityTypeColor", "AbilityTypeColorMirror"}) {
                if (plat::Image* image = imageAt(*buttonGO, path)) image->color = stripe.toColor();
            }
        }
        if (plat::Text* castTime = textAt(*buttonGO, "CastTimeText"))
            castTime->text = ability->getCastTimeString();
        if (description) description->text += AbilityButton::runicChargeSentence(*ability);
        if (plat::Text* cost = textAt(*buttonGO, "RunicChargeCost"))
            cost->text = AbilityButton::runicChargeText(*ability);

        if (firstBattle) {
            if ((ability->abilityName == "Envenom" && charge > 24) ||
                (ability->abilityName == "Ambush" && charge == 40)) {
                greyOut();
                ability->disabled = true;  // the resolver clears it after the unit's next action
            }
            if (battleManager->nextTutorialStep <= 2 && button) button->dragDisabled = true;
        }

        if (k == 4 && plat::world().activeScene() != "TutorialBattle") {
            auto* animator = buttonGO->getComponent<plat::Animator>();
            if (animator) animator->enabled = true;
            if (button) button->dragDisabled = true;
            // Outside the row's layout while it flies in, but over the slot it lands in, so it
            // covers none of the other cards meanwhile.
            buttonGO->setParent(row.get(), false);
            auto* rowLayout = row->getComponent<plat::LayoutGroup>();
            if (rowLayout) rowLayout->rebuildLayout();
            auto* rect = buttonGO->getComponent<plat::RectTransform>();
            const plat::Vec2 slot = rect ? rect->screenPivot() : plat::Vec2{};
            buttonGO->setParent(row->parent(), false);
            if (rect && rowLayout) rect->setScreenPosition(slot);
            flyingCard_ = buttonRef;
            co_await plat::waitSeconds(1.5);
            // A newer row (or the row's removal) took over meanwhile: that one owns the blocker.
            if (build != rowBuild_) {
                if (buttonRef) plat::destroy(buttonRef.get());
                co_return;
            }
            flyingCard_.reset();
            if (!buttonRef || !row || !acting) break;
            unit = acting.get();
            if (animator = buttonRef->getComponent<plat::Animator>(); animator) animator->enabled = false;
            if (auto* landed = buttonRef->getComponent<AbilityButton>()) landed->dragDisabled = false;
            buttonRef->setParent(row.get(), false);
        } else {
            buttonGO->setParent(row.get(), false);
        }
        ++k;
    }

    if (build == rowBuild_ && inputBlocker) inputBlocker->setActive(false);
}

plat::Routine UIManager::hideCardBack(plat::Ref<plat::SceneObject> abilityButtonInstance) {
    co_await plat::waitSeconds(0.25);
    if (!abilityButtonInstance) co_return;  // the row was removed meanwhile
    for (const char* path : {"CardBack", "CardBack/Mask/CharacterPortrait"}) {
        if (plat::Image* image = imageAt(*abilityButtonInstance, path)) image->enabled = false;
    }
}

void UIManager::removeAbilityButtons() {
    for (const auto& row : {primaryAbilityButtonContainer, secondaryAbilityButtonContainer}) {
        if (!row) continue;
        for (plat::SceneObject* card : row->children()) plat::destroy(card);
    }
    // A card still flying in stands outside the row; it belongs to the row all the same.
    if (flyingCard_) {
        plat::destroy(flyingCard_.get());
        flyingCard_.reset();
        ++rowBuild_;
        if (inputBlocker) inputBlocker->setActive(false);
    }
}

namespace {

// An object and everything under it, hidden ones included. The tree is listed before any
// activation: an object waking up may change it.
void setTreeActive(plat::SceneObject& root, bool flag) {
    std::vector<plat::Ref<plat::SceneObject>> tree;
    root.visit(true, [&tree](const plat::SceneObject& o) {
        tree.emplace_back(const_cast<plat::SceneObject*>(&o));
        return true;
    });
    for (const auto& o : tree) {
        if (o) o->setActive(flag);
    }
}

}  // namespace

void UIManager::togglePrimaryAbilities(bool flag) {
    if (primaryAbilityButtonContainer) setTreeActive(*primaryAbilityButtonContainer, flag);
}

void UIManager::toggleSecondaryAbilities(bool flag) {
    if (!secondaryAbilityButtonContainer) return;
    // The second row is emptied before it is hidden.
    if (!flag) {
        for (plat::SceneObject* card : secondaryAbilityButtonContainer->children()) plat::destroy(card);
    }
    setTreeActive(*secondaryAbilityButtonContainer, flag);
}

// ---------------------------------------------------------------- options and end of battle

void UIManager::surrenderButton() {
    if (optionContainer) optionContainer->setActive(false);
    if (battleManager) battleManager->botWins();
}

void UIManager::exitGame() {
    plat::world().quit();
}

void UIManager::loadMainMenu() {
    plat::world().loadScene("MainMenu");
}

void UIManager::loadManageDeck() {
    plat::world().loadScene("ManageDeck");
}

void UIManager::loadCampaignMap() {
    plat::world().loadScene("CampaignMap");
}

void UIManager::loadForge() {
    plat::settings().setInt("PostBattleRuneTutorial" + plat::formatInt(PlayerStatus::playerId), 1);
    // The results screen of a later scene reads it; it must survive the game being closed first.
    plat::settings().save();
    plat::world().loadScene("ManageRunes");
}

void UIManager::tryAgain() {
    const std::string scene = plat::world().activeScene();
    plat::world().loadScene(scene);
}
