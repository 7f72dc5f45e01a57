// The next battle against computer opponents (or the arena), written by the screens that lead
// to a battle and read by the battle and the results screen.
#pragma once

#include <optional>
#include <string>

#include "platform/object.h"
#include "platform/ref.h"

class LevelManager {
  public:
    LevelManager() = delete;

    static inline bool tutorial = false;
    // None: arena or horde; 0: practice; 1 or more: the campaign level number.
    static inline std::optional<int> level;
    static inline std::string gameType;  // "horde" for the endless waves, empty for none
    static inline int difficultyLevel = 0;
    static inline double difficultyMultiplier = 0.0;  // the prestige step 0 to 10, unscaled
    static inline std::string area;                   // battle scene to load, empty for none
    static inline plat::Ref<plat::SceneObject> glyphwrightReward;
    static inline int runeTypeReward = 0;
    static inline int numberOfRunesReward = 0;
    static inline int currencyReward = 0;
    static inline int glyphwrightTokenReward = 0;

    // The prestige step as a share: step 5 reads 0.5. Writing stores the value unscaled.
    static double DifficultyMultiplier() { return difficultyMultiplier / 10.0; }
    static void DifficultyMultiplier(double step) { difficultyMultiplier = step; }

    enum class BattleKind { Tutorial, Arena, Horde, Practice, Campaign };
    // What the fields describe: the tutorial flag first, then the level (absent: horde when
    // gameType is "horde", else arena; 0: practice; above 0: campaign).
    static BattleKind nextBattleKind();

    // Back to the state at process start, for tests.
    static void reset();
};
