/*
 * Runs the platform's registration first and then one registration function per game folder; a new
 * folder with component classes needs its header and its call added here.
 */
#include "game/register.h"

#include "abilities/register.h"
#include "ai/register.h"
#include "battle/register.h"
#include "collection/register.h"
#include "frontend/register.h"
#include "model/register.h"
#include "platform/register.h"
#include "progression/register.h"

void registerGameComponents() {
    plat::registerPlatformComponents();
    registerModelComponents();
    registerAbilityComponents();
    registerAIComponents();
    registerBattleComponents();
    registerFrontendComponents();
    registerCollectionComponents();
    registerProgressionComponents();
}
