#include "battle/register.h"

#include "battle/battle_manager.h"
#include "battle/deck.h"
#include "battle/ui_manager.h"
#include "platform/object.h"

// One line per component class of the battle folder.
void registerBattleComponents() {
    plat::registerComponent<BattleManager>();
    plat::registerComponent<Deck>();
    plat::registerComponent<UIManager>();
}
