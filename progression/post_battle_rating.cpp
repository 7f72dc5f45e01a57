// The arena rating after a tutorial, campaign or arena battle: the change of the arena's rating
// rule (model/arena_rating.h). Only an arena battle stores the new ratings and shows the division
// change; a computer battle only fills the hidden rating text.
#include "model/arena_rating.h"
#include "model/opponent_status.h"
#include "model/player_status.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "progression/post_battle_manager.h"

namespace {

std::string divisionText(int division) {
    return division == 0 ? "-" : plat::formatInt(division);
}

}  // namespace

int PostBattleManager::getDivision(int mmr) {
    return PlayerStatus::ratingDivision(mmr).value_or(0);
}

double PostBattleManager::calculateMatchmakingRatingChange() {
    const ArenaRatingChange c =
        arenaRatingChange(PlayerStatus::matchmakingRating, OpponentStatus::matchmakingRating, victory);
    if (pveGame) {
        playerMMRChange = 0;
        opponentMMRChange = 0;
        return c.player;
    }
    playerMMRChange = c.player;
    opponentMMRChange = OpponentStatus::activeShield && victory ? 0 : c.opponent;
    // Each rating moves by the change shown, so a fractional loss keeps what it showed.
    PlayerStatus::matchmakingRating += c.player;
    const bool keeps = OpponentStatus::activeShield || (OpponentStatus::opponentId == 0 && victory);
    if (!keeps) OpponentStatus::matchmakingRating += c.opponent;
    return c.player;
}

void PostBattleManager::adjustMatchmakingRating() {
    const int change = static_cast<int>(calculateMatchmakingRatingChange());
    if (notorietyChangeText) notorietyChangeText->text = plat::formatInt(change);
    if (!pveGame) checkIfNewDivision(change);
}

void PostBattleManager::checkIfNewDivision(int mmrDelta) {
    const int previous = getDivision(PlayerStatus::matchmakingRating - mmrDelta);
    const int now = getDivision(PlayerStatus::matchmakingRating);
    if (previousDivisionText) previousDivisionText->text = divisionText(previous);
    if (newDivisionText) newDivisionText->text = divisionText(now);
    if (previous == now) return;
    // 1 is the best division; none ranks below every division.
    const bool down = now == 0 || (previous != 0 && now > previous);
    if (down) {
        if (divisionDownContainer) divisionDownContainer->setActive(true);
    } else if (divisionUpContainer) {
        divisionUpContainer->setActive(true);
    }
    if (newDivisionContainer) newDivisionContainer->setActive(true);
}
