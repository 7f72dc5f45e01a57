// The battle scenes by name: "Battle" (arena, practice and horde), "TutorialBattle" and the
// campaign scene "Campaign", each made from its template under content/scenes/.
#pragma once

namespace plat {
class World;
}

void registerBattleScenes(plat::World& world);
