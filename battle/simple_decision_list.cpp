/*
 * Plays a unit's turn from its team's script. equip puts this component on units; startAITurn then
 * takes the next entry, picks a card and a target, and either starts the combat manager's routine
 * for them or ends the turn itself. Scripts and counters are static, so a team's units step
 * through one shared script, and both stay in place until they are set again.
 */
#include "battle/simple_decision_list.h"

#include "battle/battle_manager.h"
#include "model/ability.h"
#include "model/combat_manager.h"
#include "model/glyphwright.h"
#include "platform/world.h"

void SimpleDecisionList::startAITurn() {
    Glyphwright& me = *gameObject().getComponent<Glyphwright>();
    BattleManager& bm = *plat::find("BattleManager")->getComponent<BattleManager>();
    CombatManager& cm = *plat::find("CombatManager")->getComponent<CombatManager>();
    const auto& list = lists[me.teamNumber];
    // A team played by its units' own lists ("ai") gives this list only to a unit without one:
    // it strikes, like a unit of a team with no script.
    const bool ownLists = list.size() == 1 && list[0] == "ai";
    // The counter belongs to the team, not the unit: with the script strike, end, the team's first
    // turn strikes, its second ends at once and its third strikes again.
    const std::string decision =
        list.empty() || ownLists ? "strike" : list[played[me.teamNumber]++ % list.size()];

    plat::Ref<plat::SceneObject> card;
    if (decision == "strike") {
        card = affordableStrike(cm, me);
        // Nothing to play: trade the first card once, as a computer player does, so a hand of
        // costly cards cannot hold the battle still for ever.
        if (!card && !bm.hasDiscarded && !me.abilitiesInHand.empty() && me.abilitiesInHand[0]) {
            // The discard works on the combat manager's selection, so the card has to be selected
            // first.
            cm.selectedAbility = me.abilitiesInHand[0]->getComponent<Ability>();
            bm.discardAbilityAndDraw();
            card = affordableStrike(cm, me);
        }
    } else if (decision.rfind("card", 0) == 0) {
        // card2 gives index 2, the third card. A digit past the end of the hand leaves the card
        // empty, and the turn ends below.
        const std::size_t position = static_cast<std::size_t>(decision[4] - '0');
        if (position < me.abilitiesInHand.size()) card = me.abilitiesInHand[position];
    }
    plat::SceneObject* target = nullptr;
    if (card) {
        const Ability& a = *card->getComponent<Ability>();
        if (a.type == "offense") {
            for (const auto& o : bm.activeGlyphwrights) {
                const Glyphwright* g = o ? o->getComponent<Glyphwright>() : nullptr;
                if (g && !g->inactive && g->teamNumber != me.teamNumber) {
                    target = o.get();
                    break;
                }
            }
        } else {
            target = &gameObject();
        }
    }
    if (card && target) {
        cm.prepareAbility(card);
        if (cm.selectTarget) {  // affordable and booked
            cm.currentTarget = target;
            startRoutine(cm.executeAbility());
            return;
        }
    }
    // Reached by end, by a turn without a card or target, and by a card that was not booked; a
    // played card has already returned.
    cm.resetCombatState();
    bm.endTurn();
}

plat::Ref<plat::SceneObject> SimpleDecisionList::affordableStrike(const CombatManager& cm,
                                                                  const Glyphwright& me) {
    for (const auto& c : me.abilitiesInHand) {
        const Ability* a = c ? c->getComponent<Ability>() : nullptr;
        if (a && a->type == "offense" && !a->disabled && a->hasResourceCost(pool(cm, me))) return c;
    }
    return {};
}

int SimpleDecisionList::pool(const CombatManager& cm, const Glyphwright& me) {
    return me.teamNumber == 1 ? cm.playerRunicCharge : cm.opponentRunicCharge;
}

void SimpleDecisionList::equip(plat::World& w, bool replaceMissing) {
    for (plat::SceneObject* unit : w.findAllWithTag("Glyphwright")) {
        const Glyphwright* g = unit->getComponent<Glyphwright>();
        // Units that already carry this list are passed over, so equip can run again whenever new
        // units join.
        if (!g || unit->getComponent<SimpleDecisionList>()) continue;
        auto it = lists.find(g->teamNumber);
        AIInterface* existing = unit->getComponent<AIInterface>();
        if (it == lists.end()) {
            if (!replaceMissing || existing) continue;
        } else {
            const bool ownList = it->second.size() == 1 && it->second[0] == "ai";
            if (ownList && existing) continue;
            if (existing) {
                // The unit's own list is removed before this one is added, so the turn is not left
                // with two lists to choose from.
                if (auto* c = dynamic_cast<plat::Component*>(existing)) w.destroy(c);
            }
        }
        unit->addComponent<SimpleDecisionList>();
    }
}
