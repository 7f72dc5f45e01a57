/*
 * Small self-running screen components: a looping typewriter text, a banner that hides itself, a
 * button that answers taps but not holds, click sounds, and two cameras dragged with the pointer.
 * They work from frame callbacks, pointer events and routines and do not depend on one another.
 * The sound components all play through playClickSound, and both cameras read the pointer through
 * pointerNow and move against the drag so that the grabbed point stays under it.
 */
#include "frontend/widgets.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/world.h"

// ---------------------------------------------------------------- typewriter

void AnimatedText::awake() {
    if (!textComp) textComp = gameObject().getComponent<plat::Text>();
}

void AnimatedText::start() {
    if (!textComp) return;
    // The text has to be read before it is cleared, or there would be nothing to type.
    message = textComp->text;
    textComp->text.clear();
    ready_ = true;
    startRoutine(typeLoop());
}

void AnimatedText::onEnable() {
    // Until start has read the message there is nothing to type, and start launches the first loop
    // itself; without ready_ an earlier enable would add a second loop.
    if (ready_) startRoutine(typeLoop());
}

plat::Routine AnimatedText::typeLoop() {
    while (textComp) {
        textComp->text.clear();
        // This wait also makes an empty message yield on each round; without it the outer loop
        // would spin forever within one frame.
        co_await plat::waitSeconds(letterPaused);
        for (std::size_t i = 0; i < message.size() && textComp;) {
            // One whole UTF-8 character at a time.
            std::size_t next = i + 1;
            while (next < message.size() && (static_cast<unsigned char>(message[next]) & 0xC0) == 0x80)
                ++next;
            textComp->text.append(message, i, next - i);
            i = next;
            co_await plat::waitSeconds(letterPaused);
        }
    }
}

// ---------------------------------------------------------------- banner

void NotificationBanner::onEnable() {
    startRoutine(hideLater());
}

void NotificationBanner::show(const std::string& text) {
    // The text is set before activation so the banner does not appear with its old message. The
    // countdown is started by onEnable, not here.
    if (auto* t = gameObject().getComponentInChildren<plat::Text>(true)) t->text = text;
    gameObject().setActive(true);
}

plat::Routine NotificationBanner::hideLater() {
    int counter = 0;
    do {
        ++counter;
        co_await plat::waitSeconds(1);
    } while (counter < 3);
    gameObject().setActive(false);
}

// ---------------------------------------------------------------- tap-only button

void ScrollButton::update() {
    if (pointerDown) {
        pointerDownTimer += plat::deltaTime();
        // With a requiredHoldTime of 0.5 and frames of 0.2 seconds, the third frame brings the
        // timer to 0.6 and the press no longer counts as a tap.
        if (pointerDownTimer >= requiredHoldTime) longClick = true;
    } else {
        longClick = false;
    }
}

void ScrollButton::onPointerDown(plat::PointerEvent&) {
    pointerDown = true;
}

void ScrollButton::onPointerUp(plat::PointerEvent& e) {
    // longClick is left alone here: the test below still needs it, and the next update clears it.
    pointerDownTimer = 0;
    pointerDown = false;
    bool over = false;
    // The pointer may be over a child such as the button's label, so the search climbs through the
    // parents. With nothing under the pointer the press is dropped.
    for (const plat::SceneObject* o = e.pointerOver.get(); o && !over; o = o->parent())
        over = o == &gameObject();
    if (!over || longClick) return;
    onClick.invoke();
    if (!method.empty()) {
        if (plat::SceneObject* target = plat::find(receiver))
            target->sendMessage(method);
        else
            plat::debugLog("ScrollButton " + method + ": no object \"" + receiver + "\"");
    }
}

// ---------------------------------------------------------------- click sounds

void playClickSound(plat::AudioSource* source, const plat::AudioClip& clip) {
    if (!source) return;  // no shared sound source in this run: silent
    source->clip = clip;
    source->playOnAwake = false;
    source->playOneShot(clip);
}

void ClickSound::PlaySoud() {
    playClickSound(AudioManager.get(), sound);
}

void ClickSound::lateUpdate() {
    // Looked up anew each frame, so a replaced sound source is picked up and a missing one leaves
    // the reference empty.
    plat::SceneObject* o = plat::findWithTag("AudioManager");
    AudioManager = o ? o->getComponent<plat::AudioSource>() : nullptr;
}

void ButtonClickSound::describe(plat::ClassBuilder<ButtonClickSound>& b) {
    b.method("PlaySoud", &ButtonClickSound::PlaySoud);
}

void ButtonClickSound::start() {
    // Fetches the sound source now, so a click before the first regular lateUpdate can already be
    // heard.
    lateUpdate();
    if (auto* button = gameObject().getComponent<plat::Button>()) {
        button->onClick.addListener([self = plat::Ref<ButtonClickSound>(this)] {
            if (self) self->PlaySoud();
        });
    }
}

void TabClickSound::describe(plat::ClassBuilder<TabClickSound>& b) {
    b.method("PlaySoud", &TabClickSound::PlaySoud);
}

void TabClickSound::start() {
    lateUpdate();
    if (auto* tab = gameObject().getComponent<plat::Toggle>()) {
        tab->onValueChanged.addListener([self = plat::Ref<TabClickSound>(this)](bool on) {
            // A toggle also reports being switched off; without the test for on, changing from one
            // tab to another could sound twice.
            if (self && on) self->PlaySoud();
        });
    }
}

// ---------------------------------------------------------------- drag-to-pan cameras

namespace {

// The pointer's press and release in this frame, and whether it is held.
struct PointerNow {
    bool pressed = false, released = false, held = false;
    plat::Vec2 position;
};

PointerNow pointerNow() {
    PointerNow p;
    // Without an event system the defaults stay, so nothing is pressed or held and the cameras
    // rest.
    if (const plat::EventSystem* input = plat::EventSystem::current()) {
        p.pressed = input->pointerPressedThisFrame();
        p.released = input->pointerReleasedThisFrame();
        p.held = input->pointerHeld();
        p.position = input->pointerPosition();
    }
    return p;
}

bool within(float v, float lo, float hi) {
    return v >= lo && v <= hi;
}

}  // namespace

void PanCamera::lateUpdate() {
    const PointerNow p = pointerNow();
    const plat::Camera* main = plat::Camera::main();
    if (!main) return;
    if (p.pressed) {
        const plat::Vec3 w = main->screenToWorldPoint(p.position);
        originXAxis = w.x;
        originYAxis = w.y;
        dragging = true;
    }
    if (p.released) dragging = false;
    // Tested only after press and release are recorded, so letting go while dragging is disabled
    // still ends the drag.
    if (disableDrag) return;
    plat::Vec3& pos = gameObject().transform.localPosition;
    if (within(pos.x, outerLeft, outerRight) && dragging && p.held) {
        // With the camera at x 0, a press at world x 3 and a pointer now at 1, the difference is 1
        // and the camera goes to 2. The same screen point then lies at 3 again, so the camera
        // holds still until the pointer moves.
        DifferenceXAxis = main->screenToWorldPoint(p.position).x - pos.x;
        pos = {std::clamp(originXAxis - DifferenceXAxis, outerLeft, outerRight), pos.y, z};
    }
    // From the position after the horizontal step: the pointer's world point moved with it.
    if (within(pos.y, outerDown, outerUp) && dragging && p.held) {
        DifferenceYAxis = main->screenToWorldPoint(p.position).y - pos.y;
        pos = {pos.x, std::clamp(originYAxis - DifferenceYAxis, outerDown, outerUp), z};
    }
}

plat::Vec3 PanCamera3D::groundPoint(plat::Vec2 screenPoint) const {
    const plat::Ray ray = cam->screenPointToRay(screenPoint);
    // The plane is horizontal, with its normal along y, so groundZ acts as a height. cam must be
    // set, which lateUpdate checks before calling.
    return ray.getPoint(ray.distanceToPlane({0, groundZ, 0}, {0, 1, 0}));
}

void PanCamera3D::lateUpdate() {
    const PointerNow p = pointerNow();
    if (p.pressed) dragging = true;
    if (p.released) dragging = false;
    if (disableDrag || !cam) return;
    const plat::Vec3 own = gameObject().transform.localPosition;
    if (!within(own.x, outerLeft, outerRight) || !within(own.z, outerDown, outerUp) || !dragging) return;
    if (p.pressed) touchStart = groundPoint(p.position);
    if (p.held) {
        plat::Vec3& c = cam->gameObject().transform.localPosition;
        // If the grab was at ground x 5 and the pointer is now over 3, the camera moves by 2,
        // which puts 5 back under the pointer. Its height c.y is kept.
        const plat::Vec3 moved = c + (touchStart - groundPoint(p.position));
        c = {std::clamp(moved.x, outerLeft, outerRight), c.y, std::clamp(moved.z, outerDown, outerUp)};
    }
}
