// The ability base: a component on each ability template object. Every number and flag of an
// ability is a value of that object; the catalogue classes derive from it and answer
// AbilityInterface, the only way the combat resolver calls an ability.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/asset.h"
#include "platform/object.h"
#include "platform/ref.h"

class AbilityEffect;
class BattleController;
class CombatLog;
class Glyphwright;
class CombatManager;
class Rune;
struct AbilityData;

// The list of its unit that a placed status effect joins: it decides when the effect ticks and
// which dispels remove it (the icon's grid follows the effect template's isBuff instead).
enum class EffectList { Buffs, Debuffs };

// How Ability::placeEffects dresses each copy of an effect template.
struct EffectPlacement {
    EffectList list = EffectList::Debuffs;
    bool rune = false;   // the copy's rune := the ability's rune
    bool level = false;  // the copy's casterLevel := the acting unit's level
    bool start = false;  // the copy's start hook runs at once (an Evasion counts from then on)
    // The copy keeps the template's place relative to the unit instead of standing at the unit's
    // position with no rotation.
    bool keepTemplatePlacement = false;
};

class AbilityInterface {
  public:
    virtual ~AbilityInterface() = default;
    virtual void useAbility() = 0;
    virtual std::string getDescription() = 0;
};

// The party screen as the ability display amounts see it (the collection's DeckManager answers
// it): while an object "DeckManager" exists, amounts take the level of the hero selected there.
class PartyScreenSelection {
  public:
    virtual ~PartyScreenSelection() = default;
    // The hero whose information window is open, or null.
    virtual const Glyphwright* selectedHero() const = 0;
};

class Ability : public plat::Component, public AbilityInterface {
    GW_COMPONENT(Ability, plat::Component)
  public:
    enum class ABILITYTYPE { Damage = 0, Support = 1, Heal = 2 };

    ABILITYTYPE abilityType = ABILITYTYPE::Damage;
    std::string abilityName;
    std::string type;  // "offense", "defense" or "selfcast"
    int levelUnlock = 0;
    int damage = 0;  // a heal is negative
    int finalDamage = 0;
    int focusGeneration = 0;
    int focusCost = 0;
    int castTime = 0;
    int orderInGlyphwright = 0;
    int shieldAmountDesc = 0;
    float crit = 0;
    bool isStun = false;
    bool isInterrupt = false;
    bool isPassive = false;
    bool abilityLocked = false;
    bool selectedAbility = false;
    bool disabled = false;
    bool immuneToDodge = false;
    bool AoE = false;
    bool doesNotRequireHitOnFirstTarget = false;
    bool doesNotBreakStealth = false;
    bool immuneToCC = false;
    std::vector<plat::Ref<plat::SceneObject>> abilityEffects;
    plat::Ref<plat::SceneObject> runeGO;
    std::vector<plat::Ref<plat::SceneObject>> targetSpecialEffects;
    plat::Ref<CombatManager> combatManager;
    plat::Ref<BattleController> battleManager;
    plat::Ref<CombatLog> combatLog;
    plat::Ref<Rune> rune;
    plat::Sprite spellIcon;
    std::string passiveType;
    int passiveAdjustmentNumber = 0;
    bool isPercentage = false;

    // Defined with the class so the field types need not be complete for every includer.
    static void describe(plat::ClassBuilder<Ability>& b);

    // The base has nothing to carry out: every concrete ability answers this itself.
    void useAbility() override;
    std::string getDescription() override;

    // The stored record of this ability: its slot only while it is equipped.
    AbilityData getSerializableData() const;

    // Takes the rune component of runeGO, which the loadout set before the ability first runs.
    // The hit numbers use that rune; a class with a start of its own calls this one too.
    void start() override;

    // ---- the hit pipeline (ability_core.cpp)
    // Terms: the caster is the Glyphwright of BattleController::currentCharacter, the current target
    // the Glyphwright of CombatManager::currentTarget; units are enemies when their teamNumbers
    // differ and allies (a unit is its own) otherwise.

    // One hit of this ability on the current target: retargeting of a fallen single target,
    // crit, base number, guard and immunity, visual effects, shields, Life Leech and Retaliation,
    // the health change, stealth break, the health clamp, heal on hit and the floating number.
    // Catalogue classes call it from useAbility once per hit; it is never overridden. A hit with
    // no caster, no target or (single target) no living unit left to land on ends quietly with
    // finalDamage 0.
    void executeBaseAbility();
    // The base number of a hit by the caster on `target`, before the crit: level factor (from
    // level 2), rune, passives and talents, mark and bonus damage, protection, healing debuff,
    // enhance, the enemy floor at 0 and the campaign multiplier for team 2; rounded half to even.
    int getInitialDamage(const Glyphwright& target);
    // Rolls the crit of one hit on the "combat" stream: 1.0, or 1.5 for "offense" and 2.0 for
    // any other type.
    double getCritMultiplier();
    // The unit a single-target hit lands on: the current target while it is living, else
    // getNextBestTarget.
    Glyphwright* checkTarget();
    // The living unit of the current target's team with the least health (the earlier in the
    // battle's list on a tie), or none.
    Glyphwright* getNextBestTarget();

    // Steps of the pipeline, each on the unit the hit lands on.
    void ignoreGuardTargetDamage(Glyphwright& unit);
    void ignoreImmuneTargetDamage(Glyphwright& unit);
    void playTargetAbilityEffects(Glyphwright& unit);
    void adjustFinalDamageDueToShields(Glyphwright& unit);
    void healAttackerOnHit(Glyphwright& unit);    // the unit's Life Leech heals the caster
    void damageAttackerOnHit(Glyphwright& unit);  // the unit's Retaliation strikes the caster
    void removeStealth(Glyphwright& unit);
    void checkFinalTargetHealth(Glyphwright& unit);  // clamps health to 0..maxHealth
    void applyHealOnHitEffect(Glyphwright& unit);

    // ---- status steps and display amounts (ability_status.cpp)
    // Stuns unless the target is immune to crowd control; leaves it immune for 2 turns.
    void stunEnemy(Glyphwright& target);
    void setCCImmunity(Glyphwright& target, int numberOfTurns);
    // Breaks a cast in progress unless the target is immune to crowd control.
    void interruptEnemy(Glyphwright& target);
    // Immune until the start of the unit's next turn.
    void setStatusImmune(Glyphwright& target);
    // Always on the resolver's current target.
    void setHealingDebuff(int numberOfTurns);
    // Strips the current target's buffs, buff flags and guard, and ends the effects whose icons
    // sit in its "BuffsGrid". Returns how many things it stripped: the entries of `buffs` and
    // each of the flags taunt, enhance, guard, haste and protect that was set.
    int dispelBuffs();
    bool isActiveGlyphwright(const plat::Ref<plat::SceneObject>& glyphwrightGO) const;
    bool hasResourceCost(int battleClarity) const;

    // Amounts for descriptions and for a few battle steps, scaled by a level factor at every
    // level (the party screen's selected hero while an object "DeckManager" exists, else in a
    // battle the acting unit), then by the rune of runeGO; rounded half to even.
    int getDamageWithRune() const;
    // In a battle the given unit's level is used when one is given.
    int getBonusDamageWithRune(int damage, const Glyphwright* glyphwright = nullptr) const;
    // Also writes its working values to the debug log.
    int getAmountWithRune(int amount) const;
    int getShieldAmountWithRune(int baseAmount) const;
    // The raw amount for a percentage passive, else the flat amount scaled as above.
    int getPassiveAdjustmentNumberWithRune(const Glyphwright* glyphwright) const;

    // ---- shared steps of the catalogue (ability_status.cpp)
    // The acting unit (the Glyphwright of BattleController::currentCharacter) and the unit of
    // CombatManager::currentTarget, each found by its object name when the link is not set yet;
    // null between turns or outside a battle.
    Glyphwright* caster() const;
    Glyphwright* currentTarget() const;
    // A status word ("Stunned", "Haste") over a unit, in the damage colour.
    static void showStatusWord(const Glyphwright& unit, const std::string& word);
    // A copy of every template of abilityEffects, in order, made as a child of `receiver`, dressed
    // as `how` says, its start hook run when asked, and appended to the receiver's list. Every
    // use places new copies: nothing looks for an effect already there. Returns the copies.
    std::vector<AbilityEffect*> placeEffects(Glyphwright& receiver, const EffectPlacement& how);

    // "Very Slow" .. "Instant" for castTime.
    std::string getCastTimeString() const;
    // 1.03 to 1.15 by the rarity of the caster's own rune, 1.0 otherwise.
    double getAIMultiplier() const;
    std::string getHealOrDamageString() const;
    std::string getCritHealOrDamageString() const;

  protected:
    // Links of one hit, found again by their object names (a step that runs before the pipeline
    // in a use, or in a class that never runs it, calls this first).
    void findBattleObjects();

  private:
    // The value of an amount after the level factor (and its log line when asked) and the rune.
    double scaledAmount(int amount, const Glyphwright* glyphwright, bool log) const;
};

template <>
struct plat::EnumNames<Ability::ABILITYTYPE> {
    static constexpr bool defined = true;
    static const std::array<std::pair<std::string_view, Ability::ABILITYTYPE>, 3>& names() {
        static const std::array<std::pair<std::string_view, Ability::ABILITYTYPE>, 3> n{{
            {"Damage", Ability::ABILITYTYPE::Damage},
            {"Support", Ability::ABILITYTYPE::Support},
            {"Heal", Ability::ABILITYTYPE::Heal},
        }};
        return n;
    }
};

// One use that changes the ability's own damage or crit for its hit ("prepare, hit, restore"):
// the guard keeps the values it finds and puts them back when it goes out of scope, whatever the
// hit did (missed, was ignored by a guard, threw), so the next use and every description start
// from the template values again.
//
//     PreparedHit hit(*this);
//     damage += bonusDamage;
//     executeBaseAbility();
class PreparedHit {
  public:
    explicit PreparedHit(Ability& ability)
        : ability_(ability), damage_(ability.damage), crit_(ability.crit) {}
    ~PreparedHit() {
        ability_.damage = damage_;
        ability_.crit = crit_;
    }
    PreparedHit(const PreparedHit&) = delete;
    PreparedHit& operator=(const PreparedHit&) = delete;

    int savedDamage() const { return damage_; }
    float savedCrit() const { return crit_; }

  private:
    Ability& ability_;
    int damage_;
    float crit_;
};

// The ability on an object (a handle or a plain pointer), or null for none or a non-ability.
inline Ability* abilityOf(const plat::SceneObject* o) {
    return o ? o->getComponent<Ability>() : nullptr;
}
inline Ability* abilityOf(const plat::Ref<plat::SceneObject>& o) {
    return abilityOf(o.get());
}
