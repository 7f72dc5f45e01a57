// The party screen's start, its live collection (one hero object per hero template, merged with
// the stored records), the records made back from it, and the save of the whole collection.
#include <algorithm>
#include <climits>

#include "collection/deck_buttons.h"
#include "collection/deck_manager.h"
#include "collection/rune_manager.h"
#include "collection/screen_parts.h"
#include "frontend/game_server.h"
#include "frontend/save_queue.h"
#include "model/player_status.h"
#include "model/rune.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/templates.h"
#include "platform/text.h"
#include "platform/world.h"

using screen_parts::show;

namespace {

// Callers pass the plain name and playerKey turns it into the key used in the settings. For the
// tutorial flags exactly 1 means finished.
int storedFlag(std::string_view key) {
    return plat::settings().getInt(TutorialScreens::playerKey(key));
}

}  // namespace

void DeckManager::describe(plat::ClassBuilder<DeckManager>& b) {
    // The field groups follow the parts of the screen: loading and tutorials, current picks, party
    // and profile, hero information and skins, abilities, rune windows, and talents.
    GW_FIELDS(b, heroFolder, allGlyphwrights, runes, runeManager, glyphwrightCharacterButton,
              glyphwrightCharacterButtonsContainer, saveButton, playButton, loadingAnimation,
              notificationBanner, manageDeckMainTutorial, manageDeckGlyphwrightWindowTutorial,
              manageDeckAbilityTutorial, manageDeckAddSuccessTutorial, applyRuneToGlyphwrightTutorial,
              applyRuneToAbilityTutorial, manageDeckFinalTutorialScreen, MainTutorial,
              GlyphwrightWindowTutorial, AddSuccessTutorialScreen, AbilityTutorial, ApplyRuneTutorialScreen,
              ApplyRuneAbilityTutorialScreen, FinalTutorialScreen, tutorialRewardName,
              tutorialRewardUnlockTokens, tutorialRewardArenaPoints, tutorialRewardCurrency);
    GW_FIELDS(b, selectedGlyphwright, selectedGlyphwrightInDeck, selectedAbility,
              selectedAbilityInGlyphwright, selectedRune, selectedSkin, selectedSkinId, selectedTalent);
    GW_FIELDS(b, deck, glyphwrightDeckParent, glyphwrightDeckFrameUI, glyphwrightAnimator1,
              glyphwrightAnimator2, glyphwrightAnimator3, startingXPosition, cardSpacing, cardRowFromBottom,
              profileName, profileLevel, profileXP, matchmakingRating, arenaPoints, currency,
              abilityUnlockTokenCount, glyphwrightUnlockTokenCount, compGamesCount, profileExperience,
              addGlyphwrightButton, removeGlyphwrightButton, unlockGlyphwrightButton,
              empowerGlyphwrightButton, purchseGlyphwrightWindow, purchaseGlyphwrightPreviewImage, backButton,
              abilityTab, tutorialMode, applyingRuneActive);
    GW_FIELDS(b, levelText, glyphwrightName, glyphwrightNameInnerShadow, glyphwrightNameOuterOutline,
              glyphwrightHealth, glyphwrightRole, glyphwrightSpeed, glyphwrightRune, runeType,
              glyphwrightXPBar, roleIconType, talentPointNotification, glyphwrightImage,
              glyphwrightImageBackground, glyphwrightSkinPreviewImage, avatarImage, glyphwrightInfoWindow,
              glyphwrightListContainer, tabMenu, levelRewardsContainer, skinsContainer, skinButton, skinCost,
              skinNormalCost, unlockSkinButton, equipSkinButton, purchseGlyphwrightSkinWindow,
              purchaseGlyphwrightSkinPreviewImage);
    GW_FIELDS(b, assignedAbilityListParent, allAbilitiesListParent, selectedAbilityDescriptionContainer,
              selectedAbilityButton, allAbilityButton, abilityRuneType, replaceAbilityButton,
              unlockAbilityButton);
    GW_FIELDS(b, applyRuneToGlyphwrightWindow, applyRuneToAbilityWindow,
              overwriteGlyphwrightRuneWarningWindow, overwriteAbilityRuneWarningWindow, applyRuneButtons,
              addRuneToGlyphwrightButton, addRuneToAbilityButton, originalHealth, newHealth, originalDamage,
              newDamage, originalDamageLabel, newDamageLabel, originalAdditionalChanges, newAdditionalChanges,
              additionalChangesContainer, uncommonRuneColor, lowerStatColor, baseColor);
    GW_FIELDS(b, tOneContainer, tTwoContainer, tThreeContainer, tFourContainer, tFiveContainer, talentPoints,
              reSpecButton, talentDescriptionContainer, learnTalentButton, talentName, talentCost,
              talentDescription, talentRequirements, talentButton);
    // The screen's buttons without an argument (ButtonMessage); those with one use DeckAction.
    b.method("saveDeck", &DeckManager::saveDeck);
    b.method("replaceGlyphwright", &DeckManager::replaceGlyphwright);
    b.method("removeGlyphwright", &DeckManager::removeGlyphwright);
    b.method("resetGlyphwrightSelection", &DeckManager::resetGlyphwrightSelection);
    b.method("showUnlockGlyphwrightWindow", &DeckManager::showUnlockGlyphwrightWindow);
    b.method("unlockGlyphwrightWithToken", &DeckManager::unlockGlyphwrightWithToken);
    b.method("unlockGlyphwrightWithRunePower", &DeckManager::unlockGlyphwrightWithRunePower);
    b.method("loadGameTypeSelector", &DeckManager::loadGameTypeSelector);
    b.method("playGame", &DeckManager::playGame);
    b.method("back", &DeckManager::back);
    b.method("closeGlyphwrightInfoWindow", &DeckManager::closeGlyphwrightInfoWindow);
    b.method("equipSkin", &DeckManager::equipSkin);
    b.method("showUnlockSkinWindow", &DeckManager::showUnlockSkinWindow);
    b.method("unlockSkin", &DeckManager::unlockSkin);
    b.method("unlockSkinNormalCurrency", &DeckManager::unlockSkinNormalCurrency);
    b.method("saveSkinToGlyphwright", &DeckManager::saveSkinToGlyphwright);
    b.method("replaceAbility", &DeckManager::replaceAbility);
    b.method("unlockAbility", &DeckManager::unlockAbility);
    b.method("showApplyRuneToGlyphwrightWindow", &DeckManager::showApplyRuneToGlyphwrightWindow);
    b.method("hideApplyRuneToGlyphwrightWindow", &DeckManager::hideApplyRuneToGlyphwrightWindow);
    b.method("showApplyRuneToAbilityWindow", &DeckManager::showApplyRuneToAbilityWindow);
    b.method("hideApplyRuneToAbilityWindow", &DeckManager::hideApplyRuneToAbilityWindow);
    b.method("learnTalent", &DeckManager::learnTalent);
    b.method("relearnTalentTree", &DeckManager::relearnTalentTree);
}

// ---------------------------------------------------------------- start

void DeckManager::start() {
    // The flags are read before anything else because allTutorialsFinished, called further down,
    // tests these members and would otherwise see their initial values.
    manageDeckMainTutorial = storedFlag("ManageDeckMainTutorial");
    manageDeckGlyphwrightWindowTutorial = storedFlag("ManageDeckGlyphwrightWindowTutorial");
    manageDeckAbilityTutorial = storedFlag("ManageDeckAbilityTutorial");
    manageDeckAddSuccessTutorial = storedFlag("ManageDeckAddSuccessTutorial");
    applyRuneToGlyphwrightTutorial = storedFlag("ApplyRuneToGlyphwrightTutorial");
    applyRuneToAbilityTutorial = storedFlag("ApplyRuneToAbilityTutorial");
    manageDeckFinalTutorialScreen = storedFlag("ManageDeckFinalTutorialScreen");
    const int receivedTutorialReward = storedFlag("ReceivedTutorialReward");

    if (PlayerStatus::applyRuneTutorial && ApplyRuneTutorialScreen)
        ApplyRuneTutorialScreen->gameObject().setActive(true);
    // The final tutorial opens when every tutorial it depends on is finished and the reward flag
    // is still 0, so it comes back at each start until that flag changes.
    if (receivedTutorialReward == 0 && allTutorialsFinished() && FinalTutorialScreen)
        FinalTutorialScreen->gameObject().setActive(true);
    // An object with this name replaces the reference the scene may have set; without one, the
    // scene's reference stays.
    if (plat::SceneObject* o = plat::find("RuneManager")) runeManager = o->getComponent<RuneManager>();
    setProfileData();
    // The order matters from here: the hero objects must exist before setAllGlyphwrightDefaults
    // can merge the stored records into them, and getDeck comes last so that it runs on merged
    // heroes.
    loadAllGlyphwrightsFromPlayerData();
    loadAllGlyphwrightsFromLocalData();
    setAllGlyphwrightDefaults();
    getDeck();
}

bool DeckManager::allTutorialsFinished() const {
    // The party screen's own six flags come from members that start filled, the other five are
    // read from the settings here. A value other than 1 counts as unfinished.
    // manageDeckFinalTutorialScreen is left out, as this result decides whether that very screen
    // opens.
    for (int flag :
         {manageDeckMainTutorial, manageDeckGlyphwrightWindowTutorial, manageDeckAddSuccessTutorial,
          manageDeckAbilityTutorial, applyRuneToGlyphwrightTutorial, applyRuneToAbilityTutorial}) {
        if (flag != 1) return false;
    }
    for (const char* key : {"CampaignMainTutorial", "GameTypeTutorial", "MainRuneTutorial",
                            "CreateRuneTutorial", "FinalRuneTutorial"}) {
        if (storedFlag(key) != 1) return false;
    }
    return true;
}

// ---------------------------------------------------------------- the collection

std::vector<GlyphwrightData>& DeckManager::playerSavedGlyphwrights() {
    // This is the player state's list itself and not a copy, so a change made through the
    // reference is a change of what gets saved.
    return PlayerStatus::allGlyphwrightData.allGlyphwrightData;
}

const GlyphwrightData* DeckManager::savedRecord(std::string_view displayName) {
    // The first record with the name wins, and null means the hero has none. The pointer leads
    // into the player's list and must not be kept across serializeGlyphwrightData, which clears
    // that list.
    for (const GlyphwrightData& r : playerSavedGlyphwrights()) {
        if (r.glyphwrightName == displayName) return &r;
    }
    return nullptr;
}

void DeckManager::loadAllGlyphwrightsFromPlayerData() {
    // The screen works on the player state's own list (playerSavedGlyphwrights).
    plat::debugLog(plat::toJson(PlayerStatus::allGlyphwrightData));
}

void DeckManager::loadAllGlyphwrightsFromLocalData() {
    // Builds the collection anew and can run again later. Afterwards the heroes carry template
    // values until setAllGlyphwrightDefaults merges the records, and picks made earlier still
    // refer to the old objects until findPicksAgain has run.
    if (glyphwrightCharacterButtonsContainer) {
        for (plat::SceneObject* button : glyphwrightCharacterButtonsContainer->children())
            plat::destroy(button);
    }
    // The hero objects of an earlier build are released; findPicksAgain moves the picks over.
    for (const auto& old : allGlyphwrights) {
        if (old) plat::destroy(old.get());
    }
    allGlyphwrights.clear();
    // The root is made once and reused by later builds, so just the heroes under it are replaced.
    if (!collectionRoot_) {
        plat::SceneObject* root = world().create("Collection", &gameObject());
        root->setActive(false);  // the heroes are never shown or run
        collectionRoot_ = plat::Ref<plat::SceneObject>(root);
    }
    for (plat::SceneObject* heroTemplate : loadHeroRoster(world().templates(), heroFolder)) {
        plat::SceneObject* hero = world().instantiate(*heroTemplate, collectionRoot_.get());
        // Must come before anything writes to the hero's abilities, which may still be templates
        // at this point. The dereference needs a Glyphwright on each template that loadHeroRoster
        // returns.
        ownAbilities(*hero->getComponent<Glyphwright>());
        allGlyphwrights.emplace_back(hero);
        // Without a button template or a container the heroes are still made, so the merge, the
        // party and saving work without a visible list.
        if (!glyphwrightCharacterButton || !glyphwrightCharacterButtonsContainer) continue;
        plat::SceneObject* button =
            world().instantiate(*glyphwrightCharacterButton, glyphwrightCharacterButtonsContainer.get());
        if (auto* b = button->getComponent<GlyphwrightButton>())
            b->show(*hero->getComponent<Glyphwright>(), *this);
    }
}

void DeckManager::ownAbilities(Glyphwright& hero) {
    plat::SceneObject& heroObject = hero.gameObject();
    // Rune, lock, slot and equipped flag are written into the ability objects, so a hero needs its
    // own copies; written to a template, they would carry over into later copies of it. An entry
    // that is already a live object is left alone, so a second call makes no duplicates.
    for (auto& ability : hero.allAbilities) {
        if (ability && ability->isTemplate())
            ability = plat::Ref<plat::SceneObject>(world().instantiate(*ability, &heroObject));
    }
    // Collected in a separate list because the loop is still walking defaultAbilities. The match
    // is by name, since the entry may be a template while the hero's own ability is a copy of it.
    std::vector<plat::Ref<plat::SceneObject>> defaults;
    for (const auto& entry : hero.defaultAbilities) {
        const Ability* wanted = abilityOf(entry);
        if (!wanted) continue;
        auto own = std::find_if(hero.allAbilities.begin(), hero.allAbilities.end(), [&](const auto& a) {
            const Ability* mine = abilityOf(a);
            return mine && mine->abilityName == wanted->abilityName;
        });
        // A default that the hero does not own is logged and dropped: defaults A, B, X with own
        // abilities A, B, C leave A, B.
        if (own == hero.allAbilities.end()) {
            plat::debugLog(hero.displayName + " has no ability named " + wanted->abilityName);
            continue;
        }
        defaults.push_back(*own);
    }
    hero.defaultAbilities = std::move(defaults);
    // Entries taken over from the template would not be the hero's own copies. The list is filled
    // again from the stored record or from the defaults.
    hero.selectedAbilities.clear();
}

void DeckManager::setAllGlyphwrightDefaults() {
    // A hero ends up in one of three ways: with no records at all, or none for this hero, it is
    // locked and gets its default abilities; with a record, it takes the checked stored values.
    // Expects hero objects fresh from loadAllGlyphwrightsFromLocalData.
    const std::vector<GlyphwrightData>& records = playerSavedGlyphwrights();
    for (const auto& object : allGlyphwrights) {
        Glyphwright* hero = glyphwrightOf(object);
        if (!hero) continue;
        if (records.empty()) {
            hero->glyphwrightLocked = true;
            setGlyphwrightAbilityDefaults(*object);
            continue;
        }
        const GlyphwrightData* found = savedRecord(hero->displayName);
        // Runs ahead of both branches below, so an ability that the record does not mention ends
        // up locked, unequipped and without a rune.
        resetGlyphwrightAbilities(*object);
        if (!found) {
            hero->glyphwrightLocked = true;
            setGlyphwrightAbilityDefaults(*object);
            continue;
        }
        // Numbers from the server are checked before they count: out of range, the value of a
        // fresh hero (records::checkRecord).
        GlyphwrightData r = *found;
        // The check changes the copy r; the player's list keeps the received values until
        // serializeGlyphwrightData rewrites it from the heroes.
        records::checkRecord(r);
        const std::string& owner = hero->displayName;
        hero->glyphwrightInDeck = r.glyphwrightInDeck;
        hero->orderInDeck = r.orderInDeck;
        hero->glyphwrightLocked = r.glyphwrightLocked;
        hero->level = r.level;
        hero->expereince = records::checkedInRange(r.experience, 0, INT_MAX, 0, "experience", owner);
        // A skin id that the check rejects becomes 0, the base skin.
        hero->skinId =
            static_cast<int>(records::checkedSkinId(r.skinId, hero->skins.size(), owner).value_or(0));
        const int points = records::checkedInRange(r.talentPoints, 0, INT_MAX, 0, "talentPoints", owner);
        // A hero of level 6 or more with no points and no learned talents gets one point for each
        // level above 5: level 9 gives 4. With a talent learned, 0 points means they were spent
        // and stays 0.
        hero->talentPoints = (r.level >= 6 && points == 0 && r.talents.empty()) ? r.level - 5 : points;
        if (r.runeRarity >= 1) hero->runeGO = Rune::templateForRarity(runes, r.runeRarity);
        // The talents are appended, so merging twice into the same hero object would list them
        // twice; a new merge needs newly built heroes.
        hero->allTalents.insert(hero->allTalents.end(), r.talents.begin(), r.talents.end());
        // The skin locks have to be set before the check of the worn skin further down, which
        // reads them.
        setGlyphwrightSkins(*object, r.allSkins);
        setGlyphwrightAbilities(*object, r.allAbilities);
        // A hero stored without an equipped ability (a first hero granted from its template)
        // takes its defaults, as a battle does.
        if (hero->selectedAbilities.empty()) setGlyphwrightAbilityDefaults(*object);
        // Only an unlocked skin can be worn.
        const GlyphwrightSkin* worn = hero->wornSkin();
        // Skin 0 is exempt, because it is what a hero falls back to and there is nothing to
        // replace it with.
        if (worn && worn->skinLocked && hero->skinId != 0) {
            plat::debugLog("Stored record " + owner + ": skin " + plat::formatInt(hero->skinId) +
                           " is locked; wearing the base skin");
            hero->skinId = 0;
        }
    }
    // Three spawn points: a stored party of more keeps its first three.
    const std::vector<Glyphwright*> party = partyMembers();
    // partyMembers is sorted by orderInDeck, so with stored places 1, 2, 3 and 4 the hero at 4
    // drops out. The list was taken before the loop, so clearing the flags does not disturb the
    // walk.
    for (std::size_t i = records::kPartySize; i < party.size(); ++i) {
        plat::debugLog("Stored record " + party[i]->displayName + ": the party is full; left out of it");
        party[i]->glyphwrightInDeck = false;
        party[i]->orderInDeck = 0;
    }
}

void DeckManager::resetGlyphwrightAbilities(plat::SceneObject& heroObject) {
    Glyphwright* hero = glyphwrightOf(&heroObject);
    if (!hero) return;
    // The slot number is left alone, since setGlyphwrightAbilities or
    // setGlyphwrightAbilityDefaults writes it for the abilities they equip.
    for (const auto& a : hero->allAbilities) {
        if (Ability* ability = abilityOf(a)) {
            ability->runeGO.reset();
            ability->selectedAbility = false;
            ability->abilityLocked = true;
        }
    }
}

void DeckManager::setGlyphwrightSkins(plat::SceneObject& heroObject, const std::vector<SkinData>& stored) {
    Glyphwright* hero = glyphwrightOf(&heroObject);
    if (!hero) return;
    for (const auto& s : hero->skins) {
        GlyphwrightSkin* skin = s ? s->getComponent<GlyphwrightSkin>() : nullptr;
        if (!skin) continue;
        auto record = std::find_if(stored.begin(), stored.end(),
                                   [&](const SkinData& d) { return d.skinName == skin->displayName; });
        // A skin without a stored entry of its name is locked, so a skin added to the game later
        // starts out locked for existing players.
        skin->skinLocked = record == stored.end() ? true : record->skinLocked;
    }
}

plat::SceneObject& DeckManager::setGlyphwrightAbilities(plat::SceneObject& heroObject,
                                                        const std::vector<AbilityData>& stored) {
    Glyphwright* hero = glyphwrightOf(&heroObject);
    if (!hero) return heroObject;
    hero->selectedAbilities.clear();
    // A copy is sorted, as the stored list is read-only here. Equipped abilities stored with slots
    // 3, 1, 2 thus enter selectedAbilities as 1, 2, 3, and the stable sort keeps equal slots in
    // stored order.
    std::vector<AbilityData> ordered = stored;
    std::stable_sort(ordered.begin(), ordered.end(), [](const AbilityData& a, const AbilityData& b) {
        return a.orderInGlyphwright < b.orderInGlyphwright;
    });
    for (const AbilityData& record : ordered) {
        auto own = std::find_if(hero->allAbilities.begin(), hero->allAbilities.end(), [&](const auto& a) {
            const Ability* mine = abilityOf(a);
            return mine && mine->abilityName == record.abilityName;
        });
        // A stored ability that the hero does not have is skipped without a message, and its entry
        // is gone after the next serializeGlyphwrightData.
        if (own == hero->allAbilities.end()) continue;
        Ability* ability = abilityOf(*own);
        ability->selectedAbility = record.selectedAbility;
        ability->abilityLocked = record.abilityLocked;
        ability->orderInGlyphwright = record.orderInGlyphwright;
        const int rarity =
            records::checkedRuneRarity(record.runeRarity, hero->displayName + " / " + record.abilityName);
        // With a rarity of 0 the rune is not touched here; it is already empty because
        // resetGlyphwrightAbilities ran before.
        if (rarity > 0) ability->runeGO = Rune::templateForRarity(runes, rarity);
        // Two records with the same ability name lead to the same object, so this keeps it from
        // being listed twice. The later record's flags overwrite the earlier ones.
        const bool listed = std::find(hero->selectedAbilities.begin(), hero->selectedAbilities.end(), *own) !=
                            hero->selectedAbilities.end();
        if (ability->selectedAbility && !listed) hero->selectedAbilities.push_back(*own);
    }
    return heroObject;
}

void DeckManager::setGlyphwrightAbilityDefaults(plat::SceneObject& heroObject) {
    Glyphwright* hero = glyphwrightOf(&heroObject);
    if (!hero) return;
    plat::debugLog("LOADING DEFAULTS FOR: " + hero->displayName);
    // Slots count from 1, as in createAbilityListItems, and a default without a matching ability
    // uses none up. Entries are appended, so selectedAbilities has to be empty on entry. The lock
    // flag is not changed; replaceAbility clears it when such an ability is swapped out.
    int slot = 0;
    for (const auto& entry : hero->defaultAbilities) {
        const Ability* wanted = abilityOf(entry);
        if (!wanted) continue;
        for (const auto& a : hero->allAbilities) {
            Ability* ability = abilityOf(a);
            if (!ability || ability->abilityName != wanted->abilityName) continue;
            ability->selectedAbility = true;
            // The slot too, so a hero saved before its list was ever drawn keeps its order.
            ability->orderInGlyphwright = ++slot;
            hero->selectedAbilities.push_back(a);
            // Stops at the first ability of that name, so one default fills one slot.
            break;
        }
    }
}

void DeckManager::serializeGlyphwrightData() {
    std::vector<GlyphwrightData>& records = playerSavedGlyphwrights();
    // The list is rebuilt from the live heroes, locked ones included, so a record whose hero has
    // no object disappears. The merge must have run before, or template values would replace the
    // player's progress. Pointers from savedRecord are invalid afterwards.
    records.clear();
    for (const auto& object : allGlyphwrights) {
        if (const Glyphwright* hero = glyphwrightOf(object)) records.push_back(hero->getSerializableData());
    }
}

// ---------------------------------------------------------------- saving

void DeckManager::saveDeck() {
    show(saveButton, false);
    show(playButton, false);
    show(loadingAnimation, true);
    // Has to come before the request is queued below: heroCollection is given no data here, so the
    // player's list must already be up to date.
    serializeGlyphwrightData();
    plat::debugLog("TRYING TO SAVE:");
    plat::debugLog(plat::toJson(PlayerStatus::allGlyphwrightData));
    // Saves can overlap, for instance two quick ability swaps, so they are counted and not held as
    // a flag.
    ++savesUnderWay_;
    // The callback holds a reference that turns empty when the screen is gone, so an answer that
    // arrives after leaving the screen calls nothing on it.
    SaveQueue::instance().enqueue(GameServer::heroCollection(), GameServer::UpdateLabel::answerText(),
                                  [screen = plat::Ref<DeckManager>(this)](const plat::WebRequest& r) {
                                      // No answer: the inventory would fare no better, so it waits
                                      // for the next save.
                                      if (r.transportFailure()) {
                                          if (screen) screen->saveFinished(false);
                                          return;
                                      }
                                      // An answer with an error status still lets the inventory
                                      // save go ahead; the second argument passes on whether the
                                      // heroes were accepted. The count is lowered in
                                      // saveFinished, which this branch does not call itself.
                                      RuneManager::queueSave(screen, !r.errorStatus());
                                  });
}

void DeckManager::saveFinished(bool saved) {
    // With two saves under way the first answer takes the count from 2 to 1 and the animation
    // stays; the second takes it to 0 and the play button returns, also after a failure. The floor
    // at 0 keeps a surplus call from upsetting later saves.
    savesUnderWay_ = std::max(0, savesUnderWay_ - 1);
    if (savesUnderWay_ == 0) {
        show(loadingAnimation, false);
        show(playButton, true);
    }
    showNotificationBanner(saved ? "save successful" : "please try again");
}

// ---------------------------------------------------------------- lookups

Glyphwright* DeckManager::heroNamed(std::string_view displayName) const {
    // Returns the first match or null. The pointer is good until the next build of the collection,
    // so callers look the hero up by name again instead of keeping it.
    for (const auto& object : allGlyphwrights) {
        Glyphwright* hero = glyphwrightOf(object);
        if (hero && hero->displayName == displayName) return hero;
    }
    return nullptr;
}

std::vector<Glyphwright*> DeckManager::partyMembers() const {
    // Goes by the heroes' own flags and not by the deck list, so it can be used before that list
    // is filled. Heroes with equal places stay in collection order.
    std::vector<Glyphwright*> party;
    for (const auto& object : allGlyphwrights) {
        Glyphwright* hero = glyphwrightOf(object);
        if (hero && hero->glyphwrightInDeck) party.push_back(hero);
    }
    std::stable_sort(party.begin(), party.end(), [](const Glyphwright* a, const Glyphwright* b) {
        return a->orderInDeck < b->orderInDeck;
    });
    return party;
}

bool DeckManager::partyHasHeroNamed(std::string_view displayName) const {
    // Compares names and not objects, because after a rebuild the same hero is a different object.
    for (const auto& object : deck) {
        const Glyphwright* member = glyphwrightOf(object);
        if (member && member->displayName == displayName) return true;
    }
    return false;
}

void DeckManager::findPicksAgain() {
    // Swaps a pick for the new object of the same name. A pick that was empty stays empty, and one
    // whose hero no longer exists becomes empty.
    auto again = [this](plat::Ref<Glyphwright>& pick) {
        if (pick) {
            Glyphwright* now = heroNamed(pick->displayName);
            pick = plat::Ref<Glyphwright>(now);
        }
    };
    // The names are noted before the resets below, as they are what the abilities of the rebuilt
    // hero are matched by.
    const std::string abilityName =
        selectedAbilityInGlyphwright ? selectedAbilityInGlyphwright->abilityName : "";
    const std::string spareName = selectedAbility ? selectedAbility->abilityName : "";
    const bool skinPicked = static_cast<bool>(selectedSkin);
    again(selectedGlyphwright);
    again(selectedGlyphwrightInDeck);
    takeParty();
    selectedAbilityInGlyphwright.reset();
    selectedAbility.reset();
    selectedSkin.reset();
    // Ability and skin picks are searched for on the newly found hero; if that hero is gone, they
    // stay empty.
    if (Glyphwright* hero = selectedGlyphwright.get()) {
        for (const auto& a : hero->allAbilities) {
            Ability* ability = abilityOf(a);
            if (!ability) continue;
            if (ability->abilityName == abilityName)
                selectedAbilityInGlyphwright = plat::Ref<Ability>(ability);
            if (ability->abilityName == spareName) selectedAbility = plat::Ref<Ability>(ability);
        }
        // Skins are found by index, so the id is checked against the new hero's list first: with 3
        // skins, 0 to 2 can be picked again, while 3 leaves no skin picked.
        if (skinPicked && selectedSkinId >= 0 &&
            static_cast<std::size_t>(selectedSkinId) < hero->skins.size() &&
            hero->skins[static_cast<std::size_t>(selectedSkinId)])
            selectedSkin = plat::Ref<GlyphwrightSkin>(
                hero->skins[static_cast<std::size_t>(selectedSkinId)]->getComponent<GlyphwrightSkin>());
    }
    // The party frames were made for the old hero objects, so they are made again unless the party
    // is empty.
    if (!deck.empty()) createGlyphwrightDeckFrames();
}
