// The Arbalist's decision list: a ranged attacker that opens with its area shot, shields a
// wounded ally, and otherwise works down from its strongest shot to its plain one.
#pragma once

#include "ai/ai_manager.h"
#include "platform/ref.h"

class ArbalistAI : public AIManager {
    GW_COMPONENT(ArbalistAI, AIManager)
  public:
    plat::Ref<Glyphwright> arbalist;  // the unit itself, set each turn
    plat::Ref<Ability> piercingShot;
    plat::Ref<Ability> splitShot;
    plat::Ref<Ability> spikedDefenses;
    plat::Ref<Ability> broadheadShot;
    plat::Ref<Ability> dispersionShot;

    static void describe(plat::ClassBuilder<ArbalistAI>& b);
    void startAITurn() override;
};
