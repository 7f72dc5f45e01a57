/*
 * Shows the campaign map and prepares the battle the player picks on it. The map opens each window
 * of levels according to the player's records; a click on a level copies its data and rewards into
 * the static LevelManager, and the difficulty panel draws skulls, a rating and rewards from there.
 * LevelManager is thus the state shared by level and panel, and it has to be written before the
 * panel draws. Changing the difficulty step runs the same drawing again and checks anew whether
 * the battle may start.
 */
#include "progression/campaign_map.h"

#include <algorithm>
#include <cmath>

#include "frontend/game_status.h"
#include "frontend/profile_header.h"
#include "frontend/tutorial_screens.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "platform/services.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"

// Lists the fields and methods for the platform's class description. World copies components field
// by field through that description, so a field left out here would not reach a copy.
void CampaignLevelManager::describe(plat::ClassBuilder<CampaignLevelManager>& b) {
    GW_FIELDS(b, activeLevel, levels, levelContainer, profile, profileName, mmr, compGames, commonRunes,
              uncommonRunes, rareRunes, epicRunes, legendaryRunes, currency, compCurrency, transitionScreen,
              CampaignMainTutorialScreens, StagesTutorialScreens, campaignMainTutorial, scrollButtonContainer,
              previousButton, nextButton);
    b.method("nextLevel", &CampaignLevelManager::nextLevel);
    b.method("previousLevel", &CampaignLevelManager::previousLevel);
    b.method("loadGameTypeSelection", &CampaignLevelManager::loadGameTypeSelection);
    b.method("loadPvEGame", &CampaignLevelManager::loadPvEGame);
}

void RunePowerLevelUI::describe(plat::ClassBuilder<RunePowerLevelUI>& b) {
    GW_FIELDS(b, difficultyMultiplierText, difficultyText, difficultyImage, levelInfo,
              prestigeLevelSkullContainer, prestigeLevelSkull, rewardsContainer, glyphwrightReward,
              currencyReward, runeReward, unlockTokenReward, randomRuneReward, uncommonRuneColor,
              rareRuneColor, epicRuneColor, legendaryRuneColor, veryEasy, easy, normal, hard, veryHard,
              impossible);
    b.method("onDifficultyLevelChange", &RunePowerLevelUI::onDifficultyLevelChange);
    b.method("stepDown", &RunePowerLevelUI::stepDown);
    b.method("stepUp", &RunePowerLevelUI::stepUp);
}

void LevelButton::describe(plat::ClassBuilder<LevelButton>& b) {
    GW_FIELDS(b, levelId, difficultyLevel, currencyReward, runeTypeReward, numberOfRunesReward,
              numberOfGlyphwrightTokensReward, glyphwrightReward, area, title, description, opponenets,
              runeColor, opponentFrame, opponentsContainer, titleText, descriptionText, difficultyText,
              difficultyMultiplierText, battleButton, prestigeDifficultyContainer,
              lockedPrestigeDifficultyContainer, runePowerLevelUI, campaignMainTutorial,
              campaignLevelManager);
    b.method("onClick", &LevelButton::onClick);
}

namespace {

// Colour channels run from 0 to 1, so values on the 0 to 255 scale are divided: 30 becomes about
// 0.12, a dark grey.
constexpr plat::Color kDarkStar{30 / 255.0f, 30 / 255.0f, 30 / 255.0f, 1};
constexpr plat::Color kLitStar{1, 1, 1, 1};
// Black at about three quarters opacity (190 of 255), for the skulls above the current step.
constexpr plat::Color kDarkSkull{0, 0, 0, 190 / 255.0f};

// The key ends in the player id, so each player on a device has a separate value: player 7 reads
// "CampaignMainTutorial7". Callers take 0 as tutorial not shown yet.
int campaignMainTutorialSetting() {
    return plat::settings().getInt("CampaignMainTutorial" + plat::formatInt(PlayerStatus::playerId));
}

const std::vector<LevelData>& campaignRecords() {
    return PlayerStatus::allLevelData.allLevelData;
}

// Gives null for a level without a record, which callers read as not cleared. The pointer goes
// into PlayerStatus' own list, so it mustn't be kept across a change of that list.
const LevelData* recordOf(int levelId) {
    for (const LevelData& d : campaignRecords()) {
        if (d.id == levelId) return &d;
    }
    return nullptr;
}

// Callers compare this count with level ids, taking n records to mean that levels 1 to n are
// cleared. That holds as long as ids start at 1 and leave no gaps.
int recordCount() {
    return static_cast<int>(campaignRecords().size());
}

// Lights the first children of "Stars" and gives the others the rest colour: lit 2 of 3 gives two
// bright stars and one in rest. A button without that child is left alone.
void colourStars(plat::SceneObject& button, int lit, plat::Color rest) {
    plat::SceneObject* stars = button.findChild("Stars");
    if (!stars) return;
    int k = 0;
    for (plat::SceneObject* star : stars->children()) {
        if (auto* image = star->getComponent<plat::Image>()) image->color = k < lit ? kLitStar : rest;
        // Counted for children without an image as well, so the position among the children
        // decides and not the number of images.
        ++k;
    }
}

void destroyChildren(const plat::Ref<plat::SceneObject>& container) {
    if (!container) return;
    // destroy() only marks, and the children leave their parent at the end of the frame, so the
    // list can be walked here. Until then new children stand beside the old ones.
    for (plat::SceneObject* child : container->children()) plat::world().destroy(child);
}

// The step text as a whole number, kept to 0..10; anything else reads as 0.
int readStep(const plat::Ref<plat::Text>& text) {
    // At most two characters are read, which also rules out overflow. "7" gives 7, "25" is cut to
    // 10, while "100", "-1" and an empty text give 0.
    if (!text || text->text.empty() || text->text.size() > 2) return 0;
    int n = 0;
    for (char c : text->text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return std::min(n, RunePowerLevelUI::kMaxStep);
}

plat::Color tintOf(plat::Color32 c) {
    return c.toColor();
}

}  // namespace

// ---------------------------------------------------------------- the map

void CampaignLevelManager::start() {
    // Read once at the start; a later change of the stored setting does not reach this field.
    campaignMainTutorial = campaignMainTutorialSetting();
    setProfileData();
    loadRunes();
    setLevelData();
    // Shown only while the setting is 0. The field then becomes 1, but the setting itself is not
    // written here.
    if (campaignMainTutorial == 0 && CampaignMainTutorialScreens) {
        CampaignMainTutorialScreens->gameObject().setActive(true);
        campaignMainTutorial = 1;  // the overlay's last button stores it
    }
    if (transitionScreen) startRoutine(fadeTransition());
}

// Fades the cover out over half a second of game time, one step per frame. At 0.25 s t is 0.5 and
// the cover has half its first alpha.
plat::Routine CampaignLevelManager::fadeTransition() {
    plat::Image& cover = *transitionScreen;
    cover.gameObject().setActive(true);
    constexpr double kFadeSeconds = 0.5;
    const double from = plat::world().timeAsDouble();
    // Kept from before the loop, because scaling the current alpha each frame would compound and
    // make the fade depend on the frame rate.
    const float alpha = cover.color.a;
    for (;;) {
        const double t = std::min(1.0, (plat::world().timeAsDouble() - from) / kFadeSeconds);
        cover.color.a = alpha * static_cast<float>(1.0 - t);
        // Tested after the alpha is written, so the last pass has t at exactly 1 and leaves the
        // cover fully clear even when a long frame jumps past the end.
        if (t >= 1.0) break;
        co_await plat::nextFrame();
    }
    cover.raycastTarget = false;  // a faded cover must not take the presses meant for the map
}

void CampaignLevelManager::setProfileData() {
    // A guest has no user name; the header names it as the main menu does.
    drawProfileHeader({profileName.get(), compGames.get(), mmr.get(), profile.get()}, profileDisplayName(),
                      true);
}

void CampaignLevelManager::loadRunes() {
    // A player without a rune record keeps the scene's counters. The record is a plain value, so
    // "no record" is the state before sign-in: no player id.
    if (PlayerStatus::playerId == 0) return;
    const RuneData& r = PlayerStatus::runeData;
    // Holds pointers to the handles, so one loop can fill the counters that the scene has and pass
    // over those it lacks.
    const std::pair<plat::Ref<plat::Text>*, int> counters[] = {
        {&commonRunes, r.commonRunes},
        {&uncommonRunes, r.uncommonRunes},
        {&rareRunes, r.rareRunes},
        {&epicRunes, r.epicRunes},
        {&legendaryRunes, r.legendaryRunes},
        {&currency, PlayerStatus::currency},
        {&compCurrency, PlayerStatus::competitivePoints}};
    for (const auto& [text, value] : counters) {
        if (*text) (*text)->text = plat::formatInt(value);
    }
}

void CampaignLevelManager::setLevelData() {
    if (!levelContainer) return;
    // Each child of the container is taken as one window, so windows added to the scene need no
    // change here.
    for (plat::SceneObject* window : levelContainer->children()) openPvEWindow(*window);
}

// Works in two passes over the buttons: first it locks them all and darkens their stars, then it
// opens those the records allow. A window opened again therefore shows nothing left over from an
// earlier state.
void CampaignLevelManager::openPvEWindow(plat::SceneObject& window) {
    plat::SceneObject* grid = window.findChild("Content/Levels Grid");
    // A window without a grid has no levels to lock and is simply shown.
    if (!grid) {
        window.setActive(true);
        return;
    }
    for (plat::SceneObject* button : grid->children()) {
        plat::setChildActive(*button, "Lock Icon", true);
        plat::setChildActive(*button, "Stars", false);
        colourStars(*button, 0, kDarkStar);
    }
    for (plat::SceneObject* button : grid->children()) {
        const LevelButton* level = button->getComponent<LevelButton>();
        if (!level) continue;
        // Without records the rules below have nothing to go by, so level 1 alone is opened to
        // give a new player a way in.
        if (campaignRecords().empty()) {
            if (level->levelId == 1) {
                plat::setChildActive(*button, "Lock Icon", false);
                plat::setChildActive(*button, "Stars", true);
            }
            continue;
        }
        // The highest id with a record marks how far the player has come; the level after it is
        // the candidate to open below.
        int highest = 0;
        for (const LevelData& d : campaignRecords()) highest = std::max(highest, d.id);
        for (const LevelData& d : campaignRecords()) {
            // A record with no star doesn't open its own level here.
            if (d.id != level->levelId || d.starRating < 1) continue;
            plat::setChildActive(*button, "Arrow", true);
            plat::setChildActive(*button, "Lock Icon", false);
            plat::setChildActive(*button, "Stars", true);
            if (button->findChild("DifficultyRating")) {
                plat::setChildActive(*button, "DifficultyRating", true);
                plat::setTextAt(*button, "DifficultyRating/CompletedDifficulty",
                                plat::formatInt(d.difficultyRating) + "/10");
            }
            colourStars(*button, d.starRating, kDarkStar);
        }
        // The level after the highest one opens when the last record has at least 2 stars: with
        // records 1 to 4, level 5 opens on the stars of level 4. The list's last entry is taken
        // for the highest level, so the records have to stay in level order.
        if (level->levelId == highest + 1 && campaignRecords().back().starRating >= 2) {
            plat::setChildActive(*button, "Lock Icon", false);
            plat::setChildActive(*button, "Stars", true);
        }
    }
    // Last, so in a window that was hidden the buttons' onEnable runs once locks and stars are
    // set.
    window.setActive(true);
}

// activeLevel counts from 1 and stops at the number of levels. A step at either end leaves it
// unchanged and still writes the log line.
void CampaignLevelManager::nextLevel() {
    if (activeLevel < static_cast<int>(levels.size())) ++activeLevel;
    plat::debugLog(plat::formatInt(activeLevel));
}

void CampaignLevelManager::previousLevel() {
    if (activeLevel > 1) --activeLevel;
    plat::debugLog(plat::formatInt(activeLevel));
}

// Takes back a choice made on the map: the battle button is switched off and what onClick put into
// LevelManager for level, area and rewards is emptied.
void CampaignLevelManager::closePvEWindow(plat::Button& button) {
    button.interactable = false;
    LevelManager::level.reset();
    LevelManager::area.clear();
    // Nothing chosen, nothing to pay: a later battle must not find this level's rewards.
    LevelManager::currencyReward = 0;
    LevelManager::runeTypeReward = 0;
    LevelManager::numberOfRunesReward = 0;
    LevelManager::glyphwrightTokenReward = 0;
    LevelManager::glyphwrightReward.reset();
}

void CampaignLevelManager::loadGameTypeSelection() {
    plat::world().loadScene("GameTypeSelection");
}

void CampaignLevelManager::loadPvEGame() {
    plat::world().loadScene("PvELoading");
}

// ---------------------------------------------------------------- a level

void LevelButton::start() {
    campaignMainTutorial = campaignMainTutorialSetting();
    // find() sees only active objects. If the manager is hidden or absent, the handle stays empty,
    // and onClick checks it before use.
    if (plat::SceneObject* o = plat::find("CampaignLevelManager"))
        campaignLevelManager = o->getComponent<CampaignLevelManager>();
}

void LevelButton::onEnable() {
    plat::debugLog(plat::formatInt(levelId));
    // Every fifth level is a boss level and shows an icon in place of its number: 5, 10 and 15,
    // but not 6.
    if (levelId % 5 != 0) {
        plat::setTextAt(gameObject(), "Text", plat::formatInt(levelId));
    } else {
        plat::setChildActive(gameObject(), "Text", false);
        plat::setChildActive(gameObject(), "BossIcon", true);
    }
    // Puts the panel back to its opening state whenever a button appears, so a window opened again
    // doesn't describe the level chosen before.
    if (titleText) titleText->text = "Please Choose a Level";
    if (descriptionText)
        descriptionText->text =
            "Select a level to view a description and rewards. Earn 2 stars or above to unlock the next "
            "level.";
    if (runePowerLevelUI) destroyChildren(runePowerLevelUI->rewardsContainer);
}

// Makes this the chosen level. The order matters: the choice goes into LevelManager and levelInfo
// first, because the skulls, the difficulty rating and the rewards drawn afterwards read them from
// there.
void LevelButton::onClick() {
    const int n = recordCount();
    if (campaignMainTutorial == 0 && campaignLevelManager && campaignLevelManager->StagesTutorialScreens)
        campaignLevelManager->StagesTutorialScreens->gameObject().setActive(true);
    // Comes before this button's own mark is shown, since it hides the marks that are visible.
    resetLevelButtonSelection();
    plat::setChildActive(gameObject(), "Selected", true);
    // setRewardText and onDifficultyLevelChange work on whichever level is noted here.
    if (runePowerLevelUI) runePowerLevelUI->levelInfo = plat::Ref<LevelButton>(this);

    LevelManager::level = levelId;
    LevelManager::area = area;
    LevelManager::difficultyLevel = difficultyLevel;
    // Each newly chosen level starts at step 0, so a high step from the last one isn't carried
    // over to a level that may not allow it.
    if (difficultyMultiplierText) difficultyMultiplierText->text = "0";
    LevelManager::difficultyMultiplier = readStep(difficultyMultiplierText);
    LevelManager::currencyReward = currencyReward;
    LevelManager::runeTypeReward = runeTypeReward;
    LevelManager::numberOfRunesReward = numberOfRunesReward;
    LevelManager::glyphwrightTokenReward = numberOfGlyphwrightTokensReward;
    // A cleared level pays no first-clear reward; its hero is not offered again.
    LevelManager::glyphwrightReward = n < levelId ? glyphwrightReward : plat::Ref<plat::SceneObject>();

    if (descriptionText) descriptionText->text = description;
    // A level without a title of its own is named by its number, such as "Level 7".
    if (titleText) titleText->text = title.empty() ? "Level " + plat::formatInt(levelId) : title;
    if (runePowerLevelUI) {
        runePowerLevelUI->removeSkulls();
        runePowerLevelUI->generateNewSkullRating();
        if (difficultyText) difficultyText->text = runePowerLevelUI->getDifficultyTextBasedOnPartyStrength();
        if (runePowerLevelUI->difficultyImage)
            runePowerLevelUI->difficultyImage->sprite =
                runePowerLevelUI->getDifficultySpriteBasedOnPartyStrength();
        runePowerLevelUI->setRewardText();
    }
    // With 4 records, level 4 counts as cleared and offers its difficulty steps, while level 5
    // shows the locked container.
    const bool cleared = n >= levelId;
    if (prestigeDifficultyContainer) prestigeDifficultyContainer->setActive(cleared);
    if (lockedPrestigeDifficultyContainer) lockedPrestigeDifficultyContainer->setActive(!cleared);
    // Asks for step 0, which is what the text was reset to above; later steps are checked in
    // onDifficultyLevelChange.
    if (battleButton) battleButton->interactable = canStartAt(0);
    createOpponentFrames();
}

// Says whether a battle may begin at the given step. It needs 2 stars on the level before, a level
// no further than one past the records, at least one hero in the deck, and a step that has been
// earned.
bool LevelButton::canStartAt(int step) const {
    const int n = recordCount();
    int previousStars = 0;
    // Level 1 has no level before it, so it is treated as if that one had full stars.
    if (levelId == 1) {
        previousStars = 3;
    } else if (levelId >= 1 && levelId <= n + 1) {
        const LevelData* before = recordOf(levelId - 1);
        previousStars = before ? before->starRating : 0;
    }
    const auto& heroes = PlayerStatus::allGlyphwrightData.allGlyphwrightData;
    const bool party = std::any_of(heroes.begin(), heroes.end(),
                                   [](const GlyphwrightData& d) { return d.glyphwrightInDeck; });
    if (previousStars < 2 || levelId > n + 1 || !party) return false;
    const LevelData* record = recordOf(levelId);
    // A cleared level may be tried one step above its best: a record with rating 3 allows steps 0
    // to 4. A level without a record can be played at step 0 only.
    return record ? step <= record->difficultyRating + 1 : step == 0;
}

void LevelButton::resetLevelButtonSelection() {
    if (plat::SceneObject* parent = gameObject().parent()) {
        for (plat::SceneObject* sibling : parent->children()) {
            // Switched off without notice, so the siblings' change handlers don't run as if the
            // player had pressed them.
            if (auto* toggle = sibling->getComponent<plat::Toggle>()) toggle->setIsOnWithoutNotify(false);
        }
    }
    // Looks through all active objects of the world and not only this grid, so a mark in another
    // visible window goes out too.
    for (plat::SceneObject* mark : plat::world().findAllWithTag("SelectedState")) mark->setActive(false);
}

void LevelButton::createOpponentFrames() {
    // Clears before the checks below, so a level that can't show opponents doesn't keep those of
    // the one before.
    destroyChildren(opponentsContainer);
    if (!opponentFrame || !opponentsContainer) return;
    for (const auto& opponent : opponenets) {
        // An empty entry, or one without this component, still gets a frame; its avatar then stays
        // as it is in the original frame.
        const Glyphwright* g = opponent ? opponent->getComponent<Glyphwright>() : nullptr;
        plat::SceneObject* frame = plat::instantiate(*opponentFrame, opponentsContainer.get());
        if (plat::Image* avatar = plat::imageAt(*frame, "Avatar Frame/Avatar"); avatar && g)
            avatar->sprite = g->glyphwrightPortraitPixelImage;
        if (plat::Image* background = plat::imageAt(*frame, "BackgroundFrame/Background"))
            background->color = tintOf(runeColor);
    }
}

// ---------------------------------------------------------------- the difficulty part

void RunePowerLevelUI::onDifficultyLevelChange() {
    removeSkulls();
    const int m = readStep(difficultyMultiplierText);
    // Stored before anything is drawn, because the skulls and the difficulty band take the step
    // from LevelManager and not from the text.
    LevelManager::difficultyMultiplier = m;
    generateNewSkullRating();
    if (difficultyText) difficultyText->text = getDifficultyTextBasedOnPartyStrength();
    if (difficultyImage) difficultyImage->sprite = getDifficultySpriteBasedOnPartyStrength();
    setRewardText();
    // The same conditions as choosing the level, at the new step.
    if (levelInfo && levelInfo->battleButton)
        levelInfo->battleButton->interactable = levelInfo->canStartAt(m);
}

// The text itself holds the step, so it is read, changed and written back within 0 to 10: one up
// from 10 stays 10, one down from 0 stays 0. Unreadable text counts as 0.
void RunePowerLevelUI::changeStep(int by) {
    if (!difficultyMultiplierText) return;
    difficultyMultiplierText->text =
        plat::formatInt(std::clamp(readStep(difficultyMultiplierText) + by, 0, kMaxStep));
    // The text is written first, since this call reads the step from it again.
    onDifficultyLevelChange();
}

void RunePowerLevelUI::stepDown() {
    changeStep(-1);
}

void RunePowerLevelUI::stepUp() {
    changeStep(1);
}

void RunePowerLevelUI::removeSkulls() {
    destroyChildren(prestigeLevelSkullContainer);
}

// Makes kMaxStep skulls whatever the step is and darkens those from the step on: at step 3 the
// first three keep their own colour and the other seven go dark. The old ones have to be removed
// by the caller.
void RunePowerLevelUI::generateNewSkullRating() {
    if (!prestigeLevelSkull || !prestigeLevelSkullContainer) return;
    // Limited again here because the value comes from shared state and not straight from readStep.
    const int m = std::clamp(static_cast<int>(LevelManager::difficultyMultiplier), 0, kMaxStep);
    for (int k = 0; k < kMaxStep; ++k) {
        plat::SceneObject* skull = plat::instantiate(*prestigeLevelSkull, prestigeLevelSkullContainer.get());
        if (k < m) continue;
        if (auto* image = skull->getComponentInChildren<plat::Image>(true)) image->color = kDarkSkull;
    }
}

namespace {

// A negative margin asks for a party stronger than the level, a positive one forgives a weaker
// party.
struct Band {
    double margin;  // the band holds while P + margin >= S
    const char* label;
};
// Ordered from the smallest margin to the largest, as the search takes the first band that fits;
// in another order an easy fight could be given a harder name.
constexpr Band kBands[] = {{-12, "Very Easy"}, {-6, "Easy"}, {0, "Normal"}, {6, "Hard"}, {12, "Very Hard"}};

// The index of the band of the chosen level at the current step; 5 is "Impossible".
std::size_t difficultyBand() {
    const double level = LevelManager::difficultyLevel;
    // Each step adds a tenth of the level's difficulty: 20 at step 5 gives 30. A party strength of
    // 25 then fails the margins -12, -6 and 0 and passes 6 (31 >= 30), which is "Hard". Dividing
    // by 10.0 keeps the fraction.
    const double s = level * (LevelManager::difficultyMultiplier / 10.0) + level;
    const double p = PlayerStatus::partyStrength;
    for (std::size_t k = 0; k < std::size(kBands); ++k) {
        if (p + kBands[k].margin >= s) return k;
    }
    return std::size(kBands);
}

}  // namespace

std::string RunePowerLevelUI::getDifficultyTextBasedOnPartyStrength() const {
    const std::size_t band = difficultyBand();
    // The index may be one past the table, so it is checked before it is used.
    return band < std::size(kBands) ? kBands[band].label : "Impossible";
}

plat::Sprite RunePowerLevelUI::getDifficultySpriteBasedOnPartyStrength() const {
    // One entry more than kBands and in the same order, the last for the index past its end. A
    // band added there needs a picture at the same place here.
    const plat::Sprite* pictures[] = {&veryEasy, &easy, &normal, &hard, &veryHard, &impossible};
    return *pictures[difficultyBand()];
}

void RunePowerLevelUI::setRewardText() {
    // Old rewards go even when no level is chosen, so the panel doesn't keep showing those of an
    // earlier one.
    destroyChildren(rewardsContainer);
    if (!levelInfo || !rewardsContainer) return;
    const LevelButton& level = *levelInfo;
    // Puts a copy of an icon into the container, or gives null when the scene has no such icon;
    // callers test the result before filling it in.
    auto item = [&](const plat::Ref<plat::SceneObject>& icon) -> plat::SceneObject* {
        return icon ? plat::instantiate(*icon, rewardsContainer.get()) : nullptr;
    };
    // A level with a record shows only the random rewards, and the level's own amounts below are
    // skipped.
    if (recordOf(level.levelId)) {
        if (plat::SceneObject* gold = item(currencyReward))
            plat::setTextAt(*gold, "AmountBackground/Amount", "Random");
        item(randomRuneReward);
        return;
    }
    if (const Glyphwright* hero =
            level.glyphwrightReward ? level.glyphwrightReward->getComponent<Glyphwright>() : nullptr) {
        const auto& heroes = PlayerStatus::allGlyphwrightData.allGlyphwrightData;
        // Matched by display name, so the name in the player's data has to equal the hero's
        // exactly.
        const auto owned = std::find_if(heroes.begin(), heroes.end(), [&](const GlyphwrightData& d) {
            return d.glyphwrightName == hero->displayName;
        });
        // The card appears while the player lacks the hero, either missing from the list or still
        // locked; an unlocked one isn't promised again.
        if (owned == heroes.end() || owned->glyphwrightLocked) {
            if (plat::SceneObject* card = item(glyphwrightReward)) {
                // The bar is hidden since the card stands for a hero the player can't have gained
                // experience with yet.
                plat::setChildActive(*card, "XPBar", false);
                if (plat::Image* portrait = plat::imageAt(*card, "Mask/Glyphwright"))
                    portrait->sprite = hero->glyphwrightPortraitPixelImage;
                plat::setTextAt(*card, "GlyphwrightName/Name", hero->displayName);
                plat::setChildActive(*card, "GlyphwrightName", true);
            }
        }
    }
    if (level.currencyReward > 0) {
        if (plat::SceneObject* gold = item(currencyReward))
            plat::setTextAt(*gold, "AmountBackground/Amount", plat::formatInt(level.currencyReward));
    }
    if (level.numberOfRunesReward > 0) {
        if (plat::SceneObject* runes = item(runeReward)) {
            const int rarity = level.runeTypeReward;
            // A rarity outside 1 to 5 still shows the rune icon, but with the amount text it came
            // with.
            if (rarity >= 1 && rarity <= 5)
                plat::setTextAt(*runes, "AmountBackground/Amount",
                                plat::formatInt(level.numberOfRunesReward));
            const plat::Color32 tints[] = {uncommonRuneColor, rareRuneColor, epicRuneColor,
                                           legendaryRuneColor};
            // Rarity 1 keeps the icon's own colour, so the tints begin at 2: rarity 4 takes
            // tints[2], the epic colour. The range check also keeps the index inside the array.
            if (rarity >= 2 && rarity <= 5) {
                if (plat::Image* rune = plat::imageAt(*runes, "Mask/Rune"))
                    rune->color = tintOf(tints[rarity - 2]);
            }
        }
    }
    // Like gold and runes above, tokens appear only with an amount over 0, so the panel has no
    // entries reading 0.
    if (level.numberOfGlyphwrightTokensReward > 0) {
        if (plat::SceneObject* tokens = item(unlockTokenReward))
            plat::setTextAt(*tokens, "AmountBackground/Amount",
                            plat::formatInt(level.numberOfGlyphwrightTokensReward));
    }
}
