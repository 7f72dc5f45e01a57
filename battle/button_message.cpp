/*
 * Turns a button click into a message to an object found by name and an optional panel hide: awake
 * registers the listener, send does both.
 */
#include "battle/button_message.h"

#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"

void ButtonMessage::awake() {
    auto* button = gameObject().getComponent<plat::Button>();
    if (!button) {
        plat::debugLog("ButtonMessage on \"" + gameObject().name + "\" has no button");
        return;
    }
    button->onClick.addListener([self = plat::Ref<ButtonMessage>(this)] {
        if (self) self->send();
    });
}

void ButtonMessage::send() {
    if (!method.empty()) {
        if (plat::SceneObject* target = plat::find(receiver)) {
            target->sendMessage(method);
        } else {
            plat::debugLog("ButtonMessage " + method + ": no object \"" + receiver + "\"");
        }
    }
    // Reached even when no receiver was found, so the panel still closes.
    if (closes) closes->setActive(false);
}
