#include "model/register.h"

#include "model/player_status.h"
#include "model/rune.h"
#include "model/talent.h"
#include "platform/object.h"

// One line per component class of the model folder.
void registerModelComponents() {
    plat::registerComponent<Rune>();
    plat::registerComponent<Talent>();
    plat::registerComponent<TalentTree>();
    plat::registerComponent<PlayerTables>();
}
