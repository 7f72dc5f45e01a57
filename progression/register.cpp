/*
 * Hands the component classes of this folder to the platform's registry in one call; a class added
 * here needs its own line before templates can name it.
 */
#include "progression/register.h"

#include "platform/object.h"
#include "progression/campaign_map.h"
#include "progression/post_battle_manager.h"
#include "progression/profile_reward_manager.h"
#include "progression/quest_manager.h"

// One line per component class of the progression folder.
void registerProgressionComponents() {
    plat::registerComponent<CampaignLevelManager>();
    plat::registerComponent<LevelButton>();
    plat::registerComponent<PostBattleManager>();
    plat::registerComponent<ProfileRewardManager>();
    plat::registerComponent<RunePowerLevelUI>();
    // Catalogue entries are components themselves, so Quest is registered like its manager.
    plat::registerComponent<Quest>();
    plat::registerComponent<QuestManager>();
    plat::registerComponent<QuestItemButton>();
}
