/*
 * Puts the shared settings back to the values the header initialises them with.
 */
#include "frontend/game_status.h"

void GameStatus::reset() {
    version.clear();
    seasonNumber = 0;
    seasonEndDate = plat::DateTime{};
    numberOfCompGamesAllowedPerDay = 5;
    apiUrl.clear();
    menuNotice.clear();
}
