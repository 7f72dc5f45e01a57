/*
 * Turns two ratings and a result into a whole-number change for each side; equal ratings move by
 * 16 and -16.
 */
#include "model/arena_rating.h"

#include <cmath>

ArenaRatingChange arenaRatingChange(int rating, int opponentRating, bool victory) {
    const double r = rating, ro = opponentRating;
    const double a = std::pow(10.0, r / 400.0), b = std::pow(10.0, ro / 400.0);
    // A player 400 points ahead expects 10/11: a win gives 2.9, cut to 2, and a loss -29.09, cut
    // to -29.
    const double e = a / (a + b), eo = b / (a + b);
    const double s = victory ? 1.0 : 0.0, so = 1.0 - s;
    const double rNew = r + 32.0 * (s - e), roNew = ro + 32.0 * (so - eo);
    return {static_cast<int>(std::trunc(rNew - r)), static_cast<int>(std::trunc(roNew - ro))};
}
