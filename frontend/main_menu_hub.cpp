// The hub of the signed-in player, of MainMenuManager (main_menu_manager.h): the party display,
// the profile panel, the counters, the party strength, the buttons that open other screens,
// sound and the options panel.
#include <algorithm>

#include "frontend/game_status.h"
#include "frontend/main_menu_manager.h"
#include "frontend/profile_header.h"
#include "frontend/widgets.h"
#include "model/glyphwright.h"
#include "model/glyphwright_skin.h"
#include "model/player_status.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/sprite.h"
#include "platform/templates.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

void show(const plat::Ref<plat::SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

// Callers pass the result of get(), which is null for a label the scene does not have; such a
// label is skipped.
void say(plat::Text* t, const std::string& s) {
    if (t) t->text = s;
}

}  // namespace

// ---------------------------------------------------------------- heroes and the party

void MainMenuManager::loadAllGlyphwrightsFromLocalData() {
    // Filled once for each menu: grantAssassin and the account load both call this, and so does
    // another sign-in, without making a second set of heroes.
    if (!allGlyphwrights.empty()) return;
    // The instances only describe heroes: under an inactive holder they never wake or play.
    if (!heroHolder_) {
        plat::SceneObject* holder = world().create("HeroTemplates", &gameObject());
        // Has to happen before the loop below puts the first hero under the holder.
        holder->setActive(false);
        heroHolder_ = holder;
    }
    for (plat::SceneObject* t : world().templates().loadFolder("heroes")) {
        // Templates in the folder that carry no Glyphwright are left out, as the menu could not
        // match them to a saved hero.
        if (!t->getComponent<Glyphwright>()) continue;
        allGlyphwrights.emplace_back(world().instantiate(*t, heroHolder_.get()));
    }
}

void MainMenuManager::loadAllGlyphwrightsFromPlayerData() {
    // This is a copy, so a later change to the heroes in PlayerStatus shows here only after
    // another call, which must come before setAllGlyphwrightDefaults.
    playerSavedGlyphwrights = PlayerStatus::allGlyphwrightData.allGlyphwrightData;
}

// Carries party membership, place and skin from the saved records over to the template instances,
// which loadGlyphwrights then draws.
void MainMenuManager::setAllGlyphwrightDefaults() {
    for (const auto& o : allGlyphwrights) {
        Glyphwright* g = o ? o->getComponent<Glyphwright>() : nullptr;
        if (!g) continue;
        // Without saved heroes each template is taken out of the party, so a flag set in a
        // template cannot show up as a party member.
        if (playerSavedGlyphwrights.empty()) {
            g->glyphwrightInDeck = false;
            continue;
        }
        for (const GlyphwrightData& d : playerSavedGlyphwrights) {
            // The name is the one link between a record and its template. The first record that
            // matches wins, and a record whose name has no template is passed over.
            if (d.glyphwrightName != g->displayName) continue;
            g->glyphwrightInDeck = d.glyphwrightInDeck;
            g->orderInDeck = d.orderInDeck;
            g->skinId = d.skinId;
            break;
        }
    }
}

// Collects the heroes marked for the party, sorts them by place and draws the first three. It
// reads the template instances, not PlayerStatus, so setAllGlyphwrightDefaults has to run first.
void MainMenuManager::loadGlyphwrights() {
    std::vector<Glyphwright*> party;
    for (const auto& o : allGlyphwrights)
        if (Glyphwright* g = o ? o->getComponent<Glyphwright>() : nullptr; g && g->glyphwrightInDeck)
            party.push_back(g);
    // The sort is stable, so heroes with the same place keep their order in the list: places 2, 1,
    // 2 put the second hero first and leave the other two as they stood.
    std::stable_sort(party.begin(), party.end(), [](const Glyphwright* a, const Glyphwright* b) {
        return a->orderInDeck < b->orderInDeck;
    });

    // Portrait and figure with the same index belong to the same party place, so both arrays must
    // keep the same order.
    const plat::Ref<plat::Image> portraits[] = {glyphwright1, glyphwright2, glyphwright3};
    const plat::Ref<plat::Animator> figures[] = {glyphwrightAnimator1, glyphwrightAnimator2,
                                                 glyphwrightAnimator3};
    // Everything is hidden first, so that a party smaller than the one drawn before leaves no old
    // hero behind. With two heroes the third portrait, its frame and its figure stay hidden.
    for (int i = 0; i < 3; ++i) {
        if (portraits[i]) {
            portraits[i]->gameObject().setActive(false);
            if (plat::SceneObject* frame = portraits[i]->gameObject().parent()) frame->setActive(false);
        }
        if (figures[i]) figures[i]->gameObject().setActive(false);
    }
    for (std::size_t i = 0; i < party.size() && i < 3; ++i) {
        Glyphwright& hero = *party[i];
        if (portraits[i]) {
            portraits[i]->sprite = hero.glyphwrightPortraitPixelImage;
            portraits[i]->gameObject().setActive(true);
            if (plat::SceneObject* frame = portraits[i]->gameObject().parent()) frame->setActive(true);
        }
        // A stored skin index outside the hero's skins falls back to the base skin.
        const std::optional<std::size_t> skinIndex =
            records::checkedSkinId(hero.skinId, hero.skins.size(), hero.displayName);
        // Stays null when there is no index, the entry is empty or its object has no
        // GlyphwrightSkin.
        const GlyphwrightSkin* skin = skinIndex && hero.skins[*skinIndex]
                                          ? hero.skins[*skinIndex]->getComponent<GlyphwrightSkin>()
                                          : nullptr;
        // The portrait is already set at this point, so a hero without a usable skin still shows
        // there and just lacks the animated figure.
        if (!figures[i] || !skin) continue;
        plat::Animator& figure = *figures[i];
        figure.setController(skin->skin);
        figure.setSheetPath(GlyphwrightSkin::sheetPath(hero.displayName, skin->skinName));
        if (auto* reskin = figure.gameObject().getComponent<ReSkinAnimation>()) {
            reskin->skinName = skin->skinName;
            reskin->displayName = hero.displayName;
        }
        if (auto* sprite = figure.gameObject().getComponent<plat::SpriteRenderer>()) sprite->enabled = true;
        // Switched on last, after controller, sheet and skin names are set, so the figure never
        // appears with the previous hero's look.
        figure.gameObject().setActive(true);
    }
}

// The battle button works only with at least one hero in the party; for an empty hero list any_of
// gives false and the button is off. It goes by PlayerStatus, not by the template instances.
void MainMenuManager::changeBattleButtonState() {
    if (!playButton) return;
    const auto& all = PlayerStatus::allGlyphwrightData.allGlyphwrightData;
    playButton->interactable =
        std::any_of(all.begin(), all.end(), [](const GlyphwrightData& h) { return h.glyphwrightInDeck; });
}

// ---------------------------------------------------------------- profile panel and counters

void MainMenuManager::setProfileData() {
    drawProfileHeader({profileName.get(), compGames.get(), mmr.get(), profile.get()}, profileDisplayName(),
                      true);
}

// Draws from PlayerStatus and not from the menu's runeData, so it has to be called again after
// each change to the runes or currencies there.
void MainMenuManager::loadRunes() {
    const RuneData& r = PlayerStatus::runeData;
    say(commonRunes.get(), plat::formatInt(r.commonRunes));
    say(uncommonRunes.get(), plat::formatInt(r.uncommonRunes));
    say(rareRunes.get(), plat::formatInt(r.rareRunes));
    say(epicRunes.get(), plat::formatInt(r.epicRunes));
    say(legendaryRunes.get(), plat::formatInt(r.legendaryRunes));
    say(currency.get(), plat::formatInt(PlayerStatus::currency));
    say(compCurrency.get(), plat::formatInt(PlayerStatus::competitivePoints));
}

// Each party hero and each of its abilities counts 1, plus 0.2 for each step of rune rarity. A
// hero with rarity 2 and two abilities with rarities 0 and 3 gives 1.4 + 1 + 1.6 = 4.
void MainMenuManager::calculatePartyStrength() {
    double strength = 0;
    for (const GlyphwrightData& h : PlayerStatus::allGlyphwrightData.allGlyphwrightData) {
        if (!h.glyphwrightInDeck) continue;
        strength += 1 + 0.2 * h.runeRarity;
        for (const AbilityData& a : h.allAbilities) strength += 1 + 0.2 * a.runeRarity;
    }
    activePartyStrength = strength;
    PlayerStatus::partyStrength = strength;
    plat::debugLog("Party Strength");
    plat::debugLog(plat::formatDouble(strength));
}

// ---------------------------------------------------------------- tappable objects

void MainMenuManager::disableScrollButtons() {
    if (!mainMenuContainer) return;
    for (auto* b : mainMenuContainer->getComponentsInChildren<plat::Button>()) b->interactable = false;
}

void MainMenuManager::enableScrollButtons() {
    if (mainMenuContainer)
        for (auto* b : mainMenuContainer->getComponentsInChildren<plat::Button>()) b->interactable = true;
    // The loop above switches on the battle button along with the others, so its own rule has to
    // be applied afterwards; otherwise a player with an empty party could start a battle.
    changeBattleButtonState();
}

// ---------------------------------------------------------------- screens

void MainMenuManager::newGame() {
    // Scenes are opened by name, here and in the four methods below, so a renamed scene has to be
    // changed in these strings too.
    world().loadScene("MatchmakingLoading");
}
void MainMenuManager::loadGameTypeSelector() {
    world().loadScene("GameTypeSelection");
}
void MainMenuManager::manageDeck() {
    world().loadScene("ManageDeck");
}
void MainMenuManager::manageRunes() {
    world().loadScene("ManageRunes");
}
void MainMenuManager::viewLeaderboards() {
    world().loadScene("Leaderboards");
}
// Each panel that opens over the menu switches the menu's buttons off and has to switch them on
// again when it closes, or the menu would stay dead.
void MainMenuManager::showOptionsMenu() {
    show(optionsMenuContainer, true);
    disableScrollButtons();
}
void MainMenuManager::hideOptionsMenu() {
    show(optionsMenuContainer, false);
    enableScrollButtons();
}
void MainMenuManager::manageQuests() {
    show(questLogContainer, true);
    disableScrollButtons();
}
void MainMenuManager::closeQuestManager() {
    show(questLogContainer, false);
    enableScrollButtons();
}

// ---------------------------------------------------------------- sound and display

void MainMenuManager::muteButtonClick() {
    // The overall volume works as a switch: any level above 0 goes to 0, and 0 goes to full. Music
    // and sound volumes are separate values and are not touched.
    plat::AudioListener::volume = plat::AudioListener::volume == 0 ? 1.0f : 0.0f;
    plat::settings().setFloat("audioLevel", plat::AudioListener::volume);
    plat::settings().save();
    // Must follow the write above, since the icon is chosen from the stored setting and not from
    // the listener's volume.
    setMuteButtonIcon();
}

void MainMenuManager::setMuteButtonIcon() {
    // A device without a stored level counts as 1 and shows the open speaker.
    setSpeakerIcons(plat::settings().getFloat("audioLevel", 1) == 0);
}

void MainMenuManager::setSpeakerIcons(bool muted) {
    // Every object with the tag is updated, so several mute buttons stay in agreement; one without
    // an "Icon" child or an image on it is skipped.
    for (plat::SceneObject* o : world().findAllWithTag("MuteButton", true)) {
        plat::SceneObject* icon = o->findChild("Icon");
        if (auto* image = icon ? icon->getComponent<plat::Image>() : nullptr)
            image->sprite = muted ? mutedSpeakerImage : spearkerImage;
    }
}

// The clamped value is both applied and stored, so a call with 1.4 plays and saves 1.
void MainMenuManager::setMusicVolume(float volume) {
    plat::AudioListener::musicVolume = std::clamp(volume, 0.0f, 1.0f);
    plat::settings().setFloat("musicVolume", plat::AudioListener::musicVolume);
    plat::settings().save();
}

void MainMenuManager::setSoundVolume(float volume) {
    plat::AudioListener::soundVolume = std::clamp(volume, 0.0f, 1.0f);
    plat::settings().setFloat("soundVolume", plat::AudioListener::soundVolume);
    plat::settings().save();
}

void MainMenuManager::setFullScreen(bool on) {
    plat::DisplayMode::fullScreen = on;
    // Stored as 1 or 0, and applyDevicePreferences takes exactly 1 for full screen.
    plat::settings().setInt("fullScreen", on ? 1 : 0);
    plat::settings().save();
}

// Only reads the settings and writes none. The volumes are clamped again because a stored number
// may lie outside 0 to 1, and a missing one counts as full.
void MainMenuManager::applyDevicePreferences() {
    const plat::Settings& s = plat::settings();
    plat::AudioListener::volume = std::clamp(s.getFloat("audioLevel", 1), 0.0f, 1.0f);
    plat::AudioListener::musicVolume = std::clamp(s.getFloat("musicVolume", 1), 0.0f, 1.0f);
    plat::AudioListener::soundVolume = std::clamp(s.getFloat("soundVolume", 1), 0.0f, 1.0f);
    plat::DisplayMode::fullScreen = s.getInt("fullScreen") == 1;
}

void MainMenuManager::playButtonClickSound(const plat::AudioClip& clip) {
    playClickSound(AudioManager.get(), clip);
}

void MainMenuManager::onButtonPressed(plat::Button& button) {
    // A button with a ClickSound of its own is left alone, otherwise two sounds would play for one
    // press.
    if (!button.gameObject().getComponent<ClickSound>()) playButtonClickSound(clickSound);
}

void MainMenuManager::bindOptions() {
    // The listeners hold this reference instead of a bare pointer and test it on each call, so a
    // control that outlives the menu does nothing.
    plat::Ref<MainMenuManager> self(this);
    if (musicVolumeSlider) {
        // The slider takes the current volume silently and before its listener is added, so
        // opening the menu does not save the settings again.
        musicVolumeSlider->setValueWithoutNotify(plat::AudioListener::musicVolume);
        musicVolumeSlider->onValueChanged.addListener([self](float v) {
            if (self) self->setMusicVolume(v);
        });
    }
    if (soundVolumeSlider) {
        soundVolumeSlider->setValueWithoutNotify(plat::AudioListener::soundVolume);
        soundVolumeSlider->onValueChanged.addListener([self](float v) {
            if (self) self->setSoundVolume(v);
        });
    }
    if (fullScreenToggle) {
        fullScreenToggle->setIsOnWithoutNotify(plat::DisplayMode::fullScreen);
        fullScreenToggle->onValueChanged.addListener([self](bool on) {
            if (self) self->setFullScreen(on);
        });
    }
    // This toggle has no field of its own, so it is looked up among the children of the prompt.
    if (plat::Toggle* hide =
            earlyAccessPrompt ? earlyAccessPrompt->getComponentInChildren<plat::Toggle>(true) : nullptr) {
        hide->onValueChanged.addListener([self](bool on) {
            if (self) self->alwaysHideEAPrompt = on;
        });
    }
    if (rememberLoginToggle) {
        // Like the prompt's toggle above, this sets a field of the menu and writes nothing to the
        // settings, unlike the volume and full-screen controls.
        rememberLoginToggle->onValueChanged.addListener([self](bool on) {
            if (self) self->rememberLogin = on;
        });
    }
}
