// The next arena opponent, shared across scenes: the matchmaking scene fills it before the
// battle loads, the loading screen of computer battles resets it to a computer opponent, the
// battle builds team 2 from it and the results update its rating. A static record of the model,
// like PlayerStatus and LevelManager, so the battle reads it without reaching the menus.
#pragma once

#include <optional>
#include <string>

#include "model/records.h"
#include "platform/calendar.h"

class OpponentStatus {
  public:
    OpponentStatus() = delete;

    static inline int opponentId = 0;  // the opponent's account id; 0 for a computer opponent
    static inline std::string userName;
    static inline int level = 0;  // the opponent's profile level
    static inline int matchmakingRating = 0;
    static inline plat::DateTime shieldExpireTime;
    static inline bool activeShield = false;
    // The matched player's stored collection; absent for a computer opponent.
    static inline std::optional<AllGlyphwrightData> allGlyphwrightData;

    // Back to the state at process start, for tests.
    static void reset();
};
