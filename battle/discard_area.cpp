// The discard area of the hand panel.
#include "battle/discard_area.h"

#include "battle/battle_manager.h"
#include "platform/log.h"
#include "platform/world.h"

void DiscardArea::describe(plat::ClassBuilder<DiscardArea>& b) {
    GW_FIELDS(b, battleManager);
}

void DiscardArea::start() {
    if (plat::SceneObject* o = plat::find("BattleManager")) battleManager = o->getComponent<BattleManager>();
}

void DiscardArea::onDrop(plat::PointerEvent&) {
    if (!battleManager) start();
    if (!battleManager) return;
    if (battleManager->hasDiscarded) {
        plat::debugLog("Already Discarded This turn");
        return;
    }
    // The dragged card was selected by its drag; that selection is what is discarded.
    battleManager->discardAbilityAndDraw();
}
