/*
 * Queues pointer, key and text input and, in the world's input phase, turns it into handler calls
 * in arrival order. A press or move is hit-tested first, then updates the hover chain, then looks
 * for handlers from the hit object up its parents. The press fixes which objects the later
 * release, click, drag and long press concern, and the release clears them. Objects remembered
 * between events are held as Ref and checked before use, because a handler may destroy them.
 */
#include "platform/input.h"

#include <algorithm>
#include <memory>

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace plat {

namespace {

// Live event systems by world; an entry goes when its world's hooks (which own it) are freed.
std::vector<std::pair<const World*, EventSystem*>>& registry() {
    static std::vector<std::pair<const World*, EventSystem*>> r;
    return r;
}

// Null is accepted and rejected here, so execute can be handed the pointer of an emptied Ref.
bool usable(const SceneObject* o) {
    return o && o->alive() && o->activeInHierarchy() && !o->pendingDestroy();
}

template <class H>
bool hasHandler(const SceneObject& o) {
    for (const auto& c : o.components()) {
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    }
    return false;
}

// The first object from `from` up through its parents with a handler of this kind.
template <class H>
SceneObject* findHandler(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->parent()) {
        // An object that fails either test is passed over and the climb goes on to its parent.
        if (usable(o) && hasHandler<H>(*o)) return o;
    }
    return nullptr;
}

// Calls fn on every handler of this kind on the object. A component list may change inside a
// handler, so the handlers are gathered first and each checked alive before its call.
template <class H, class Fn>
void execute(SceneObject* o, Fn&& fn) {
    if (!usable(o)) return;
    // H is an interface apart from Component and its pointer cannot tell whether it is still
    // valid, so the Ref beside it does.
    std::vector<std::pair<Ref<Component>, H*>> handlers;
    for (const auto& c : o->components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (H* h = dynamic_cast<H*>(c.get())) handlers.emplace_back(Ref<Component>(c.get()), h);
    }
    for (auto& [ref, h] : handlers) {
        // An earlier handler in this loop may have removed or disabled this component.
        if (!ref || !ref->isActiveAndEnabled()) continue;
        try {
            fn(*h);
        } catch (const std::exception& e) {
            debugLog("Input handler " + ref->classInfo().name + " on \"" + ref->objectName() +
                     "\": " + e.what());
        }
    }
}

}  // namespace

EventSystem& EventSystem::install(World& world) {
    if (EventSystem* es = of(world)) return *es;
    // The constructor is private, so make_shared could not call it; new inside this member can.
    std::shared_ptr<EventSystem> es(new EventSystem(world));
    registry().emplace_back(&world, es.get());
    // The captured shared_ptr is the only owner left once install returns, so the returned
    // reference lasts as long as the hook.
    world.addFrameHook(FramePhase::Input, [es](World&) { es->processFrame(); });
    return *es;
}

EventSystem* EventSystem::of(const World& world) {
    for (auto& [w, es] : registry()) {
        if (w == &world) return es;
    }
    return nullptr;
}

EventSystem* EventSystem::current() {
    return World::hasCurrent() ? of(World::current()) : nullptr;
}

EventSystem::EventSystem(World& world) : world_(world) {}

// Without this, of() could return a dangling pointer, even for a later world created at the same
// address.
EventSystem::~EventSystem() {
    auto& r = registry();
    r.erase(std::remove_if(r.begin(), r.end(), [this](const auto& e) { return e.second == this; }), r.end());
}

void EventSystem::pointerDown(Vec2 p) {
    queue_.push_back({Queued::Kind::Down, p, Key::None, {}});
}
void EventSystem::pointerMove(Vec2 p) {
    queue_.push_back({Queued::Kind::Move, p, Key::None, {}});
}
void EventSystem::pointerUp(Vec2 p) {
    queue_.push_back({Queued::Kind::Up, p, Key::None, {}});
}
void EventSystem::keyDown(Key k) {
    queue_.push_back({Queued::Kind::Key, {}, k, {}});
}
void EventSystem::scroll(Vec2 notches) {
    queue_.push_back({Queued::Kind::Scroll, notches, Key::None, {}});
}
void EventSystem::textInput(std::string t) {
    queue_.push_back({Queued::Kind::Text, {}, Key::None, std::move(t)});
}

// With no UI under the point, object and world are equal, so the last line yields the world object
// whenever no control was hit.
SceneObject* EventSystem::pressTarget(const Hit& hit) {
    // A control, also one under a world overlay; else through the overlays to the world.
    if (hit.takenByUI) return hit.control;
    return hit.ui ? hit.world : hit.object;
}

// An overlay over a unit gives object = overlay, control = null, world = unit; a button over the
// same unit gives object = control = button and leaves world null.
EventSystem::Hit EventSystem::raycast(Vec2 screen) const {
    Hit hit;
    for (SceneObject* o : raycastAllUI(world_, screen)) {
        if (!hit.ui) {
            hit.object = o;
            hit.ui = true;
        }
        // The search climbs, so a child of an overlay also counts as part of it.
        if (!findHandler<WorldOverlay>(o)) {
            hit.control = o;
            hit.takenByUI = true;
            return hit;
        }
    }
    if (const Camera* cam = Camera::main(world_)) hit.world = cam->raycast(screen);
    if (!hit.ui) hit.object = hit.world;
    return hit;
}

void EventSystem::setSelected(SceneObject* object) {
    // Selecting the same object again calls no handler.
    if (selected_.get() == object) return;
    SceneObject* old = selected_.get();
    // Stored before onDeselect runs, so that handler already sees the new selection.
    selected_ = Ref<SceneObject>(object);
    if (old) execute<DeselectHandler>(old, [](DeselectHandler& h) { h.onDeselect(); });
    // onDeselect may itself have changed the selection; the inner call then stands and this object
    // gets no onSelect.
    if (object && selected_.get() == object)
        execute<SelectHandler>(object, [](SelectHandler& h) { h.onSelect(); });
}

PointerEvent EventSystem::makeEvent(Vec2 p, SceneObject* over) const {
    PointerEvent e;
    e.position = p;
    // Needs lastPosition_ to hold the previous point still: from (100, 50) to (104, 53) the delta
    // is (4, 3). Callers therefore store the new position only after building their events.
    e.delta = p - lastPosition_;
    e.pressPosition = pressPosition_;
    e.pointerPress = pressObject_;
    e.pointerDrag = dragging_ ? dragObject_ : Ref<SceneObject>();
    e.pointerOver = Ref<SceneObject>(over);
    e.dragging = dragging_;
    return e;
}

void EventSystem::processFrame() {
    keysThisFrame_.clear();
    pressesThisFrame_.clear();
    releasedThisFrame_ = false;
    // Handlers may feed more input; that waits for the next frame.
    std::vector<Queued> events = std::move(queue_);
    // A moved-from vector has no guaranteed contents; clearing it makes sure nothing is delivered
    // twice.
    queue_.clear();
    for (const Queued& q : events) {
        switch (q.kind) {
            case Queued::Kind::Down:
                handleDown(q.position);
                break;
            case Queued::Kind::Move:
                handleMove(q.position);
                break;
            case Queued::Kind::Up:
                handleUp(q.position);
                break;
            case Queued::Kind::Scroll:
                // For a Scroll entry the position field carries the wheel notches, not a point.
                handleScroll(q.position);
                break;
            case Queued::Kind::Key:
                handleKey(q.key);
                break;
            case Queued::Kind::Text:
                handleText(q.text);
                break;
        }
    }
    // Runs after the queue, so a release delivered this frame has already cancelled it. With the
    // default 0.5 s, a press at 2.0 s fires in the first frame at or after 2.5 s, even if no input
    // arrives.
    if (pressed_ && !longPressFired_ && !movedPastThreshold_ && longPressObject_ &&
        world_.timeNanos() - pressTime_ >= World::secondsToNanos(longPressSeconds)) {
        // Set before the call: it limits the long press to one per press and makes handleUp
        // withhold the click.
        longPressFired_ = true;
        PointerEvent e = makeEvent(position_, raycast(position_).object);
        e.delta = {};
        execute<LongPressHandler>(longPressObject_.get(), [&](LongPressHandler& h) { h.onLongPress(e); });
    }
}

// Compares the new chain, from the hit object to its root, with the last one and notifies only the
// difference. Moving from A to its sibling B under P calls exit on A and enter on B; P hears
// nothing.
void EventSystem::updateHover(const Hit& hit) {
    std::vector<Ref<SceneObject>> chain;
    for (SceneObject* o = hit.object; o; o = o->parent()) chain.emplace_back(o);
    auto contains = [](const std::vector<Ref<SceneObject>>& list, const Ref<SceneObject>& o) {
        return std::find(list.begin(), list.end(), o) != list.end();
    };
    PointerEvent e = makeEvent(position_, hit.object);
    std::vector<Ref<SceneObject>> old = std::move(hovered_);
    hovered_ = chain;
    for (const auto& o : old) {
        if (o && !contains(chain, o))
            execute<PointerExitHandler>(o.get(), [&](PointerExitHandler& h) { h.onPointerExit(e); });
    }
    // Walked backwards so that parents are entered before their children, while exits run from the
    // innermost object outwards.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (*it && !contains(old, *it))
            execute<PointerEnterHandler>(it->get(), [&](PointerEnterHandler& h) { h.onPointerEnter(e); });
    }
    // World hover is tracked apart from the chain: when a control covers the object, hit.world is
    // null and it gets onMouseExit.
    SceneObject* worldHit = hit.world;
    if (mouseOverObject_.get() != worldHit) {
        Ref<SceneObject> previous = mouseOverObject_;
        mouseOverObject_ = Ref<SceneObject>(worldHit);
        if (previous) execute<MouseHandler>(previous.get(), [](MouseHandler& h) { h.onMouseExit(); });
        if (worldHit) execute<MouseHandler>(worldHit, [](MouseHandler& h) { h.onMouseEnter(); });
    }
}

void EventSystem::handleDown(Vec2 p) {
    position_ = p;
    Hit hit = raycast(p);
    updateHover(hit);
    pressed_ = true;
    dragging_ = false;
    movedPastThreshold_ = false;
    longPressFired_ = false;
    pressTime_ = world_.timeNanos();
    pressPosition_ = p;
    // Recorded before the handler lookup, so a press that finds no handler still counts for
    // polling components.
    pressesThisFrame_.push_back({p, hit.takenByUI});
    SceneObject* target = pressTarget(hit);
    // All targets are looked up before the press handlers run, so what those change does not
    // redirect this press. Each kind is searched separately: a button may take the click while a
    // list above it takes the drag.
    SceneObject* down = findHandler<PointerDownHandler>(target);
    clickObject_ = Ref<SceneObject>(findHandler<PointerClickHandler>(target));
    pressObject_ = down ? Ref<SceneObject>(down) : clickObject_;
    upObject_ = Ref<SceneObject>(findHandler<PointerUpHandler>(target));
    dragObject_ = Ref<SceneObject>(findHandler<DragHandler>(target));
    longPressObject_ = Ref<SceneObject>(findHandler<LongPressHandler>(target));
    PointerEvent e = makeEvent(p, hit.object);
    e.delta = {};
    lastPosition_ = p;
    // With no SelectHandler above the target this passes null, which clears the selection.
    setSelected(findHandler<SelectHandler>(target));
    if (down) execute<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.onPointerDown(e); });
    // Mouse calls go to the hit object itself; its parents are not searched.
    mouseDownObject_ = Ref<SceneObject>(hit.world);
    if (mouseDownObject_)
        execute<MouseHandler>(mouseDownObject_.get(), [](MouseHandler& h) { h.onMouseDown(); });
}

void EventSystem::handleMove(Vec2 p) {
    position_ = p;
    Hit hit = raycast(p);
    updateHover(hit);
    if (pressed_) {
        // Stays set until the next press or release, so moving back does not revive the long
        // press. A press at (100, 100) moved to (106, 108) is exactly 10 pixels away and reaches
        // the default threshold.
        if (!movedPastThreshold_ && (p - pressPosition_).length() >= dragThreshold)
            movedPastThreshold_ = true;
        // Without a drag object no drag begins, so the release can still click however far the
        // pointer went. When one begins, the same move delivers both onBeginDrag and the first
        // onDrag.
        if (!dragging_ && movedPastThreshold_ && dragObject_) {
            dragging_ = true;
            PointerEvent begin = makeEvent(p, hit.object);
            execute<BeginDragHandler>(dragObject_.get(), [&](BeginDragHandler& h) { h.onBeginDrag(begin); });
        }
        if (dragging_) {
            PointerEvent e = makeEvent(p, hit.object);
            execute<DragHandler>(dragObject_.get(), [&](DragHandler& h) { h.onDrag(e); });
        }
    }
    lastPosition_ = p;
}

void EventSystem::handleScroll(Vec2 notches) {
    // The wheel turns what lies under the pointer; the world takes no wheel.
    const Hit hit = raycast(position_);
    if (!hit.ui) return;
    // Searches from the topmost element, overlays included, unlike a press, which passes through
    // them.
    SceneObject* target = findHandler<ScrollHandler>(hit.object);
    if (!target) return;
    PointerEvent e = makeEvent(position_, hit.object);
    e.delta = {};
    e.scrollDelta = notches;
    execute<ScrollHandler>(target, [&](ScrollHandler& h) { h.onScroll(e); });
}

void EventSystem::handleUp(Vec2 p) {
    position_ = p;
    releasedThisFrame_ = true;
    Hit hit = raycast(p);
    // A release with no press before it skips these calls but still updates the position, the
    // release flag and the hover.
    if (pressed_) {
        if (!movedPastThreshold_ && (p - pressPosition_).length() >= dragThreshold)
            movedPastThreshold_ = true;
        PointerEvent e = makeEvent(p, hit.object);
        if (upObject_)
            execute<PointerUpHandler>(upObject_.get(), [&](PointerUpHandler& h) { h.onPointerUp(e); });
        // The handlers are compared, not the objects hit: pressing a button's label and releasing
        // on its icon both lead to the button and count as a click.
        SceneObject* clickHere = findHandler<PointerClickHandler>(pressTarget(hit));
        if (!dragging_ && !longPressFired_ && clickObject_ && clickHere == clickObject_.get())
            execute<PointerClickHandler>(clickHere, [&](PointerClickHandler& h) { h.onPointerClick(e); });
        if (dragging_) {
            // Uses the topmost hit rather than pressTarget, so an overlay can receive the drop.
            if (SceneObject* drop = findHandler<DropHandler>(hit.object))
                execute<DropHandler>(drop, [&](DropHandler& h) { h.onDrop(e); });
            // Runs after the drop, so the dragged object can react to its outcome; if onDrop
            // destroyed that object, execute does nothing.
            execute<EndDragHandler>(dragObject_.get(), [&](EndDragHandler& h) { h.onEndDrag(e); });
        }
        if (mouseDownObject_)
            execute<MouseHandler>(mouseDownObject_.get(), [](MouseHandler& h) { h.onMouseUp(); });
    }
    // Cleared only after the handlers, so dragging() and pointerHeld() are still true inside
    // onEndDrag.
    pressed_ = dragging_ = movedPastThreshold_ = longPressFired_ = false;
    pressObject_.reset();
    clickObject_.reset();
    upObject_.reset();
    dragObject_.reset();
    longPressObject_.reset();
    mouseDownObject_.reset();
    lastPosition_ = p;
    // Tests again because the handlers may have moved, hidden or destroyed what the first hit
    // found.
    updateHover(raycast(p));
}

void EventSystem::handleKey(Key k) {
    // Recorded whether or not anything is selected, so polling code sees the key too.
    keysThisFrame_.insert(k);
    if (SceneObject* s = selected_.get())
        execute<TextInputHandler>(s, [k](TextInputHandler& h) { h.onEditKey(k); });
}

void EventSystem::handleText(const std::string& t) {
    // Text that arrives with nothing selected is dropped, not kept for a later selection.
    if (SceneObject* s = selected_.get())
        execute<TextInputHandler>(s, [&t](TextInputHandler& h) { h.onTextInput(t); });
}

}  // namespace plat
