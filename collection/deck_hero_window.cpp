// The hero information window of the party screen, and the hero's skins.
#include <algorithm>

#include "collection/deck_buttons.h"
#include "collection/deck_manager.h"
#include "collection/screen_parts.h"
#include "frontend/profile_header.h"
#include "model/player_status.h"
#include "model/rune.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/world.h"

using screen_parts::roleName;
using screen_parts::setText;
using screen_parts::show;

namespace {

// The picture is emptied first, so a hero without one shows none rather than the last hero's.
void setPicture(const plat::Ref<plat::Image>& image, const plat::Sprite& sprite) {
    if (!image) return;
    image->sprite = {};
    image->sprite = sprite;
}

// Switches the objects found by tag across the scene, so callers need no reference to them and
// finding none does nothing.
void showTagged(std::string_view tag, bool on) {
    for (plat::SceneObject* o : plat::findAllWithTag(tag, true)) o->setActive(on);
}

}  // namespace

// ---------------------------------------------------------------- the window

void DeckManager::renderGlyphwrightInfo() {
    // Runs ahead of the hero check, so the flag becomes 1 even when no hero is picked. Only the
    // in-memory flag is set here, which keeps the tutorial from opening again on the next hero.
    if (manageDeckGlyphwrightWindowTutorial == 0) {
        if (GlyphwrightWindowTutorial) GlyphwrightWindowTutorial->gameObject().setActive(true);
        manageDeckGlyphwrightWindowTutorial = 1;
    }
    Glyphwright* hero = selectedGlyphwright.get();
    if (!hero) return;
    setText(levelText, hero->glyphwrightLocked ? "Locked" : "Level " + plat::formatInt(hero->level));
    for (const auto* name : {&glyphwrightName, &glyphwrightNameInnerShadow, &glyphwrightNameOuterOutline})
        setText(*name, hero->displayName);
    // Halves go to the even neighbour: 102.5 is shown as 102 and 103.5 as 104.
    setText(glyphwrightHealth, plat::formatInt(plat::roundHalfEven(hero->getGlyphwrightMaxHealth())));
    setText(glyphwrightRole, roleName(hero->role));
    if (glyphwrightXPBar)
        drawExperienceBar(*glyphwrightXPBar,
                          experienceBar(PlayerStatus::glyphwrightLevelArray, hero->level, hero->expereince));
    show(talentPointNotification, hero->talentPoints > 0);
    // Icons are matched by object name, so each child must be named exactly as roleName spells the
    // role; a role without a matching child leaves them all off.
    if (roleIconType) {
        for (plat::SceneObject* icon : roleIconType->children())
            icon->setActive(icon->name == roleName(hero->role));
    }
    // The figure runs against initiative: 12 is shown as 18, 20 as 10, and anything above 30 would
    // come out negative.
    setText(glyphwrightSpeed, plat::formatInt(30 - hero->initiative));
    // Without a worn skin the sprite stays empty, which blanks all three skin pictures below. The
    // avatar does not depend on the skin, as it takes the hero's own portrait.
    const GlyphwrightSkin* worn = hero->wornSkin();
    const plat::Sprite skinPortrait = worn ? worn->glyphwrightSkinPortraitPixelImage : plat::Sprite{};
    for (const auto* image : {&glyphwrightImage, &glyphwrightImageBackground, &glyphwrightSkinPreviewImage})
        setPicture(*image, skinPortrait);
    setPicture(avatarImage, hero->glyphwrightPortraitPixelImage);
    const Rune* rune = hero->runeGO ? hero->runeGO->getComponent<Rune>() : nullptr;
    setText(glyphwrightRune, rune ? rune->getTitleAttribute() : "No Rune Applied");
    // With no rune the mark turns black at about half opacity (125/255 is roughly 0.49) instead of
    // keeping the previous hero's rune colour.
    if (runeType)
        runeType->color = rune ? rune->getColorAttribute().toColor() : plat::Color{0, 0, 0, 125.0f / 255.0f};
    show(glyphwrightListContainer, false);
    show(glyphwrightInfoWindow, true);
    if (tabMenu) {
        if (auto* bar = tabMenu->getComponent<TabBar>()) {
            bar->switchAllOff();
        } else {
            // Without a TabBar on the menu, the toggles of its direct children are cleared one by
            // one; children that have no toggle are passed over.
            for (plat::SceneObject* tab : tabMenu->children()) {
                if (auto* toggle = tab->getComponent<plat::Toggle>()) toggle->setIsOn(false);
            }
        }
    }
    // A full party can take this hero by a swap: the figures show that they can be pressed.
    if (deck.size() == 3 && !partyHasHeroNamed(hero->displayName) && !hero->glyphwrightLocked)
        showTagged("AddGlyphwrightButton", true);
    highlightReceivedRewards();
    createSkinsList();
    createSelectedAbilityLists();
    createAllAbilitiesList();
    createTalentTree();
}

// Undoes what renderGlyphwrightInfo switched on and drops the picks tied to this hero. Once
// selectedGlyphwright is empty, selectedHero() returns null. selectedSkinId keeps its old number,
// which is harmless because the code using it checks selectedSkin first.
void DeckManager::closeGlyphwrightInfoWindow() {
    show(glyphwrightListContainer, true);
    show(glyphwrightInfoWindow, false);
    selectedAbilityInGlyphwright.reset();
    selectedGlyphwright.reset();
    selectedSkin.reset();
    selectedTalent.reset();
    listedHero_.clear();  // a window opened again starts at the top of its lists
    showTagged("AddGlyphwrightButton", false);
}

void DeckManager::highlightReceivedRewards() {
    if (levelRewardsContainer && selectedGlyphwright)
        colourReachedLevelRewards(*levelRewardsContainer, selectedGlyphwright->level);
}

// ---------------------------------------------------------------- skins

void DeckManager::createSkinsList() {
    if (!skinsContainer) return;
    // Old tiles go before the hero check, so with no hero picked the list ends up empty.
    for (plat::SceneObject* tile : skinsContainer->children()) plat::destroy(tile);
    Glyphwright* hero = selectedGlyphwright.get();
    if (!hero) return;
    const GlyphwrightData* record = savedRecord(hero->displayName);
    // k counts empty entries too, so it remains the index into hero->skins that skinId holds: with
    // a skin, a null and a skin, the last tile gets id 2.
    for (std::size_t k = 0; k < hero->skins.size(); ++k) {
        GlyphwrightSkin* skin = hero->skins[k] ? hero->skins[k]->getComponent<GlyphwrightSkin>() : nullptr;
        if (!skin) continue;
        if (!record) {
            skin->skinLocked = skin->lockedByDefault;
        } else {
            // The stored record overrides the live lock, first match by display name. A skin the
            // record does not mention keeps the lock state it already had.
            for (const SkinData& s : record->allSkins) {
                if (s.skinName == skin->displayName) {
                    skin->skinLocked = s.skinLocked;
                    break;
                }
            }
        }
        // Checked only after the lock was set, so a missing tile template still leaves every
        // skin's lock state up to date.
        if (!skinButton) continue;
        plat::SceneObject* tile = world().instantiate(*skinButton, skinsContainer.get());
        if (auto* b = tile->getComponent<SkinButton>()) {
            b->glyphwrightSkin = plat::Ref<GlyphwrightSkin>(skin);
            b->skinId = static_cast<int>(k);
        }
        if (plat::SceneObject* number = tile->findChild("Number")) {
            if (auto* t = number->getComponent<plat::Text>()) t->text = skin->displayName;
        }
        // The tile's own look, where its template has one: the portrait, a lock, a worn mark.
        if (plat::SceneObject* portrait = tile->findChild("Portrait")) {
            if (auto* image = portrait->getComponent<plat::Image>())
                image->sprite = skin->glyphwrightSkinPortraitPixelImage;
        }
        if (plat::SceneObject* lock = tile->findChild("Lock")) lock->setActive(skin->skinLocked);
        if (plat::SceneObject* worn = tile->findChild("Worn"))
            worn->setActive(static_cast<int>(k) == hero->skinId);
    }
}

namespace {

// Puts the picked skin on the open hero when it is unlocked, whichever button asks.
bool wearPickedSkin(DeckManager& screen) {
    // Changes only the hero's skinId; redrawing and saving are left to the caller, which learns
    // from the result whether the skin was put on.
    if (!screen.selectedSkin || !screen.selectedGlyphwright) return false;
    if (screen.selectedSkin->skinLocked) {
        plat::debugLog("Not Unlocked");
        screen.showNotificationBanner("skin is locked");
        return false;
    }
    screen.selectedGlyphwright->skinId = screen.selectedSkinId;
    return true;
}

}  // namespace

void DeckManager::equipSkin() {
    // A refused skin ends here, so nothing is redrawn or saved. On success the list is rebuilt to
    // move the worn mark, which follows skinId.
    if (!wearPickedSkin(*this)) return;
    createGlyphwrightDeckFrames();
    saveDeck();
    createSkinsList();
}

void DeckManager::showUnlockSkinWindow() {
    show(purchseGlyphwrightSkinWindow, true);
    // With no skin picked the window still opens, and the preview keeps the picture it last had.
    if (selectedSkin)
        setPicture(purchaseGlyphwrightSkinPreviewImage, selectedSkin->glyphwrightSkinPortraitPixelImage);
}

namespace {

// The checks both skin purchases share beyond the price: a skin to buy, on an unlocked hero, that
// is not a season's reward (those come only with the season rewards).
bool skinForSale(DeckManager& screen) {
    const GlyphwrightSkin* skin = screen.selectedSkin.get();
    const Glyphwright* hero = screen.selectedGlyphwright.get();
    // These cases are refused without a message. An owned season skin also stops here, so the
    // season banner appears only for one still locked.
    if (!skin || !hero || hero->glyphwrightLocked || !skin->skinLocked) return false;
    if (skin->seasonReward != 0) {
        plat::debugLog("Season reward skin");
        screen.showNotificationBanner("season reward skin");
        return false;
    }
    return true;
}

}  // namespace

namespace {

// Buys the screen's picked skin (one for sale) from a purse (arena points or gold) and wears it: refused with
// the log line when the purse holds less than the price.
void buySkin(DeckManager& screen, int& purse, int price, const char* shortLog,
             const plat::Ref<plat::Text>& counter) {
    // A purse equal to the price is enough: 500 against 500 goes through and leaves 0. On refusal
    // nothing has changed yet and the purchase window stays open.
    if (purse < price) {
        plat::debugLog(shortLog);
        screen.showNotificationBanner("not enough resources");
        return;
    }
    // purse refers to the PlayerStatus value itself, so this charges the player's balance
    // directly. Both picks are used unchecked from here on, relying on skinForSale having passed.
    purse -= price;
    setText(counter, plat::formatInt(purse));
    screen.selectedGlyphwright->skinId = screen.selectedSkinId;
    screen.selectedSkin->skinLocked = false;
    screen.createGlyphwrightDeckFrames();
    // Must come before createSkinsList, which copies locks from the stored record onto the live
    // skins: with a record still saying locked, the skin just bought would be locked again.
    screen.saveDeck();
    screen.createSkinsList();
    show(screen.purchseGlyphwrightSkinWindow, false);
}

}  // namespace

void DeckManager::unlockSkin() {
    // Has to come first, because the price in the next call is read through selectedSkin, which
    // may be empty.
    if (!skinForSale(*this)) return;
    buySkin(*this, PlayerStatus::competitivePoints, selectedSkin->skinCost, "Need more arena points",
            arenaPoints);
}

void DeckManager::unlockSkinNormalCurrency() {
    if (!skinForSale(*this)) return;
    buySkin(*this, PlayerStatus::currency, selectedSkin->skinNormalCurrencyCost, "Need more currency",
            currency);
}

void DeckManager::saveSkinToGlyphwright() {
    // Unlike equipSkin, this neither redraws the party cards nor starts a save; the result is not
    // needed, as a locked skin has already raised its banner.
    wearPickedSkin(*this);
}

void DeckManager::setGlyphwrightSkinDefaults(plat::SceneObject& heroObject) {
    Glyphwright* hero = glyphwrightOf(&heroObject);
    if (!hero) return;
    for (const auto& s : hero->skins) {
        // The display name decides here, not lockedByDefault: only a skin named exactly "Default"
        // starts unlocked, and null entries are skipped.
        if (GlyphwrightSkin* skin = s ? s->getComponent<GlyphwrightSkin>() : nullptr)
            skin->skinLocked = skin->displayName != "Default";
    }
}
