#include "progression/post_battle_manager.h"

#include "platform/log.h"
#include "platform/text.h"

void PostBattleManager::startPostBattleRoutine() {
    ++timesStarted_;
    plat::debugLog(std::string("Post battle: ") + (victory ? "Victory" : "Defeat") + " after " +
                   plat::formatInt(turnCount) + " turns");
}
