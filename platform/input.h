// Pointer and key input, routed to components by hit test.
//
// One EventSystem per World, installed on its input frame hook:
//     plat::EventSystem& input = plat::EventSystem::install(world);
//     input.pointerDown({640, 360});  input.pointerUp({640, 360});   // a click
//     runner.step();                                                  // delivered now
// The window backend and tests feed it the same calls; events queue up and are delivered in
// order in the input phase of the next frame.
//
// What a pointer hits: the topmost raycast target of the screen UI (ui.h), else, through the
// main camera, the nearest world object with a Collider2D (camera.h). An event goes to the first
// object from the hit object up through its parents that has an active, enabled component with
// the handler, and to every such component of that object:
//   down      PointerDownHandler, at the press
//   up        PointerUpHandler, from the object pressed, at the release
//   click     PointerClickHandler, when press and release find the same click handler, no drag
//             began and no long press fired
//   long      LongPressHandler, held longPressSeconds (virtual clock) within the drag threshold
//   drag      BeginDragHandler, DragHandler, EndDragHandler on the first object with a
//             DragHandler, once the pointer moved dragThreshold pixels from the press
//   drop      DropHandler, on the object under the pointer at the release of a drag
//   enter     PointerEnterHandler / PointerExitHandler, on every object of the hovered chain
//   scroll    ScrollHandler, a mouse wheel turned over the UI element (scrollDelta in notches;
//             y above 0 away from the player, x above 0 to the right)
// World objects with a Collider2D also get MouseHandler calls: enter and exit while hovered,
// down at a press on them, up at the release to the object that had the press.
// The field: a press that a UI element takes never reaches the world objects behind it. A UI
// element that stands over a world object for drags and drops only (a component implementing
// WorldOverlay, as a card's drop target over a unit) takes no presses: they go to the control
// under it, else to what lies under it in the world, as if it were not there.
// Presses of the frame: every press delivered in this frame's input phase is kept, with whether
// the UI took it, until the next input phase (pressesThisFrame), so a press and its release in
// one frame (a quick tap, a touchpad's tap-to-click) still count as a press in this frame.
// A press selects the first SelectHandler above the hit (an input field), or nothing; the
// selected object receives typed text and editing keys through TextInputHandler.
// A handler that throws is logged and the routing goes on.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

namespace plat {

class SceneObject;
class World;

enum class Key {
    None,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Escape,  // also the device's back key
    Backspace,
    Return,
    Tab,
    Space,
};

struct PointerEvent {
    Vec2 position;
    Vec2 delta;  // since the previous pointer event
    Vec2 pressPosition;
    Ref<SceneObject> pointerPress;  // the object that took the press (down or click handler)
    Ref<SceneObject> pointerDrag;   // the object being dragged, once a drag began
    Ref<SceneObject> pointerOver;   // the object hit under the pointer now
    bool dragging = false;
    Vec2 scrollDelta;  // a scroll event's wheel notches
};

struct PointerDownHandler {
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(PointerEvent& e) = 0;
};
struct PointerUpHandler {
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(PointerEvent& e) = 0;
};
struct PointerClickHandler {
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(PointerEvent& e) = 0;
};
struct PointerEnterHandler {
    virtual ~PointerEnterHandler() = default;
    virtual void onPointerEnter(PointerEvent& e) = 0;
};
struct PointerExitHandler {
    virtual ~PointerExitHandler() = default;
    virtual void onPointerExit(PointerEvent& e) = 0;
};
struct LongPressHandler {
    virtual ~LongPressHandler() = default;
    virtual void onLongPress(PointerEvent& e) = 0;
};
struct BeginDragHandler {
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(PointerEvent& e) = 0;
};
struct DragHandler {
    virtual ~DragHandler() = default;
    virtual void onDrag(PointerEvent& e) = 0;
};
struct EndDragHandler {
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(PointerEvent& e) = 0;
};
struct ScrollHandler {
    virtual ~ScrollHandler() = default;
    virtual void onScroll(PointerEvent& e) = 0;
};
struct DropHandler {
    virtual ~DropHandler() = default;
    virtual void onDrop(PointerEvent& e) = 0;
};
// For world objects with a Collider2D.
struct MouseHandler {
    virtual ~MouseHandler() = default;
    virtual void onMouseEnter() {}
    virtual void onMouseExit() {}
    virtual void onMouseDown() {}
    virtual void onMouseUp() {}
};
// Marks a UI element as an overlay of the world for drags: it is hovered and dropped on, but
// presses go through it to the world object below (see the field, above).
struct WorldOverlay {
    virtual ~WorldOverlay() = default;
};
struct SelectHandler {
    virtual ~SelectHandler() = default;
    virtual void onSelect() = 0;
};
struct DeselectHandler {
    virtual ~DeselectHandler() = default;
    virtual void onDeselect() = 0;
};
// Text typed while the object is selected, and the keys that edit it.
struct TextInputHandler {
    virtual ~TextInputHandler() = default;
    virtual void onTextInput(const std::string& typed) = 0;
    virtual void onEditKey(Key key) = 0;
};

class EventSystem {
  public:
    // The world's event system, made and hooked into its input phase on first call.
    static EventSystem& install(World& world);
    static EventSystem* of(const World& world);
    static EventSystem* current();  // of the current world, or null

    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // Input from the backend or a test, delivered in the next input phase.
    void pointerDown(Vec2 screen);
    void pointerMove(Vec2 screen);
    void pointerUp(Vec2 screen);
    void scroll(Vec2 notches);  // a mouse wheel, at the pointer's position
    void keyDown(Key key);
    void textInput(std::string text);

    // Keys delivered in this frame's input phase.
    bool keyPressedThisFrame(Key key) const { return keysThisFrame_.count(key) > 0; }
    // A press or a release delivered in this frame's input phase (wherever it landed), for
    // components that poll the pointer instead of handling its events.
    bool pointerPressedThisFrame() const { return !pressesThisFrame_.empty(); }
    bool pointerReleasedThisFrame() const { return releasedThisFrame_; }

    // Pointer presses delivered in this frame's input phase, in order.
    struct Press {
        Vec2 position;
        bool takenByUI = false;  // a UI element took it: it does not reach the field
    };
    const std::vector<Press>& pressesThisFrame() const { return pressesThisFrame_; }

    double longPressSeconds = 0.5;
    float dragThreshold = 10;  // pixels

    struct Hit {
        SceneObject* object = nullptr;  // the topmost UI element (hover, drops), else the world object
        bool ui = false;
        bool takenByUI = false;          // a UI element that is not a WorldOverlay is under the point
        SceneObject* control = nullptr;  // the topmost such element: it takes presses
        SceneObject* world = nullptr;    // the world object under the point, unless the UI took it
    };
    Hit raycast(Vec2 screen) const;

    Vec2 pointerPosition() const { return position_; }
    bool pointerHeld() const { return pressed_; }
    bool dragging() const { return dragging_; }
    SceneObject* selected() const { return selected_.get(); }
    void setSelected(SceneObject* object);

  private:
    explicit EventSystem(World& world);
    struct Queued {
        enum class Kind { Down, Move, Up, Scroll, Key, Text } kind;
        Vec2 position;
        Key key = Key::None;
        std::string text;
    };
    void processFrame();
    void handleDown(Vec2 p);
    void handleMove(Vec2 p);
    void handleUp(Vec2 p);
    void handleScroll(Vec2 notches);
    void handleKey(Key k);
    void handleText(const std::string& t);
    void updateHover(const Hit& hit);
    // Where press, click, drag and long-press handlers are looked for.
    static SceneObject* pressTarget(const Hit& hit);
    PointerEvent makeEvent(Vec2 p, SceneObject* over) const;

    World& world_;
    std::vector<Queued> queue_;
    std::set<Key> keysThisFrame_;
    std::vector<Press> pressesThisFrame_;
    bool releasedThisFrame_ = false;
    Vec2 position_;
    Vec2 lastPosition_;
    bool pressed_ = false;
    bool dragging_ = false;
    bool movedPastThreshold_ = false;
    bool longPressFired_ = false;
    std::int64_t pressTime_ = 0;
    Vec2 pressPosition_;
    Ref<SceneObject> pressObject_, clickObject_, dragObject_, longPressObject_, upObject_;
    Ref<SceneObject> mouseDownObject_, mouseOverObject_;
    std::vector<Ref<SceneObject>> hovered_;
    Ref<SceneObject> selected_;
};

}  // namespace plat
