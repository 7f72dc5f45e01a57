#include "frontend/tutorial_screens.h"

#include "battle/battle_manager.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"

void TutorialScreens::describe(plat::ClassBuilder<TutorialScreens>& b) {
    GW_FIELDS(b, activeScreenIndex, screens, activeScreen, battleManager, isTyping, cancelTyping, typeSpeed,
              endScreenFunction);
    // Bound to the overlay's buttons in the scenes.
    b.method("nextScreenButton", &TutorialScreens::nextScreenButton);
    b.method("skipButtonClick", &TutorialScreens::skipButtonClick);
    b.method("skipText", &TutorialScreens::skipText);
}

plat::Text* TutorialScreens::textAt(const plat::SceneObject& screen, const char* path) {
    plat::SceneObject* o = screen.findChild(path);
    return o ? o->getComponent<plat::Text>() : nullptr;
}

void TutorialScreens::awake() {
    fullTexts_.clear();
    for (const auto& screen : screens) {
        plat::Text* description = screen ? textAt(*screen, "TextContainer/Description") : nullptr;
        fullTexts_.push_back(description ? description->text : std::string());
    }
}

void TutorialScreens::start() {
    plat::SceneObject* o = plat::find("BattleManager");
    battleManager = o ? o->getComponent<BattleManager>() : nullptr;
}

void TutorialScreens::onEnable() {
    if (screens.empty()) return;
    // An overlay shown again after its last step starts over.
    if (activeScreenIndex < 0 || static_cast<std::size_t>(activeScreenIndex) >= screens.size())
        activeScreenIndex = 0;
    openScreen(static_cast<std::size_t>(activeScreenIndex), false);
    ++activeScreenIndex;
}

void TutorialScreens::onDisable() {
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
    if (activeScreenIndex < 0 || static_cast<std::size_t>(activeScreenIndex) >= screens.size()) {
        skipButtonClick();
        return;
    }
    openScreen(static_cast<std::size_t>(activeScreenIndex), true);
    ++activeScreenIndex;
    if (!endScreenFunction.empty() && battleManager)
        battleManager->gameObject().sendMessage(endScreenFunction);
}

void TutorialScreens::skipButtonClick() {
    activeScreenIndex = 0;
    isTyping = false;
    cancelTyping = false;
    gameObject().setActive(false);
}

void TutorialScreens::skipText() {
    if (isTyping) cancelTyping = true;
}

void TutorialScreens::openScreen(std::size_t index, bool markLast) {
    activeScreen = screens[index];
    if (!activeScreen) {
        plat::debugLog("Tutorial overlay " + gameObject().name + " has no step " +
                       plat::formatInt(index + 1));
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
        const std::string full = index < fullTexts_.size() ? fullTexts_[index] : description->text;
        startRoutine(typeText(description, full));
    }
}

plat::Routine TutorialScreens::typeText(plat::Ref<plat::Text> description, std::string fullText) {
    isTyping = true;
    cancelTyping = false;
    description->text.clear();
    std::size_t i = 0;
    while (i < fullText.size()) {
        if (cancelTyping || !description) break;
        // One whole UTF-8 character at a time.
        std::size_t next = i + 1;
        while (next < fullText.size() && (static_cast<unsigned char>(fullText[next]) & 0xC0) == 0x80) ++next;
        description->text.append(fullText, i, next - i);
        i = next;
        co_await plat::waitSeconds(typeSpeed);
    }
    if (description) description->text = fullText;
    isTyping = false;
    cancelTyping = false;
}
