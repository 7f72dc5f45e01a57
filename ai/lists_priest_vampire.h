// Decision lists of the Priest, Ranger, Rift Walker, Shadow Priest, Stormcaller, Sword Master,
// Templar and Vampire. Each sits on the unit template of its name, with its card fields set there
// to the ability templates; its rule table is in lists_priest_vampire.cpp, on the skeleton of
// decision_list.h.
#pragma once

#include "ai/ai_manager.h"
#include "platform/ref.h"

class PriestAI : public AIManager {
    GW_COMPONENT(PriestAI, AIManager)
  public:
    plat::Ref<Ability> attack;    // no rule plays it; the last resort may
    plat::Ref<Ability> exorcise;  // likewise
    plat::Ref<Ability> mendFlesh;
    plat::Ref<Ability> flashHeal;
    plat::Ref<Ability> circleOfHealing;
    plat::Ref<Glyphwright> priest;

    static void describe(plat::ClassBuilder<PriestAI>& b);
    void startAITurn() override;
    void resetPriestAI() { resetFriendlyView(); }
    // The instant, the cast-time and the largest heal, each while nothing is chosen.
    void checkForHeal();
};

class RangerAI : public AIManager {
    GW_COMPONENT(RangerAI, AIManager)
  public:
    plat::Ref<Glyphwright> ranger;
    plat::Ref<Ability> markTarget;
    plat::Ref<Ability> poisonVolley;
    plat::Ref<Ability> powerShot;
    plat::Ref<Ability> precisionShot;
    plat::Ref<Ability> rapidFire;

    static void describe(plat::ClassBuilder<RangerAI>& b);
    void startAITurn() override;
};

class RiftWalkerAI : public AIManager {
    GW_COMPONENT(RiftWalkerAI, AIManager)
  public:
    plat::Ref<Ability> provoke;
    plat::Ref<Ability> riftWalk;
    plat::Ref<Ability> brandingStrike;
    plat::Ref<Ability> purgingSlash;
    plat::Ref<Ability> phase;
    plat::Ref<Glyphwright> riftWalker;
    plat::Ref<Glyphwright> lowestHealthFriendlyGlyphwright;  // kept, read by no rule

    static void describe(plat::ClassBuilder<RiftWalkerAI>& b);
    void startAITurn() override;
};

class ShadowPriestAI : public AIManager {
    GW_COMPONENT(ShadowPriestAI, AIManager)
  public:
    plat::Ref<Ability> curseOfPain;
    plat::Ref<Ability> mindBlast;
    plat::Ref<Ability> dispel;
    plat::Ref<Ability> shadowShield;
    plat::Ref<Ability> consume;
    plat::Ref<Glyphwright> warlock;

    static void describe(plat::ClassBuilder<ShadowPriestAI>& b);
    void startAITurn() override;
    void resetShadowPriestAI() { resetFriendlyView(); }
};

class StormcallerAI : public AIManager {
    GW_COMPONENT(StormcallerAI, AIManager)
  public:
    plat::Ref<Glyphwright> stormcaller;
    plat::Ref<Glyphwright> lowestHealthFriendlyGlyphwright;  // kept, read by no rule
    plat::Ref<Ability> blizzard;
    plat::Ref<Ability> chainLightning;
    plat::Ref<Ability> gatheringStorm;
    plat::Ref<Ability> iceBlock;
    plat::Ref<Ability> thunderousStrike;

    static void describe(plat::ClassBuilder<StormcallerAI>& b);
    void startAITurn() override;
};

class SwordMasterAI : public AIManager {
    GW_COMPONENT(SwordMasterAI, AIManager)
  public:
    plat::Ref<Glyphwright> swordMaster;
    plat::Ref<Ability> fanOfBlades;
    plat::Ref<Ability> heartStrike;
    plat::Ref<Ability> kick;
    plat::Ref<Ability> quickStrike;

    static void describe(plat::ClassBuilder<SwordMasterAI>& b);
    void startAITurn() override;
};

class TemplarAI : public AIManager {
    GW_COMPONENT(TemplarAI, AIManager)
  public:
    plat::Ref<Glyphwright> templar;
    plat::Ref<Glyphwright> lowestHealthFriendlyGlyphwright;
    plat::Ref<Ability> attack;
    plat::Ref<Ability> blindingLight;
    plat::Ref<Ability> holyDefender;  // no rule plays it; the last resort may
    plat::Ref<Ability> lightsHammer;
    plat::Ref<Ability> righteousShield;

    static void describe(plat::ClassBuilder<TemplarAI>& b);
    void startAITurn() override;
};

class VampireAI : public AIManager {
    GW_COMPONENT(VampireAI, AIManager)
  public:
    plat::Ref<Ability> attack;  // no rule plays it; the last resort may
    plat::Ref<Ability> hemorrhage;
    plat::Ref<Ability> essenceTransfer;
    plat::Ref<Ability> bloodGuard;
    plat::Ref<Glyphwright> vampire;
    plat::Ref<Glyphwright> lowestHealthFriendlyGlyphwright;

    static void describe(plat::ClassBuilder<VampireAI>& b);
    void startAITurn() override;
};
