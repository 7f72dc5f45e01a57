/*
 * Registers each front-end scene with a builder that instantiates its template.
 */
#include "frontend/scenes.h"

#include <string>

#include "platform/templates.h"
#include "platform/world.h"

void registerFrontendScenes(plat::World& world) {
    for (const char* scene : {"IntroVideo", "PvELoading", "MatchmakingLoading", "GameTypeSelection",
                              "MainMenu", "Leaderboards"}) {
        // The builder owns its key, such as "scenes/MainMenu", because it outlives this loop.
        world.registerScene(scene, [key = std::string("scenes/") + scene](plat::World& w) {
            w.instantiate(*w.templates().get(key));
        });
    }
}
