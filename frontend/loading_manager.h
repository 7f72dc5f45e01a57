// The loading screen of computer battles ("PvELoading"): a random background and tip, the
// battle track, the computer opponent's label, and the battle scene loaded in the background
// and entered with a tap once it is ready.
//
// The scene loaded is "TutorialBattle" while LevelManager::tutorial is set, else
// LevelManager::area. The bar shows the load's own progress: full when the scene is ready (the
// load's progress holds at 0.9 until the tap lets the scene in).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/ui.h"
#include "platform/world.h"

class LoadingManager : public plat::Component {
    GW_COMPONENT(LoadingManager, plat::Component)
  public:
    plat::Ref<plat::Text> loadingText;  // becomes "Press Anywhere to Continue" when ready
    plat::Ref<plat::Text> hintText;
    plat::Ref<plat::Image> background;
    plat::Ref<plat::ProgressBar> loadingBar;
    std::vector<plat::Sprite> backgrounds;  // at least one

    static void describe(plat::ClassBuilder<LoadingManager>& b) {
        GW_FIELDS(b, loadingText, hintText, background, loadingBar, backgrounds);
        b.method("StartLoading", &LoadingManager::StartLoading);
    }

    // The progress a background load holds at until its activation is allowed.
    static constexpr float kReadyProgress = 0.9f;

    void start() override;
    // Starts the background load routine (the screen starts it itself when it starts).
    void StartLoading();
    // The bar's fill for a load's progress: 0 at the start, 1 once ready.
    static float barFill(float progress);
    // "Tip: " and one of the loading tips, drawn uniformly.
    static std::string randomTip();

    // What every loading screen does as it opens: a background drawn from `backgrounds`, a tip,
    // and the music faded to the battle clip.
    static void dressScreen(plat::Image* background, const std::vector<plat::Sprite>& backgrounds,
                            plat::Text* hint);
    // Loads `scene` in the background with its activation held (the load in `load`). The bar
    // climbs from `from` to full with the load's progress; once the scene is ready the text says
    // "Press Anywhere to Continue" and a press lets the scene in.
    static plat::Routine holdUntilTap(std::string scene, plat::Ref<plat::ProgressBar> bar, float from,
                                      plat::Ref<plat::Text> text, std::shared_ptr<plat::SceneLoad>& load);

    const std::shared_ptr<plat::SceneLoad>& sceneLoad() const { return load_; }

  private:
    std::shared_ptr<plat::SceneLoad> load_;
};
