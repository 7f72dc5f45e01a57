// A plain decision list that plays a battle side from a short script, one entry per turn,
// cycling. It stands in for the per-class decision lists: the headless battle runner plays both
// sides with it, and the battle hands it to any unit that carries no list of its own when that
// unit's turn is first handed over (BattleManager::handOverToDecisionList), which then strikes.
//   strike   the first affordable offensive card of the hand at the first living enemy; with
//            none, the first card is discarded once and the hand looked at again
//   cardN    the card at hand position N (0-3), at the first living enemy for an offensive card,
//            else at the unit itself; ends the turn when the card cannot be played
//   end      ends the turn at once
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "model/ai_interface.h"
#include "platform/object.h"

class CombatManager;
class Glyphwright;
namespace plat {
class World;
}

class SimpleDecisionList : public plat::Component, public AIInterface {
    GW_COMPONENT(SimpleDecisionList, plat::Component)
  public:
    // The script of each team (1, 2) and how many entries each team has played.
    static inline std::map<int, std::vector<std::string>> lists;
    static inline std::map<int, std::size_t> played;

    void startAITurn() override;

    // Gives every unit of the listed teams this list. A team whose script is just "ai" keeps the
    // units' own decision lists; a unit of a team with no script is left alone unless
    // `replaceMissing` is set, in which case a unit with no list of its own gets "strike".
    static void equip(plat::World& w, bool replaceMissing = false);

  private:
    static plat::Ref<plat::SceneObject> affordableStrike(const CombatManager& cm, const Glyphwright& me);
    static int pool(const CombatManager& cm, const Glyphwright& me);
};
