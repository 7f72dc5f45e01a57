// The arena rating after a tutorial, campaign or arena battle: the Elo change (K 32, scale 400, in
// double precision, truncated toward zero when stored or shown). Only an arena battle stores the
// new ratings and shows the division change; a computer battle only fills the hidden rating text.
#include <cmath>

#include "model/opponent_status.h"
#include "model/player_status.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "progression/post_battle_manager.h"

namespace {

constexpr double kK = 32.0;
constexpr double kScale = 400.0;

std::string divisionText(int division) {
    return division == 0 ? "-" : plat::formatInt(division);
}

}  // namespace

int PostBattleManager::getDivision(int mmr) {
    return PlayerStatus::ratingDivision(mmr).value_or(0);
}

double PostBattleManager::calculateMatchmakingRatingChange() {
    const double r = PlayerStatus::matchmakingRating;
    const double ro = OpponentStatus::matchmakingRating;
    const double a = std::pow(10.0, r / kScale);
    const double b = std::pow(10.0, ro / kScale);
    const double s = victory ? 1.0 : 0.0;
    const double rNew = r + kK * (s - a / (a + b));
    const double roNew = ro + kK * ((1.0 - s) - b / (a + b));
    const int shown = static_cast<int>(std::trunc(rNew - r));
    const int opponentChange = static_cast<int>(std::trunc(roNew - ro));
    if (pveGame) {
        playerMMRChange = 0;
        opponentMMRChange = 0;
        return shown;
    }
    playerMMRChange = shown;
    opponentMMRChange = OpponentStatus::activeShield && victory ? 0 : opponentChange;
    PlayerStatus::matchmakingRating = static_cast<int>(std::trunc(rNew));
    const bool keeps = OpponentStatus::activeShield || (OpponentStatus::opponentId == 0 && victory);
    if (!keeps) OpponentStatus::matchmakingRating = static_cast<int>(std::trunc(roNew));
    return shown;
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
