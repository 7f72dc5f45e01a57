// Decision lists of the Enraged Mushroom, Flame Bearer, Glowing Mushroom, Green Imp, Griffin,
// Imp, Mage Hunter and Necromancer. Each sits on the unit template of its name, with its card
// fields set there to the ability templates; its rule table is in lists_mushroom_necromancer.cpp,
// on the skeleton of decision_list.h.
#pragma once

#include "ai/ai_manager.h"
#include "platform/ref.h"

class EnragedMushroomAI : public AIManager {
    GW_COMPONENT(EnragedMushroomAI, AIManager)
  public:
    plat::Ref<Ability> attack;
    plat::Ref<Ability> poisonVolley;
    plat::Ref<Ability> battleCry;
    plat::Ref<Ability> chokingVapors;
    plat::Ref<Glyphwright> mushroom;
    plat::Ref<Glyphwright> lowestHealthFriendlyGlyphwright;

    static void describe(plat::ClassBuilder<EnragedMushroomAI>& b);
    void startAITurn() override;
};

class FlameBearerAI : public AIManager {
    GW_COMPONENT(FlameBearerAI, AIManager)
  public:
    plat::Ref<Ability> cauterizeWounds;
    plat::Ref<Ability> fireBall;
    plat::Ref<Ability> wallOfFire;
    plat::Ref<Ability> conflagarate;
    plat::Ref<Ability> singe;
    plat::Ref<Glyphwright> flameBearer;

    static void describe(plat::ClassBuilder<FlameBearerAI>& b);
    void startAITurn() override;
};

class GlowingMushroomAI : public AIManager {
    GW_COMPONENT(GlowingMushroomAI, AIManager)
  public:
    plat::Ref<Ability> poisonFlask;
    plat::Ref<Ability> combatElixir;
    plat::Ref<Ability> healingFlask;
    plat::Ref<Ability> healingVapors;
    plat::Ref<Glyphwright> mushroom;

    static void describe(plat::ClassBuilder<GlowingMushroomAI>& b);
    void startAITurn() override;
    void resetPurpleMushroomAI() { resetFriendlyView(); }
    // The area heal, then the cast-time and the largest heal.
    void checkForHeal();
    void checkForAoEHeal() { checkForAreaHeal(healingVapors); }
};

class GreenImpAI : public AIManager {
    GW_COMPONENT(GreenImpAI, AIManager)
  public:
    plat::Ref<Ability> turnEvil;
    plat::Ref<Ability> holyInfusion;
    plat::Ref<Ability> healingLight;
    plat::Ref<Glyphwright> imp;

    static void describe(plat::ClassBuilder<GreenImpAI>& b);
    void startAITurn() override;
    void resetGreenImpAI() { resetFriendlyView(); }
};

class GriffinAI : public AIManager {
    GW_COMPONENT(GriffinAI, AIManager)
  public:
    plat::Ref<Ability> swipe;
    plat::Ref<Ability> peck;
    plat::Ref<Ability> wingBuffet;
    plat::Ref<Glyphwright> griffin;
    plat::Ref<Glyphwright> lowestHealthFriendlyGlyphwright;  // kept, read by no rule

    static void describe(plat::ClassBuilder<GriffinAI>& b);
    void startAITurn() override;
};

class ImpAI : public AIManager {
    GW_COMPONENT(ImpAI, AIManager)
  public:
    plat::Ref<Ability> attack;
    plat::Ref<Ability> dispel;
    plat::Ref<Ability> kick;
    plat::Ref<Ability> enragedStrike;
    plat::Ref<Glyphwright> imp;
    plat::Ref<Glyphwright> lowestHealthFriendlyGlyphwright;  // kept, read by no rule

    static void describe(plat::ClassBuilder<ImpAI>& b);
    void startAITurn() override;
};

class MageHunterAI : public AIManager {
    GW_COMPONENT(MageHunterAI, AIManager)
  public:
    plat::Ref<Ability> blinkStrike;
    plat::Ref<Ability> leech;
    plat::Ref<Ability> spellEater;
    plat::Ref<Ability> doubleStrike;
    plat::Ref<Ability> silence;
    plat::Ref<Glyphwright> mageHunter;

    static void describe(plat::ClassBuilder<MageHunterAI>& b);
    void startAITurn() override;
};

class NecromancerAI : public AIManager {
    GW_COMPONENT(NecromancerAI, AIManager)
  public:
    plat::Ref<Ability> boneSpike;
    plat::Ref<Ability> boneShield;
    plat::Ref<Ability> unholySpeed;
    plat::Ref<Ability> impenetrableDefenses;  // no rule plays it; the last resort may
    plat::Ref<Ability> raiseDead;
    plat::Ref<Glyphwright> necromancer;
    plat::Ref<Glyphwright> lowestHealthFriendlyGlyphwright;

    static void describe(plat::ClassBuilder<NecromancerAI>& b);
    void startAITurn() override;
};
