// Small components the screens put on their objects: a looping typewriter text, a notification
// banner that hides itself after three seconds, a tap-only button for scrolling lists, click
// sounds for buttons and tabs, and two drag-to-pan cameras. None of them talks to the server or
// stores anything; their numbers are defaults a screen may change. Templates: content/ui/.
#pragma once

#include <string>

#include "platform/asset.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/ui.h"

// Types its own text out letter by letter, pauses, blanks it and types it again, for as long as
// its object is active: with letterPaused 1 a text of n letters shows its first letter after
// 1 s and its last after n s, stays whole for 1 s and is blank for 1 s.
class AnimatedText : public plat::Component {
    GW_COMPONENT(AnimatedText, plat::Component)
  public:
    float letterPaused = 1;  // seconds between letters
    std::string message;     // taken from the text at start
    plat::Ref<plat::Text> textComp;

    static void describe(plat::ClassBuilder<AnimatedText>& b) {
        GW_FIELDS(b, letterPaused, message, textComp);
    }

    void awake() override;
    void start() override;
    // Shown again after being hidden, it types from the start.
    void onEnable() override;

  private:
    plat::Routine typeLoop();
    bool ready_ = false;
};

// Hides its object three seconds after it was shown. Showing it again while it is visible (a
// new text) does not restart the count; hidden and shown again, it counts anew.
class NotificationBanner : public plat::Component {
    GW_COMPONENT(NotificationBanner, plat::Component)
  public:
    void onEnable() override;
    // Sets the banner's text (its first Text, on it or below it) and shows it.
    void show(const std::string& text);

  private:
    plat::Routine hideLater();
};

// A button inside a scrolling list that the same pointer drags: a tap invokes onClick, a press
// held requiredHoldTime or longer (a drag of the list) invokes nothing. The scene binds it
// with receiver and method (sent as a message, like ButtonMessage) as well as listeners.
class ScrollButton : public plat::Component, public plat::PointerDownHandler, public plat::PointerUpHandler {
    GW_COMPONENT(ScrollButton, plat::Component)
  public:
    plat::Listeners<> onClick;
    bool pointerDown = false;
    bool longClick = false;
    float pointerDownTimer = 0;
    float requiredHoldTime = 0.5f;
    std::string receiver;  // object that gets `method` on a tap; empty for none
    std::string method;

    static void describe(plat::ClassBuilder<ScrollButton>& b) {
        GW_FIELDS(b, pointerDown, longClick, pointerDownTimer, requiredHoldTime, receiver, method);
    }

    void update() override;
    void onPointerDown(plat::PointerEvent& e) override;
    void onPointerUp(plat::PointerEvent& e) override;
};

// A click: the source takes the clip (not to play at start) and plays it once over whatever it
// plays. Silent without a source.
void playClickSound(plat::AudioSource* source, const plat::AudioClip& clip);

// Plays `sound` once on the shared sound source (the object tagged "AudioManager"), over
// whatever that source plays. The source is looked up again late in every frame.
class ClickSound : public plat::Component {
    GW_COMPONENT(ClickSound, plat::Component)
  public:
    plat::AudioClip sound;
    plat::Ref<plat::AudioSource> AudioManager;

    static void describe(plat::ClassBuilder<ClickSound>& b) { GW_FIELDS(b, sound, AudioManager); }

    void PlaySoud();
    void lateUpdate() override;
};

// Registers PlaySoud on the click of the Button on its object.
class ButtonClickSound : public ClickSound {
    GW_COMPONENT(ButtonClickSound, ClickSound)
  public:
    static void describe(plat::ClassBuilder<ButtonClickSound>& b);
    void start() override;
};

// A tab's click sound: plays when the Toggle on its object is switched on.
class TabClickSound : public ClickSound {
    GW_COMPONENT(TabClickSound, ClickSound)
  public:
    static void describe(plat::ClassBuilder<TabClickSound>& b);
    void start() override;
};

// Drag-to-pan for the 2D camera on its object: the world point under the pointer at the press
// stays under the pointer while it drags, within the bounds. A camera that starts outside a
// bound does not pan along that axis.
class PanCamera : public plat::Component, public plat::MouseHandler {
    GW_COMPONENT(PanCamera, plat::Component)
  public:
    float originXAxis = 0, originYAxis = 0;          // the pointer's world point at the press
    float DifferenceXAxis = 0, DifferenceYAxis = 0;  // the pointer's offset from the camera
    float outerLeft = -10, outerRight = 10, outerUp = 10, outerDown = -10;
    float z = -10;  // the depth the camera keeps
    bool dragging = false;
    bool disableDrag = false;  // set while a tutorial overlay is shown

    static void describe(plat::ClassBuilder<PanCamera>& b) {
        GW_FIELDS(b, originXAxis, originYAxis, DifferenceXAxis, DifferenceYAxis, outerLeft, outerRight,
                  outerUp, outerDown, z, dragging, disableDrag);
    }

    void lateUpdate() override;
    void onMouseUp() override { dragging = false; }
};

// Drag-to-pan over a ground plane (height groundZ) for the camera `cam`: the ground point under
// the pointer at the press follows the pointer; x and depth z stay within the bounds and the
// height is kept.
class PanCamera3D : public plat::Component, public plat::MouseHandler {
    GW_COMPONENT(PanCamera3D, plat::Component)
  public:
    float outerLeft = -10, outerRight = 10, outerUp = 10, outerDown = -10;  // x and depth z
    bool dragging = false;
    bool disableDrag = false;
    plat::Vec3 touchStart;
    plat::Ref<plat::Camera> cam;
    float groundZ = 0;

    static void describe(plat::ClassBuilder<PanCamera3D>& b) {
        GW_FIELDS(b, outerLeft, outerRight, outerUp, outerDown, dragging, disableDrag, touchStart, cam,
                  groundZ);
    }

    void lateUpdate() override;
    void onMouseUp() override { dragging = false; }
    // Where the ray of `cam` through the pointer meets the ground plane.
    plat::Vec3 groundPoint(plat::Vec2 screenPoint) const;
};
