/*
 * Fails any turn handed to the bare base by throwing NotImplementedError.
 */
#include "ai/ai_interface.h"

void AIManager::startAITurn() {
    throw NotImplementedError("AIManager::startAITurn is not implemented: the unit has no decision list");
}
