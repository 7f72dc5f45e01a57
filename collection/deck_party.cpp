// The party screen: profile panel, hero list and role filter, the party row with its cards and
// figures, adding, swapping and removing members, hero unlocks, the banner, the per-frame button
// states, the first-visit tutorial's reward and the way out.
#include <algorithm>

#include "collection/deck_buttons.h"
#include "collection/deck_manager.h"
#include "collection/screen_parts.h"
#include "frontend/game_server.h"
#include "frontend/game_status.h"
#include "frontend/profile_header.h"
#include "frontend/save_queue.h"
#include "frontend/server_answers.h"
#include "frontend/widgets.h"
#include "model/glyphwright_skin.h"
#include "model/player_status.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/sprite.h"
#include "platform/text.h"
#include "platform/world.h"

using screen_parts::overlayShown;
using screen_parts::roleName;
using screen_parts::setText;
using screen_parts::show;
using screen_parts::shown;

namespace {

// Every tutorial overlay here is optional: an empty reference is skipped, so callers pass the
// field without testing it.
void showOverlay(const plat::Ref<TutorialScreens>& overlay, bool on) {
    if (overlay) overlay->gameObject().setActive(on);
}

plat::SpriteRenderer* figureRenderer(const plat::Ref<plat::SceneObject>& figure) {
    return figure ? figure->getComponentInChildren<plat::SpriteRenderer>(true) : nullptr;
}

// A figure without a hero is switched off and forgets its hero, so a press on the empty place
// picks nobody.
void switchFigureOff(const plat::Ref<plat::SceneObject>& figure) {
    // Only the renderer is disabled; the figure object stays active. createGlyphwrightDeckFrame()
    // enables the renderer again when a hero takes the place, so the two must keep working on the
    // same renderer.
    if (plat::SpriteRenderer* r = figureRenderer(figure)) r->enabled = false;
    if (DeckCard* card = figure ? figure->getComponent<DeckCard>() : nullptr) card->glyphwright.reset();
}

}  // namespace

// ---------------------------------------------------------------- profile panel

void DeckManager::setProfileData() {
    // Copies the PlayerStatus totals into the labels once. Nothing watches those totals, so code
    // that changes one must call this again, as the tutorial reward does, or set the single label
    // itself, as the two unlock methods do.
    setText(profileName, profileDisplayName());
    setText(profileLevel, plat::formatInt(PlayerStatus::level));
    setText(arenaPoints, plat::formatInt(PlayerStatus::competitivePoints));
    // The rating and the daily game count appear from level 3 on; at levels 1 and 2 both are
    // hidden, though their texts are still filled in.
    const bool ranked = PlayerStatus::level > 2;
    if (matchmakingRating) {
        matchmakingRating->gameObject().setActive(ranked);
        matchmakingRating->text = plat::formatInt(PlayerStatus::matchmakingRating);
    }
    if (compGamesCount) {
        compGamesCount->gameObject().setActive(ranked);
        const int allowed = GameStatus::numberOfCompGamesAllowedPerDay;
        // The count is capped at the allowance, so 7 games played with 5 allowed reads "5/5", not
        // "7/5".
        compGamesCount->text = plat::formatInt(std::min(PlayerStatus::dailyCompetitiveGames, allowed)) + "/" +
                               plat::formatInt(allowed);
    }
    setText(abilityUnlockTokenCount, plat::formatInt(PlayerStatus::abilityUnlockTokens));
    setText(glyphwrightUnlockTokenCount, plat::formatInt(PlayerStatus::glyphwrightUnlockTokens));
    setText(currency, plat::formatInt(PlayerStatus::currency));

    // At the top level the bar shows "MAX" and the experience line stays as it was.
    const auto total = profileExperienceTotal(PlayerStatus::level, PlayerStatus::experience);
    const ExperienceBar bar = profileExperienceBar(PlayerStatus::level, PlayerStatus::experience);
    // Without a total the old text is kept, which is why the next test shows the line whenever
    // there is no total to compare with the bar.
    if (total) setText(profileXP, *total);
    // At level 1 the whole experience is the level's own: the line would only repeat the bar.
    if (profileXP) profileXP->gameObject().setActive(!total || *total != bar.text);
    if (profileExperience) drawExperienceBar(*profileExperience, bar);
}

// ---------------------------------------------------------------- hero list

void DeckManager::filterGlyphwrightsToRole(const std::string& role) {
    if (!glyphwrightCharacterButtonsContainer) return;
    for (plat::SceneObject* button : glyphwrightCharacterButtonsContainer->children()) {
        const GlyphwrightButton* b = button->getComponent<GlyphwrightButton>();
        const Glyphwright* hero = b ? b->glyphwright.get() : nullptr;
        // "All" also shows buttons that carry no hero. For another role such a button is hidden,
        // and the role's name must match exactly, including upper and lower case.
        button->setActive(role == "All" || (hero && roleName(hero->role) == role));
    }
}

// ---------------------------------------------------------------- party row

void DeckManager::takeParty() {
    // deck is a snapshot of partyMembers(), not a live view. Call this after changing any hero's
    // glyphwrightInDeck flag, because updateButtons() decides about the add and remove buttons
    // from deck.size().
    deck.clear();
    for (Glyphwright* member : partyMembers()) deck.emplace_back(&member->gameObject());
}

// Loads the party into the row. An empty party only blanks the figures and returns early, so the
// main tutorial does not start until there is a member to show.
void DeckManager::getDeck() {
    takeParty();
    if (deck.empty()) {
        prepareToChooseDeck();
        return;
    }
    createGlyphwrightDeckFrames();
    if (manageDeckMainTutorial == 0) {
        // While tutorialMode is on, update() keeps the back and play buttons hidden.
        tutorialMode = true;
        showOverlay(MainTutorial, true);
    }
}

void DeckManager::prepareToChooseDeck() {
    for (const auto* figure : {&glyphwrightAnimator1, &glyphwrightAnimator2, &glyphwrightAnimator3})
        switchFigureOff(*figure);
}

void DeckManager::clearDeckFrames() {
    if (!glyphwrightDeckParent) return;
    for (plat::SceneObject* card : glyphwrightDeckParent->children()) plat::destroy(card);
}

// Rebuilds the whole row from the heroes' own flags rather than from deck, so it gives the right
// result even when takeParty() has not run yet. The selected member must be set before the call,
// since the marker is placed while the cards are made.
void DeckManager::createGlyphwrightDeckFrames() {
    clearDeckFrames();
    plat::Vec2 screen{1280, 720};
    if (const auto* rt =
            glyphwrightDeckParent ? glyphwrightDeckParent->getComponent<plat::RectTransform>() : nullptr) {
        if (const plat::Canvas* c = rt->canvas()) screen = c->referenceResolution;
    }
    // The first of three cards stands one spacing left of the centre, and each card made moves the
    // position on by one spacing. With a width of 1280 and a spacing of 200 the cards land at 440,
    // 640 and 840. Fewer members fill the places from the left.
    startingXPosition = static_cast<int>(screen.x) / 2 - cardSpacing;
    const std::vector<Glyphwright*> members = partyMembers();
    int slot = 0;
    // Slots count from 1 and are written back into orderInDeck, which closes the gap a removal
    // leaves: members with orders 1 and 3 become 1 and 2. The list is taken before the loop, so
    // changing the orders cannot disturb the iteration.
    for (Glyphwright* member : members) createGlyphwrightDeckFrame(member->gameObject(), ++slot);
    // Figures are reused rather than recreated, so one past the last member would go on showing
    // its previous hero. getDeck() handles an empty party itself and does not get here.
    if (members.size() == 2) switchFigureOff(glyphwrightAnimator3);
    if (members.size() == 1) {
        switchFigureOff(glyphwrightAnimator2);
        switchFigureOff(glyphwrightAnimator3);
    }
}

// Fills one place of the party: a new card in the row, and the standing figure that belongs to the
// slot. The two are independent, so the figure is still dressed when there is no card prefab or no
// parent for it.
void DeckManager::createGlyphwrightDeckFrame(plat::SceneObject& heroObject, int slot) {
    Glyphwright* hero = glyphwrightOf(&heroObject);
    if (!hero) return;
    hero->orderInDeck = slot;
    plat::Vec2 screen{1280, 720};
    if (const auto* rt =
            glyphwrightDeckParent ? glyphwrightDeckParent->getComponent<plat::RectTransform>() : nullptr) {
        if (const plat::Canvas* c = rt->canvas()) screen = c->referenceResolution;
    }
    plat::SceneObject* card = nullptr;
    if (glyphwrightDeckFrameUI && glyphwrightDeckParent) {
        card = world().instantiate(*glyphwrightDeckFrameUI, glyphwrightDeckParent.get());
        if (auto* rt = card->getComponent<plat::RectTransform>()) {
            // Both anchors sit at {0, 0}, so the position is an absolute offset in the canvas's
            // reference resolution. The y is the height less cardRowFromBottom: 720 with 100 gives
            // 620, and a larger value gives a smaller y.
            rt->anchorMin = rt->anchorMax = {0, 0};
            rt->anchoredPosition = {static_cast<float>(startingXPosition),
                                    screen.y - static_cast<float>(cardRowFromBottom)};
        }
        if (auto* c = card->getComponent<DeckCard>()) {
            c->glyphwright = plat::Ref<Glyphwright>(hero);
            c->deckManager = plat::Ref<DeckManager>(this);
            if (c->glyphwrightImage) c->glyphwrightImage->sprite = hero->glyphwrightPortraitPixelImage;
        }
    }
    // Slot 1 and slot 2 have their own figures; any other slot number falls to the third.
    const plat::Ref<plat::SceneObject>& figure = slot == 1   ? glyphwrightAnimator1
                                                 : slot == 2 ? glyphwrightAnimator2
                                                             : glyphwrightAnimator3;
    if (figure) {
        if (auto* reskin = figure->getComponentInChildren<ReSkinAnimation>(true)) {
            const GlyphwrightSkin* skin = hero->wornSkin();
            // A hero with no worn skin gets an empty name, which also clears the skin name left by
            // the hero who stood here before.
            reskin->skinName = skin ? skin->skinName : std::string();
            reskin->displayName = hero->displayName;
        }
        if (auto* animator = figure->getComponentInChildren<plat::Animator>(true);
            animator && hero->animator) {
            // The figure takes over the hero's controller and sheet, and the renderer is given the
            // same sheet so that both agree. A hero without an animator leaves these as they were.
            animator->setController(hero->animator->controller);
            animator->sheet = hero->animator->sheet;
            if (plat::SpriteRenderer* r = figureRenderer(figure)) r->sheet = hero->animator->sheet;
        }
        if (auto* c = figure->getComponent<DeckCard>()) {
            c->glyphwright = plat::Ref<Glyphwright>(hero);
            c->deckManager = plat::Ref<DeckManager>(this);
        }
        // The place may have been blanked by switchFigureOff() earlier, so the renderer has to be
        // enabled again.
        if (plat::SpriteRenderer* r = figureRenderer(figure)) r->enabled = true;
    }
    if (card) {
        if (auto* text = card->getComponentInChildren<plat::Text>(true)) text->text = hero->displayName;
    }
    // Moves on even when no card was made, so the positions stay tied to the slots.
    startingXPosition += cardSpacing;
    // Heroes are matched by displayName, not by object. All markers are switched off before this
    // card's own is lit, so no two cards stay marked at once.
    if (card && selectedGlyphwrightInDeck && selectedGlyphwrightInDeck->displayName == hero->displayName) {
        for (plat::SceneObject* marker : plat::findAllWithTag("SelectedState", true))
            marker->setActive(false);
        if (auto* c = card->getComponent<DeckCard>(); c && c->selectedState)
            c->selectedState->setActive(true);
    }
}

// ---------------------------------------------------------------- add, swap, remove

void DeckManager::clearPicks(bool keepRune) {
    // Drops the picks made inside the info window. The picked hero and selectedGlyphwrightInDeck
    // are left alone, so the screen still knows whom it is showing. With keepRune the picked rune
    // survives as well.
    selectedAbility.reset();
    selectedAbilityInGlyphwright.reset();
    if (!keepRune) selectedRune.reset();
    selectedSkin.reset();
}

// Adds the picked hero when the party has a free place; otherwise swaps it with the selected party
// member. A locked hero or one already in the party is turned away with a banner and the party is
// unchanged.
void DeckManager::replaceGlyphwright() {
    Glyphwright* picked = selectedGlyphwright.get();
    if (!picked) return;
    if (picked->glyphwrightLocked) {
        plat::debugLog("Glyphwright is Locked");
        showNotificationBanner("glyphwright is locked");
        return;
    }
    if (manageDeckAddSuccessTutorial == 0) {
        showOverlay(AddSuccessTutorialScreen, true);
        manageDeckAddSuccessTutorial = 1;
    }
    const std::vector<Glyphwright*> party = partyMembers();
    const bool member = std::any_of(party.begin(), party.end(), [&](const Glyphwright* g) {
        return g->displayName == picked->displayName;
    });
    Glyphwright* joining = heroNamed(picked->displayName);
    if (member) {
        plat::debugLog("Already in deck");
        showNotificationBanner("already in deck");
        return;
    }
    if (party.size() < static_cast<std::size_t>(records::kPartySize)) {
        joining->glyphwrightInDeck = true;
        // The newcomer goes to the end: with two members present it gets order 3.
        joining->orderInDeck = static_cast<int>(party.size()) + 1;
        takeParty();
        // Selecting the newcomer before the row is rebuilt is what puts the marker on its card.
        selectedGlyphwrightInDeck = selectedGlyphwright;
        createGlyphwrightDeckFrames();
        clearPicks();
        saveDeck();
        return;
    }
    // A full party: the picked member makes room.
    Glyphwright* leaving =
        selectedGlyphwrightInDeck ? heroNamed(selectedGlyphwrightInDeck->displayName) : nullptr;
    // The selection can point at a hero outside the party, because resetGlyphwrightSelection() and
    // removeGlyphwright() store whichever hero is picked. Without this test two heroes could end
    // up in a swap that frees no place.
    if (!leaving || !leaving->glyphwrightInDeck) {
        plat::debugLog("No party member picked to swap out");
        return;
    }
    joining->glyphwrightInDeck = true;
    // The newcomer inherits the leaving member's slot, so the others keep theirs. The order must
    // be read before it is zeroed: a member leaving slot 2 passes on 2 and is left with 0.
    joining->orderInDeck = leaving->orderInDeck;
    leaving->glyphwrightInDeck = false;
    leaving->orderInDeck = 0;
    selectedGlyphwrightInDeck = selectedGlyphwright;
    createGlyphwrightDeckFrames();
    clearPicks();
    closeGlyphwrightInfoWindow();
    // The row above was drawn from the flags, so deck may be refreshed this late, but it must be
    // done before the next updateButtons().
    takeParty();
    saveDeck();
}

void DeckManager::removeGlyphwright() {
    Glyphwright* picked = selectedGlyphwright ? heroNamed(selectedGlyphwright->displayName) : nullptr;
    // The party keeps at least one member, whatever a button shows.
    if (!picked || !picked->glyphwrightInDeck || partyMembers().size() < 2) return;
    picked->glyphwrightInDeck = false;
    picked->orderInDeck = 0;
    takeParty();
    // The removed hero stays selected, but no card carries its name any more, so the rebuilt row
    // marks nobody.
    selectedGlyphwrightInDeck = selectedGlyphwright;
    createGlyphwrightDeckFrames();
    clearPicks();
    saveDeck();
}

// Makes the picked hero the selected one and redraws the row, which moves the marker to its card
// if it has one.
void DeckManager::resetGlyphwrightSelection() {
    selectedGlyphwrightInDeck = selectedGlyphwright;
    createGlyphwrightDeckFrames();
    clearPicks();
}

// ---------------------------------------------------------------- hero unlocks

void DeckManager::showUnlockGlyphwrightWindow() {
    show(purchseGlyphwrightWindow, true);
    if (purchaseGlyphwrightPreviewImage) {
        // Cleared first, so that with no hero picked the window does not show the picture of an
        // earlier one.
        purchaseGlyphwrightPreviewImage->sprite = {};
        if (selectedGlyphwright)
            purchaseGlyphwrightPreviewImage->sprite = selectedGlyphwright->glyphwrightPixelImage;
    }
}

namespace {

// Unlocks the screen's picked hero once it is paid for: saved first (so the records hold it),
// then the collection is built again from those records.
void afterUnlockPayment(DeckManager& screen) {
    // The caller must have checked that a hero is picked and taken the payment already, so that
    // the save covers both. After the rebuild the screen's picks may refer to the old collection;
    // callers run findPicksAgain() before drawing anything.
    screen.selectedGlyphwright->glyphwrightLocked = false;
    screen.saveDeck();
    screen.loadAllGlyphwrightsFromLocalData();
    screen.setAllGlyphwrightDefaults();
}

}  // namespace

void DeckManager::unlockGlyphwrightWithToken() {
    // A hero that is already unlocked is ignored, so a second press cannot charge for it again.
    if (!selectedGlyphwright || !selectedGlyphwright->glyphwrightLocked) return;
    if (PlayerStatus::glyphwrightUnlockTokens <= 0) {
        plat::debugLog("Need more glyphwright Unlock tokens");
        showNotificationBanner("need more unlock tokens");
        return;
    }
    // The token is taken before the save in afterUnlockPayment(). The later order matters too:
    // picks are found again first, then the info window is drawn from them.
    --PlayerStatus::glyphwrightUnlockTokens;
    setText(glyphwrightUnlockTokenCount, plat::formatInt(PlayerStatus::glyphwrightUnlockTokens));
    afterUnlockPayment(*this);
    findPicksAgain();
    renderGlyphwrightInfo();
    show(purchseGlyphwrightWindow, false);
}

void DeckManager::unlockGlyphwrightWithRunePower() {
    if (!selectedGlyphwright || !selectedGlyphwright->glyphwrightLocked) return;
    // The price comes out of competitivePoints, the same total the arenaPoints label shows. Having
    // exactly the price is enough: 500 points against a cost of 500 leaves 0.
    if (PlayerStatus::competitivePoints < selectedGlyphwright->runePowerCost) {
        plat::debugLog("Need more rune power");
        showNotificationBanner("need more rune power");
        return;
    }
    PlayerStatus::competitivePoints -= selectedGlyphwright->runePowerCost;
    setText(arenaPoints, plat::formatInt(PlayerStatus::competitivePoints));
    afterUnlockPayment(*this);
    findPicksAgain();
    renderGlyphwrightInfo();
    show(purchseGlyphwrightWindow, false);
}

// ---------------------------------------------------------------- banner

void DeckManager::showNotificationBanner(const std::string& message) {
    if (!notificationBanner) return;
    // A NotificationBanner component handles the message itself. Without one, the text is written
    // straight into the object, which is then switched on.
    if (auto* banner = notificationBanner->getComponent<NotificationBanner>()) {
        banner->show(message);
    } else {
        if (auto* t = notificationBanner->getComponentInChildren<plat::Text>(true)) t->text = message;
        notificationBanner->setActive(true);
    }
}

// ---------------------------------------------------------------- every frame

void DeckManager::update() {
    // Runs once: setting the flag to 1 stops the overlay from being reopened on every later frame.
    // The two earlier overlays are closed so they do not lie over this one.
    if (shown(abilityTab) && manageDeckAbilityTutorial == 0) {
        showOverlay(ApplyRuneTutorialScreen, false);
        showOverlay(GlyphwrightWindowTutorial, false);
        showOverlay(AbilityTutorial, true);
        manageDeckAbilityTutorial = 1;
    }
    // This step waits until AbilityTutorial has been closed. applyRuneToAbilityTutorial becomes 1
    // only when applyRuneToAbility() succeeds, so until then, or until applyRuneTutorial is
    // cleared, the overlay comes back if closed while the tab is open.
    if (shown(abilityTab) && PlayerStatus::applyRuneTutorial && applyRuneToAbilityTutorial == 0 &&
        !overlayShown(ApplyRuneAbilityTutorialScreen) && !overlayShown(AbilityTutorial)) {
        showOverlay(ApplyRuneAbilityTutorialScreen, true);
        showOverlay(ApplyRuneTutorialScreen, false);
    }
    // Play depends on the saved records, not on deck: at least one record must be marked as in the
    // party.
    if (playButton) {
        const auto& records = playerSavedGlyphwrights();
        const bool party = std::any_of(records.begin(), records.end(),
                                       [](const GlyphwrightData& r) { return r.glyphwrightInDeck; });
        if (auto* b = playButton->getComponent<plat::Button>()) b->interactable = party;
    }
    updateButtons();
    if (tutorialMode) {
        // Both branches test the back button first, so the buttons are switched only when the
        // state changes and not on every frame.
        if (shown(backButton)) {
            show(backButton, false);
            show(playButton, false);
        }
    } else if (backButton && !backButton->activeSelf()) {
        show(backButton, true);
        show(playButton, false);
    }
}

// Derives the buttons' visibility from the current picks on each frame. Other methods therefore
// only set or clear picks and need not touch these buttons.
void DeckManager::updateButtons() {
    const Glyphwright* hero = selectedGlyphwright.get();
    const bool usable = hero && !hero->glyphwrightLocked;
    const bool member = hero && partyHasHeroNamed(hero->displayName);
    show(unlockGlyphwrightButton, hero && hero->glyphwrightLocked);
    // Add is offered up to two members and remove from two on, so with exactly two either can
    // appear, depending on whether the picked hero is a member. A picked skin hides the remove
    // button.
    show(addGlyphwrightButton, usable && deck.size() <= 2 && !member);
    show(removeGlyphwrightButton, usable && deck.size() >= 2 && member && !selectedSkin);
    // The button disappears once the hero reaches level 15.
    show(empowerGlyphwrightButton, usable && hero->level <= 14);
    show(addRuneToGlyphwrightButton, usable && selectedRune);
    show(addRuneToAbilityButton, usable && selectedRune && selectedAbilityInGlyphwright);
    show(talentDescriptionContainer, static_cast<bool>(selectedTalent));
    // Replacing needs an unlocked pick and an ability on the hero to give way. A locked pick gets
    // the unlock button instead, so the two are not shown together.
    show(replaceAbilityButton,
         selectedAbility && selectedAbilityInGlyphwright && !selectedAbility->abilityLocked);
    show(unlockAbilityButton, selectedAbility && selectedAbility->abilityLocked);

    const GlyphwrightSkin* skin = selectedSkin.get();
    if (unlockSkinButton) {
        const bool offer = skin && skin->skinLocked && usable;
        unlockSkinButton->setActive(offer);
        if (offer) {
            plat::SceneObject* label = unlockSkinButton->findChild("Text");
            auto* text = label ? label->getComponent<plat::Text>() : nullptr;
            auto* button = unlockSkinButton->getComponent<plat::Button>();
            // A season skin cannot be bought: the button stays visible but dead, with a label such
            // as "Season 3 Reward". The other branch must enable it again, since the same button
            // serves every skin.
            if (skin->seasonReward != 0) {
                if (button) button->interactable = false;
                if (text) text->text = "Season " + plat::formatInt(skin->seasonReward) + " Reward";
            } else {
                if (button) button->interactable = true;
                if (text) text->text = "Unlock & Equip";
            }
        }
    }
    show(equipSkinButton, skin && !skin->skinLocked);
}

// ---------------------------------------------------------------- the tutorial's reward

void DeckManager::giveFinishedTutorialReward(const std::string& key) {
    if (FinalTutorialScreen) FinalTutorialScreen->nextScreenButton();
    // Paid once per account: the server grants the reward's name once, whatever the device
    // remembers. The claim waits in the save queue, so it is answered even if the screen is left.
    SaveQueue::instance().enqueueRequest(
        GameServer::claimReward(tutorialRewardName),
        [screen = plat::Ref<DeckManager>(this), key, tokens = tutorialRewardUnlockTokens,
         points = tutorialRewardArenaPoints, gold = tutorialRewardCurrency](const plat::WebRequest& r) {
            const bool answered = GameServer::succeeded(r, true);
            // Nothing has been stored or paid at this point, so a failed claim can simply be made
            // again.
            if (!answered) {
                if (screen) screen->showNotificationBanner("please try again");
                return;
            }
            // The flags are stored before the claim is read, so a reward the server granted
            // earlier also counts as finished on this device. In that case the totals below are
            // not raised a second time.
            plat::settings().setInt(TutorialScreens::playerKey(key), 1);
            plat::settings().setInt(TutorialScreens::playerKey("ReceivedTutorialReward"), 1);
            plat::settings().save();
            if (!readRewardClaim(r)) {
                plat::debugLog("Tutorial reward already received");
                return;
            }
            PlayerStatus::glyphwrightUnlockTokens += tokens;
            PlayerStatus::competitivePoints += points;
            PlayerStatus::currency += gold;
            if (screen) {
                screen->setProfileData();
                // The new totals have to be saved either way: through the screen while it exists,
                // otherwise by queueing the hero collection directly.
                screen->saveDeck();
            } else {
                SaveQueue::instance().enqueue(GameServer::heroCollection(),
                                              GameServer::UpdateLabel::answerText());
            }
        });
}

// ---------------------------------------------------------------- leaving, and the arguments of buttons

void DeckManager::loadGameTypeSelector() {
    world().loadScene("GameTypeSelection");
}

void DeckManager::playGame() {
    world().loadScene("MatchmakingLoading");
}

void DeckManager::back() {
    world().loadScene("MainMenu");
}

// Connects buttons that carry an action name and one text argument to the methods. For the rune
// actions only the exact text "true" means overwrite; anything else, including "True", counts as
// false. An unknown action is only logged.
void DeckManager::runAction(const std::string& action, const std::string& argument) {
    if (action == "filterGlyphwrightsToRole") {
        filterGlyphwrightsToRole(argument);
    } else if (action == "giveFinishedTutorialReward") {
        giveFinishedTutorialReward(argument);
    } else if (action == "applyRuneToGlyphwright") {
        applyRuneToGlyphwright(argument == "true");
    } else if (action == "applyRuneToAbility") {
        applyRuneToAbility(argument == "true");
    } else if (action == "finishApplyRuneToAbilityTutorial") {
        finishApplyRuneToAbilityTutorial(argument);
    } else {
        plat::debugLog("DeckManager has no operation " + action);
    }
}
