/*
 * Restores the defaults, which describe a computer opponent: id 0, no collection.
 */
#include "model/opponent_status.h"

void OpponentStatus::reset() {
    opponentId = 0;
    userName.clear();
    level = 0;
    matchmakingRating = 0;
    shieldExpireTime = plat::DateTime{};
    activeShield = false;
    allGlyphwrightData.reset();
}
