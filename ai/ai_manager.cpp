#include "ai/ai_manager.h"

void AIManager::startAITurn() {
    throw NotImplementedError("AIManager::startAITurn is not implemented: the unit has no decision list");
}
