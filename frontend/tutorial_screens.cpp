/*
 * Drives a tutorial overlay as a small state machine held in activeScreenIndex, isTyping and
 * cancelTyping. onEnable opens a step and moves the index on; nextScreenButton then opens the step
 * at the index or, past the end, closes everything through skipButtonClick. openScreen starts
 * typeText, which runs over many frames and hears from the button handlers only through the two
 * flags. TutorialButton turns an action name from the scene into one of these calls.
 */
#include "frontend/tutorial_screens.h"

#include <algorithm>
#include <functional>
#include <map>

#include "battle/battle_manager.h"
#include "frontend/widgets.h"
#include "model/player_status.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"

void TutorialScreens::describe(plat::ClassBuilder<TutorialScreens>& b) {
    GW_FIELDS(b, activeScreenIndex, originalCameraPos, screens, activeScreen, mainMenuManager, battleManager,
              panCamera, transitionDuration, angel, skipButton, moveCamera, isTyping, cancelTyping, typeSpeed,
              endScreenFunction);
    // Bound to the overlay's buttons in the scenes (the key-taking ones through TutorialButton).
    b.method("nextScreenButton", &TutorialScreens::nextScreenButton);
    b.method("skipButtonClick", &TutorialScreens::skipButtonClick);
    b.method("skipText", &TutorialScreens::skipText);
    b.method("loadForge", &TutorialScreens::loadForge);
}

// Gives null both when the child is absent and when it carries no text, so a step panel may lack
// any of these parts; callers test the result.
plat::Text* TutorialScreens::textAt(const plat::SceneObject& screen, const char* path) {
    plat::SceneObject* o = screen.findChild(path);
    return o ? o->getComponent<plat::Text>() : nullptr;
}

MenuScrollButtons* TutorialScreens::menu() const {
    if (!mainMenuManager) return nullptr;
    // MenuScrollButtons is a plain interface, not a component, so the object's components are gone
    // through and cast across to it. The first one that implements it wins.
    for (plat::Component* c : mainMenuManager->getComponents<plat::Component>())
        if (auto* m = dynamic_cast<MenuScrollButtons*>(c)) return m;
    return nullptr;
}

void TutorialScreens::start() {
    if (const plat::Camera* cam = plat::Camera::main()) originalCameraPos = cam->gameObject().position();
    plat::SceneObject* o = plat::find("BattleManager");
    battleManager = o ? o->getComponent<BattleManager>() : nullptr;
}

void TutorialScreens::onEnable() {
    // Leaving here keeps the menu's scrolling and the camera's dragging on for an overlay that has
    // no step to show.
    if (screens.empty()) return;
    if (MenuScrollButtons* m = menu()) m->disableScrollButtons();
    const plat::Camera* cam = plat::Camera::main();
    panCamera = cam ? cam->gameObject().getComponent<PanCamera>() : nullptr;
    if (panCamera) panCamera->disableDrag = true;
    // A skip button parented elsewhere keeps its order among its own siblings.
    if (skipButton && skipButton->parent() == &gameObject()) skipButton->setAsLastSibling();
    // An overlay shown again after its last step starts over.
    if (activeScreenIndex < 0 || static_cast<std::size_t>(activeScreenIndex) >= screens.size())
        activeScreenIndex = 0;
    // Without markLast, an overlay of a single step keeps the caption its button has in the scene.
    openScreen(static_cast<std::size_t>(activeScreenIndex), false);
    ++activeScreenIndex;
}

void TutorialScreens::onDisable() {
    // A routine cut off by hiding never reaches its closing lines. If isTyping stayed true, the
    // next press would only raise cancelTyping, and the overlay would not advance.
    isTyping = false;
    cancelTyping = false;
}

void TutorialScreens::nextScreenButton() {
    if (isTyping) {
        cancelTyping = true;
        return;
    }
    for (const auto& screen : screens) {
        if (screen) screen->setActive(false);
    }
    // With three steps, onEnable opens step 1 and leaves the index at 1. Two presses open steps 2
    // and 3 and leave it at 3, and the third press lands here and closes. The camera glides back
    // even when moveCamera is off.
    if (activeScreenIndex < 0 || static_cast<std::size_t>(activeScreenIndex) >= screens.size()) {
        glideCamera(originalCameraPos);
        skipButtonClick();
        return;
    }
    const auto index = static_cast<std::size_t>(activeScreenIndex);
    openScreen(index, true);
    if (moveCamera && screens[index]) {
        if (const auto* step = screens[index]->getComponent<TutorialScreen>())
            glideCamera(step->cameraPosition);
    }
    // An empty slot in screens still counts as a step: nothing is shown, but the index moves on,
    // so the next press reaches the step after it.
    ++activeScreenIndex;
    // With three steps this is sent twice, since neither opening the overlay nor closing it passes
    // through here.
    if (!endScreenFunction.empty() && battleManager)
        battleManager->gameObject().sendMessage(endScreenFunction);
}

// Gives back what onEnable took away, the scroll buttons and the camera drag, so closing an
// overlay within a scene has to go through here rather than just deactivate its object.
void TutorialScreens::skipButtonClick() {
    gameObject().setActive(false);
    // The backdrop stays off if the overlay is shown again in this visit.
    if (auto* backdrop = gameObject().getComponent<plat::Image>()) backdrop->enabled = false;
    for (const auto& screen : screens) {
        if (screen) screen->setActive(false);
    }
    if (angel) angel->gameObject().setActive(false);
    if (MenuScrollButtons* m = menu()) m->enableScrollButtons();
    // The next showing begins at the first step, however far the player got this time.
    activeScreenIndex = 0;
    isTyping = false;
    cancelTyping = false;
    if (panCamera) panCamera->disableDrag = false;
}

void TutorialScreens::skipText() {
    if (isTyping) cancelTyping = true;
}

std::string TutorialScreens::playerKey(std::string_view key) {
    // Player 42 gets "PostBattleRuneTutorial42", for example. The id is read at the moment of the
    // call, so a check made before the player's id is set looks under a different key.
    return std::string(key) + plat::formatInt(PlayerStatus::playerId);
}

bool TutorialScreens::tutorialDone(std::string_view key) {
    return plat::settings().getInt(playerKey(key)) != 0;
}

bool TutorialScreens::showUnlessDone(std::string_view key) {
    if (tutorialDone(key)) return false;
    gameObject().setActive(true);
    return true;
}

void TutorialScreens::storeFlag(std::string_view key) {
    plat::settings().setInt(playerKey(key), 1);
    // Saved at once, because loadManageDeck and loadForge leave the scene right after storing.
    plat::settings().save();
}

void TutorialScreens::finalScreenButton(const std::string& key) {
    // Pressed while typing, the advance only finishes the text, but the tutorial counts as done.
    nextScreenButton();
    storeFlag(key);
}

void TutorialScreens::finishApplyRuneToGlyphwrightTutorial(const std::string& key) {
    if (isTyping) {
        cancelTyping = true;
        return;
    }
    storeFlag(key);
    nextScreenButton();
}

void TutorialScreens::loadManageDeck(const std::string& key) {
    if (isTyping) {
        cancelTyping = true;
        return;
    }
    // This is static state, so it outlives the current scene; it is set before the load so that it
    // is in place when the next scene starts.
    PlayerStatus::applyRuneTutorial = true;
    storeFlag(key);
    plat::world().loadScene("ManageDeck");
}

void TutorialScreens::loadForge() {
    if (isTyping) {
        cancelTyping = true;
        return;
    }
    storeFlag("PostBattleRuneTutorial");
    plat::world().loadScene("ManageRunes");
}

void TutorialScreens::openScreen(std::size_t index, bool markLast) {
    // Assigned before the test, so after a missing step activeScreen is empty rather than still
    // naming the previous panel.
    activeScreen = screens[index];
    if (!activeScreen) {
        plat::debugLog("Tutorial overlay " + gameObject().name + " has no step " +
                       plat::formatInt(static_cast<long long>(index) + 1));
        return;
    }
    if (plat::Text* steps = textAt(*activeScreen, "TextContainer/Steps")) {
        steps->text = plat::formatInt(static_cast<long long>(index) + 1) + "/" +
                      plat::formatInt(static_cast<long long>(screens.size()));
    }
    if (markLast && index + 1 == screens.size()) {
        if (plat::Text* caption = textAt(*activeScreen, "TextContainer/Next/Text")) caption->text = "FINISH";
    }
    activeScreen->setActive(true);
    if (plat::Text* description = textAt(*activeScreen, "TextContainer/Description")) {
        if (fullTexts_.size() < screens.size()) fullTexts_.resize(screens.size());
        // The box holds the step's text, or what an interrupted typing had shown of it.
        std::string& full = fullTexts_[index];
        // If typing "Hello" stopped at "Hel", the box holds a prefix of the kept text and "Hello"
        // stays. An empty box counts as a prefix too. A box with different words is taken as the
        // step's new text.
        if (full.empty() || !full.starts_with(description->text)) full = description->text;
        startRoutine(typeText(description, full));
    }
}

// The text is taken by value because the routine outlives the call: a reference into fullTexts_
// could dangle once that vector is resized. The description is tested again after each wait, as it
// may be gone by then.
plat::Routine TutorialScreens::typeText(plat::Ref<plat::Text> description, std::string fullText) {
    description->text.clear();
    isTyping = true;
    cancelTyping = false;
    // Letter starts, whole UTF-8 characters each.
    std::vector<std::size_t> letters;
    // Bytes of the form 10xxxxxx continue a character and are skipped. "né" is three bytes with
    // starts at 0 and 1, so typing never shows half of the "é".
    for (std::size_t i = 0; i < fullText.size(); ++i)
        if ((static_cast<unsigned char>(fullText[i]) & 0xC0) != 0x80) letters.push_back(i);
    // The end offset closes the last letter, so letter i always spans letters[i] to letters[i +
    // 1]. An empty text leaves count at 0 and the loop does not run.
    letters.push_back(fullText.size());
    const std::size_t count = letters.size() - 1;
    // The first letter at once, one more every typeSpeed; the last one comes with the whole text.
    for (std::size_t i = 0; isTyping && !cancelTyping && description && i + 1 < count; ++i) {
        description->text.append(fullText, letters[i], letters[i + 1] - letters[i]);
        co_await plat::waitSeconds(typeSpeed);
    }
    // A finished and a cancelled typing both end here with the whole text. Five letters wait four
    // times, about 0.08 seconds at a typeSpeed of 0.02.
    if (description) description->text = fullText;
    isTyping = false;
    cancelTyping = false;
}

namespace {

plat::Routine glide(plat::Ref<plat::SceneObject> camera, plat::Vec3 target, float duration) {
    const plat::Vec3 from = camera->transform.localPosition;
    float t = 0;
    while (camera && t < 1) {
        // A duration of 0 or less jumps to the target in the first frame instead of dividing by
        // zero. With 0.3 seconds and frames of 0.2, t becomes 0.67 and then 1.33; the clamp to 1
        // makes the camera land exactly on the target.
        t += duration > 0 ? plat::deltaTime() / duration : 1;
        camera->transform.localPosition = plat::Vec3::slerp(from, target, std::min(t, 1.0f));
        co_await plat::nextFrame();
    }
}

}  // namespace

void TutorialScreens::glideCamera(plat::Vec3 target) {
    // On the camera, not the overlay: closing the overlay after its last step ends the overlay's
    // routines, and the camera should still come all the way back.
    if (plat::Camera* cam = plat::Camera::main())
        cam->startRoutine(glide(&cam->gameObject(), target, transitionDuration));
}

// ---------------------------------------------------------------- buttons

void TutorialButton::awake() {
    auto* button = gameObject().getComponent<plat::Button>();
    if (!button) {
        plat::debugLog("TutorialButton on \"" + gameObject().name + "\" has no button");
        return;
    }
    // The listener holds a reference instead of a bare this, so a click that comes after the
    // component is gone does nothing.
    button->onClick.addListener([self = plat::Ref<TutorialButton>(this)] {
        if (self) self->run();
    });
}

void TutorialButton::run() {
    using Op = std::function<void(TutorialScreens&, const std::string&)>;
    // Built once, at the first click. An operation can be named in a scene only if it has an entry
    // here; entries that need no key ignore the one passed.
    static const std::map<std::string, Op, std::less<>> ops{
        {"nextScreenButton", [](TutorialScreens& t, const std::string&) { t.nextScreenButton(); }},
        {"skipButtonClick", [](TutorialScreens& t, const std::string&) { t.skipButtonClick(); }},
        {"skipText", [](TutorialScreens& t, const std::string&) { t.skipText(); }},
        {"finalScreenButton", [](TutorialScreens& t, const std::string& k) { t.finalScreenButton(k); }},
        {"finishApplyRuneToGlyphwrightTutorial",
         [](TutorialScreens& t, const std::string& k) { t.finishApplyRuneToGlyphwrightTutorial(k); }},
        {"loadManageDeck", [](TutorialScreens& t, const std::string& k) { t.loadManageDeck(k); }},
        {"loadForge", [](TutorialScreens& t, const std::string&) { t.loadForge(); }},
    };
    // An overlay set in the scene wins over the enclosing one, which lets a button outside the
    // overlay's own tree control it.
    TutorialScreens* target = overlay ? overlay.get() : gameObject().getComponentInParent<TutorialScreens>();
    auto op = ops.find(action);
    if (!target || op == ops.end()) {
        plat::debugLog("TutorialButton " + action + " on \"" + gameObject().name + "\" has nothing to run");
        return;
    }
    op->second(*target, key);
}
