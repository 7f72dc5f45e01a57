/*
 * Enters the front end's component classes into the platform's registry, one call per class. It
 * touches no world or scene, so it depends on neither. ScreenGate asks the registry for its
 * controller by name, so removing a class here also hides the buttons gated on it.
 */
#include "frontend/register.h"

#include "frontend/comp_game_manager.h"
#include "frontend/game_type_manager.h"
#include "frontend/intro_video.h"
#include "frontend/leaderboards_manager.h"
#include "frontend/loading_manager.h"
#include "frontend/main_menu_manager.h"
#include "frontend/matchmaking_manager.h"
#include "frontend/music_manager.h"
#include "frontend/profile_header.h"
#include "frontend/save_queue.h"
#include "frontend/screen_gate.h"
#include "frontend/season_reward_manager.h"
#include "frontend/tutorial_screens.h"
#include "frontend/widgets.h"
#include "platform/object.h"

// One line per component class of the frontend folder.
void registerFrontendComponents() {
    // A component class added to this folder needs its header above and a line here before content
    // can name it.
    plat::registerComponent<TutorialScreens>();
    plat::registerComponent<TutorialScreen>();
    plat::registerComponent<TutorialButton>();
    plat::registerComponent<IntroVideo>();
    plat::registerComponent<LoadingManager>();
    plat::registerComponent<MusicManager>();
    plat::registerComponent<DDOL>();
    plat::registerComponent<AnimatedText>();
    plat::registerComponent<NotificationBanner>();
    plat::registerComponent<ScrollButton>();
    plat::registerComponent<ClickSound>();
    plat::registerComponent<ButtonClickSound>();
    plat::registerComponent<TabClickSound>();
    plat::registerComponent<PanCamera>();
    plat::registerComponent<PanCamera3D>();
    // Gates check the registry as they wake, so this whole list must have run before the first
    // scene is built.
    plat::registerComponent<ScreenGate>();
    plat::registerComponent<GameTypeManager>();
    plat::registerComponent<MainMenuManager>();
    plat::registerComponent<ProfileManager>();
    plat::registerComponent<UserProfileDisplay>();
    plat::registerComponent<CompGameManager>();
    plat::registerComponent<LeaderboardsManager>();
    plat::registerComponent<LeaderboardListItem>();
    plat::registerComponent<MatchmakingManager>();
    plat::registerComponent<SeasonRewardManager>();
    plat::registerComponent<ArenaSeasonReward>();
    // SaveQueue::instance adds this component from code.
    plat::registerComponent<SaveQueue>();
}
