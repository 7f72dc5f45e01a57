// Timed status effects: one AbilityEffect of one of seven kinds on an effect object that sits
// under the affected unit and is listed in its `buffs` or `debuffs`.
//
// The turn engine and the abilities drive an effect only through AbilityEffectInterface:
//     start (right after an ability placed it), turn (once at each of the holder's turns),
//     end (its turns ran out, or a dispel reached it).
// When the effect first runs it puts its icon (an AbilityEffectIcon made from `uiIcon`) into the
// holder's unit frame, in "BuffsGrid" when `isBuff` is set and in "DebuffGrid" otherwise.
//
// The kinds, all template data apart from what the placing ability sets:
//     DamageOverTime        a damage tick each turn (rune, then level scaling; shields absorb)
//     HealOverTime          a heal tick each turn (negative `damage`)
//     DamageShield          carries `shieldAmount`, which hits and damage ticks consume
//     Evasion               adds `bonusEvasion` to the holder at start, takes it back at end
//     BonusDamage           end takes `damage` back from the holder's `bonusDamage`
//     DamageAttackerOnHit   end takes `damage` back from `damageAttackerOnHitAmount` (Retaliation)
//     HealAttackerOnHit     end takes `damage` back from `healAttackerOnHitAmount` (Life Leech)
// The running totals on the unit are raised by the placing ability; every end takes its own
// amount back once, however many times a dispel reaches the effect. A dispel that empties a list
// (stripList) takes the on-hit amounts back at once, since it runs no end hook of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/asset.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

class BattleController;
class CombatManager;
class Glyphwright;
class Rune;

class AbilityEffectInterface {
  public:
    virtual ~AbilityEffectInterface() = default;
    virtual void applyAbilityEffectTurn() = 0;
    virtual void applyAbilityEffectEnd() = 0;
    virtual void applyAbilityEffectStart() = 0;
};

class AbilityEffect : public plat::Component, public AbilityEffectInterface {
    GW_COMPONENT(AbilityEffect, plat::Component)
  public:
    plat::Ref<Rune> rune;                        // set by the placing ability, or none
    plat::Ref<Glyphwright> effectedGlyphwright;  // the holder: the unit of the parent object
    std::string abilityEffectName;
    int damage = 0;  // per tick (negative heals), or the amount granted and taken back at the end
    int shieldAmount = 0;
    int activeTurnCount = 0;
    int casterLevel = 0;
    float crit = 0;
    bool isBuff = false;
    bool isShield = false;
    plat::Ref<plat::SceneObject> uiIcon;
    plat::Sprite iconImage;
    plat::Color32 buffColor;  // icon tint of a debuff

    static void describe(plat::ClassBuilder<AbilityEffect>& b);

    // A kind that leaves a hook out fails loudly rather than doing nothing.
    void applyAbilityEffectTurn() override;
    void applyAbilityEffectStart() override;
    void applyAbilityEffectEnd() override;

    void awake() override;
    void start() override;

    // The icon this effect put into its holder's frame, or none.
    plat::Ref<plat::SceneObject> icon() const { return icon_; }

    // Names the code looks for.
    static constexpr const char* kPoison = "Poison";
    static constexpr const char* kBleed = "Bleed";
    static constexpr const char* kStrongBleed = "Strong Bleed";
    static constexpr const char* kBurning = "Burning";
    static constexpr const char* kCurse = "Curse";
    static constexpr const char* kRejuvenation = "Rejuvenation";
    static constexpr const char* kLifeLeech = "Life Leech";
    static constexpr const char* kRetaliation = "Retaliation";

    // The level scaling of effect amounts: level / 20 + 1, in single precision.
    static float levelFactor(int level);
    // Colour of a unit's name in the combat log: "#fff" for team 1, "#ce4627ff" otherwise.
    static std::string teamColor(const Glyphwright& unit);
    // The effect component of a listed effect object, or null.
    static AbilityEffect* of(const plat::Ref<plat::SceneObject>& effectObject);
    // Whether a unit's buffs or debuffs list holds an effect of exactly that name.
    static bool listHolds(const std::vector<plat::Ref<plat::SceneObject>>& effects, std::string_view name);
    // Empties a unit's buffs or debuffs list for a dispel. The on-hit reactions it held (Life
    // Leech, Retaliation) take their amounts back from the holder's running totals now: no turn
    // reaches an effect outside the lists again, so the totals would otherwise stay raised and the
    // next reaction of that kind would add to what was left. Taken back once, whatever ends later.
    static void stripList(std::vector<plat::Ref<plat::SceneObject>>& list);

  protected:
    // What a stripped effect gives back to its holder at once; nothing for most kinds.
    virtual void giveBackOnStrip() {}
    // The holder; throws when the effect was not made under a unit.
    Glyphwright& holder();
    // The battle's controller and resolver by their object names; none outside a battle.
    static plat::Ref<BattleController> findBattleManager();
    static plat::Ref<CombatManager> findCombatManager();
    // Adds to one of the holder's running totals.
    void addToHolder(int Glyphwright::*total, int amount);
    // Takes this effect's amount back from a running total, only the first time the effect ends:
    // a dispel walks the icons of the buff grid, and an icon it hid stays there until its count
    // runs out, so a second dispel would otherwise take the amount back twice.
    void takeBackFromHolder(int Glyphwright::*total, int amount);

  private:
    void showIcon();
    plat::Ref<plat::SceneObject> icon_;
    bool ended_ = false;
};

class DamageOverTime : public AbilityEffect {
    GW_COMPONENT(DamageOverTime, AbilityEffect)
  public:
    plat::Ref<BattleController> battleManager;
    plat::Ref<CombatManager> combatManager;
    static void describe(plat::ClassBuilder<DamageOverTime>& b);

    void applyAbilityEffectTurn() override { applyDoT(); }
    void applyAbilityEffectStart() override {}
    void applyAbilityEffectEnd() override {}

    void applyDoT();
    // Lets the holder's shields absorb a tick, shows what they took and returns what is left.
    int adjustFinalDamageDueToShields(Glyphwright& unit, int damage);
};

class HealOverTime : public AbilityEffect {
    GW_COMPONENT(HealOverTime, AbilityEffect)
  public:
    plat::Ref<BattleController> battleManager;
    plat::Ref<CombatManager> combatManager;
    static void describe(plat::ClassBuilder<HealOverTime>& b);

    void applyAbilityEffectTurn() override { applyHoT(); }
    void applyAbilityEffectStart() override {}
    void applyAbilityEffectEnd() override {}

    void applyHoT();
};

class DamageShield : public AbilityEffect {
    GW_COMPONENT(DamageShield, AbilityEffect)
  public:
    void applyAbilityEffectTurn() override {}
    void applyAbilityEffectStart() override {}
    void applyAbilityEffectEnd() override {}

    // Whether any shield in the unit's buffs still holds an amount.
    static bool hasActiveShield(const Glyphwright& unit);
    // Lets every shield in the unit's buffs, in list order, take what it can of `damage`;
    // returns the damage left and adds what the shields took to `absorbed`.
    static int absorb(Glyphwright& unit, int damage, int& absorbed);
};

class Evasion : public AbilityEffect {
    GW_COMPONENT(Evasion, AbilityEffect)
  public:
    plat::Ref<BattleController> battleManager;
    int bonusEvasion = 0;
    static void describe(plat::ClassBuilder<Evasion>& b);

    void applyAbilityEffectTurn() override {}
    void applyAbilityEffectStart() override { adjustEvasion(); }
    void applyAbilityEffectEnd() override { removeBonusEvasion(); }

    void adjustEvasion();
    void removeBonusEvasion();
};

class BonusDamage : public AbilityEffect {
    GW_COMPONENT(BonusDamage, AbilityEffect)
  public:
    plat::Ref<BattleController> battleManager;
    static void describe(plat::ClassBuilder<BonusDamage>& b);

    void applyAbilityEffectTurn() override {}
    void applyAbilityEffectStart() override {}
    void applyAbilityEffectEnd() override { removeBonusDamage(); }

    void removeBonusDamage();
};

class DamageAttackerOnHit : public AbilityEffect {
    GW_COMPONENT(DamageAttackerOnHit, AbilityEffect)
  public:
    plat::Ref<BattleController> battleManager;
    static void describe(plat::ClassBuilder<DamageAttackerOnHit>& b);

    void applyAbilityEffectTurn() override {}
    void applyAbilityEffectStart() override {}
    void applyAbilityEffectEnd() override { removeDamageAttackerOnHitAmount(); }

    void removeDamageAttackerOnHitAmount();

  protected:
    void giveBackOnStrip() override { removeDamageAttackerOnHitAmount(); }
};

class HealAttackerOnHit : public AbilityEffect {
    GW_COMPONENT(HealAttackerOnHit, AbilityEffect)
  public:
    plat::Ref<BattleController> battleManager;
    static void describe(plat::ClassBuilder<HealAttackerOnHit>& b);

    void applyAbilityEffectTurn() override {}
    void applyAbilityEffectStart() override {}
    void applyAbilityEffectEnd() override { removeBonusHealing(); }

    void removeBonusHealing();

  protected:
    void giveBackOnStrip() override { removeBonusHealing(); }
};
