#include "ai/register.h"

#include "ai/ai_manager.h"
#include "ai/arbalist_ai.h"
#include "platform/object.h"

// One line per component class of the ai folder.
void registerAIComponents() {
    plat::registerComponent<AIManager>();
    plat::registerComponent<ArbalistAI>();
}
