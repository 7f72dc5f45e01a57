// The profile header of a screen: the player's name, the day's arena games and the rating (both
// from profile level 3), and the profile level with its experience bar. drawProfileHeader is the
// one drawing of it, used by the main menu, the campaign map and ProfileManager.
//
// ProfileManager sits on a header panel that no screen controller draws and fills it from the
// player state when it starts. The main menu and the campaign map draw their own headers with
// drawProfileHeader instead: the menu redraws after a level-up and names a guest "Guest", which a
// start-time fill of the same panel would undo a frame later.
//
// UserProfileDisplay is the main menu's profile window: the name, level and experience, and the
// level rewards the player has reached. The party screen's profile panel and the hero window draw
// their experience bars with the same experienceBar, and the hero window's reward rows are
// coloured by the same colourReachedLevelRewards.
//
// Tests: tests/progression/test_profile_rewards.cpp (the header), tests/frontend/test_main_menu_hub.cpp
// (the profile window through the pointer).
#pragma once

#include <optional>
#include <string>

#include "model/player_status.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace plat {
class Text;
}

// The experience bar of a level on an experience table (the profile's or a hero's): "gained/span"
// and the share of the level done (kept within 0..1), "MAX" and full at the table's top level,
// "0/0" and empty below level 1.
struct ExperienceBar {
    std::string text;
    float fill = 0;
};
ExperienceBar experienceBar(const ExperienceTable& table, int level, int experience);
// The same on the profile table.
ExperienceBar profileExperienceBar(int level, int experience);
// Draws the bar into `bar`'s children "Text" and "Fill" (either may be missing).
void drawExperienceBar(plat::SceneObject& bar, const ExperienceBar& drawn);
// The profile's whole experience over the next level's threshold ("1350/1600"); none at the top
// level.
std::optional<std::string> profileExperienceTotal(int level, int experience);

// The name a profile shows: a guest has none and shows "Guest".
std::string profileDisplayName();

// The rows under `container` stand for the levels 2, 3, 4, ... in child order; each row's text
// "Text (2)" is coloured as reached (217, 193, 181) once `level` is at least the row's level,
// else as still to come (74, 67, 67).
void colourReachedLevelRewards(const plat::SceneObject& container, int level);

// The header's parts, each optional. `panel` has the children "LevelBackground/Text", "XPBar/Text"
// and "XPBar/Fill".
struct ProfileHeaderParts {
    plat::Text* profileName = nullptr;
    plat::Text* compGames = nullptr;
    plat::Text* mmr = nullptr;
    plat::SceneObject* panel = nullptr;
};
// Draws the header for PlayerStatus. The day's count is shown against the daily limit, clamped
// to it when `clampDailyGames` is set.
void drawProfileHeader(const ProfileHeaderParts& parts, const std::string& name, bool clampDailyGames);

class ProfileManager : public plat::Component {
    GW_COMPONENT(ProfileManager, plat::Component)
  public:
    plat::Ref<plat::Text> profileName;
    plat::Ref<plat::Text> compGames;
    plat::Ref<plat::Text> mmr;
    plat::Ref<plat::SceneObject> profile;

    static void describe(plat::ClassBuilder<ProfileManager>& b);

    void start() override;
};

// The profile window of the main menu, on the profile header that opens it. It draws itself from
// the player state when it starts and again each time it opens, so a level gained meanwhile (a
// quest's experience) shows.
class UserProfileDisplay : public plat::Component {
    GW_COMPONENT(UserProfileDisplay, plat::Component)
  public:
    plat::Ref<plat::SceneObject> levelRewardsContainer;  // one row per level reward, from level 2
    plat::Ref<plat::SceneObject> profileExperience;      // the bar, with "Text" and "Fill"
    plat::Ref<plat::SceneObject> profileContainer;       // the window it opens
    plat::Ref<plat::Text> profileXP;
    plat::Ref<plat::Text> profileNameOuter, profileNameInner, profileNameGradient;
    plat::Ref<plat::Text> profileLevel;

    static void describe(plat::ClassBuilder<UserProfileDisplay>& b);

    void start() override;
    // Logs "Clicked Profile" and opens the window.
    void profileOnClick();

  private:
    void drawProfile();
};
