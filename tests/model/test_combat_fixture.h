// A small battle for the combat resolver's tests: the fake battle controller, the resolver, units
// built by hand and abilities that record how they were used.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/ability.h"
#include "model/combat_manager.h"
#include "model/combat_text.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "model/register.h"
#include "model/talent.h"
#include "platform/register.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/sprite.h"
#include "platform/templates.h"
#include "platform/world.h"
#include "support/battle_units.h"
#include "support/fake_battle.h"

namespace combat_test {

using test_support::FakeBattle;

// An ability whose use is recorded: the unit aimed at, the time, and an optional number taken
// off the target's health (a heal when negative).
class RecordingAbility : public Ability {
  public:
    struct Use {
        std::string target;
        double time = 0;
        bool casterStealthed = false;
    };
    std::vector<Use> uses;
    int healthTaken = 0;
    bool fail = false;  // throws like an ability without its own useAbility

    void useAbility() override {
        if (fail) throw std::logic_error("useAbility is not implemented");
        CombatManager* cm = plat::find("CombatManager")->getComponent<CombatManager>();
        Use u;
        u.target = cm->currentTarget ? cm->currentTarget->name : std::string("<none>");
        u.time = plat::world().timeAsDouble();
        const BattleController* bm = BattleController::find();
        if (bm->currentCharacter)
            u.casterStealthed = bm->currentCharacter->getComponent<Glyphwright>()->isStealthed;
        uses.push_back(u);
        if (healthTaken != 0 && cm->currentTarget) {
            cm->currentTarget->getComponent<Glyphwright>()->currentHealth -= healthTaken;
        }
    }
    std::string getDescription() override { return "Recorded"; }
};

// The battle controller is the fake by default; the decision lists' tests give it a working
// discard, and the turn engine's tests the real one (test_support::SteppedBattle), which is linked
// to the resolver as the battle scene links them. The process-wide records are reset around the
// world, and the player has played before (no tutorial opening).
template <class Battle = FakeBattle>
struct BasicCombatWorld {
    plat::World w;
    plat::TestServices services;
    plat::HeadlessRunner run{w};
    Battle* bm = nullptr;
    CombatManager* cm = nullptr;

    explicit BasicCombatWorld(int playerExperience = 500) {
        resetRecords();
        PlayerStatus::experience = playerExperience;
        bm = w.create("BattleManager")->addComponent<Battle>();
        cm = w.create("CombatManager")->addComponent<CombatManager>();
        if constexpr (requires { bm->combatManager; }) bm->combatManager = cm;
        run.step();  // the resolver's start: controller found, pools set
    }
    ~BasicCombatWorld() { resetRecords(); }
    BasicCombatWorld(const BasicCombatWorld&) = delete;
    BasicCombatWorld& operator=(const BasicCombatWorld&) = delete;

    static void resetRecords() {
        LevelManager::reset();
        PlayerStatus::reset();
    }

    Glyphwright& unit(const std::string& name, int team, int health = 100, int maxHealth = 100) {
        plat::SceneObject* side = w.find(team == 1 ? "TeamOne" : "TeamTwo");
        if (!side) side = w.create(team == 1 ? "TeamOne" : "TeamTwo");
        Glyphwright& g = test_support::addUnit(w, *bm, name, team, side);
        g.originalHealth = maxHealth;  // a unit sets its health from it when it first runs
        g.currentHealth = health;
        g.maxHealth = maxHealth;
        g.initiative = 10;
        return g;
    }

    RecordingAbility& ability(Glyphwright& owner, const std::string& name, const std::string& type) {
        RecordingAbility& a = test_support::equipNew<RecordingAbility>(w, owner, name, type);
        owner.abilitiesInHand.emplace_back(&a.gameObject());
        return a;
    }

    // A passive on a unit: equipped, never played.
    Ability& passive(Glyphwright& owner, const std::string& key, int amount, bool percentage) {
        Ability& a = ability(owner, "Passive " + key, "selfcast");
        a.isPassive = true;
        a.passiveType = key;
        a.passiveAdjustmentNumber = amount;
        a.isPercentage = percentage;
        return a;
    }

    // Gives the unit a learnt talent of that name and amount in a tree of its own.
    void learn(Glyphwright& u, const std::string& talentName, int amount) {
        if (!u.talentTree) {
            plat::SceneObject* t = w.create("Tree", &u.gameObject());
            u.talentTree = t->addComponent<TalentTree>();
        }
        plat::SceneObject* o = w.create(talentName, &u.talentTree->gameObject());
        auto* talent = o->addComponent<Talent>();
        talent->talentName = talentName;
        talent->amount = amount;
        u.talentTree->allTalents.emplace_back(talent);
        u.allTalents.push_back(talentName);
    }

    void act(Glyphwright& u) { bm->currentCharacter = u.gameObject(); }
    bool turnEnded() const { return !bm->currentCharacter; }

    plat::ScriptedRandomStream& combatRolls() { return services.randomService().script("combat"); }

    // Floating texts need the scene's text manager.
    void addCombatText() { w.instantiate(*w.templates().get("ui/CombatTextManager")); }
    std::vector<std::string> floatingTexts() const {
        std::vector<std::string> out;
        for (CombatText* t : w.findObjectsOfType<CombatText>()) out.push_back(t->originalText);
        return out;
    }
};

using CombatWorld = BasicCombatWorld<>;

// The smallest battle: a hero of team 1 and a foe of team 2.
struct HeroAndFoe {
    CombatWorld cw;
    Glyphwright& hero = cw.unit("Hero", 1);
    Glyphwright& foe = cw.unit("Foe", 2);
};

inline int count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

}  // namespace combat_test
