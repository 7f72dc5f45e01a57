/*
 * Gives the platform the battle's scene names, to be built from templates.
 */
#include "battle/scenes.h"

#include "platform/templates.h"

void registerBattleScenes(plat::World& world) {
    plat::registerTemplateScenes(world,
                                 {"Battle", "TutorialBattle", "Campaign", "WhisperingWood", "SunkenRuins"});
}
