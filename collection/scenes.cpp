/*
 * Registers, for each of the two scene names, a builder that instantiates the template keyed
 * "scenes/" plus that name.
 */
#include "collection/scenes.h"

#include <string>

#include "platform/templates.h"
#include "platform/world.h"

void registerCollectionScenes(plat::World& world) {
    for (const char* scene : {"ManageDeck", "ManageRunes"}) {
        world.registerScene(scene, [key = std::string("scenes/") + scene](plat::World& w) {
            w.instantiate(*w.templates().get(key));
        });
    }
}
