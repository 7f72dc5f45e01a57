// The mode selection screen ("GameTypeSelection"): arena, campaign, practice and horde.
//
// At start the arena opens at profile level 3 (and closes again with "Current Season
// Finished." once the season's end, taken in UTC, has passed), the horde at level 4 with the
// best wave of this device, the division badge shows the rating's division, and the screen's
// tutorial shows once per player. Each choice prepares LevelManager and loads its scene at
// once; nothing is sent to the server.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/ref.h"

class TutorialScreens;

namespace plat {
class Button;
class Text;
}  // namespace plat

class GameTypeManager : public plat::Component {
    GW_COMPONENT(GameTypeManager, plat::Component)
  public:
    plat::Ref<plat::Button> arenaButton;  // with a child "LockedImage" and "LockedImage/LockedText"
    plat::Ref<plat::Button> hordeButton;  // with a child "LockedImage"
    plat::Ref<plat::Text> seasonEndText;
    plat::Ref<plat::Text> seasonText;
    plat::Ref<TutorialScreens> GameTypeTutorialScreens;  // may be none
    int gameTypeTutorial = 0;
    plat::Ref<plat::Text> division;  // its object is the badge
    plat::Ref<plat::Text> divisionNumber;
    plat::Ref<plat::Text> waveContainer;  // its object holds the best-wave display
    plat::Ref<plat::Text> waveNumber;

    static void describe(plat::ClassBuilder<GameTypeManager>& b);

    static constexpr int kArenaLevel = 3;
    static constexpr int kHordeLevel = 4;

    void start() override;

    void loadArena();
    void loadCampaign();
    void loadPractice();
    void loadHordeMode();
    void loadMainMenu();

    // Shows the badge for a rating above the first division limit.
    void setDivisionText();

  private:
    static void lock(plat::Button& button, bool locked);
};
