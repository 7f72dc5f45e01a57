// The campaign map, scene "CampaignMap": the profile header, the rune and gold counters, and the
// campaign's levels as buttons in area windows. A level is locked until the level before it was
// cleared with two stars or more. Choosing a level fills the level panel and publishes the level
// in LevelManager; the battle button loads "PvELoading", which loads the level's battle scene.
//
// CampaignLevelManager (the object "CampaignLevelManager") opens the map; each level is a
// LevelButton on its button object; RunePowerLevelUI is the panel's difficulty part: the label
// and picture of the level against the party's strength, the reward preview, and for a cleared
// level the prestige step 0 to 10 (ten skulls) at most one step above the level's rating.
//
// The levels, their opponents and rewards, and the map's layout are content
// (content/scenes/CampaignMap.json; the battles in content/levels/Campaign.json).
//
// Tests: tests/progression/test_campaign_map.cpp.
#pragma once

#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

class TutorialScreens;
class LevelButton;

namespace plat {
class Button;
class Image;
class Text;
}  // namespace plat

class CampaignLevelManager : public plat::Component {
    GW_COMPONENT(CampaignLevelManager, plat::Component)
  public:
    int activeLevel = 1;  // the area window in view
    std::vector<plat::Ref<plat::SceneObject>> levels;
    plat::Ref<plat::SceneObject> levelContainer;  // each child is one area window
    plat::Ref<plat::SceneObject> profile;         // "LevelBackground/Text", "XPBar/Text", "XPBar/Fill"
    plat::Ref<plat::Text> profileName;
    plat::Ref<plat::Text> mmr;
    plat::Ref<plat::Text> compGames;
    plat::Ref<plat::Text> commonRunes;
    plat::Ref<plat::Text> uncommonRunes;
    plat::Ref<plat::Text> rareRunes;
    plat::Ref<plat::Text> epicRunes;
    plat::Ref<plat::Text> legendaryRunes;
    plat::Ref<plat::Text> currency;
    plat::Ref<plat::Text> compCurrency;
    plat::Ref<plat::Image> transitionScreen;
    plat::Ref<::TutorialScreens> CampaignMainTutorialScreens;
    plat::Ref<::TutorialScreens> StagesTutorialScreens;
    int campaignMainTutorial = 0;
    plat::Ref<plat::SceneObject> scrollButtonContainer;
    plat::Ref<plat::SceneObject> previousButton;
    plat::Ref<plat::SceneObject> nextButton;

    static void describe(plat::ClassBuilder<CampaignLevelManager>& b);

    void start() override;
    void setProfileData();
    void loadRunes();
    void setLevelData();
    void openPvEWindow(plat::SceneObject& window);
    void nextLevel();
    void previousLevel();
    void closePvEWindow(plat::Button& button);
    void loadGameTypeSelection();
    void loadPvEGame();

  private:
    plat::Routine fadeTransition();
};

class RunePowerLevelUI : public plat::Component {
    GW_COMPONENT(RunePowerLevelUI, plat::Component)
  public:
    plat::Ref<plat::Text> difficultyMultiplierText;  // the step, a whole number 0 to 10
    plat::Ref<plat::Text> difficultyText;
    plat::Ref<plat::Image> difficultyImage;
    plat::Ref<LevelButton> levelInfo;  // the chosen level
    plat::Ref<plat::SceneObject> prestigeLevelSkullContainer;
    plat::Ref<plat::SceneObject> prestigeLevelSkull;  // template
    plat::Ref<plat::SceneObject> rewardsContainer;
    plat::Ref<plat::SceneObject> glyphwrightReward;  // templates of the preview items
    plat::Ref<plat::SceneObject> currencyReward;
    plat::Ref<plat::SceneObject> runeReward;
    plat::Ref<plat::SceneObject> unlockTokenReward;
    plat::Ref<plat::SceneObject> randomRuneReward;
    plat::Color32 uncommonRuneColor;
    plat::Color32 rareRuneColor;
    plat::Color32 epicRuneColor;
    plat::Color32 legendaryRuneColor;
    plat::Sprite veryEasy;
    plat::Sprite easy;
    plat::Sprite normal;
    plat::Sprite hard;
    plat::Sprite veryHard;
    plat::Sprite impossible;

    static void describe(plat::ClassBuilder<RunePowerLevelUI>& b);

    // Applies the step written in difficultyMultiplierText.
    void onDifficultyLevelChange();
    // The selector's two controls: one step down or up, within 0 to 10.
    void stepDown();
    void stepUp();
    void removeSkulls();
    void generateNewSkullRating();
    std::string getDifficultyTextBasedOnPartyStrength() const;
    plat::Sprite getDifficultySpriteBasedOnPartyStrength() const;
    void setRewardText();

    static constexpr int kMaxStep = 10;

  private:
    void changeStep(int by);
};

class LevelButton : public plat::Component {
    GW_COMPONENT(LevelButton, plat::Component)
  public:
    int levelId = 0;  // every fifth level is a boss level
    int difficultyLevel = 0;
    int currencyReward = 0;
    int runeTypeReward = 0;  // 1 common to 5 legendary
    int numberOfRunesReward = 0;
    int numberOfGlyphwrightTokensReward = 0;
    plat::Ref<plat::SceneObject> glyphwrightReward;  // hero template granted at the first clear
    std::string area;                                // the battle scene
    std::string title;
    std::string description;
    std::vector<plat::Ref<plat::SceneObject>> opponenets;  // unit templates, for their portraits
    plat::Color32 runeColor;
    plat::Ref<plat::SceneObject> opponentFrame;  // template
    plat::Ref<plat::SceneObject> opponentsContainer;
    plat::Ref<plat::Text> titleText;
    plat::Ref<plat::Text> descriptionText;
    plat::Ref<plat::Text> difficultyText;
    plat::Ref<plat::Text> difficultyMultiplierText;
    plat::Ref<plat::Button> battleButton;
    plat::Ref<plat::SceneObject> prestigeDifficultyContainer;
    plat::Ref<plat::SceneObject> lockedPrestigeDifficultyContainer;
    plat::Ref<RunePowerLevelUI> runePowerLevelUI;
    int campaignMainTutorial = 0;
    plat::Ref<CampaignLevelManager> campaignLevelManager;

    static void describe(plat::ClassBuilder<LevelButton>& b);

    void start() override;
    void onEnable() override;
    void onClick();
    void resetLevelButtonSelection();
    void createOpponentFrames();

    // Whether the level may be started at a prestige step: the level before it has two stars or
    // more (level 1 always), the level is at most one past the last cleared, a hero is in the
    // party, and a cleared level's step is at most one above its difficulty rating (an uncleared
    // level has only step 0).
    bool canStartAt(int step) const;
};
