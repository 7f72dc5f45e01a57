// One card of the card row: selection by tap, drag or digit key, the long-press description,
// the drag onto a unit, and the figures the card and the description panel show.
#include "battle/ability_button.h"

#include <cstdlib>

#include "battle/battle_manager.h"
#include "battle/tutorial_overlay.h"
#include "battle/ui_manager.h"
#include "model/ability.h"
#include "model/combat_manager.h"
#include "model/combat_text.h"
#include "model/glyphwright.h"
#include "model/player_status.h"
#include "model/rune.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"

// Pointer handlers and the digit key both end in select, which hands the ability to the combat
// manager; the selection itself lives there, in selectedAbility and selectTarget, and the card
// keeps only the state of the current press. A press has to start with onPointerDown, because the
// drag distance and the way back to the row are measured from the positions it records. From there
// update turns a held press into a long press, onDrag moves the card through holdAt, and onEndDrag
// decides whether the ability is played. The static figure methods hold no state, so the card and
// the description panel can share them.
void AbilityButton::describe(plat::ClassBuilder<AbilityButton>& b) {
    GW_FIELDS(b, abilitySelectedIndicator, runePowerIndicator, ability, primaryAbility, keyPressNumber,
              positionInHand, healColor, damageColor, shieldColor, verySlowCast, slowCast, normalCast,
              fastCast, veryFastCast, instantCast, originalPosition, lastMousePosition, dragDisabled,
              animateScaleShrink, animateScaleGrow, pointerDown, descriptionShowing, isDragging,
              pointerDownTimer, combatManager, battleManager, uiManager, abilityDescriptionLog, speed,
              requiredHoldTime, onLongClick);
    // The long-press event of the card template names it.
    b.method("onClickHold", &AbilityButton::onClickHold);
}

using plat::imageAt;
using plat::textAt;

namespace {

// How far the pointer must travel from the press before the card counts as dragged.
constexpr float kDragDistance = 100;

// Numbers outside 1 to 4, such as the default keyPressNumber of 0, map to Key::None.
plat::Key digitKey(int number) {
    switch (number) {
        case 1:
            return plat::Key::Alpha1;
        case 2:
            return plat::Key::Alpha2;
        case 3:
            return plat::Key::Alpha3;
        case 4:
            return plat::Key::Alpha4;
        default:
            return plat::Key::None;
    }
}

}  // namespace

// ---------------------------------------------------------------- figures

std::optional<int> AbilityButton::damageFigure(const Ability& ability, int casterLevel) {
    // Example: damage 5 at level 10 without a rune gives 5 * 1.5 = 7.5, which rounds to 8; damage
    // 3 gives 4.5, which rounds to 4.
    double x = static_cast<double>(ability.damage);
    if (const Rune* rune = ability.runeGO ? ability.runeGO->getComponent<Rune>() : nullptr) {
        x *= rune->getMultiplierAttribute();
    }
    // The level factor in single precision, widened: 1.05f is a little below 1.05.
    const float levelFactor = static_cast<float>(casterLevel) / 20.0f + 1.0f;
    // The single precision can decide a rounding: damage 30 at level 1 gives just under 31.5 and
    // so 31, where an exact 1.05 would give 32.
    x *= static_cast<double>(levelFactor);
    const int rounded = plat::roundHalfEven(x);
    // The sign is tested on the unscaled damage. An offense ability with negative damage, or a
    // defense one with positive damage, falls through to no figure.
    if (ability.type == "offense" && ability.damage >= 0) return rounded;
    if ((ability.type == "defense" || ability.type == "selfcast") && ability.damage <= 0)
        return std::abs(rounded);
    return std::nullopt;
}

void AbilityButton::showDamageFigure(plat::Text* label, const Ability& ability, int casterLevel) {
    if (!label) return;
    const std::optional<int> figure = damageFigure(ability, casterLevel);
    const bool shown = figure && *figure != 0;
    label->text = shown ? plat::formatInt(*figure) : "";
    // Set both ways, because the panel's label serves one ability after another: a label hidden
    // for the last one must come back for the next.
    label->gameObject().setActive(shown);
}

std::string AbilityButton::runicChargeText(const Ability& ability) {
    // The cost decides which figure is shown. An ability that neither costs nor generates charge
    // reads "+0"; a cost of 25 reads "-25".
    if (ability.focusCost < 1) return "+" + plat::formatInt(ability.focusGeneration);
    return "-" + plat::formatInt(ability.focusCost);
}

std::string AbilityButton::runicChargeSentence(const Ability& ability) {
    if (ability.focusCost < 1)
        return " Generates " + plat::formatInt(ability.focusGeneration) + " Runic Charge.";
    return " Cost " + plat::formatInt(ability.focusCost) + " Runic Charge.";
}

// The tests run from the slowest class down, so each needs only its lower bound: a cast time of 11
// fails 15 and 12 and gets normalCast. Anything below 3 counts as instant.
plat::Color32 AbilityButton::getCastTimeColor(const Ability& forAbility) const {
    const int t = forAbility.castTime;
    if (t >= 15) return verySlowCast;
    if (t >= 12) return slowCast;
    if (t >= 9) return normalCast;
    if (t >= 6) return fastCast;
    if (t >= 3) return veryFastCast;
    return instantCast;
}

// ---------------------------------------------------------------- links and state

void AbilityButton::findLinks() {
    // Each link is searched for only while it is empty, so the handlers can call this freely and a
    // link that is already set is kept.
    if (!combatManager) {
        if (plat::SceneObject* o = plat::find("CombatManager"))
            combatManager = o->getComponent<CombatManager>();
    }
    if (!battleManager) {
        if (plat::SceneObject* o = plat::find("BattleManager"))
            battleManager = o->getComponent<BattleManager>();
    }
    if (!uiManager) {
        if (plat::SceneObject* o = plat::find("UIManager")) uiManager = o->getComponent<UIManager>();
    }
    if (!abilityDescriptionLog) {
        // The true includes hidden objects; the panel is inactive while no description is open,
        // and a plain tag search would miss it.
        for (plat::SceneObject* o : plat::findAllWithTag("AbilityDescriptionLog", true)) {
            if (auto* log = o->getComponent<CombatLog>()) {
                abilityDescriptionLog = log;
                break;
            }
        }
    }
}

void AbilityButton::start() {
    findLinks();
    // Checked against the player's charge, not the acting side's, and only once at start. A card
    // that costs nothing is not lit.
    if (ability && combatManager && runePowerIndicator && ability->focusCost >= 1 &&
        combatManager->playerRunicCharge >= ability->focusCost) {
        runePowerIndicator->enabled = true;
    }
}

int AbilityButton::actingCharge() const {
    const Glyphwright* acting =
        battleManager ? glyphwrightOf(battleManager->currentCharacter.get()) : nullptr;
    // With no acting unit the charge counts as 0, so only abilities without a cost pass the
    // affordability tests.
    if (!acting || !combatManager) return 0;
    return acting->teamNumber == 1 ? combatManager->playerRunicCharge : combatManager->opponentRunicCharge;
}

int AbilityButton::actingLevel() const {
    const Glyphwright* acting =
        battleManager ? glyphwrightOf(battleManager->currentCharacter.get()) : nullptr;
    return acting ? acting->level : 0;
}

// Clears the indicators of all cards, not just this one's, so that at most one stays lit after a
// selection.
void AbilityButton::resetActiveInidactors() {
    for (plat::SceneObject* o : plat::findAllWithTag("AbilityButtonIndicator", true)) {
        if (auto* image = o->getComponent<plat::Image>()) image->enabled = false;
    }
}

bool AbilityButton::descriptionShown() const {
    return abilityDescriptionLog && abilityDescriptionLog->gameObject().activeSelf();
}

void AbilityButton::setDescriptionShown(bool shown) {
    if (abilityDescriptionLog) abilityDescriptionLog->gameObject().setActive(shown);
}

// ---------------------------------------------------------------- selecting

void AbilityButton::onClick() {
    if (descriptionShowing) {
        // The click that ends a long press only closes that.
        descriptionShowing = false;
        return;
    }
    // The panel is filled on a plain tap too, but stays hidden; only onClickHold shows it.
    displayAbilityInformation();
    select(false);
}

void AbilityButton::select(bool fromKey) {
    findLinks();
    if (!ability || !combatManager || !battleManager) return;
    // Read before prepareAbility runs, so the comparison below uses the charge as it stood when
    // the card was chosen.
    const int charge = actingCharge();
    combatManager->prepareAbility(plat::Ref<plat::SceneObject>(&ability->gameObject()));
    battleManager->abilityInHandSelected = positionInHand;
    // A card that is too dear, say cost 25 with charge 20, is still prepared and recorded as the
    // hand position, but gets no indicator. onEndDrag tests the charge again before playing it.
    if (charge < ability->focusCost) {
        resetActiveInidactors();
    } else {
        if (!fromKey && PlayerStatus::experience == 0 && battleManager->StepTwo &&
            battleManager->nextTutorialStep == 2) {
            battleManager->StepTwo->gameObject().setActive(true);
            // Moving the step on to 3 keeps the next tap from opening the panel again.
            battleManager->nextTutorialStep = 3;
        }
        // Must come before the next line, since it would switch off this card's own indicator as
        // well.
        resetActiveInidactors();
        if (abilitySelectedIndicator) abilitySelectedIndicator->enabled = true;
        combatManager->resetInitiativeGlyphwrights();
        if (fromKey) combatManager->newInitiativeOrderPreview();
    }
    if (uiManager) uiManager->updateInitiativeOrderFrames();
}

void AbilityButton::deselect() {
    findLinks();
    resetActiveInidactors();
    if (!combatManager) return;
    combatManager->selectTarget = false;
    combatManager->selectedAbility.reset();
    combatManager->resetInitiativeGlyphwrights();
}

// ---------------------------------------------------------------- the description panel

void AbilityButton::onClickHold() {
    // Makes onClick swallow the click that follows the release, which would otherwise select the
    // card.
    descriptionShowing = true;
    // Comes before showing the panel, because it also runs findLinks, and setDescriptionShown does
    // nothing without that link.
    displayAbilityInformation();
    setDescriptionShown(true);
}

void AbilityButton::displayAbilityInformation() {
    findLinks();
    if (!ability || !abilityDescriptionLog) return;
    const plat::SceneObject& panel = abilityDescriptionLog->gameObject();
    if (plat::Image* icon = imageAt(panel, "AbilityDescriptionLog/IconContainer/Mask/Icon"))
        icon->sprite = ability->spellIcon;
    if (plat::Text* name = textAt(panel, "AbilityDescriptionLog/AbilityName"))
        name->text = ability->abilityName;
    plat::Text* description = textAt(panel, "AbilityDescriptionLog/Scroll Rect/Content/Description");
    if (ability->disabled) {
        if (description) description->text = "Ability Locked for 1 turn.";
        return;
    }
    // Between turns actingLevel is 0, which makes the level factor 1, so the panel shows the
    // damage without a level bonus.
    showDamageFigure(textAt(panel, "AbilityDescriptionLog/Damage"), *ability, actingLevel());
    if (plat::Image* castImage = imageAt(panel, "AbilityDescriptionLog/CastTimeImage")) {
        castImage->color = getCastTimeColor(*ability).toColor();
    }
    if (plat::Text* castTime = textAt(panel, "AbilityDescriptionLog/CastTimeText"))
        castTime->text = ability->getCastTimeString();
    if (description) description->text = ability->getDescription();
    if (plat::Text* charge = textAt(panel, "AbilityDescriptionLog/RunicCharge"))
        charge->text = runicChargeText(*ability);
}

// ---------------------------------------------------------------- each frame

void AbilityButton::update() {
    // A card of a row being replaced takes no more input.
    if (gameObject().pendingDestroy()) return;

    const plat::EventSystem* input = plat::EventSystem::current();
    if (input && ability && input->keyPressedThisFrame(digitKey(keyPressNumber))) {
        if (!ability->disabled) {
            if (!descriptionShowing && !(primaryAbility && primaryAbility->disabled)) select(true);
        } else {
            // A disabled ability's key drops whatever is selected, even if that came from another
            // card.
            deselect();
        }
    }

    if (pointerDown) {
        pointerDownTimer += plat::deltaTime();
        // Movement within kDragDistance does not set isDragging, so a slightly unsteady press
        // still becomes a long press. With requiredHoldTime at 0 it fires on the first update
        // after the press.
        if (pointerDownTimer >= requiredHoldTime && !isDragging) {
            if (!onLongClick.empty()) gameObject().sendMessage(onLongClick);
            if (combatManager) {
                // A long press is for reading, so a selection made earlier, by this card or
                // another, is dropped.
                combatManager->selectTarget = false;
                combatManager->selectedAbility.reset();
            }
            pointerDownTimer = 0;
            // Ends the press here, so that one hold sends the event once however long the pointer
            // stays down.
            pointerDown = false;
        }
    }

    // Capped at 1 so that a long frame cannot overshoot. At speed 10 a frame of 0.02 s gives 0.2,
    // which takes a scale of 0.75 to 0.8 when growing; a frame of 0.25 s would give 2.5 and lands
    // exactly on the target.
    const float t = std::min(1.0f, plat::deltaTime() * static_cast<float>(speed));
    plat::Vec3& scale = gameObject().transform.localScale;
    if (animateScaleShrink) scale = plat::Vec3::lerp(scale, {0.5f, 0.5f, 0.5f}, t);
    if (animateScaleGrow) scale = plat::Vec3::lerp(scale, {1, 1, 1}, t);
}

void AbilityButton::lateUpdate() {
    // The row's layout places its cards every late update, before the cards' own (the row is
    // older than any card); a held card is put back where it is held.
    if (!heldAt_) return;
    if (auto* rect = gameObject().getComponent<plat::RectTransform>()) rect->setScreenPosition(*heldAt_);
}

void AbilityButton::holdAt(plat::Vec2 screenPoint) {
    // Remembered as well as applied, because lateUpdate has to repeat the placement after each
    // pass of the row's layout.
    heldAt_ = screenPoint;
    if (auto* rect = gameObject().getComponent<plat::RectTransform>()) rect->setScreenPosition(screenPoint);
}

void AbilityButton::returnToRow() {
    // Must be cleared, or the next lateUpdate would pull the card back to the held point.
    heldAt_.reset();
    if (auto* rect = gameObject().getComponent<plat::RectTransform>()) {
        rect->anchoredPosition = {originalPosition.x, originalPosition.y};
    }
}

// ---------------------------------------------------------------- pointer handlers

void AbilityButton::onPointerClick(plat::PointerEvent&) {
    // One pointer button: every click is the primary one.
    if (!ability) return;
    if (!ability->disabled) {
        onClick();
    } else {
        deselect();
    }
}

void AbilityButton::onPointerDown(plat::PointerEvent& e) {
    lastMousePosition = {e.position.x, e.position.y, 0};
    if (auto* rect = gameObject().getComponent<plat::RectTransform>()) {
        // returnToRow puts the card back here, so this must be taken before any drag moves it.
        originalPosition = {rect->anchoredPosition.x, rect->anchoredPosition.y, 0};
    }
    gameObject().transform.localScale = {1, 1, 1};
    pointerDown = true;
}

void AbilityButton::onPointerUp(plat::PointerEvent&) {
    // Reset so that separate short presses do not add up to a long one. descriptionShowing is left
    // set for the click that follows.
    pointerDownTimer = 0;
    pointerDown = false;
    setDescriptionShown(false);
}

void AbilityButton::onPointerEnter(plat::PointerEvent&) {
    animateScaleGrow = true;
}

void AbilityButton::onPointerExit(plat::PointerEvent&) {
    // Growing has to stop first, or update would ease the smaller scale straight back to 1.
    animateScaleGrow = false;
    gameObject().transform.localScale = {0.75f, 0.75f, 0.75f};
}

void AbilityButton::onDrag(plat::PointerEvent& e) {
    if (dragDisabled || !ability || ability->disabled) return;
    findLinks();
    // Drag events keep coming, so the card is selected only if its ability is not the selected one
    // yet. After a long press, the first event merely clears descriptionShowing in onClick, and
    // the next one selects.
    if (!(combatManager && combatManager->selectedAbility &&
          combatManager->selectedAbility->abilityName == ability->abilityName)) {
        onClick();
    }
    const plat::Vec2 from{lastMousePosition.x, lastMousePosition.y};
    // Measured from the press, not from the last event. From (300, 200) to (360, 280) is exactly
    // 100 and does not count yet; one unit further does. Once set, isDragging stays set even if
    // the pointer comes back.
    if ((e.position - from).length() > kDragDistance) {
        isDragging = true;
        if (descriptionShown()) setDescriptionShown(false);
    }
    // The card follows the pointer from the first drag event, before the distance is reached.
    holdAt(e.position);
}

// Plays nothing; onEndDrag decides the outcome.
void AbilityButton::onDrop(plat::PointerEvent&) {
    plat::debugLog("Dropping");
}

void AbilityButton::onEndDrag(plat::PointerEvent& e) {
    // The platform ends a drag only at the release of the pointer, so the release this frame
    // that the rule asks for is given.
    plat::debugLog("OnEndDrag Start");
    findLinks();
    bool accepted = false;
    if (combatManager && ability) {
        const bool affordable = actingCharge() >= ability->focusCost;
        const Glyphwright* target = glyphwrightOf(combatManager->currentTarget.get());
        // A valid target already held by the combat manager wins; the ray under the pointer is
        // tried only when this test fails.
        if (!ability->disabled && target && combatManager->validTarget(*target) && affordable) {
            accepted = true;
        } else if (plat::Camera* camera = plat::Camera::main()) {
            if (plat::SceneObject* hit = camera->raycast(e.position)) {
                plat::debugLog(hit->name);
                if (hit->tag == "Glyphwright") {
                    plat::debugLog("Hit Glyphwright");
                    isDragging = false;
                    const Glyphwright* unit = glyphwrightOf(hit);
                    if (!ability->disabled && unit && combatManager->validTarget(*unit) && affordable) {
                        // Stored before the ability is played, since abilityDroppedOnPlayArea is
                        // given no target of its own.
                        combatManager->currentTarget = hit;
                        accepted = true;
                    }
                }
            }
        }
    }
    if (accepted) {
        // Needs no null test: accepted becomes true only inside the branch that checked
        // combatManager.
        combatManager->abilityDroppedOnPlayArea();
        // A played card leaves with the row. One the resolver held back (the tutorial panel
        // that must be read first) keeps its selection but goes back to its place.
        if (!gameObject().pendingDestroy()) {
            returnToRow();
            isDragging = false;
        }
    } else {
        returnToRow();
        isDragging = false;
        if (combatManager) {
            // A refused drop also cancels the selection, so the card has to be chosen again before
            // another attempt.
            combatManager->selectedAbility.reset();
            combatManager->selectTarget = false;
        }
    }
    plat::debugLog("OnEndDrag end");
}
