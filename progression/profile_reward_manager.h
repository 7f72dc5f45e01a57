// The profile level-up popup of the main menu. The menu raises the profile level and grants its
// runes or hero unlock token first (MainMenuManager::adjustProfileExperience), then asks this
// popup to show them: the two levels, a token card and the level's rune card, tinted by rarity.
// Cards of an earlier showing in the same scene stay; the popup's own buttons close it.
//
// Tests: tests/progression/test_profile_rewards.cpp.
#pragma once

#include "frontend/main_menu_manager.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace plat {
class Text;
}

class ProfileRewardManager : public plat::Component, public LevelUpPopup {
    GW_COMPONENT(ProfileRewardManager, plat::Component)
  public:
    plat::Ref<plat::Text> previousLevel;
    plat::Ref<plat::Text> newLevel;
    plat::Ref<plat::SceneObject> ProfileRewardScreen;
    plat::Ref<plat::SceneObject> runeReward;               // rune card template
    plat::Ref<plat::SceneObject> glyphwrightUnlockReward;  // hero unlock token card template
    plat::Ref<plat::SceneObject> rewardListContainer;
    plat::Color commonRuneColor;
    plat::Color uncommonRuneColor;
    plat::Color rareRuneColor;
    plat::Color epicRuneColor;
    plat::Color legendaryRuneColor;

    static void describe(plat::ClassBuilder<ProfileRewardManager>& b);

    void showLevelUpRewards(int previousLevel, int newLevel, bool earnedGlyphwrightToken) override;
    void spawnGlyphwrightReward();
    void spawnRuneReward(int numberOfRunes, plat::Color color);
};
