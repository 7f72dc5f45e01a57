// The step-by-step tutorial overlay of a screen.
//
// The owning screen shows the overlay by activating its object; the overlay then shows its
// current step panel with a step counter ("2/5") and types the step's text out letter by letter.
// nextScreenButton advances: a first press while typing only finishes the text; otherwise every
// step is hidden and the next one shown (its button reading "FINISH" on the last), or after the
// last step the overlay closes. In the battle each further step sends endScreenFunction by name
// to the object "BattleManager".
//
// A step panel has the children "TextContainer/Steps" (the counter), "TextContainer/Description"
// (the text typed out; the scene holds the full text) and "TextContainer/Next/Text" (the
// caption of its next button).
#pragma once

#include <string>
#include <vector>

#include "battle/tutorial_overlay.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

class BattleManager;

namespace plat {
class Text;
}

class TutorialScreens : public TutorialOverlay {
    GW_COMPONENT(TutorialScreens, TutorialOverlay)
  public:
    int activeScreenIndex = 0;                          // the next step to show; 0 when closed
    std::vector<plat::Ref<plat::SceneObject>> screens;  // the step panels in order
    plat::Ref<plat::SceneObject> activeScreen;          // the step shown last
    plat::Ref<BattleManager> battleManager;             // found at start; none outside the battle
    bool isTyping = false;                              // the current step's text is still being typed out
    bool cancelTyping = false;                          // finish the typing at the next letter
    float typeSpeed = 0.02f;                            // seconds between letters
    std::string endScreenFunction;                      // sent to "BattleManager" when a further step shows

    // Defined with the class so BattleManager need not be complete for every includer.
    static void describe(plat::ClassBuilder<TutorialScreens>& b);

    bool typing() const override { return isTyping; }

    void awake() override;
    void start() override;
    // Showing the overlay shows its current step.
    void onEnable() override;
    // A hidden overlay types nothing: its typing routine has ended with it.
    void onDisable() override;

    void nextScreenButton();
    void skipButtonClick();  // closes the overlay
    void skipText();         // finishes the typing at the next letter

  private:
    // Counter and (on the last step) "FINISH", then the step is shown and typed out.
    void openScreen(std::size_t index, bool markLast);
    plat::Routine typeText(plat::Ref<plat::Text> description, std::string fullText);
    static plat::Text* textAt(const plat::SceneObject& screen, const char* path);

    // Each step's full text, taken before any typing empties it.
    std::vector<std::string> fullTexts_;
};
