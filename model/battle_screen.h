// The battle screen as the layers below it see it: the one call the catalogue makes on it, to
// give a unit that joins the battle (a summon) its unit frame and a place on the initiative track.
//
// The battle scene's UIManager (battle/) derives from it and is the one component on the object
// "UIManager", as BattleManager derives from BattleController.
#pragma once

#include "platform/object.h"
#include "platform/ref.h"

class BattleScreen : public plat::Component {
    GW_COMPONENT(BattleScreen, plat::Component)
  public:
    // Makes the unit's frame as the screen makes every frame at battle start: from the template of
    // the unit's team, named and filled from the unit as it stands now, placed by that team's frame
    // container after the frames already there, and set as the unit's healthBar. Returns the
    // frame, or null when the screen has no template for that team.
    virtual plat::SceneObject* createUnitFrame(plat::SceneObject& glyphwrightGO) = 0;
    // Redraws the initiative track from the controller's preview order.
    virtual void updateInitiativeOrderFrames() = 0;

    // The scene's battle screen, found by the object name "UIManager"; null outside a battle.
    static BattleScreen* find();
};
