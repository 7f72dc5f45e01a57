// The battle screen (one component on the object "UIManager"): unit frames, the initiative
// track, the card row and the turn buttons. Members are added as the rest of the class is built.
#pragma once

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/world.h"

class UIManager : public plat::Component {
    GW_COMPONENT(UIManager, plat::Component)
public:
    plat::Ref<plat::SceneObject> primaryAbilityButtonContainer;    // the card row
    plat::Ref<plat::SceneObject> secondaryAbilityButtonContainer;
    plat::Ref<plat::SceneObject> endTurnButton;
    plat::Ref<plat::SceneObject> autoCombatButton;
    plat::Ref<plat::SceneObject> deckHolderContainer;  // the hand panel

    static void describe(plat::ClassBuilder<UIManager>& b) {
        GW_FIELDS(b, primaryAbilityButtonContainer, secondaryAbilityButtonContainer, endTurnButton,
                  autoCombatButton, deckHolderContainer);
    }

    // The End Turn button, the auto-combat button and the hand panel together.
    virtual void showEndTurnButton() { setTurnControls(true); }
    virtual void hideEndTurnButton() { setTurnControls(false); }

    // Destroys every card of both rows (at the end of the frame).
    virtual void removeAbilityButtons() {
        for (const auto& row : {primaryAbilityButtonContainer, secondaryAbilityButtonContainer}) {
            if (!row) continue;
            for (plat::SceneObject* card : row->children()) plat::destroy(card);
        }
    }

    // Drawn by the battle screen: the initiative track and the card row of the acting unit.
    virtual void updateInitiativeOrderFrames() {}
    virtual plat::Routine createAbilityButtons() { co_return; }

private:
    void setTurnControls(bool shown) {
        for (const auto& o : {endTurnButton, autoCombatButton, deckHolderContainer}) {
            if (o) o->setActive(shown);
        }
    }
};
