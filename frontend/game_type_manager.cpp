/*
 * Sets up the mode selection from the player's level, rating and season, then sends each choice to
 * its scene. start() clears the earlier battle choice in LevelManager and works out locks, badge,
 * best wave and tutorial once. The load methods write only the LevelManager values their own mode
 * needs, so they count on start() having cleared the rest.
 */
#include "frontend/game_type_manager.h"

#include "frontend/game_status.h"
#include "frontend/tutorial_screens.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"

void GameTypeManager::describe(plat::ClassBuilder<GameTypeManager>& b) {
    GW_FIELDS(b, arenaButton, hordeButton, seasonEndText, seasonText, GameTypeTutorialScreens,
              gameTypeTutorial, division, divisionNumber, waveContainer, waveNumber);
    b.method("loadArena", &GameTypeManager::loadArena);
    b.method("loadCampaign", &GameTypeManager::loadCampaign);
    b.method("loadPractice", &GameTypeManager::loadPractice);
    b.method("loadHordeMode", &GameTypeManager::loadHordeMode);
    b.method("loadMainMenu", &GameTypeManager::loadMainMenu);
}

// Keeps the button and its LockedImage overlay in step; a button without that child is still
// switched.
void GameTypeManager::lock(plat::Button& button, bool locked) {
    button.interactable = !locked;
    if (plat::SceneObject* image = button.gameObject().findChild("LockedImage")) image->setActive(locked);
}

void GameTypeManager::start() {
    // The key ends in the player's id (id 7 reads "GameTypeTutorial7"), so accounts sharing a
    // device keep separate values.
    gameTypeTutorial = plat::settings().getInt("GameTypeTutorial" + plat::formatInt(PlayerStatus::playerId));
    LevelManager::area.clear();
    LevelManager::level.reset();

    // The season end is the server's UTC date: it is shown, and compared below, as UTC.
    if (seasonEndText)
        seasonEndText->text = "Season Ends: " + GameStatus::seasonEndDate.toShortDate() + " UTC";
    if (seasonText) seasonText->text = "Season " + plat::formatInt(GameStatus::seasonNumber);

    const int level = PlayerStatus::level;
    if (arenaButton) {
        lock(*arenaButton, level < kArenaLevel);
        if (level >= kArenaLevel) setDivisionText();
        // Must follow the level check, whose unlock it overrides. The caption changes only here,
        // so a player below the arena level keeps the overlay's own text.
        if (plat::calendar().utcNow() > GameStatus::seasonEndDate && level >= kArenaLevel) {
            lock(*arenaButton, true);
            if (auto* locked = arenaButton->gameObject().findChild("LockedImage/LockedText")) {
                if (auto* t = locked->getComponent<plat::Text>()) t->text = "Current Season Finished.";
            }
        }
    }
    if (gameTypeTutorial == 0 && GameTypeTutorialScreens)
        GameTypeTutorialScreens->gameObject().setActive(true);

    if (hordeButton) {
        lock(*hordeButton, level < kHordeLevel);
        if (level >= kHordeLevel) {
            const int best = plat::settings().getInt("highestWaveCount");
            // Without a recorded best wave the display stays as the scene set it.
            if (best > 0 && waveNumber && waveContainer) {
                waveNumber->text = plat::formatInt(best);
                waveContainer->gameObject().setActive(true);
            }
        }
    }
}

void GameTypeManager::setDivisionText() {
    plat::debugLog("MATCH MAKING RATING");
    plat::debugLog(plat::formatInt(PlayerStatus::matchmakingRating));
    const std::optional<int> d = PlayerStatus::ratingDivision(PlayerStatus::matchmakingRating);
    // A rating without a division leaves the badge untouched.
    if (!d || !division || !divisionNumber) return;
    division->gameObject().setActive(true);
    divisionNumber->text = plat::formatInt(*d);
}

void GameTypeManager::loadArena() {
    world().loadScene("MatchmakingLoading");
}

void GameTypeManager::loadCampaign() {
    world().loadScene("CampaignMap");
}

void GameTypeManager::loadPractice() {
    // Level 0 marks practice: LoadingManager tests for it and sets up a level 1 opponent. The
    // empty level that start() leaves does not count as 0.
    LevelManager::level = 0;
    LevelManager::area = "Battle";
    world().loadScene("PvELoading");
}

void GameTypeManager::loadHordeMode() {
    // The level stays empty here, so LoadingManager gives the opponent the player's own level.
    LevelManager::gameType = "horde";
    LevelManager::area = "Battle";
    world().loadScene("PvELoading");
}

void GameTypeManager::loadMainMenu() {
    world().loadScene("MainMenu");
}
