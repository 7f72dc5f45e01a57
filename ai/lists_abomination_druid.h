// Decision lists of the Abomination, Alchemist, Assassin, Berserker, Blood Champion, Blood
// Knight, Captain, Cleric, Cultist and Druid (the Arbalist's is in arbalist_ai.h). Each sits on
// the unit template of its name, with its card fields set there to the ability templates; its
// rule table is in lists_abomination_druid.cpp, on the skeleton of decision_list.h.
#pragma once

#include "ai/ai_manager.h"
#include "platform/ref.h"

// The card fields are public because the table builder is a free function in an unnamed namespace
// and reads them directly. The same holds for the other classes here. An ability reaches play
// through a rule that names its field, so a new card needs a field, an entry in describe and a
// rule.
class AbominationAI : public AIManager {
    GW_COMPONENT(AbominationAI, AIManager)
  public:
    plat::Ref<Ability> stomp;
    plat::Ref<Ability> festeringStrike;
    plat::Ref<Ability> slam;
    plat::Ref<Ability> consumeFlesh;
    plat::Ref<Ability> attack;
    plat::Ref<Glyphwright> abomination;
    plat::Ref<Glyphwright> lowestHealthFriendlyGlyphwright;

    static void describe(plat::ClassBuilder<AbominationAI>& b);
    void startAITurn() override;
    // Enraged (isEnhanced) at 35% health or less, and not above it, whatever set it before.
    void setEnrage();
};

// The one class here whose table calls back for a choice: checkForHeal runs as a rule, and
// resetAlchemistAI runs as the list's own step.
class AlchemistAI : public AIManager {
    GW_COMPONENT(AlchemistAI, AIManager)
  public:
    plat::Ref<Ability> poisonFlask;
    plat::Ref<Ability> combatElixir;
    plat::Ref<Ability> healingFlask;
    plat::Ref<Ability> healingVapors;
    plat::Ref<Ability> experimentalConcoction;
    plat::Ref<Glyphwright> alchemist;

    static void describe(plat::ClassBuilder<AlchemistAI>& b);
    void startAITurn() override;
    // A named wrapper for the list's ownStep; the work is done by resetFriendlyView, which the
    // Cleric and the Druid call in the same way.
    void resetAlchemistAI() { resetFriendlyView(); }
    // The area heal, then the cast-time and the largest heal.
    void checkForHeal();
    // Fixes which card counts as the area heal. healingVapors also appears in the fallback for
    // turns with no visible enemy.
    void checkForAoEHeal() { checkForAreaHeal(healingVapors); }
};

// Its play rests on state kept on the units, the isStealthed flag and the "Poison" debuff, so the
// class needs no field of its own to remember where it is in the sequence.
class AssassinAI : public AIManager {
    GW_COMPONENT(AssassinAI, AIManager)
  public:
    plat::Ref<Glyphwright> assassin;
    plat::Ref<Ability> ambush;
    plat::Ref<Ability> fancyFootwork;
    plat::Ref<Ability> envenom;
    plat::Ref<Ability> stealth;
    plat::Ref<Ability> backstab;

    static void describe(plat::ClassBuilder<AssassinAI>& b);
    void startAITurn() override;
};

class BerserkerAI : public AIManager {
    GW_COMPONENT(BerserkerAI, AIManager)
  public:
    plat::Ref<Ability> attack;  // no rule plays it; the last resort may
    plat::Ref<Ability> frenzy;
    plat::Ref<Ability> mortalStrike;
    plat::Ref<Ability> execute;
    plat::Ref<Ability> battleCry;
    plat::Ref<Glyphwright> berserker;
    // Target of battleCry, both in the rule and when no enemy is visible. The list receives this
    // field's address, so the rule and the list refer to the same Ref.
    plat::Ref<Glyphwright> lowestHealthFriendlyGlyphwright;

    static void describe(plat::ClassBuilder<BerserkerAI>& b);
    void startAITurn() override;
};

class BloodChampionAI : public AIManager {
    GW_COMPONENT(BloodChampionAI, AIManager)
  public:
    plat::Ref<Ability> attack;
    plat::Ref<Ability> bloodShield;
    plat::Ref<Ability> bloodCharge;
    plat::Ref<Ability> essenceTransfer;
    plat::Ref<Ability> bloodGuard;
    plat::Ref<Glyphwright> bloodChampion;
    // Handed to guardCaster together with bloodGuard and a 0.75 threshold; the other support rules
    // aim at mostDamagedAlly instead.
    plat::Ref<Glyphwright> lowestHealthFriendlyGlyphwright;

    static void describe(plat::ClassBuilder<BloodChampionAI>& b);
    void startAITurn() override;
};

class BloodKnightAI : public AIManager {
    GW_COMPONENT(BloodKnightAI, AIManager)
  public:
    plat::Ref<Ability> bloodPact;
    plat::Ref<Ability> reap;
    plat::Ref<Ability> whirlwind;
    plat::Ref<Ability> hemorrhage;
    plat::Ref<Ability> bloodRitual;
    plat::Ref<Glyphwright> bloodKnight;
    plat::Ref<Glyphwright> lowestHealthFriendlyGlyphwright;  // kept, read by no rule

    static void describe(plat::ClassBuilder<BloodKnightAI>& b);
    void startAITurn() override;
};

// Protects in two steps: taunt on itself first, then shieldWall on the unit in
// lowestHealthFriendlyGlyphwright.
class CaptainAI : public AIManager {
    GW_COMPONENT(CaptainAI, AIManager)
  public:
    plat::Ref<Ability> taunt;
    plat::Ref<Ability> shieldWall;
    plat::Ref<Ability> cleave;
    plat::Ref<Ability> bullRush;
    plat::Ref<Glyphwright> captain;
    plat::Ref<Glyphwright> lowestHealthFriendlyGlyphwright;

    static void describe(plat::ClassBuilder<CaptainAI>& b);
    void startAITurn() override;
};

// A support list with no lowestHealthFriendlyGlyphwright field; its heals go to mostDamagedAlly.
class ClericAI : public AIManager {
    GW_COMPONENT(ClericAI, AIManager)
  public:
    plat::Ref<Ability> sanctifiedStrike;
    plat::Ref<Ability> turnEvil;
    plat::Ref<Ability> holyInfusion;
    plat::Ref<Ability> healingLight;
    plat::Ref<Ability> holyAegis;
    plat::Ref<Glyphwright> cleric;

    static void describe(plat::ClassBuilder<ClericAI>& b);
    void startAITurn() override;
    void resetClericAI() { resetFriendlyView(); }
};

// Has neither an own step nor a lowest-health field, so the table works from the unit, its cards
// and the counted views.
class CultistAI : public AIManager {
    GW_COMPONENT(CultistAI, AIManager)
  public:
    plat::Ref<Glyphwright> cultist;
    plat::Ref<Ability> repentance;
    plat::Ref<Ability> penance;
    plat::Ref<Ability> oathOfBlood;
    plat::Ref<Ability> flagellation;
    plat::Ref<Ability> darkCovenant;

    static void describe(plat::ClassBuilder<CultistAI>& b);
    void startAITurn() override;
};

class DruidAI : public AIManager {
    GW_COMPONENT(DruidAI, AIManager)
  public:
    plat::Ref<Ability> attack;
    plat::Ref<Ability> regrowth;
    plat::Ref<Ability> rejuvenation;
    plat::Ref<Ability> restrictingVines;
    plat::Ref<Ability> guardianOfTheForest;
    plat::Ref<Glyphwright> druid;

    static void describe(plat::ClassBuilder<DruidAI>& b);
    void startAITurn() override;
    // Runs as the list's ownStep through a lambda outside the class, so it has to stay public.
    void resetDruidAI() { resetFriendlyView(); }
};
