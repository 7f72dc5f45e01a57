// Hides a button whose screen the game does not have yet, so no button leads nowhere: the
// object stays shown only when the scene `scene` is registered (none named: no scene needed)
// and, when `controller` names a class, that class is registered (a scene whose layout exists
// before its controller, like the arena search, stays closed until the controller comes).
//     { "type": "ScreenGate", "scene": "ManageDeck", "controller": "DeckManager" }
// The check runs when the object wakes, before anything is drawn.
#pragma once

#include <string>

#include "platform/object.h"

class ScreenGate : public plat::Component {
    GW_COMPONENT(ScreenGate, plat::Component)
  public:
    std::string scene;
    std::string controller;

    static void describe(plat::ClassBuilder<ScreenGate>& b) { GW_FIELDS(b, scene, controller); }

    void awake() override;
    bool screenExists() const;
};
