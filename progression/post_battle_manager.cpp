#include "progression/post_battle_manager.h"

#include "battle/ui_manager.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/world.h"

void PostBattleManager::startPostBattleRoutine() {
    ++timesStarted_;
    plat::debugLog(std::string("Post battle: ") + (victory ? "Victory" : "Defeat") + " after " +
                   plat::formatInt(turnCount) + " turns");
    // Nothing is awarded or saved yet, so the results end at once: the way on from the end panel.
    plat::SceneObject* screenObject = plat::find("UIManager");
    UIManager* screen = screenObject ? screenObject->getComponent<UIManager>() : nullptr;
    if (!screen) return;
    for (const auto& button : {screen->tryAgainButton, screen->mainMenuButton}) {
        if (button) button->setActive(true);
    }
}
