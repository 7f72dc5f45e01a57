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
    // The countdown text with its animator; its parent is the countdown panel, which may hold
    // a child "ClashingSwords".
    plat::Ref<plat::SceneObject> startingCountdown;
    plat::Ref<plat::SceneObject> matchTimer;  // the match clock (a text on it or below it)
    plat::Ref<plat::SceneObject> primaryAbilityButtonContainer;    // the card row
    plat::Ref<plat::SceneObject> secondaryAbilityButtonContainer;
    plat::Ref<plat::SceneObject> gameEndContainer;  // the end panel; its child "Header" holds texts
    plat::Ref<plat::SceneObject> initiativeFrameContainer;  // the initiative track
    plat::Ref<plat::SceneObject> tryAgainButton;
    plat::Ref<plat::SceneObject> mainMenuButton;
    plat::Ref<plat::SceneObject> endTurnButton;
    plat::Ref<plat::SceneObject> autoCombatButton;
    plat::Ref<plat::SceneObject> optionContainer;  // the options panel
    plat::Ref<plat::SceneObject> deckHolderContainer;  // the hand panel

    static void describe(plat::ClassBuilder<UIManager>& b) {
        GW_FIELDS(b, startingCountdown, matchTimer, primaryAbilityButtonContainer, secondaryAbilityButtonContainer,
                  gameEndContainer, initiativeFrameContainer, tryAgainButton, mainMenuButton, endTurnButton,
                  autoCombatButton, optionContainer, deckHolderContainer);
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
    // One unit frame per unit of the battle's list; the player's frames stay when skipTeamOne.
    virtual void createSmallGlyphwrightHealthBars(bool skipTeamOne) {}
    virtual plat::Routine createAbilityButtons() { co_return; }

private:
    void setTurnControls(bool shown) {
        for (const auto& o : {endTurnButton, autoCombatButton, deckHolderContainer}) {
            if (o) o->setActive(shown);
        }
    }
};
