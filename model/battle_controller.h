// The battle controller as the layers below the battle screen see it: the model (unit, hit
// pipeline, status effects, combat resolver), the ability catalogue and the computer players.
//
// The battle scene's BattleManager (battle/) derives from it and is the one component on the
// object "BattleManager". This class holds the turn state those layers read and declares the
// few calls they make, so they never include the battle folder and a test fakes the battle in a
// few lines (tests/support/fake_battle.h).
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/ref.h"

class Glyphwright;

class BattleController : public plat::Component {
    GW_COMPONENT(BattleController, plat::Component)
  public:
    std::vector<plat::Ref<plat::SceneObject>> activeGlyphwrights;  // both teams; fallen stay, inactive
    std::vector<plat::Ref<plat::SceneObject>> initiativePreviewGlyphwrights;
    plat::Ref<plat::SceneObject> currentCharacter;  // empty between turns
    int activationTurnCount = 0;                    // the tick counter
    bool hasDiscarded = false;                      // the acting unit has discarded this turn

    static void describe(plat::ClassBuilder<BattleController>& b) {
        GW_FIELDS(b, activeGlyphwrights, initiativePreviewGlyphwrights, currentCharacter, activationTurnCount,
                  hasDiscarded);
    }

    // Ends the acting unit's turn exactly once: later calls for the same turn are ignored.
    virtual void endTurn() = 0;
    // The played card (CombatManager::selectedAbility) leaves the hand for the discard pile.
    virtual void useAbilityCard() = 0;
    // Discards the selected card and draws a replacement; the turn goes on.
    virtual void discardAbilityAndDraw() = 0;
    // Hides the player's card row while an action plays out.
    virtual void hidePriamryAbilityContainer() = 0;
    // Ends the battle when a side has nobody standing, else lets the next turn start.
    virtual void checkForVictoryConditions() = 0;
    // The battle-start talents of a unit, applied as it first runs.
    virtual void applyBattleTalents(plat::SceneObject& glyphwright) = 0;
    // The first battle's tutorial holds a played card back while its panel is shown.
    virtual bool tutorialHoldsCards() const = 0;

    // The Glyphwright of currentCharacter, or null between turns.
    Glyphwright* actingUnit() const;

    // The scene's controller, found by the object name "BattleManager"; null outside a battle.
    static BattleController* find();
};
