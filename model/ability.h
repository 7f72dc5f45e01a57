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

class BattleManager;
class CombatLog;
class CombatManager;
class Rune;
struct AbilityData;

class AbilityInterface {
public:
    virtual ~AbilityInterface() = default;
    virtual void useAbility() = 0;
    virtual std::string getDescription() = 0;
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
    plat::Ref<BattleManager> battleManager;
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
