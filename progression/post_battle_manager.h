// The results screen's controller, one in every battle scene (the object "PostBattleManager").
// The battle end writes the turn count and the outcome (the fields of BattleResults,
// battle/battle_results.h) and then starts the results once: startPostBattleRoutine decides the
// kind of battle, shows the matching parts of the end panel, pays first-clear campaign rewards
// and stars, updates the campaign record, credits arena points, applies the rating change,
// experience, level-ups and the long-battle roll, advances the daily quests, lays out the reward
// icons and sends the end-of-match save.
//
//   practice   both buttons at once, nothing paid or saved
//   horde      wave record, rewards, save; Main Menu at the save's reply
//   victory    stars / first clear / arena points, rating, rewards, save; no Try Again
//   defeat     rating, rewards, save, Try Again (a lost tutorial: retry overlay, no save)
//
// The sequence: post_battle_manager.cpp; experience, level-ups and the roll:
// post_battle_rewards.cpp; the rating: post_battle_rating.cpp; the end-of-match save:
// post_battle_save.cpp. The panel's layout and its card and icon templates are content
// (content/ui/BattleScreen.json, content/ui/results/).
//
// Tests: tests/progression/.
#pragma once

#include <memory>
#include <string>

#include "battle/battle_results.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

class BattleManager;
class Quest;
class QuestManager;
struct QuestData;
class TutorialScreens;
class UIManager;
struct ServerRequest;

namespace plat {
class Text;
class WebRequest;
}  // namespace plat

class PostBattleManager : public BattleResults {
    GW_COMPONENT(PostBattleManager, BattleResults)
  public:
    plat::Ref<plat::Text> rewardList;
    plat::Ref<plat::Text> notorietyChangeText;
    plat::Ref<plat::Text> previousDivisionText;
    plat::Ref<plat::Text> newDivisionText;
    bool pveGame = false;
    bool drawRunePowerReward = false;  // arena points were credited in this battle
    plat::Color uncommonRuneColor;
    plat::Color rareRuneColor;
    plat::Color epicRuneColor;
    plat::Color legendaryRuneColor;
    plat::Ref<plat::SceneObject> glyphwrightReward;  // template: a hero's result card
    plat::Ref<plat::SceneObject> currencyReward;     // template: gold, also arena points
    plat::Ref<plat::SceneObject> runeReward;         // template
    plat::Ref<plat::SceneObject> unlockTokenReward;  // template
    plat::Ref<plat::SceneObject> glyphwrightRewardContainer;
    plat::Ref<plat::SceneObject> rewardsContainer;
    plat::Ref<plat::SceneObject> profileXPBar;  // children "Image/Text", "Text", "Fill"
    plat::Ref<plat::SceneObject> starRating;    // its children are the star images
    plat::Ref<plat::SceneObject> notorietyRating;
    plat::Ref<plat::SceneObject> waveCount;  // optional; children "Number" and "Record"
    plat::Ref<plat::SceneObject> newDivisionContainer;
    plat::Ref<plat::SceneObject> divisionUpContainer;
    plat::Ref<plat::SceneObject> divisionDownContainer;
    int playerMMRChange = 0;
    int opponentMMRChange = 0;
    int totalCurrencyEarned = 0;
    int totalCommonEarned = 0;
    int totalUncommonEarned = 0;
    int totalRareEarned = 0;
    int totalEpicEarned = 0;
    int totalLegendaryEarned = 0;
    int totalUnlockTokensEarned = 0;
    int totalCompCurrencyEarned = 0;
    plat::Ref<BattleManager> battleManager;
    plat::Ref<QuestManager> questManager;
    plat::Ref<UIManager> uiManager;  // found by the object name "UIManager" at start
    plat::Ref<::TutorialScreens> TutorialScreens;
    plat::Ref<::TutorialScreens> RuneTutorialScreens;
    plat::Ref<::TutorialScreens> RetryBattleTutorial;
    int postBattleTutorial = 0;
    int postBattleRuneTutorial = 0;

    // Defined with the sequence so the field types need not be complete for every includer.
    static void describe(plat::ClassBuilder<PostBattleManager>& b);

    void start() override;

    // Runs the results of the battle that has just ended; a second call does nothing.
    void startPostBattleRoutine() override;

    // ---- the sequence's steps (post_battle_manager.cpp)
    // The units of the battle's list that stand at its end, summoned "Strong Zombie" units
    // excepted, plus one on campaign level 1.
    int countStars() const;
    void applyPvERewards();
    void updateCampaignRecord(int stars);
    void createGlyphwrightUIReward();
    void createUIRewards();
    void createCompCurrencyRewardUI();
    void createCurrencyRewardUI();
    void createRuneRewardUI(int runeLevel);
    void createUnlockTokenRewardUI();

    // ---- experience, level-ups and the roll (post_battle_rewards.cpp)
    int calculateExperienceGain(bool profileXp) const;
    void adjustProfileExperience();
    void adjustGlyphwrightExperience();
    void rewardRuneForProfileLevelUp();
    void rewardRuneForGlyphwrightLevelUp(int level);
    void adjustCurrencyAndRunes();
    void setHordeRuneRewards(int commonLimit, int uncommonLimit, int rareLimit, int epicLimit);

    // ---- the rating (post_battle_rating.cpp)
    void adjustMatchmakingRating();
    double calculateMatchmakingRatingChange();
    void checkIfNewDivision(int mmrDelta);
    // 1 is the best division; 0 is none.
    static int getDivision(int mmr);

    // ---- the daily quests after a battle (quest_manager.cpp)
    void adjustQuests();
    void progressQuest(QuestData& questData, const Quest& quest, int amount);

    // ---- the end-of-match save (post_battle_save.cpp)
    void saveAccountAdjustments();
    plat::Routine UpdateAccountData(ServerRequest request, std::string action);

    // The save of an earlier battle whose answer was a failure: it is sent again before the next
    // save, and by sendPendingSave. Process-wide, since the results scene does not outlive it.
    static bool hasPendingSave();
    // Sends the pending saves, oldest first, unless they are being sent.
    void sendPendingSave();
    // Forgets the pending saves, for tests.
    static void clearPendingSaves();

    // How often the results were started in this scene; a battle hands over exactly once.
    int timesStarted() const { return timesStarted_; }

  private:
    void appendReward(const std::string& line);
    void grantRunes(int uncommon, int rare, int epic, int legendary);
    void showMainMenuButton();
    void showTryAgainButton(bool shown);

    int timesStarted_ = 0;
    bool sending_ = false;
};
