#include "frontend/loading_manager.h"

#include <algorithm>

#include "frontend/music_manager.h"
#include "model/level_manager.h"
#include "model/opponent_status.h"
#include "model/player_status.h"
#include "platform/input.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "platform/world.h"

void LoadingManager::start() {
    if (!backgrounds.empty() && background)
        background->sprite = backgrounds[static_cast<std::size_t>(
            plat::random("cosmetic").range(0, static_cast<int>(backgrounds.size())))];
    const std::string tip = randomTip();
    if (hintText) hintText->text = tip;
    StartLoading();
    if (MusicManager* music = MusicManager::find()) music->fadeTo(music->battleMusic);
    // A computer battle: the opponent record names a computer opponent of the player's rating.
    const bool practice = LevelManager::level.has_value() && *LevelManager::level == 0;
    OpponentStatus::opponentId = 0;
    OpponentStatus::matchmakingRating = PlayerStatus::matchmakingRating;
    OpponentStatus::level = practice ? 1 : PlayerStatus::level;
    OpponentStatus::userName = practice ? "Practice Opponent" : "A Worthy Opponent";
    OpponentStatus::allGlyphwrightData.reset();
}

std::string LoadingManager::randomTip() {
    const auto& tips = PlayerStatus::loadingTips;
    if (tips.empty()) return "";
    return "Tip: " +
           tips[static_cast<std::size_t>(plat::random("cosmetic").range(0, static_cast<int>(tips.size())))];
}

void LoadingManager::StartLoading() {
    startRoutine(loadBattle());
}

float LoadingManager::barFill(float progress) {
    return std::clamp(progress / kReadyProgress, 0.0f, 1.0f);
}

plat::Routine LoadingManager::loadBattle() {
    co_await plat::nextFrame();
    load_ = plat::world().loadSceneAsync(LevelManager::tutorial ? "TutorialBattle" : LevelManager::area);
    load_->allowSceneActivation = false;
    while (!load_->isDone) {
        if (loadingBar) loadingBar->setFill(barFill(load_->progress));
        if (load_->progress >= kReadyProgress - 1e-6f) {
            if (loadingText) loadingText->text = "Press Anywhere to Continue";
            const plat::EventSystem* input = plat::EventSystem::current();
            if (input && input->pointerPressedThisFrame()) load_->allowSceneActivation = true;
        }
        co_await plat::nextFrame();
    }
}
