// The daily arena counter: arena victories pay arena points only so many times a day.
//
// checkForDailyCompGameReset puts the day's count back to 0 once the stored deadline (a local
// midnight) has come, sets the next midnight and saves counter, deadline and arena points to the
// account record; the main menu asks for it when it starts with a signed-in player and after
// every account load. earnedArenaPoints is the arena points of one game from the rating.
//
// MyInstance finds the counter among the live objects; when none exists it makes one that lives
// across scene loads, so the main menu and the battle results always reach the same counter.
//
// Tests: tests/frontend/test_account_load.cpp.
#pragma once

#include "platform/calendar.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace plat {
class World;
}

struct ServerRequest;

class CompGameManager : public plat::Component {
    GW_COMPONENT(CompGameManager, plat::Component)
  public:
    static void describe(plat::ClassBuilder<CompGameManager>& b) {}

    static CompGameManager* MyInstance(plat::World& world);

    void checkForDailyCompGameReset();
    // Today's local date at 00:00 plus one day.
    static plat::DateTime getNewDeadline();
    void updateAccountDetails();
    // 100 up to a rating of 1500, else the rating minus 1400.
    static int earnedArenaPoints();

  private:
    static inline plat::Ref<CompGameManager> instance;
};
