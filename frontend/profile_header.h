// The profile header of a screen: the player's name, the day's arena games and the rating (both
// from profile level 3), and the profile level with its experience bar. drawProfileHeader is the
// one drawing of it, used by the main menu, the campaign map and ProfileManager.
//
// ProfileManager sits on a header panel that no screen controller draws and fills it from the
// player state when it starts. The main menu and the campaign map draw their own headers with
// drawProfileHeader instead: the menu redraws after a level-up and names a guest "Guest", which a
// start-time fill of the same panel would undo a frame later.
//
// Tests: tests/frontend/test_profile_header.cpp.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/ref.h"

namespace plat {
class Text;
}

// The bar of a profile level and experience: "gained/span" and the share of the level done
// (kept within 0..1), "MAX" and full at the top level, "0/0" and empty below level 1.
struct ProfileExperienceBar {
    std::string text;
    float fill = 0;
};
ProfileExperienceBar profileExperienceBar(int level, int experience);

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
