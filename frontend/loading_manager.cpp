/*
 * Shows a loading screen while the battle scene loads in the background, and enters that scene on
 * a tap. start() dresses the screen, starts the routine and fills OpponentStatus. The routine
 * waits a frame before it asks for the scene, so the opponent record is complete by then.
 */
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
    dressScreen(background.get(), backgrounds, hintText.get());
    StartLoading();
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
    // A tutorial takes precedence over whatever area was chosen before.
    startRoutine(holdUntilTap(LevelManager::tutorial ? "TutorialBattle" : LevelManager::area, loadingBar, 0,
                              loadingText, load_));
}

// Scales progress so the bar is full at kReadyProgress, where loading waits for the tap, and stays
// full beyond it.
float LoadingManager::barFill(float progress) {
    return std::clamp(progress / kReadyProgress, 0.0f, 1.0f);
}

void LoadingManager::dressScreen(plat::Image* image, const std::vector<plat::Sprite>& sprites,
                                 plat::Text* hint) {
    if (!sprites.empty() && image)
        image->sprite = sprites[static_cast<std::size_t>(
            plat::random("cosmetic").range(0, static_cast<int>(sprites.size())))];
    const std::string tip = randomTip();
    if (hint) hint->text = tip;
    if (MusicManager* music = MusicManager::find()) music->fadeTo(music->battleMusic);
}

// The scene name is taken by value because the routine outlives the call. load is a reference, so
// the caller's pointer must live as long as the routine.
plat::Routine LoadingManager::holdUntilTap(std::string scene, plat::Ref<plat::ProgressBar> bar, float from,
                                           plat::Ref<plat::Text> text,
                                           std::shared_ptr<plat::SceneLoad>& load) {
    co_await plat::nextFrame();
    load = plat::world().loadSceneAsync(scene);
    load->allowSceneActivation = false;
    while (!load->isDone) {
        // The bar covers the stretch above from: with from 0.5 and a half-done load it shows 0.5 +
        // 0.5 * 0.5 = 0.75.
        if (bar) bar->setFill(from + (1 - from) * barFill(load->progress));
        // The small margin absorbs float rounding. Taps before this point are ignored, as input is
        // read only once the scene is ready.
        if (load->progress >= kReadyProgress - 1e-6f) {
            if (text) text->text = "Press Anywhere to Continue";
            const plat::EventSystem* input = plat::EventSystem::current();
            if (input && input->pointerPressedThisFrame()) load->allowSceneActivation = true;
        }
        co_await plat::nextFrame();
    }
}
