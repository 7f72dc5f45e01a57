// The end-of-match save: the whole changed account state in one request ("/matchEnd/"), after
// every reward, level, quest and rating of the battle is applied. The Main Menu button shows when
// the reply arrives.
//
// A save that fails in transport or with a server error (5xx, 408, 429) is reported in place of
// the reward list, kept, and sent again: every kRetrySeconds while the results stay open, and
// before the next battle's save (saves go out oldest first, so a newer account state is never
// overwritten by an older one). A save the server refuses (any other 4xx) is reported and not
// sent again, since the same form would be refused again.
#include <deque>

#include "frontend/game_server.h"
#include "model/opponent_status.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "progression/post_battle_manager.h"

namespace {

constexpr double kRetrySeconds = 10.0;
constexpr int kShieldHours = 5;
constexpr const char* kSaveLabel = "Save Account After Battle";

// Saves not yet taken by the server, oldest first.
std::deque<ServerRequest>& pendingSaves() {
    static std::deque<ServerRequest> saves;
    return saves;
}

}  // namespace

bool PostBattleManager::hasPendingSave() {
    return !pendingSaves().empty();
}

void PostBattleManager::clearPendingSaves() {
    pendingSaves().clear();
}

void PostBattleManager::saveAccountAdjustments() {
    MatchEndSave save;
    save.playerMMRChange = playerMMRChange;
    save.opponentMMRChange = opponentMMRChange;
    // A computer opponent has no shield of its own: the last arena opponent's must not travel
    // with a computer battle's save.
    const bool shielded = !pveGame && OpponentStatus::activeShield;
    const plat::DateTime now = plat::calendar().now();
    save.shieldEndTime = pveGame ? now : OpponentStatus::shieldExpireTime;
    if (!shielded && victory) save.shieldEndTime = now.addHours(kShieldHours);
    if (pveGame) OpponentStatus::opponentId = 0;
    pendingSaves().push_back(GameServer::matchEnd(save));
    sendPendingSave();
}

void PostBattleManager::sendPendingSave() {
    if (pendingSaves().empty() || sending_) return;
    sending_ = true;
    startRoutine(UpdateAccountData(pendingSaves().front(), kSaveLabel));
}

plat::Routine PostBattleManager::UpdateAccountData(ServerRequest request, std::string action) {
    for (;;) {
        auto r = GameServer::start(request);
        co_await plat::waitFor(r);
        showMainMenuButton();
        const bool failed = r->transportFailure() || r->errorStatus();
        if (!failed) {
            plat::debugLog("Received Account Update: " + action);
            plat::debugLog("Success: " + r->text());
            if (!pendingSaves().empty()) pendingSaves().pop_front();
            if (pendingSaves().empty()) break;
            request = pendingSaves().front();
            continue;
        }
        plat::debugLog("Error: " + r->error());
        const bool again = GameServer::worthSendingAgain(*r);
        if (rewardList)
            rewardList->text = r->error() + (again ? "\nYour results are kept and will be sent again." : "");
        if (!again) {
            if (!pendingSaves().empty()) pendingSaves().pop_front();
            if (pendingSaves().empty()) break;
            request = pendingSaves().front();
            continue;
        }
        co_await plat::waitSeconds(kRetrySeconds);
    }
    sending_ = false;
}
