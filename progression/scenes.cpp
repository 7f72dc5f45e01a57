/*
 * Registers this folder's single scene from its template.
 */
#include "progression/scenes.h"

#include "platform/templates.h"

void registerProgressionScenes(plat::World& world) {
    plat::registerTemplateScenes(world, {"CampaignMap"});
}
