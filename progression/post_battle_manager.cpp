/*
 * Turns the end of a battle into its results screen and account changes. startPostBattleRoutine
 * drives it: it sorts the battle into a kind from the state in LevelManager, pays wins, updates
 * the campaign record or arena points, then draws the reward icons and saves. Payments go into
 * PlayerStatus and, in parallel, into the total...Earned counters, and the icons are drawn from
 * those counters, so drawing has to follow paying. Campaign rewards depend on the level having no
 * record yet, so they must be paid before the record is written.
 */
#include "progression/post_battle_manager.h"

#include <algorithm>

#include "battle/battle_manager.h"
#include "battle/ui_manager.h"
#include "frontend/comp_game_manager.h"
#include "frontend/game_status.h"
#include "frontend/tutorial_screens.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "progression/quest_manager.h"

void PostBattleManager::describe(plat::ClassBuilder<PostBattleManager>& b) {
    GW_FIELDS(b, rewardList, notorietyChangeText, previousDivisionText, newDivisionText, pveGame,
              drawRunePowerReward, uncommonRuneColor, rareRuneColor, epicRuneColor, legendaryRuneColor,
              glyphwrightReward, currencyReward, runeReward, unlockTokenReward, glyphwrightRewardContainer,
              rewardsContainer, profileXPBar, starRating, notorietyRating, waveCount, newDivisionContainer,
              divisionUpContainer, divisionDownContainer, playerMMRChange, opponentMMRChange,
              totalCurrencyEarned, totalCommonEarned, totalUncommonEarned, totalRareEarned, totalEpicEarned,
              totalLegendaryEarned, totalUnlockTokensEarned, totalCompCurrencyEarned, battleManager,
              questManager, uiManager, TutorialScreens, RuneTutorialScreens, RetryBattleTutorial,
              postBattleTutorial, postBattleRuneTutorial);
}

namespace {

// The kinds of battle, decided in this order: a practice level number first, then the wave mode,
// then the tutorial flag (also a tutorial that carries a level number), then a campaign level;
// anything else is an arena battle.
enum class ResultsKind { Practice, Horde, Tutorial, Campaign, Arena };

// Reads shared state that the routine itself changes later, so the answer holds only for the
// moment of the call. An empty level is not level 0: a battle without a number skips both level
// tests and ends as Arena unless the wave mode or tutorial flag claims it. Level 3 with the
// tutorial flag set gives Tutorial, not Campaign.
ResultsKind resultsKind() {
    if (LevelManager::level && *LevelManager::level == 0) return ResultsKind::Practice;
    if (LevelManager::gameType == "horde") return ResultsKind::Horde;
    if (LevelManager::tutorial) return ResultsKind::Tutorial;
    if (LevelManager::level && *LevelManager::level > 0) return ResultsKind::Campaign;
    return ResultsKind::Arena;
}

// Accepts an empty reference, so a scene may leave out any of the optional panels without the
// callers having to test for it.
void show(const plat::Ref<plat::SceneObject>& o, bool shown) {
    if (o) o->setActive(shown);
}

void show(const plat::Ref<::TutorialScreens>& overlay) {
    if (overlay) overlay->gameObject().setActive(true);
}

// Keeps tutorial flags apart for accounts that share one device: for player 7,
// "PostBattleTutorial" becomes "PostBattleTutorial7".
std::string playerKey(const char* key) {
    return key + plat::formatInt(PlayerStatus::playerId);
}

constexpr plat::Color kLitStar{1, 1, 1, 1};
constexpr int kArenaPointsDivisor = 21;

// Null means the level has no record, which the reward code takes as never cleared. The pointer
// leads into the account's own list, so writes through it change the account; don't hold it across
// a push_back on that list, which may move the entries.
LevelData* campaignRecord(int levelNumber) {
    for (LevelData& d : PlayerStatus::allLevelData.allLevelData) {
        if (d.id == levelNumber) return &d;
    }
    return nullptr;
}

}  // namespace

void PostBattleManager::start() {
    if (RetryBattleTutorial) RetryBattleTutorial->gameObject().setActive(false);
    postBattleTutorial = plat::settings().getInt(playerKey("PostBattleTutorial"));
    postBattleRuneTutorial = plat::settings().getInt(playerKey("PostBattleRuneTutorial"));
    if (plat::SceneObject* screen = plat::find("UIManager")) uiManager = screen->getComponent<UIManager>();
    // Hidden until the results are ready; showMainMenuButton brings it back.
    if (uiManager) show(uiManager->mainMenuButton, false);
    drawRunePowerReward = false;
}

void PostBattleManager::appendReward(const std::string& line) {
    if (rewardList) rewardList->text += line;
}

void PostBattleManager::showMainMenuButton() {
    if (uiManager) show(uiManager->mainMenuButton, true);
}

void PostBattleManager::showTryAgainButton(bool shown) {
    if (uiManager) show(uiManager->tryAgainButton, shown);
}

void PostBattleManager::startPostBattleRoutine() {
    // The battle end hands over once; a late second call must not pay or save again.
    if (timesStarted_++ > 0) return;
    plat::debugLog(std::string("Post battle: ") + (victory ? "Victory" : "Defeat") + " after " +
                   plat::formatInt(turnCount) + " turns");
    // A second lookup for the case that start() found no screen; the button helpers do nothing
    // without one.
    if (!uiManager) {
        if (plat::SceneObject* screen = plat::find("UIManager"))
            uiManager = screen->getComponent<UIManager>();
    }
    // Decided once and kept, because the tutorial branch clears LevelManager::tutorial; asking
    // again after that would give Campaign or Arena for the same battle.
    const ResultsKind kind = resultsKind();

    // Practice gives experience whatever the turn count, and leaves before the star count,
    // rewards, quests and the final save call.
    if (kind == ResultsKind::Practice) {
        pveGame = true;
        show(notorietyRating, false);
        show(starRating, false);
        adjustProfileExperience();
        adjustGlyphwrightExperience();
        showTryAgainButton(true);
        showMainMenuButton();
        return;
    }

    if (kind == ResultsKind::Horde) {
        pveGame = true;
        show(notorietyRating, false);
        show(starRating, false);
        showTryAgainButton(false);
        // This key has no player id, unlike the tutorial flags, so the best wave is shared by the
        // accounts on the device. The old value is read before the new one is written, and
        // equalling it is no record: with a best of 12, wave 12 only shows its number, while wave
        // 13 also shows the "Record" mark and is stored.
        const int best = plat::settings().getInt("highestWaveCount");
        const int wave = battleManager ? battleManager->waveNumber : 0;
        if (waveCount) {
            plat::setTextAt(*waveCount, "Number", plat::formatInt(wave));
            if (best < wave) {
                plat::setChildActive(*waveCount, "Record", true);
                plat::settings().setInt("highestWaveCount", wave);
                // Kept at once: nothing else may save the device's settings before the game ends.
                plat::settings().save();
            }
            waveCount->setActive(true);
        }
    } else {
        if (victory) {
            if (LevelManager::tutorial && TutorialScreens && postBattleTutorial == 0) show(TutorialScreens);
            if (LevelManager::level == 1 && RuneTutorialScreens && postBattleRuneTutorial == 0)
                show(RuneTutorialScreens);
            if (kind == ResultsKind::Tutorial || kind == ResultsKind::Campaign) {
                pveGame = true;
                const int stars = countStars();
                show(notorietyRating, false);
                if (starRating) {
                    int lit = 0;
                    for (plat::SceneObject* star : starRating->children()) {
                        // Lights the first children up to the star count: with 2 stars, the
                        // children at 0 and 1 are lit and the loop stops at the third. With more
                        // stars than children it just runs out of children.
                        if (lit++ >= stars) break;
                        if (auto* image = star->getComponent<plat::Image>()) image->color = kLitStar;
                    }
                }
                if (kind == ResultsKind::Tutorial) {
                    applyPvERewards();
                    LevelManager::tutorial = false;
                } else {
                    show(starRating, true);
                    applyPvERewards();  // before the record, which marks the level cleared
                    updateCampaignRecord(stars);
                }
            } else {
                // Whole division, so the remainder is lost: 100 earned points give 4, and anything
                // below 21 gives 0.
                const int points = CompGameManager::earnedArenaPoints() / kArenaPointsDivisor;
                totalCompCurrencyEarned = points;
                // Only wins under the daily limit count and pay. The total above is set either
                // way, but past the limit drawRunePowerReward stays false, so no icon appears for
                // points that were not credited.
                if (PlayerStatus::dailyCompetitiveGames < GameStatus::numberOfCompGamesAllowedPerDay) {
                    ++PlayerStatus::dailyCompetitiveGames;
                    drawRunePowerReward = true;
                    PlayerStatus::competitivePoints += points;
                }
            }
            showTryAgainButton(false);
        } else {
            if (kind == ResultsKind::Campaign) {
                pveGame = true;
                show(notorietyRating, false);
                show(starRating, true);
            } else if (kind == ResultsKind::Tutorial) {
                pveGame = true;
                show(notorietyRating, false);
                show(RetryBattleTutorial);
            }
            showTryAgainButton(true);
        }
        adjustMatchmakingRating();
        if (!pveGame) {
            // The arena battle ended properly: no abandoned-battle penalty at the next start.
            plat::settings().setInt("battleStarted", 0);
            plat::settings().save();
        }
    }

    // Very short battles earn nothing here. A battle of 20 turns gets experience and quest
    // progress but not adjustCurrencyAndRunes, which starts at turn 21. The campaign rewards paid
    // above don't depend on the turn count.
    if (turnCount >= 2) {
        adjustProfileExperience();
        adjustGlyphwrightExperience();
        adjustQuests();
        if (turnCount >= 21) adjustCurrencyAndRunes();
    }
    // Must follow the payments, since it draws the totals as they stand at this moment.
    createUIRewards();

    if (LevelManager::tutorial && !victory) return;  // a lost tutorial is played again, not saved
    saveAccountAdjustments();
}

// One star for each hero still active at the end, leaving out units named "Strong Zombie", plus a
// free star on level 1. The result has no upper limit here; updateCampaignRecord caps what is
// stored at 3.
int PostBattleManager::countStars() const {
    int stars = 0;
    if (battleManager) {
        for (const auto& unit : battleManager->activeGlyphwrights) {
            const Glyphwright* g = unit ? unit->getComponent<Glyphwright>() : nullptr;
            if (g && !g->inactive && g->displayName != "Strong Zombie") ++stars;
        }
    }
    if (LevelManager::level == 1) ++stars;
    return stars;
}

// Keeps the best result per level, with stars at most 3 and the difficulty rating at most 10.
// Stars and rating improve independently, so a replay with fewer stars at a higher step raises
// only the rating.
void PostBattleManager::updateCampaignRecord(int stars) {
    const int level = LevelManager::level.value_or(0);
    const int m = static_cast<int>(LevelManager::difficultyMultiplier);
    // Three stars or more credit one step beyond the one played: a first clear at step 0 stores
    // rating 1 with 3 stars, but 0 with 2 stars.
    const int bonus = stars > 2 ? 1 : 0;
    if (LevelData* record = campaignRecord(level)) {
        // Only a step above the stored rating changes it. From rating 3, winning at step 4 gives
        // 4, or 5 with three stars; winning at step 3 leaves it at 3.
        if (record->difficultyRating < m) record->difficultyRating = m + bonus;
        if (record->starRating < stars) {
            // Also repairs a stored value above 3, which the other branch handles when the new
            // count is no higher.
            record->starRating = std::min(stars, 3);
        } else if (record->starRating > 3) {
            record->starRating = 3;
        }
        record->difficultyRating = std::min(record->difficultyRating, 10);
        return;
    }
    LevelData record;
    record.id = level;
    record.starRating = std::min(stars, 3);
    record.difficultyRating = std::min(m + bonus, 10);
    PlayerStatus::allLevelData.allLevelData.push_back(record);
}

// Pays the level's published rewards once per account, using the campaign record as the proof of
// an earlier clear. A battle without a level number has no such record to check, so it is paid
// whatever was published.
void PostBattleManager::applyPvERewards() {
    if (LevelManager::level && campaignRecord(*LevelManager::level)) return;  // cleared before
    PlayerStatus::currency += LevelManager::currencyReward;
    totalCurrencyEarned += LevelManager::currencyReward;
    PlayerStatus::glyphwrightUnlockTokens += LevelManager::glyphwrightTokenReward;
    totalUnlockTokensEarned += LevelManager::glyphwrightTokenReward;
    const int runes = LevelManager::numberOfRunesReward;
    RuneData& r = PlayerStatus::runeData;
    // Rune types run from 1, common, to 5, legendary; any other value, including the 0 set below,
    // pays no runes.
    switch (LevelManager::runeTypeReward) {
        case 1:
            r.commonRunes += runes, totalCommonEarned += runes;
            break;
        case 2:
            r.uncommonRunes += runes, totalUncommonEarned += runes;
            break;
        case 3:
            r.rareRunes += runes, totalRareEarned += runes;
            break;
        case 4:
            r.epicRunes += runes, totalEpicEarned += runes;
            break;
        case 5:
            r.legendaryRunes += runes, totalLegendaryEarned += runes;
            break;
        default:
            break;
    }
    if (const Glyphwright* hero = LevelManager::glyphwrightReward
                                      ? LevelManager::glyphwrightReward->getComponent<Glyphwright>()
                                      : nullptr) {
        auto& heroes = PlayerStatus::allGlyphwrightData.allGlyphwrightData;
        // Heroes are matched by display name. A missing one is added unlocked, a locked one is
        // unlocked, and one already unlocked changes nothing and gets no card.
        auto owned = std::find_if(heroes.begin(), heroes.end(), [&](const GlyphwrightData& d) {
            return d.glyphwrightName == hero->displayName;
        });
        if (owned == heroes.end()) {
            GlyphwrightData record = hero->getSerializableData();
            record.glyphwrightLocked = false;
            heroes.push_back(record);
            createGlyphwrightUIReward();
        } else if (owned->glyphwrightLocked) {
            owned->glyphwrightLocked = false;
            createGlyphwrightUIReward();
        }
    }
    // The rewards were published for this one battle: a later battle that publishes none (one
    // without a level number) must not pay them again.
    LevelManager::currencyReward = 0;
    LevelManager::glyphwrightTokenReward = 0;
    LevelManager::runeTypeReward = 0;
    LevelManager::numberOfRunesReward = 0;
    // Has to come after createGlyphwrightUIReward, which reads this reference again to fill the
    // card.
    LevelManager::glyphwrightReward.reset();
}

// Two things share a name here: the member glyphwrightReward is the card template, while
// LevelManager::glyphwrightReward is the hero shown on it. The card is added during payment, so it
// stands in the container before the icons from createUIRewards.
void PostBattleManager::createGlyphwrightUIReward() {
    const Glyphwright* hero = LevelManager::glyphwrightReward
                                  ? LevelManager::glyphwrightReward->getComponent<Glyphwright>()
                                  : nullptr;
    if (!glyphwrightReward || !hero) return;
    plat::SceneObject* card = plat::instantiate(*glyphwrightReward, rewardsContainer.get());
    plat::setChildActive(*card, "XPBar", false);
    if (plat::Image* portrait = plat::imageAt(*card, "Mask/Glyphwright"))
        portrait->sprite = hero->glyphwrightPortraitPixelImage;
    plat::setTextAt(*card, "GlyphwrightName/Name", hero->displayName);
    plat::setChildActive(*card, "GlyphwrightName", true);
}

// ---------------------------------------------------------------- reward icons

namespace {

// Returns null when the scene supplies no template, so callers that alter the icon must test the
// result first.
plat::SceneObject* rewardIcon(const plat::Ref<plat::SceneObject>& icon,
                              const plat::Ref<plat::SceneObject>& parent, int amount) {
    if (!icon) return nullptr;
    plat::SceneObject* made = plat::instantiate(*icon, parent.get());
    plat::setTextAt(*made, "AmountBackground/Amount", plat::formatInt(amount));
    return made;
}

}  // namespace

// Draws one icon per kind of reward with a total above zero, so a kind that earned nothing leaves
// no empty icon.
void PostBattleManager::createUIRewards() {
    if (totalCompCurrencyEarned > 0 && drawRunePowerReward) createCompCurrencyRewardUI();
    if (totalCurrencyEarned > 0) createCurrencyRewardUI();
    const int runeTotals[] = {totalCommonEarned, totalUncommonEarned, totalRareEarned, totalEpicEarned,
                              totalLegendaryEarned};
    for (int rarity = 1; rarity <= 5; ++rarity) {
        if (runeTotals[rarity - 1] > 0) createRuneRewardUI(rarity);
    }
    if (totalUnlockTokensEarned > 0) createUnlockTokenRewardUI();
}

// Uses the gold icon's template and swaps its picture by switching one mask off and the other on.
void PostBattleManager::createCompCurrencyRewardUI() {
    if (plat::SceneObject* icon = rewardIcon(currencyReward, rewardsContainer, totalCompCurrencyEarned)) {
        plat::setChildActive(*icon, "Mask", false);
        plat::setChildActive(*icon, "CompCurrencyMask", true);
    }
}

void PostBattleManager::createCurrencyRewardUI() {
    rewardIcon(currencyReward, rewardsContainer, totalCurrencyEarned);
}

void PostBattleManager::createRuneRewardUI(int runeLevel) {
    const int totals[] = {totalCommonEarned, totalUncommonEarned, totalRareEarned, totalEpicEarned,
                          totalLegendaryEarned};
    // Must stay ahead of the array reads, which use runeLevel - 1 as the index.
    if (runeLevel < 1 || runeLevel > 5) return;
    plat::SceneObject* icon = rewardIcon(runeReward, rewardsContainer, totals[runeLevel - 1]);
    if (!icon || runeLevel == 1) return;  // a common rune keeps the template's colour
    const plat::Color tints[] = {uncommonRuneColor, rareRuneColor, epicRuneColor, legendaryRuneColor};
    // The tints start at uncommon, hence the offset of 2: level 2 takes tints[0] and level 5 takes
    // tints[3].
    if (plat::Image* rune = plat::imageAt(*icon, "Mask/Rune")) rune->color = tints[runeLevel - 2];
}

void PostBattleManager::createUnlockTokenRewardUI() {
    rewardIcon(unlockTokenReward, rewardsContainer, totalUnlockTokensEarned);
}
