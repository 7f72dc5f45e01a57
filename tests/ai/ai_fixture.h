// A small battle for the decision lists' tests: the fake battle controller with a working discard
// and a record of every card played, the real combat resolver, units and cards built by hand.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ai/ai_manager.h"
#include "model/ability.h"
#include "model/ability_effect.h"
#include "model/ai_interface.h"
#include "model/combat_manager.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "model/test_combat_fixture.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/world.h"
#include "support/fake_battle.h"

namespace ai_test {

using combat_test::RecordingAbility;

// The fake controller, with a discard that moves the selected card as the real one does and a
// record of what each played card was aimed at.
class AIBattle : public test_support::FakeBattle {
    GW_COMPONENT(AIBattle, FakeBattle)
  public:
    struct Play {
        std::string card;
        std::string target;
        bool fromHand = false;      // the card was in the acting unit's hand when played
        bool atLivingUnit = false;  // the target was a living unit
    };
    std::vector<Play> plays;
    std::vector<std::string> discarded;

    CombatManager& combat() { return *plat::find("CombatManager")->getComponent<CombatManager>(); }

    void useAbilityCard() override {
        FakeBattle::useAbilityCard();
        CombatManager& cm = combat();
        Glyphwright* acting = actingUnit();
        Play p;
        p.card = cm.selectedAbility ? cm.selectedAbility->abilityName : "<none>";
        p.target = cm.currentTarget ? cm.currentTarget->name : "<none>";
        if (acting && cm.selectedAbility) {
            const auto& hand = acting->abilitiesInHand;
            p.fromHand = std::find(hand.begin(), hand.end(), &cm.selectedAbility->gameObject()) != hand.end();
        }
        const Glyphwright* t = glyphwrightOf(cm.currentTarget);
        p.atLivingUnit = t && !t->inactive;
        plays.push_back(p);
    }

    void discardAbilityAndDraw() override {
        FakeBattle::discardAbilityAndDraw();
        Glyphwright* acting = actingUnit();
        CombatManager& cm = combat();
        if (!acting || !cm.selectedAbility) return;
        auto& hand = acting->abilitiesInHand;
        auto it = std::find(hand.begin(), hand.end(), &cm.selectedAbility->gameObject());
        if (it == hand.end()) return;
        discarded.push_back(cm.selectedAbility->abilityName);
        acting->discardDeck.push_back(*it);
        hand.erase(it);
        while (hand.size() < 4 && !acting->abilityDeck.empty()) {
            hand.push_back(acting->abilityDeck.front());
            acting->abilityDeck.erase(acting->abilityDeck.begin());
        }
        cm.selectedAbility.reset();
        cm.selectTarget = false;
    }
};

// The world of one test: a battle controller of the given class (the fake above, or the real turn
// engine's SteppedBattle), the combat resolver, and helpers that make units and cards.
template <class Battle>
struct BattleWorld : combat_test::BasicCombatWorld<Battle> {
    using Base = combat_test::BasicCombatWorld<Battle>;
    using Base::bm;
    using Base::cm;
    using Base::run;
    using Base::services;
    using Base::w;

    explicit BattleWorld(std::uint64_t seed = plat::RandomService::kDefaultTestSeed) {
        services.randomService().reseed(seed);
        LevelManager::level = 0;  // practice: no campaign multiplier
        cm->playerRunicCharge = cm->opponentRunicCharge = 50;
    }

    Glyphwright& unit(const std::string& name, int team, int health = 100, int maxHealth = 100) {
        Glyphwright& g = Base::unit(name, team, health, maxHealth);
        g.level = 1;
        return g;
    }

    // A card in the unit's hand (and among its equipped abilities).
    RecordingAbility& card(Glyphwright& owner, const std::string& name, const std::string& type,
                           int damage = 10, int focusCost = 0, int castTime = 0) {
        RecordingAbility& a = Base::ability(owner, name, type);
        a.damage = damage;
        a.focusCost = focusCost;
        a.castTime = castTime;
        return a;
    }
    // A card in the unit's draw pile.
    RecordingAbility& deckCard(Glyphwright& owner, const std::string& name, const std::string& type) {
        RecordingAbility& a = card(owner, name, type);
        owner.abilitiesInHand.pop_back();
        owner.abilityDeck.emplace_back(&a.gameObject());
        return a;
    }
    // A card as a list's card field names it: an ability object outside every hand.
    RecordingAbility& fieldCard(const std::string& name, int focusCost = 0) {
        plat::SceneObject* holder = w.find("Templates");
        if (!holder) holder = w.create("Templates");
        auto* a = w.create(name, holder)->template addComponent<RecordingAbility>();
        a->abilityName = name;
        a->type = "offense";
        a->focusCost = focusCost;
        return *a;
    }

    // A status effect object under the unit, in its buffs or debuffs list.
    void effect(Glyphwright& u, const std::string& name, bool buff) {
        plat::SceneObject* o = w.create(name, &u.gameObject());
        o->addComponent<AbilityEffect>()->abilityEffectName = name;
        (buff ? u.buffs : u.debuffs).emplace_back(o);
    }

    void act(Glyphwright& u) { bm->currentCharacter = u.gameObject(); }

    // The view every list builds in its prologue, with all three counts and the defence cards.
    template <class List = AIManager>
    List& view(Glyphwright& me) {
        act(me);
        List* ai = me.gameObject().getComponent<List>();
        if (!ai) ai = me.gameObject().addComponent<List>();
        ai->resetAIManager();
        ai->mostDamagedAllyGlyphwright.reset();
        ai->defensiveAbilites.clear();
        ai->setAbilities();
        ai->findFriendlyGlyphwrights();
        ai->findEnemyGlyphwrights();
        ai->numberOfDamagedGlyphwrights = ai->findNumberOfDamagedGlyphwrights();
        ai->numberOfCastingGlyphwrights = ai->findNumberOfCastingGlyphwrights();
        ai->numberOfCastingEnemyGlyphwrights = ai->findNumberOfCastingEnemyGlyphwrights();
        ai->setBattleClarityPool();
        ai->hasDefensiveAbilities();
        return *ai;
    }

    // "Card on Unit", "- on Unit" for a half-made choice, or "nothing".
    static std::string choice(const AIManager& ai) {
        if (!ai.ability && !ai.target) return "nothing";
        return (ai.ability ? ai.ability->abilityName : std::string("-")) + " on " +
               (ai.target ? ai.target->name : std::string("-"));
    }

    // What one computer turn came to: the card played and its target, "gave up", or "failed"
    // (the list's error line is in the log).
    std::string outcome(const char* errorLine) {
        std::string out;
        for (const auto& p : bm->plays) out += (out.empty() ? "" : " + ") + p.card + " on " + p.target;
        if (errorLine && services.captureLog().contains(errorLine))
            out += out.empty() ? "failed" : " + failed";
        return out.empty() ? "gave up" : out;
    }
};

using AIWorld = BattleWorld<AIBattle>;

// Me acts for team 2 beside Pal (70 of 100); the enemies are E1 (80), E2 (60) and E3 (70).
struct Scene : AIWorld {
    Glyphwright& me = unit("Me", 2);
    Glyphwright& pal = unit("Pal", 2, 70);
    Glyphwright& e1 = unit("E1", 1, 80);
    Glyphwright& e2 = unit("E2", 1, 60);
    Glyphwright& e3 = unit("E3", 1, 70);

    void stealthAll() { e1.isStealthed = e2.isStealthed = e3.isStealthed = true; }
};

// One decision list of class List on Me (team 2, pool 50), its card fields set to cards outside
// the hand as a unit template sets them. hand() deals Me a card of the list by name, with the
// list's numbers for it.
template <class List>
struct ListScene : Scene {
    struct Card {
        plat::Ref<Ability> List::*field;
        const char* name;
        const char* type;
        int focusCost = 0;
    };
    List& ai = *me.gameObject().template addComponent<List>();
    std::vector<Card> cards;
    const char* errorLine;

    ListScene(std::vector<Card> listCards, const char* line) : cards(std::move(listCards)), errorLine(line) {
        for (const Card& c : cards) {
            RecordingAbility& a = fieldCard(c.name, c.focusCost);
            a.type = c.type;
            ai.*c.field = &a;
        }
    }
    // The field's own card object, whose numbers a rule reads.
    Ability& field(const char* name) {
        for (const Card& c : cards) {
            if (std::string(c.name) == name) return *(ai.*c.field);
        }
        throw std::logic_error(std::string("no card field named ") + name);
    }
    RecordingAbility& hand(const char* name, int damage = 10) {
        const Ability& f = field(name);
        return card(me, name, f.type, damage, f.focusCost);
    }
    std::string playTurn() {
        act(me);
        static_cast<AIInterface&>(ai).startAITurn();
        run.runFor(3);  // a melee walk or anything else the execution routine waits for
        return outcome(errorLine);
    }
};

template <class List>
struct ListCase {
    const char* what;
    std::function<void(ListScene<List>&)> setup;
    std::string expected;
};

// Plays each case on a fresh scene: the outcome, and the turn ended exactly once.
template <class List>
void expectTurns(const std::vector<typename ListScene<List>::Card>& cards, const char* errorLine,
                 const std::vector<ListCase<List>>& cases) {
    for (const ListCase<List>& c : cases) {
        ListScene<List> s(cards, errorLine);
        c.setup(s);
        EXPECT_EQ(s.playTurn(), c.expected) << c.what;
        EXPECT_EQ(s.bm->count("endTurn"), 1) << c.what;
    }
}

inline std::vector<std::string> namesOf(const std::vector<plat::Ref<plat::SceneObject>>& objects) {
    std::vector<std::string> out;
    for (const auto& o : objects) out.push_back(o ? o->name : "<gone>");
    return out;
}

inline std::vector<std::string> namesOf(const std::vector<plat::Ref<Ability>>& cards) {
    std::vector<std::string> out;
    for (const auto& c : cards) out.push_back(c ? c->abilityName : "<gone>");
    return out;
}

}  // namespace ai_test
