/*
 * Finds the battle's controller by object name, giving null without a current world, and resolves
 * the unit whose turn it is.
 */
#include "model/battle_controller.h"

#include "model/glyphwright.h"
#include "platform/world.h"

Glyphwright* BattleController::actingUnit() const {
    return glyphwrightOf(currentCharacter);
}

BattleController* BattleController::find() {
    plat::SceneObject* o = plat::World::hasCurrent() ? plat::find("BattleManager") : nullptr;
    return o ? o->getComponent<BattleController>() : nullptr;
}
