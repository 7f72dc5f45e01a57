// The step-by-step tutorial overlay of a screen.
//
// The owning screen shows the overlay by activating its object when the player's flag is still
// 0 (showUnlessDone does both); the overlay then shows its current step panel with a step
// counter ("2/5") and types the step's text out letter by letter. nextScreenButton advances: a
// first press while typing only finishes the text; otherwise every step is hidden and the next
// one shown (its button reading "FINISH" on the last), gliding the camera to the step's
// TutorialScreen::cameraPosition when moveCamera is set, or after the last step the overlay
// closes. In the battle each further step sends endScreenFunction by name to the object
// "BattleManager". Key-taking buttons store 1 under their key + the player's id, so each player
// sees a tutorial once on a device.
//
// A step panel has the children "TextContainer/Steps" (the counter), "TextContainer/Description"
// (the text typed out; the scene holds the full text) and "TextContainer/Next/Text" (the
// caption of its next button). The overlay's template is content/ui/TutorialOverlay.json; its
// buttons carry a TutorialButton naming the operation (and the key) they run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "battle/tutorial_overlay.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

class BattleManager;
class PanCamera;

namespace plat {
class Image;
class Text;
}  // namespace plat

// What an overlay needs of the main menu: its scrolling buttons off while the overlay shows.
class MenuScrollButtons {
  public:
    virtual ~MenuScrollButtons() = default;
    virtual void disableScrollButtons() = 0;
    virtual void enableScrollButtons() = 0;
};

// On a step panel: where the camera glides when this step opens.
class TutorialScreen : public plat::Component {
    GW_COMPONENT(TutorialScreen, plat::Component)
  public:
    plat::Vec3 cameraPosition;

    static void describe(plat::ClassBuilder<TutorialScreen>& b) { GW_FIELDS(b, cameraPosition); }
};

class TutorialScreens : public TutorialOverlay {
    GW_COMPONENT(TutorialScreens, TutorialOverlay)
  public:
    int activeScreenIndex = 0;                          // the next step to show; 0 when closed
    plat::Vec3 originalCameraPos;                       // the camera's position when the overlay started
    std::vector<plat::Ref<plat::SceneObject>> screens;  // the step panels in order
    plat::Ref<plat::SceneObject> activeScreen;          // the step shown last
    // Main menu overlays only: the object whose MenuScrollButtons are switched off meanwhile.
    plat::Ref<plat::SceneObject> mainMenuManager;
    plat::Ref<BattleManager> battleManager;  // found at start; none outside the battle
    plat::Ref<PanCamera> panCamera;          // the main camera's, found when shown; may be none
    float transitionDuration = 0.3f;         // seconds a camera glide takes
    plat::Ref<plat::Image> angel;            // the guide figure beside the steps, optional
    // Sits in the step box beside NEXT; drawn over the steps, also those a scene adds after it.
    plat::Ref<plat::SceneObject> skipButton;
    bool moveCamera = false;        // steps glide the camera to their cameraPosition
    bool isTyping = false;          // the current step's text is still being typed out
    bool cancelTyping = false;      // finish the typing at the next letter
    float typeSpeed = 0.02f;        // seconds between letters
    std::string endScreenFunction;  // sent to "BattleManager" when a further step shows

    // Defined with the class so BattleManager need not be complete for every includer.
    static void describe(plat::ClassBuilder<TutorialScreens>& b);

    bool typing() const override { return isTyping; }

    void start() override;
    // Showing the overlay shows its current step.
    void onEnable() override;
    // A hidden overlay types nothing: its typing routine has ended with it.
    void onDisable() override;

    void nextScreenButton();
    void skipButtonClick();  // closes the overlay; stores nothing
    void skipText();         // finishes the typing at the next letter
    // Advance, then store the key.
    void finalScreenButton(const std::string& key);
    // While typing only finish the text; otherwise store the key, then advance.
    void finishApplyRuneToGlyphwrightTutorial(const std::string& key);
    // While typing only finish the text; otherwise start the apply-rune tutorial, store the key
    // and load "ManageDeck".
    void loadManageDeck(const std::string& key);
    // While typing only finish the text; otherwise store "PostBattleRuneTutorial" and load
    // "ManageRunes".
    void loadForge();

    // The per-player settings key: the key text followed by PlayerStatus::playerId.
    static std::string playerKey(std::string_view key);
    // The player has finished the tutorial stored under key (its value is not 0).
    static bool tutorialDone(std::string_view key);
    // The owning screen's check: shows the overlay unless the player finished it; true if shown.
    bool showUnlessDone(std::string_view key);

  private:
    // Counter and (on the last step) "FINISH", then the step is shown and typed out.
    void openScreen(std::size_t index, bool markLast);
    plat::Routine typeText(plat::Ref<plat::Text> description, std::string fullText);
    // Glides the main camera to a position; the routine runs on the camera, so it ends there.
    void glideCamera(plat::Vec3 target);
    static void storeFlag(std::string_view key);
    MenuScrollButtons* menu() const;
    static plat::Text* textAt(const plat::SceneObject& screen, const char* path);

    // Each step's full text, kept so a step closed in the middle of its typing shows it whole.
    std::vector<std::string> fullTexts_;
};

// On a button of an overlay: a click runs the named operation of the overlay above it (or of
// `overlay` when set), with `key` for the key-taking ones:
//     { "type": "TutorialButton", "action": "finalScreenButton", "key": "GameTypeTutorial" }
class TutorialButton : public plat::Component {
    GW_COMPONENT(TutorialButton, plat::Component)
  public:
    std::string action;  // nextScreenButton, skipButtonClick, skipText, finalScreenButton, ...
    std::string key;
    plat::Ref<TutorialScreens> overlay;

    static void describe(plat::ClassBuilder<TutorialButton>& b) { GW_FIELDS(b, action, key, overlay); }

    // Adds the listener to the plat::Button on the same object.
    void awake() override;
    void run();
};
