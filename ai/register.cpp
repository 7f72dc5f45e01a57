/*
 * Makes the AI component types known to the platform's object system, each passed as a template
 * argument to plat::registerComponent. The base manager comes first, then the Arbalist, then the
 * classes of the list headers. The function keeps no state of its own. A new list class needs its
 * own line here besides its header, or unit templates cannot name it.
 */
#include "ai/register.h"

#include "ai/ai_manager.h"
#include "ai/arbalist_ai.h"
#include "ai/lists_abomination_druid.h"
#include "ai/lists_mushroom_necromancer.h"
#include "ai/lists_priest_vampire.h"
#include "platform/object.h"

// One line per component class of the ai folder.
void registerAIComponents() {
    // The base class is registered like the derived ones, so it can be named as a component in its
    // own right.
    plat::registerComponent<AIManager>();
    plat::registerComponent<ArbalistAI>();
    plat::registerComponent<AbominationAI>();
    plat::registerComponent<AlchemistAI>();
    plat::registerComponent<AssassinAI>();
    plat::registerComponent<BerserkerAI>();
    plat::registerComponent<BloodChampionAI>();
    plat::registerComponent<BloodKnightAI>();
    plat::registerComponent<CaptainAI>();
    plat::registerComponent<ClericAI>();
    plat::registerComponent<CultistAI>();
    plat::registerComponent<DruidAI>();
    plat::registerComponent<EnragedMushroomAI>();
    plat::registerComponent<FlameBearerAI>();
    plat::registerComponent<GlowingMushroomAI>();
    plat::registerComponent<GreenImpAI>();
    plat::registerComponent<GriffinAI>();
    plat::registerComponent<ImpAI>();
    plat::registerComponent<MageHunterAI>();
    plat::registerComponent<NecromancerAI>();
    plat::registerComponent<PriestAI>();
    plat::registerComponent<RangerAI>();
    plat::registerComponent<RiftWalkerAI>();
    plat::registerComponent<ShadowPriestAI>();
    plat::registerComponent<StormcallerAI>();
    plat::registerComponent<SwordMasterAI>();
    plat::registerComponent<TemplarAI>();
    plat::registerComponent<VampireAI>();
}
