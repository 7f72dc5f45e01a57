// The drop target over one unit.
#include "battle/card_drop_area.h"

#include "battle/ability_button.h"
#include "model/ability.h"
#include "model/combat_manager.h"
#include "model/glyphwright.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"

void CardDropArea::describe(plat::ClassBuilder<CardDropArea>& b) {
    GW_FIELDS(b, glyphwright, abilityObject, combatManager);
}

void CardDropArea::start() {
    if (plat::SceneObject* o = plat::find("CombatManager")) combatManager = o->getComponent<CombatManager>();
}

// While the drag lasts, the card over this area is pinned to the area's screen pivot every frame.
// Letting go here leaves currentTarget as it is; only onPointerExit clears it.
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

// Squared screen distance from p to the unit's middle, its position plus the collider offset. The
// root is left out because results are only compared: 30 across and 40 down gives 2500. Without a
// unit or camera it is 0, which counts as nearest.
float CardDropArea::squaredDistanceToUnit(plat::Vec2 p) const {
    const plat::Camera* cam = plat::Camera::main();
    if (!glyphwright || !cam) return 0;
    const plat::Vec3 at = glyphwright->position();
    const auto* collider = glyphwright->getComponent<plat::Collider2D>();
    const plat::Vec2 offset = collider ? collider->offset : plat::Vec2{};
    const plat::Vec2 middle = cam->worldToScreenPoint({at.x + offset.x, at.y + offset.y, at.z});
    const float dx = p.x - middle.x, dy = p.y - middle.y;
    return dx * dx + dy * dy;
}

// Settles overlapping areas: p belongs to this one unless an active sibling whose rectangle also
// contains p has a strictly nearer unit. With 2500 here and 900 there the answer is false; on a
// tie both areas accept p.
bool CardDropArea::raycastLocationValid(plat::Vec2 p) const {
    const plat::SceneObject* parent = gameObject().parent();
    if (!parent) return true;
    const float mine = squaredDistanceToUnit(p);
    for (const plat::SceneObject* other : parent->children()) {
        if (other == &gameObject() || !other->activeInHierarchy() || other->pendingDestroy()) continue;
        const auto* area = other->getComponent<CardDropArea>();
        const auto* rect = other->getComponent<plat::RectTransform>();
        if (area && rect && rect->screenRect().contains(p) && area->squaredDistanceToUnit(p) < mine)
            return false;
    }
    return true;
}

// A disabled area gets no more updates, so the card is let go here or it would stay shrunk.
void CardDropArea::onDisable() {
    releaseCard();
}

// Reverses the shrink begun in onPointerEnter and forgets the card. With no card held it changes
// nothing, so update, onDisable and onPointerExit can each call it.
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
    // Looks the manager up again if it is still unset, since without it no target is recorded.
    if (!combatManager) start();
    if (combatManager) combatManager->currentTarget = glyphwright;
}

void CardDropArea::onPointerExit(plat::PointerEvent&) {
    plat::debugLog("OnPointerExit start");
    // A pointer that leaves without a held card must not disturb the current target.
    if (abilityObject) {
        releaseCard();
        if (combatManager && combatManager->selectTarget) combatManager->currentTarget.reset();
    }
    plat::debugLog("OnPointerExit end");
}
