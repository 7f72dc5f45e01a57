// The drop target over one unit.
#include "battle/card_drop_area.h"

#include "battle/ability_button.h"
#include "model/ability.h"
#include "model/combat_manager.h"
#include "model/glyphwright.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"

void CardDropArea::describe(plat::ClassBuilder<CardDropArea>& b) {
    GW_FIELDS(b, glyphwright, abilityObject, combatManager);
}

void CardDropArea::start() {
    if (plat::SceneObject* o = plat::find("CombatManager")) combatManager = o->getComponent<CombatManager>();
}

void CardDropArea::update() {
    if (!abilityObject) return;
    auto* card = abilityObject->getComponent<AbilityButton>();
    const plat::EventSystem* input = plat::EventSystem::current();
    // Once the drag is over, its end has decided about the card: played, or back in the row.
    if (!card || abilityObject->pendingDestroy() || !input || !input->dragging()) {
        releaseCard();
        return;
    }
    if (auto* rect = gameObject().getComponent<plat::RectTransform>()) card->holdAt(rect->screenPivot());
}

void CardDropArea::onDisable() {
    releaseCard();
}

void CardDropArea::releaseCard() {
    if (abilityObject) {
        if (auto* card = abilityObject->getComponent<AbilityButton>()) {
            card->animateScaleShrink = false;
            card->animateScaleGrow = true;
        }
    }
    abilityObject.reset();
}

void CardDropArea::onPointerEnter(plat::PointerEvent& e) {
    const Glyphwright* unit = glyphwright ? glyphwright->getComponent<Glyphwright>() : nullptr;
    if (unit) plat::debugLog(unit->displayName);
    if (!e.pointerDrag) return;
    auto* card = e.pointerDrag->getComponent<AbilityButton>();
    if (!card) return;  // something other than a card is being dragged
    // A card that may not be dragged stays in its row rather than jumping onto the unit.
    if (card->dragDisabled || !card->ability || card->ability->disabled) return;
    abilityObject = e.pointerDrag;
    card->animateScaleGrow = false;
    card->animateScaleShrink = true;
    if (!combatManager) start();
    if (combatManager) combatManager->currentTarget = glyphwright;
}

void CardDropArea::onPointerExit(plat::PointerEvent&) {
    plat::debugLog("OnPointerExit start");
    if (abilityObject) {
        releaseCard();
        if (combatManager && combatManager->selectTarget) combatManager->currentTarget.reset();
    }
    plat::debugLog("OnPointerExit end");
}
