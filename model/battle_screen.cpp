/*
 * Looks the battle screen up by object name, giving null when there is no current world or no such
 * object.
 */
#include "model/battle_screen.h"

#include "platform/world.h"

BattleScreen* BattleScreen::find() {
    plat::SceneObject* o = plat::World::hasCurrent() ? plat::find("UIManager") : nullptr;
    return o ? o->getComponent<BattleScreen>() : nullptr;
}
