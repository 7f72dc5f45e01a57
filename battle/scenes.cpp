#include "battle/scenes.h"

#include <string>

#include "platform/templates.h"
#include "platform/world.h"

void registerBattleScenes(plat::World& world) {
    for (const char* scene : {"Battle", "TutorialBattle", "Campaign"}) {
        world.registerScene(scene, [key = std::string("scenes/") + scene](plat::World& w) {
            w.instantiate(*w.templates().get(key));
        });
    }
}
