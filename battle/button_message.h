// A button's click bound in content: on a click the object named `receiver` gets the message
// `method` (SceneObject::sendMessage), the way the scenes bind their buttons to the handlers of
// the battle controller and the battle screen:
//     { "type": "ButtonMessage", "receiver": "UIManager", "method": "loadForge" }
// The receiver is looked up at the click, so it may live outside the button's template. A close
// button names the panel it hides in `closes` instead (or as well).
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/ref.h"

class ButtonMessage : public plat::Component {
    GW_COMPONENT(ButtonMessage, plat::Component)
  public:
    std::string receiver;  // object name
    std::string method;
    plat::Ref<plat::SceneObject> closes;  // hidden by the click, after the message

    static void describe(plat::ClassBuilder<ButtonMessage>& b) { GW_FIELDS(b, receiver, method, closes); }

    // Adds the listener to the plat::Button on the same object (listeners are not copied with
    // an object, so each live copy binds its own).
    void awake() override;
    void send();
};
