#include "model/level_manager.h"

LevelManager::BattleKind LevelManager::nextBattleKind() {
    if (tutorial) return BattleKind::Tutorial;
    if (!level) return gameType == "horde" ? BattleKind::Horde : BattleKind::Arena;
    // A negative level is written by no screen; it names no campaign level, so it is practice's
    // fixed scene rather than an index into the campaign.
    if (*level <= 0) return BattleKind::Practice;
    return BattleKind::Campaign;
}

void LevelManager::reset() {
    tutorial = false;
    level.reset();
    gameType.clear();
    difficultyLevel = 0;
    difficultyMultiplier = 0.0;
    area.clear();
    glyphwrightReward.reset();
    runeTypeReward = 0;
    numberOfRunesReward = 0;
    currencyReward = 0;
    glyphwrightTokenReward = 0;
}
