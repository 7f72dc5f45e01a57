// The battle scenes by name: "Battle" (arena, practice and horde), "TutorialBattle", the campaign
// scene "Campaign" and its areas "WhisperingWood" and "SunkenRuins" (the campaign with the area's
// own backdrop), each made from its template under content/scenes/.
#pragma once

namespace plat {
class World;
}

void registerBattleScenes(plat::World& world);
