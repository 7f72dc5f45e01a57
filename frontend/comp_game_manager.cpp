/*
 * Finds or creates one shared counter object, and resets and saves the player's daily arena count
 * through it. A reset changes the player state first and sends it afterwards, because the request
 * copies those values when it is built.
 */
#include "frontend/comp_game_manager.h"

#include "frontend/game_server.h"
#include "frontend/music_manager.h"
#include "model/player_status.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/world.h"

CompGameManager* CompGameManager::MyInstance(plat::World& world) {
    if (instance) return instance.get();
    instance = world.findObjectOfType<CompGameManager>();
    if (!instance) {
        plat::SceneObject* o = world.create("CompGameManager");
        o->addComponent<DDOL>();
        instance = o->addComponent<CompGameManager>();
    }
    return instance.get();
}

void CompGameManager::checkForDailyCompGameReset() {
    // The deadline itself already counts as passed: at exactly 00:00 the reset runs.
    if (plat::calendar().now() < PlayerStatus::dailyCompetitiveDeadline) return;
    PlayerStatus::dailyCompetitiveGames = 0;
    PlayerStatus::dailyCompetitiveDeadline = getNewDeadline();
    updateAccountDetails();
}

plat::DateTime CompGameManager::getNewDeadline() {
    return plat::calendar().today().addDays(1);
}

void CompGameManager::updateAccountDetails() {
    startRoutine(GameServer::updateAccountData(
        GameServer::dailyArenaCounter(), GameServer::UpdateLabel::action("Comp Games saved successfully"),
        [](const plat::WebRequest& r) {
            if (!r.transportFailure()) plat::debugLog("Success: " + r.text());
        }));
}

int CompGameManager::earnedArenaPoints() {
    const int rating = PlayerStatus::matchmakingRating;
    // Both branches meet at the boundary: 1500 pays 100, 1501 pays 101, and 1650 pays 250.
    return rating <= 1500 ? 100 : rating - 1400;
}
