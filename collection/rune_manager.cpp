/*
 * Runs the rune forge: choosing a recipe, crafting, salvaging and the counters that show the
 * result. The amounts live in PlayerStatus and are reached by rarity, 1 for common to 5 for
 * legendary, while the component itself remembers just the chosen rarity and how many runes were
 * crafted in a row. pickRecipe has to come first, because forging and salvaging both act on
 * createRuneRarityLevel. Both then change the shared counts in place, redraw through setNewValues
 * and queue a save.
 */
#include "collection/rune_manager.h"

#include <algorithm>

#include "collection/deck_manager.h"
#include "collection/screen_parts.h"
#include "frontend/game_server.h"
#include "frontend/save_queue.h"
#include "frontend/server_answers.h"
#include "model/player_status.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/world.h"

using screen_parts::setText;
using screen_parts::show;
using screen_parts::shown;

namespace {

// Indexed by rarity - 1, so the order has to follow the rarities.
constexpr const char* kRuneNames[] = {"Common", "Uncommon", "Rare", "Epic", "Legendary"};

// What the player has is capped at what is needed: 7 of 5 reads "5/5" and 3 of 5 reads "3/5".
std::string ofNeeded(int have, int needed) {
    return plat::formatInt(std::min(have, needed)) + "/" + plat::formatInt(needed);
}

}  // namespace

void RuneManager::describe(plat::ClassBuilder<RuneManager>& b) {
    GW_FIELDS(b, createRuneRarityLevel, craftedRunes, requiredCurrencyCommon, requiredNumberOfRunesUncommon,
              requiredCurrencyUncommon, requiredLevelUncommon, requiredNumberOfRunesRare,
              requiredCurrencyRare, requiredLevelRare, requiredNumberOfRunesEpic, requiredCurrencyEpic,
              requiredLevelEpic, requiredNumberOfRunesLegendary, requiredCurrencyLegendary,
              requiredLevelLegendary, salvageGoldMin, salvageGoldMax, commonRune, uncommonRune, rareRune,
              epicRune, legendaryRune);
    GW_FIELDS(b, commonRuneCount, uncommonRuneCount, rareRuneCount, epicRuneCount, legendaryRuneCount,
              currencyCount, compCurrencyCount, forgeRuneType, ownedRuneCount, requiredRuneCount,
              requiredCurrencyCount, createdRune, forgeRuneFailedText, salvageRuneAmount, runeImage,
              requiredRunesImage, currencyImage, successRuneImage, commonRuneColor, uncommonRuneColor,
              rareRuneColor, epicRuneColor, legendaryRuneColor, currencyColor, compCurrencyColor,
              craftingPlansContainer, runeRecipeContainer, forgeRunesContainer, successContainer,
              failedContainer, salvageSuccessContainer, coinHolder, runeHolder, backButton,
              MainTutorialScreens, CreateRuneTutorialScreen, FinalRuneTutorialScreen, deckManager,
              mainRuneTutorial, createRuneTutorial, finalRuneTutorial, runeTutorialActive,
              tutorialGoldRewardName, tutorialGold);
    b.method("createCommonRuneButtonClick", &RuneManager::createCommonRuneButtonClick);
    b.method("createUncommonRuneButtonClick", &RuneManager::createUncommonRuneButtonClick);
    b.method("createRareRuneButtonClick", &RuneManager::createRareRuneButtonClick);
    b.method("createEpicRuneButtonClick", &RuneManager::createEpicRuneButtonClick);
    b.method("createLegendaryRuneButtonClick", &RuneManager::createLegendaryRuneButtonClick);
    b.method("forgeRuneButtonClick", &RuneManager::forgeRuneButtonClick);
    b.method("salvageRuneButtonClick", &RuneManager::salvageRuneButtonClick);
    b.method("showCraftingPlansContainer", &RuneManager::showCraftingPlansContainer);
    b.method("mainMenu", &RuneManager::mainMenu);
}

// ---------------------------------------------------------------- the inventory

int* RuneManager::countOf(int rarity) {
    // Returns a pointer into the shared player state, so callers can change the count in place.
    // Rarities outside 1 to 5 give null; callers either stay in that range or test the result.
    RuneData& d = PlayerStatus::runeData;
    switch (rarity) {
        case 1:
            return &d.commonRunes;
        case 2:
            return &d.uncommonRunes;
        case 3:
            return &d.rareRunes;
        case 4:
            return &d.epicRunes;
        case 5:
            return &d.legendaryRunes;
        default:
            return nullptr;
    }
}

int RuneManager::currency() {
    return PlayerStatus::currency;
}

// These are the same points the empower window spends on hero experience.
int RuneManager::compCurrency() {
    return PlayerStatus::competitivePoints;
}

void RuneManager::start() {
    // Negative counts are corrected before the first drawing, so the counters never show them.
    loadRunes();
    setNewValues();
    mainRuneTutorial = plat::settings().getInt(TutorialScreens::playerKey("MainRuneTutorial"));
    createRuneTutorial = plat::settings().getInt(TutorialScreens::playerKey("CreateRuneTutorial"));
    finalRuneTutorial = plat::settings().getInt(TutorialScreens::playerKey("FinalRuneTutorial"));
    // A stored value of 0 starts the tutorial. runeTutorialActive remembers this for
    // forgeRuneButtonClick, which shows the final screen only during such a visit.
    if (mainRuneTutorial == 0 && MainTutorialScreens) {
        runeTutorialActive = true;
        MainTutorialScreens->gameObject().setActive(true);
        show(backButton, false);
        claimTutorialGold();
    }
    if (runeRecipeContainer) lockRecipes();
}

void RuneManager::claimTutorialGold() {
    // Paid once per account, not on every visit until the tutorial is finished: the server
    // grants the reward's name once. The claim waits in the save queue, so leaving the forge
    // before it is answered loses nothing.
    SaveQueue::instance().enqueueRequest(
        GameServer::claimReward(tutorialGoldRewardName),
        [self = plat::Ref<RuneManager>(this), gold = tutorialGold](const plat::WebRequest& r) {
            // Gold is credited only for a claim that readRewardClaim accepts. The amount was
            // captured by value, so it is at hand even if this component no longer exists when the
            // answer arrives.
            if (!readRewardClaim(r)) return;
            PlayerStatus::currency += gold;
            // The credit goes to the player state in either case; only the redraw needs the
            // component. Without it the save is queued with an empty screen reference and reports
            // to no one.
            if (self) self->setNewValues();
            queueSave(self ? self->deckManager : plat::Ref<DeckManager>());
        });
}

// Takes each recipe's rarity from its position in the container: the first child is common, the
// second uncommon. Reordering the children would lock the wrong recipes.
void RuneManager::lockRecipes() {
    std::size_t index = 0;
    for (plat::SceneObject* recipeButton : runeRecipeContainer->children()) {
        plat::SceneObject* lockImage = recipeButton->findChild("LockedImage");
        // Counted before the lock image is looked up, so a button without one still takes its
        // place and those after it keep their rarity.
        const int rarity = static_cast<int>(++index);
        if (!lockImage) continue;
        // The common recipe is never locked. For the others the required level itself is enough:
        // with lockLevel 5, a player at level 4 finds it locked and at level 5 open.
        const bool locked = rarity > 1 && PlayerStatus::level < recipe(rarity).lockLevel;
        lockImage->setActive(locked);
        if (locked) {
            if (auto* b = recipeButton->getComponent<plat::Button>()) b->interactable = false;
        }
    }
}

void RuneManager::loadRunes() {
    // The counts are the player state's; a negative count from outside is none.
    for (int rarity = 1; rarity <= 5; ++rarity) {
        int* count = countOf(rarity);
        // The pointer is used unchecked because the loop stays within the five rarities countOf
        // knows.
        if (*count < 0) {
            plat::debugLog("Stored rune count " + plat::formatInt(*count) + " of rarity " +
                           plat::formatInt(rarity) + " is below 0; using 0");
            *count = 0;
        }
    }
}

// Redraws every counter from the player state. Whatever changes runes or money has to call this
// afterwards, as the empower window also does. The counters are listed in rarity order, since they
// are indexed by rarity - 1.
void RuneManager::setNewValues() {
    const plat::Ref<plat::Text>* counters[] = {&commonRuneCount, &uncommonRuneCount, &rareRuneCount,
                                               &epicRuneCount, &legendaryRuneCount};
    for (int rarity = 1; rarity <= 5; ++rarity)
        setText(*counters[rarity - 1], plat::formatInt(*countOf(rarity)));
    setText(currencyCount, plat::formatInt(currency()));
    setText(compCurrencyCount, plat::formatInt(compCurrency()));
}

// A null object, one without a Rune component and a rarity outside 1 to 5 all count as 0.
int RuneManager::runeCount(const plat::SceneObject* rune) const {
    const Rune* r = rune ? rune->getComponent<Rune>() : nullptr;
    const int* count = r ? countOf(r->rarityLevel) : nullptr;
    return count ? *count : 0;
}

// Takes one rune of the object's rarity and stops at 0. It redraws the counters but queues no
// save, which is left to the caller.
void RuneManager::consumeRune(const plat::SceneObject* rune) {
    const Rune* r = rune ? rune->getComponent<Rune>() : nullptr;
    int* count = r ? countOf(r->rarityLevel) : nullptr;
    if (count && *count > 0) --*count;
    setNewValues();
}

void RuneManager::saveRunes() {
    queueSave(deckManager);
}

// Needs no component of its own, so the tutorial claim can use it after the forge is gone.
// earlierSaved carries the outcome of a preceding save: the screen hears of success only if that
// one and this one both worked.
void RuneManager::queueSave(plat::Ref<DeckManager> screen, bool earlierSaved) {
    // The balance is copied before the request is built, so runeData holds the current amount by
    // then.
    PlayerStatus::runeData.currency = PlayerStatus::currency;
    plat::debugLog(plat::toJson(PlayerStatus::runeData));
    SaveQueue::instance().enqueue(
        GameServer::runeInventory(), GameServer::UpdateLabel::answerText(),
        [screen, earlierSaved](const plat::WebRequest& r) {
            // An error status is a save the server refused.
            if (screen) screen->saveFinished(earlierSaved && GameServer::succeeded(r, true));
        });
}

// ---------------------------------------------------------------- the forge

RuneManager::Recipe RuneManager::recipe(int rarity) const {
    // A rune reference that is not set gives level 0, which means no level is required.
    auto gate = [](const plat::Ref<Rune>& r) { return r ? r->requiredGlyphwrightLevel : 0; };
    switch (rarity) {
        case 1:
            // Common runes consume no runes, yet name themselves as the lower rarity. That lets
            // pickRecipe and forgeRuneButtonClick read countOf(r.lower) without a special case.
            return {1, 0, requiredCurrencyCommon, false, 0, gate(commonRune)};
        case 2:
            return {1,     requiredNumberOfRunesUncommon, requiredCurrencyUncommon,
                    false, requiredLevelUncommon,         gate(uncommonRune)};
        case 3:
            // Each rarity from here up is made from the one below it: a rare rune, rarity 3,
            // consumes uncommon runes, rarity 2.
            return {2,     requiredNumberOfRunesRare, requiredCurrencyRare,
                    false, requiredLevelRare,         gate(rareRune)};
        case 4:
            // From epic upward the price is paid in arena points and no longer in gold. The flag
            // selects the balance tested, the balance charged and the icon shown.
            return {3,    requiredNumberOfRunesEpic, requiredCurrencyEpic,
                    true, requiredLevelEpic,         gate(epicRune)};
        case 5:
            return {4,    requiredNumberOfRunesLegendary, requiredCurrencyLegendary,
                    true, requiredLevelLegendary,         gate(legendaryRune)};
        default:
            return {};
    }
}

plat::Color RuneManager::colorOf(int rarity) const {
    const plat::Color colors[] = {commonRuneColor, uncommonRuneColor, rareRuneColor, epicRuneColor,
                                  legendaryRuneColor};
    // The range is tested before the array is read; other rarities get a default colour.
    return rarity >= 1 && rarity <= 5 ? colors[rarity - 1] : plat::Color{};
}

int RuneManager::money(const Recipe& r) const {
    return r.paidInArenaPoints ? compCurrency() : currency();
}

void RuneManager::showRecipeLines(int rarity) {
    const Recipe r = recipe(rarity);
    // ofNeeded would cap the count at 0 and show "0/0". Written this way, a player with 4 common
    // runes sees "4/0".
    if (rarity == 1) {
        setText(requiredRuneCount, plat::formatInt(*countOf(1)) + "/0");
    } else {
        setText(requiredRuneCount, ofNeeded(*countOf(r.lower), r.runesNeeded));
    }
    setText(requiredCurrencyCount, ofNeeded(money(r), r.price));
}

// Chooses the rarity that the forge and salvage buttons will use, fills the forge panel for it and
// swaps the list of plans for that panel. An invalid rarity leaves the earlier choice in place.
void RuneManager::pickRecipe(int rarity) {
    if (rarity < 1 || rarity > 5) return;
    const Recipe r = recipe(rarity);
    createRuneRarityLevel = rarity;
    // The number crafted in a row starts again with each recipe picked.
    craftedRunes = 0;
    if (runeImage) runeImage->color = colorOf(rarity);
    setText(forgeRuneType, std::string(kRuneNames[rarity - 1]) + " Rune");
    setText(ownedRuneCount, plat::formatInt(*countOf(r.lower)));
    setText(createdRune, plat::formatInt(*countOf(rarity)));
    showRecipeLines(rarity);
    // The ingredient takes the colour of the rarity consumed, not of the one being made.
    if (requiredRunesImage) requiredRunesImage->color = colorOf(r.lower);
    if (currencyImage) currencyImage->color = r.paidInArenaPoints ? compCurrencyColor : currencyColor;
    show(coinHolder, !r.paidInArenaPoints);
    show(runeHolder, r.paidInArenaPoints);
    if (createRuneTutorial == 0 && CreateRuneTutorialScreen)
        CreateRuneTutorialScreen->gameObject().setActive(true);
    show(craftingPlansContainer, false);
    show(forgeRunesContainer, true);
    plat::debugLog("Queue " + std::string(kRuneNames[rarity - 1]) + " Rune!");
}

// Crafts one rune of the chosen rarity. The results of the previous press are hidden first, so
// just one outcome is visible at a time.
void RuneManager::forgeRuneButtonClick() {
    show(failedContainer, false);
    show(successContainer, false);
    // A visible salvage result means the last action was a salvage, which ends the run of crafted
    // runes.
    if (shown(salvageSuccessContainer)) {
        show(salvageSuccessContainer, false);
        craftedRunes = 0;
    }
    const int rarity = createRuneRarityLevel;
    // Stops before countOf could return null for a rarity that was never chosen.
    if (rarity < 1 || rarity > 5) {
        plat::debugLog("Please Select a Rune to Create");
        return;
    }
    const Recipe r = recipe(rarity);
    // For a common rune both pointers lead to the same count, so the owned number shown after
    // crafting already includes the new rune.
    int* lower = countOf(r.lower);
    int* made = countOf(rarity);
    bool crafted = false;
    if (rarity == 1) {
        if (currency() >= r.price) {
            ++*made;
            PlayerStatus::currency -= r.price;
            crafted = true;
        } else {
            setText(forgeRuneFailedText, "Not Enough Resources");
        }
    } else {
        // A level that is too low is reported ahead of missing runes or money, because gathering
        // more would not help.
        const bool levelShort = PlayerStatus::level < r.craftGate;
        // All three conditions are tested before anything is taken, so a failed attempt costs
        // nothing. With 4 uncommon runes needed and 6 held, success leaves 2 and adds one rare.
        if (!levelShort && *lower >= r.runesNeeded && money(r) >= r.price) {
            *lower -= r.runesNeeded;
            ++*made;
            (r.paidInArenaPoints ? PlayerStatus::competitivePoints : PlayerStatus::currency) -= r.price;
            crafted = true;
        } else {
            setText(forgeRuneFailedText, levelShort
                                             ? "Profile Level " + plat::formatInt(r.craftGate) + " Required."
                                             : std::string("Not Enough Resources"));
        }
    }
    if (crafted) {
        ++craftedRunes;
        showRecipeLines(rarity);
        setText(ownedRuneCount, plat::formatInt(*lower));
        setText(createdRune, plat::formatInt(craftedRunes));
        setText(r.paidInArenaPoints ? compCurrencyCount : currencyCount, plat::formatInt(money(r)));
        if (successRuneImage) successRuneImage->color = colorOf(rarity);
        show(successContainer, true);
        // The last tutorial screen follows the first common rune crafted while the tutorial is
        // running; other rarities do not bring it up.
        if (rarity == 1 && finalRuneTutorial == 0 && runeTutorialActive && FinalRuneTutorialScreen)
            FinalRuneTutorialScreen->gameObject().setActive(true);
    } else {
        show(failedContainer, true);
        show(successContainer, false);
        plat::debugLog("Not Enough Resources");
    }
    setNewValues();
    saveRunes();
}

// Turns one rune of the chosen rarity into gold. Like forging, it depends on an earlier pickRecipe
// and does nothing without one.
void RuneManager::salvageRuneButtonClick() {
    show(failedContainer, false);
    show(successContainer, false);
    show(salvageSuccessContainer, false);
    const int rarity = createRuneRarityLevel;
    if (rarity < 1 || rarity > 5) return;
    int* count = countOf(rarity);
    if (*count <= 0) {
        show(successContainer, false);
        show(failedContainer, true);
    } else {
        const auto i = static_cast<std::size_t>(rarity - 1);
        // The tables hold one entry per rarity, common at index 0. A table that is too short gives
        // 0 as the minimum, or the minimum plus 1 as the upper bound.
        const int lo = i < salvageGoldMin.size() ? salvageGoldMin[i] : 0;
        const int hi = i < salvageGoldMax.size() ? salvageGoldMax[i] : lo + 1;
        // The upper bound is raised to at least lo + 1, so the range is never empty or reversed:
        // 10 and 10 become 10 and 11.
        const int gold = plat::random("forge").range(lo, std::max(hi, lo + 1));
        PlayerStatus::currency += gold;
        setText(salvageRuneAmount, plat::formatInt(gold));
        show(salvageSuccessContainer, true);
        --*count;
        // For a common rune the owned and the created text show the same count, so both change.
        // For the others the owned text shows the rarity below, which salvaging does not touch.
        if (rarity == 1) {
            setText(ownedRuneCount, plat::formatInt(*count));
            setText(createdRune, plat::formatInt(*count));
        } else {
            setText(createdRune, plat::formatInt(*count));
        }
        // The gold just earned counts towards the price, so the recipe lines are drawn again.
        showRecipeLines(rarity);
    }
    setNewValues();
    saveRunes();
}

// Goes back to the list of plans and hides the result panels, so no old outcome shows when a
// recipe is picked next. The chosen rarity is kept.
void RuneManager::showCraftingPlansContainer() {
    show(craftingPlansContainer, true);
    show(forgeRunesContainer, false);
    show(failedContainer, false);
    show(successContainer, false);
    show(salvageSuccessContainer, false);
}

void RuneManager::mainMenu() {
    // Nothing is saved here, since forging and salvaging queue their own saves.
    world().loadScene("MainMenu");
}
