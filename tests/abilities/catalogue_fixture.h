// The fixture of the catalogue's tests: the fake battle controller, a real combat resolver and
// floating text, units made by hand and abilities made from their templates, played the way the
// resolver plays them (acting unit and current target set, then useAbility).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "model/ability.h"
#include "model/ability_effect.h"
#include "model/combat_manager.h"
#include "model/combat_text.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "platform/preprocessor.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/world.h"
#include "support/battle_units.h"
#include "support/fake_battle.h"

namespace catalogue_test {

// The unit a case plays its card on, or whose state it compares.
enum class On { Ally, Enemy, Self };

// A caster, an ally and an enemy, as a table of cases picks among them.
struct Sides {
    Glyphwright& caster;
    Glyphwright& ally;
    Glyphwright& enemy;
    Glyphwright& operator[](On on) const { return on == On::Ally ? ally : on == On::Enemy ? enemy : caster; }
};

class Catalogue : public ::testing::Test {
  protected:
    plat::World w;
    plat::TestServices services;
    plat::HeadlessRunner run{w};
    test_support::FakeBattle* bm = nullptr;
    CombatManager* cm = nullptr;

    void SetUp() override {
        LevelManager::reset();
        PlayerStatus::reset();
        PlayerStatus::experience = 500;
        bm = w.create("BattleManager")->addComponent<test_support::FakeBattle>();
        cm = w.create("CombatManager")->addComponent<CombatManager>();
        cm->battleManager = bm;
        w.instantiate(*w.templates().get("ui/CombatTextManager"));
    }
    void TearDown() override {
        LevelManager::reset();
        PlayerStatus::reset();
    }

    // A unit that has had its first frame: full health from originalHealth, then `health`.
    Glyphwright& unit(const std::string& name, int team, int health, int maxHealth = 300, int level = 1) {
        Glyphwright& g = test_support::addUnit(w, *bm, name, team);
        g.level = level;
        g.originalHealth = maxHealth;
        run.step();
        g.currentHealth = health;
        return g;
    }

    // The caster (100 of 300), the ally (50 of 100) and the enemy (100 of 300), in that order.
    Sides sides() { return {unit("Caster", 1, 100), unit("Ally", 1, 50, 100), unit("Enemy", 2, 100)}; }

    Ability& ability(Glyphwright& owner, const std::string& templateName) {
        return test_support::equipTemplate(w, owner, templateName);
    }

    // What the resolver does before it calls an ability: the acting unit and the target set.
    void play(Glyphwright& caster, Ability& a, Glyphwright& target) {
        bm->currentCharacter = caster.gameObject();
        cm->selectedAbility = a;
        cm->currentTarget = target.gameObject();
        static_cast<AbilityInterface&>(a).useAbility();
    }

    // An ability of class T under `owner`, equipped, made by hand with only the numbers a case
    // gives it (no balance numbers of content/).
    template <class T>
    T& ability(Glyphwright& owner, int damage, const std::string& type = "offense") {
        T& a = test_support::equipNew<T>(w, owner, T::staticClassInfo().name, type);
        a.damage = damage;
        return a;
    }

    // An effect object of kind T under `holder`, listed in its buffs or debuffs.
    template <class T>
    T& effect(Glyphwright& holder, const std::string& name, EffectList list, int amount = 0) {
        plat::SceneObject* o = w.create(name, &holder.gameObject());
        T* e = o->template addComponent<T>();
        e->abilityEffectName = name;
        e->damage = amount;
        e->activeTurnCount = 3;
        (list == EffectList::Buffs ? holder.buffs : holder.debuffs).emplace_back(o);
        return *e;
    }

    plat::ScriptedRandomStream& combatRolls() { return services.randomService().script("combat"); }
    // Plays the card with the crit roll of its use, where it makes one, scripted not to crit (99).
    void playWithoutCrit(Glyphwright& caster, Ability& a, Glyphwright& target) {
        combatRolls().pushInts({99});
        play(caster, a, target);
    }
    // Every combat roll scripted was used, and no draw went past the script.
    void expectAllRollsUsed() {
        EXPECT_EQ(combatRolls().intsLeft(), 0u);
        EXPECT_EQ(combatRolls().fallbackDraws(), 0);
        EXPECT_TRUE(combatRolls().errors().empty());
    }
    std::size_t floatingTexts() const { return w.findObjectsOfType<CombatText>().size(); }
    // Every floating text shown so far, as it was passed in, oldest first.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const CombatText* t : w.findObjectsOfType<CombatText>()) out.push_back(t->originalText);
        return out;
    }
    // A unit's state after a use, in one line: health, then each flag or amount that is set,
    // then its effect lists. Anything a case did not expect shows up in the comparison.
    static std::string state(const Glyphwright& g) {
        std::string s = "hp " + std::to_string(g.currentHealth);
        auto flag = [&](bool on, const std::string& text) {
            if (on) s += " " + text;
        };
        auto n = [](int v) { return std::to_string(v); };
        flag(g.stunned, "stunned");
        flag(g.immuneToCC, "immuneToCC " + n(g.immuneToCCTurns));
        flag(g.casting, "casting");
        flag(g.isImmune, "immune");
        flag(g.isGuarded, "guarded");
        flag(g.healingDebuff, "healingDebuff " + n(g.healingDebuffTurns));
        flag(g.isHasted, "hasted " + n(g.hastedTurns) + "/" + n(g.hasteAmount));
        flag(g.isEnhanced, "enhanced " + n(g.enhancedTurns));
        flag(g.isProtected, "protected " + n(g.protectedTurns));
        flag(g.taunt, "taunt " + n(g.tauntTurns));
        flag(g.isMarked, "marked " + n(g.markedTurns) + "/" + n(g.markedBonusDamage));
        flag(g.bonusDamage != 0 || g.bonusDamageTurns != 0,
             "bonus " + n(g.bonusDamage) + "/" + n(g.bonusDamageTurns));
        flag(g.singleAttackBonusDamage != 0, "nextAttack " + n(g.singleAttackBonusDamage));
        flag(g.isStealthed, "stealthed " + n(g.stealthedTurns));
        flag(g.healOnHitNumberOfHitsRemaining != 0,
             "healOnHit " + n(g.healOnHitNumberOfHitsRemaining) + "/" + n(g.healOnHitAmount));
        flag(g.bonusEvasion != 0, "evasion+" + n(g.bonusEvasion));
        flag(g.healAttackerOnHitAmount != 0, "leech " + n(g.healAttackerOnHitAmount));
        flag(g.damageAttackerOnHitAmount != 0, "retaliation " + n(g.damageAttackerOnHitAmount));
        flag(!g.buffs.empty(), "buffs[" + effects(g.buffs) + "]");
        flag(!g.debuffs.empty(), "debuffs[" + effects(g.debuffs) + "]");
        return s;
    }
    // An effect list: each effect's name and caster level, "R" when it carries a rune, and for the
    // kinds whose amount the ability sets (shields, on-hit, bonus damage) the amount and the turns.
    static std::string effects(const std::vector<plat::Ref<plat::SceneObject>>& list) {
        std::string s;
        for (const auto& o : list) {
            const AbilityEffect* e = AbilityEffect::of(o);
            if (!s.empty()) s += ", ";
            if (!e) {
                s += "?";
                continue;
            }
            s += e->abilityEffectName + " L" + std::to_string(e->casterLevel) + (e->rune ? " R" : "");
            if (e->isShield)
                s += " s" + std::to_string(e->shieldAmount) + " t" + std::to_string(e->activeTurnCount);
            if (o->getComponent<BonusDamage>() || o->getComponent<HealAttackerOnHit>() ||
                o->getComponent<DamageAttackerOnHit>()) {
                s += " d" + std::to_string(e->damage) + " t" + std::to_string(e->activeTurnCount);
            }
        }
        return s;
    }
    // A unit frame with the two icon grids, as the battle screen gives every unit.
    void frame(Glyphwright& g) {
        plat::SceneObject* f = w.create(g.displayName + " Frame");
        w.create("BuffsGrid", f);
        w.create("DebuffGrid", f);
        g.healthBar = f;
    }
    // A rune of that rarity (1 common .. 5 legendary), from its template.
    plat::SceneObject* rune(const char* name) {
        return w.instantiate(*w.templates().get(std::string("runes/") + name));
    }

    // The effect names of a unit's list, in order.
    static std::vector<std::string> names(const std::vector<plat::Ref<plat::SceneObject>>& effects) {
        std::vector<std::string> out;
        for (const auto& o : effects)
            out.push_back(AbilityEffect::of(o) ? AbilityEffect::of(o)->abilityEffectName : "?");
        return out;
    }
};

// The template values a case sets, on the class's own fields: SET(Haste, hasteTurns = 4), or
// SET(Ability, damage = 40) for the base fields alone.
#define SET_ONE_(x, assignment) x.assignment;
#define SET(Class, ...)                                      \
    [](Ability& a) {                                         \
        [[maybe_unused]] auto& x = static_cast<Class&>(a);   \
        __VA_OPT__(GW_PP_FOR_EACH(SET_ONE_, x, __VA_ARGS__)) \
    }

// A card text, read with a level-1 acting unit in a battle (the display factor 1/20 + 1 in single
// precision: 40 shows 42, 20 shows 21, 10 shows 10) and no rune. Each family instantiates the
// one test of tests/abilities/test_card_texts.cpp with its own table.
struct TextCase {
    const char* ability;
    std::function<void(Ability&)> set;
    const char* text;
};

inline void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.ability;
}

class CardTexts : public Catalogue, public ::testing::WithParamInterface<TextCase> {};

inline std::string textCaseName(const ::testing::TestParamInfo<TextCase>& i) {
    return std::string(i.param.ability) + "_" + std::to_string(i.index);
}

}  // namespace catalogue_test
