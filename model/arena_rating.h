// The arena's rating rule: Elo with K 32 and scale 400 in double precision, each change cut
// toward zero to a whole number. A stored rating moves by exactly the change shown, so what the
// player sees is what is kept (and what the game server adds on its side).
#pragma once

struct ArenaRatingChange {
    int player = 0;    // the player's change
    int opponent = 0;  // the opponent's change
};

ArenaRatingChange arenaRatingChange(int rating, int opponentRating, bool victory);
