/*
 * Turns presses on the party screen's items into picks stored on the shared DeckManager, followed
 * where needed by a redraw of what the pick affects. The items refer to the hero, skin, ability or
 * rune they stand for and keep no selection of their own. At awake they look for the controller
 * and add their click listener; the click handlers look again, so an item that woke before the
 * controller existed still works. A press can also advance a running tutorial or be swallowed by
 * one. TabBar stands apart: it polls its toggles and never touches the controller.
 */
#include "collection/deck_buttons.h"

#include "collection/deck_manager.h"
#include "collection/screen_parts.h"
#include "model/glyphwright.h"
#include "model/glyphwright_skin.h"
#include "model/player_status.h"
#include "platform/log.h"
#include "platform/world.h"

using screen_parts::overlayShown;

namespace {

// The scene's controller, or the one named "DeckManager".
void findScreen(plat::Ref<DeckManager>& screen) {
    // A controller that is already set wins over the lookup by name, so repeated calls from the
    // click handlers cost nothing once it is found.
    if (screen) return;
    if (plat::SceneObject* o = plat::find("DeckManager"))
        screen = plat::Ref<DeckManager>(o->getComponent<DeckManager>());
}

plat::Image* imageAt(const plat::SceneObject& o, const char* path) {
    plat::SceneObject* child = o.findChild(path);
    return child ? child->getComponent<plat::Image>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- hero list button

void GlyphwrightButton::describe(plat::ClassBuilder<GlyphwrightButton>& b) {
    GW_FIELDS(b, noFrame, glyphwright, frame, deckManager, bronzeFrame, silverFrame, goldFrame, diamondFrame);
}

void GlyphwrightButton::awake() {
    findScreen(deckManager);
    listenToButton(*this, &GlyphwrightButton::onClick);
}

void GlyphwrightButton::show(Glyphwright& hero, DeckManager& screen) {
    glyphwright = plat::Ref<Glyphwright>(&hero);
    deckManager = plat::Ref<DeckManager>(&screen);
    // Tint and frame come from the stored record and not from the hero, because
    // loadAllGlyphwrightsFromLocalData calls this before setAllGlyphwrightDefaults has merged the
    // record into the hero.
    const GlyphwrightData* record = DeckManager::savedRecord(hero.displayName);
    if (plat::Image* portrait = imageAt(gameObject(), "GlyphwrightHeadShot/GlyphWrightImage")) {
        portrait->sprite = hero.glyphwrightPortraitPixelImage;
        // A hero that is locked or has no record keeps the tint of the button's template.
        if (record && !record->glyphwrightLocked) portrait->color = {1, 1, 1, 1};
    }
    if (plat::SceneObject* name = gameObject().findChild("Name")) {
        if (auto* text = name->getComponent<plat::Text>()) text->text = hero.displayName;
    }
    if (!frame) return;
    // Without a record the level counts as 0 and falls through to noFrame. Levels 5 to 8 give
    // bronze, 9 to 12 silver, 13 to 16 gold and 17 upward diamond; at level 4 the sprite stays and
    // just the color changes.
    const int level = record ? record->level : 0;
    if (level > 16) {
        frame->sprite = diamondFrame;
    } else if (level >= 13) {
        frame->sprite = goldFrame;
    } else if (level >= 9) {
        frame->sprite = silverFrame;
    } else if (level >= 5) {
        frame->sprite = bronzeFrame;
    } else {
        frame->color = noFrame;
    }
}

void GlyphwrightButton::onClick() {
    findScreen(deckManager);
    if (!deckManager || !glyphwright) return;
    deckManager->selectedGlyphwright = glyphwright;
    deckManager->renderGlyphwrightInfo();
    // Dropped after the draw, so that no skin pick is left once the click is done, whichever hero
    // was shown before.
    deckManager->selectedSkin.reset();
}

void GlyphwrightButton::onPointerEnter(plat::PointerEvent&) {
    if (plat::SceneObject* hover = gameObject().findChild("Hover Overlay")) hover->setActive(true);
}

void GlyphwrightButton::onPointerExit(plat::PointerEvent&) {
    if (plat::SceneObject* hover = gameObject().findChild("Hover Overlay")) hover->setActive(false);
}

// ---------------------------------------------------------------- party card and figures

void DeckCard::describe(plat::ClassBuilder<DeckCard>& b) {
    GW_FIELDS(b, glyphwright, selectedState, glyphwrightImage, deckManager);
}

void DeckCard::awake() {
    findScreen(deckManager);
    listenToButton(*this, &DeckCard::onClick);
}

void DeckCard::onClick() {
    findScreen(deckManager);
    DeckManager* screen = deckManager.get();
    if (!glyphwright || !screen) return;
    TutorialScreens* runeTutorial = screen->ApplyRuneTutorialScreen.get();
    // The rune tutorial reacts to a card press at its screen with index 1. The dereference relies
    // on overlayShown being false for an empty reference, so that test has to stay in front.
    if (PlayerStatus::applyRuneTutorial && overlayShown(screen->ApplyRuneTutorialScreen) &&
        runeTutorial->activeScreenIndex == 1) {
        // While the text is still being typed, a press just completes it and selects nothing; the
        // next press moves the tutorial on and then continues below as a normal selection.
        if (runeTutorial->isTyping) {
            runeTutorial->skipText();
            return;
        }
        runeTutorial->nextScreenButton();
    }
    const bool windowOpen =
        screen->glyphwrightInfoWindow && screen->glyphwrightInfoWindow->activeInHierarchy();
    // Three of the tutorials block the selection whenever they are shown, the rune tutorial only
    // while the hero information window is open, since its earlier step needs a card press to get
    // through.
    if (overlayShown(screen->MainTutorial) || overlayShown(screen->GlyphwrightWindowTutorial) ||
        overlayShown(screen->AbilityTutorial) ||
        (overlayShown(screen->ApplyRuneTutorialScreen) && windowOpen))
        return;
    // Markers are found by tag over the whole scene and switched off first, so the card pressed
    // ends up as the one marked, without knowing which was marked before.
    for (plat::SceneObject* marker : plat::findAllWithTag("SelectedState")) marker->setActive(false);
    if (selectedState) selectedState->setActive(true);
    screen->selectedGlyphwrightInDeck = glyphwright;
    screen->selectedGlyphwright = glyphwright;
    // These picks belong to the hero shown before. They are cleared ahead of the draw, so a pick
    // made while drawing is not wiped again.
    screen->selectedAbility.reset();
    screen->selectedAbilityInGlyphwright.reset();
    screen->selectedSkin.reset();
    screen->renderGlyphwrightInfo();
}

void DeckCard::onMouseDown() {
    findScreen(deckManager);
    DeckManager* screen = deckManager.get();
    if (!screen || screen->applyingRuneActive) return;
    const Glyphwright* picked = screen->selectedGlyphwright.get();
    // With a party of B, C and D and hero A picked from the list, a press on C's figure swaps at
    // once. If A is already in the party, or the party has fewer than three, the press acts like a
    // click on the card.
    if (picked && glyphwright && !screen->partyHasHeroNamed(picked->displayName) &&
        screen->deck.size() == 3) {
        screen->selectedGlyphwrightInDeck = glyphwright;
        screen->replaceGlyphwright();
        return;
    }
    onClick();
}

// ---------------------------------------------------------------- skin tile

void SkinButton::describe(plat::ClassBuilder<SkinButton>& b) {
    GW_FIELDS(b, skinId, deckManager, glyphwrightSkin);
}

void SkinButton::awake() {
    findScreen(deckManager);
    listenToButton(*this, &SkinButton::onClick);
}

void SkinButton::onClick() {
    findScreen(deckManager);
    DeckManager* screen = deckManager.get();
    if (!screen || !glyphwrightSkin) return;
    if (screen->glyphwrightSkinPreviewImage) {
        screen->glyphwrightSkinPreviewImage->sprite = {};
        screen->glyphwrightSkinPreviewImage->sprite = glyphwrightSkin->glyphwrightSkinPortraitPixelImage;
    }
    // The id is kept beside the reference because findPicksAgain uses it to find the same skin on
    // the rebuilt hero, whose skin objects are new.
    screen->selectedSkin = glyphwrightSkin;
    screen->selectedSkinId = skinId;
    if (screen->skinCost) screen->skinCost->text = std::to_string(glyphwrightSkin->skinCost);
    if (screen->skinNormalCost)
        screen->skinNormalCost->text = std::to_string(glyphwrightSkin->skinNormalCurrencyCost);
}

// ---------------------------------------------------------------- ability items

void SelectedAbilityButton::describe(plat::ClassBuilder<SelectedAbilityButton>& b) {
    GW_FIELDS(b, ability, lockedImage, deckManager);
}

void SelectedAbilityButton::awake() {
    findScreen(deckManager);
    listenToButton(*this, &SelectedAbilityButton::onClick);
}

void SelectedAbilityButton::onClick() {
    findScreen(deckManager);
    DeckManager* screen = deckManager.get();
    if (!screen) return;
    if (PlayerStatus::applyRuneTutorial && overlayShown(screen->ApplyRuneAbilityTutorialScreen))
        screen->ApplyRuneAbilityTutorialScreen->nextScreenButton();
    plat::debugLog("Clicking");
    // The list itself does not change with the pick, so just the description card is made again.
    screen->selectedAbilityInGlyphwright = ability;
    screen->createSelectedAbilityDescription();
}

void AllAbilityButton::describe(plat::ClassBuilder<AllAbilityButton>& b) {
    GW_FIELDS(b, ability, deckManager);
}

void AllAbilityButton::awake() {
    findScreen(deckManager);
    listenToButton(*this, &AllAbilityButton::onClick);
}

void AllAbilityButton::onClick() {
    findScreen(deckManager);
    // Nothing is redrawn here: replaceAbility and unlockAbility read this pick when their own
    // buttons are pressed.
    if (deckManager) deckManager->selectedAbility = ability;
}

// ---------------------------------------------------------------- rune tile

void RuneButton::describe(plat::ClassBuilder<RuneButton>& b) {
    GW_FIELDS(b, rune, deckManager);
}

void RuneButton::awake() {
    findScreen(deckManager);
    listenToButton(*this, &RuneButton::setSelectedRune);
}

void RuneButton::setSelectedRune() {
    findScreen(deckManager);
    DeckManager* screen = deckManager.get();
    if (!screen) return;
    if (PlayerStatus::applyRuneTutorial) {
        if (overlayShown(screen->ApplyRuneTutorialScreen))
            screen->ApplyRuneTutorialScreen->nextScreenButton();
        if (overlayShown(screen->ApplyRuneAbilityTutorialScreen))
            screen->ApplyRuneAbilityTutorialScreen->nextScreenButton();
    }
    // Stored before the two calls below, so that they run with the new rune in place.
    screen->selectedRune = rune;
    screen->setApplyRuneButtonStatus();
    screen->setRuneStats();
}

// ---------------------------------------------------------------- buttons with an argument, tabs

void DeckAction::awake() {
    listenToButton(*this, &DeckAction::run);
}

void DeckAction::run() {
    // Looked up at each press and not kept, so a press before the controller exists is logged and
    // a later one can still succeed.
    plat::SceneObject* o = plat::find("DeckManager");
    DeckManager* screen = o ? o->getComponent<DeckManager>() : nullptr;
    if (!screen) {
        plat::debugLog("DeckAction " + action + ": no DeckManager");
        return;
    }
    screen->runAction(action, argument);
}

void TabBar::lateUpdate() {
    bool anyOn = false;
    std::size_t i = 0;
    for (plat::SceneObject* child : gameObject().children()) {
        const plat::Toggle* tab = child->getComponent<plat::Toggle>();
        // Children without a Toggle do not advance i, so pages are matched to tabs and not to
        // child positions: with a label, tab A and tab B as children, A drives pages[0] and B
        // pages[1].
        if (!tab) continue;
        // A tab whose object is switched off counts as off even if its toggle is still on, so its
        // page cannot stay open behind a hidden tab.
        const bool on = tab->isOn() && child->activeSelf();
        anyOn = anyOn || on;
        if (i < pages.size() && pages[i]) pages[i]->setActive(on);
        ++i;
    }
    if (defaultPage) defaultPage->setActive(!anyOn);
}

void TabBar::switchAllOff() {
    for (plat::SceneObject* child : gameObject().children()) {
        if (auto* tab = child->getComponent<plat::Toggle>()) tab->setIsOn(false);
    }
}
