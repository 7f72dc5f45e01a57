/*
 * Plays sprite-sheet clips, lists sprite renderers in drawing order and moves bodies by their
 * velocity. Each lateUpdate runs advance, which binds the controller's names to indices, tries
 * transitions, moves stateTime_ on, sends the events passed on the way and shows the cell for that
 * time. A new state goes through enter, which resets the clock and shows the first cell before
 * sending events due at the start. Handlers called from these steps may play another state or
 * replace the controller, so the state is checked again after they run.
 */
#include "platform/sprite.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/text.h"
#include "platform/world.h"

namespace plat {

Sprite SpriteSheet::frame(int index) const {
    Sprite s;
    s.path = path + "#" + formatInt(index);
    return s;
}

int SpriteSheet::rows() const {
    // Rounds up so that a partly filled last row counts: 10 cells in 4 columns give (10 + 3) / 4 =
    // 3. Without columns the answer is 0 instead of a division by zero.
    return columns > 0 ? (frameCount + columns - 1) / columns : 0;
}

std::vector<SpriteRenderer*> spriteDrawList(World& world) {
    std::vector<SpriteRenderer*> list;
    for (SpriteRenderer* s : world.findObjectsOfType<SpriteRenderer>()) {
        if (s->enabled) list.push_back(s);
    }
    // The sort has to be stable: renderers equal in both sorting order and depth keep the sequence
    // in which the world listed them.
    std::stable_sort(list.begin(), list.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->gameObject().position().z > b->gameObject().position().z;
    });
    return list;
}

float AnimationState::length() const {
    // A frame count below 1 counts as one cell. 6 cells at rate 12 last 0.5 seconds; a rate of 0
    // gives length 0, which fireEvents does not treat as a loop.
    return frameRate > 0 ? static_cast<float>(std::max(1, frameCount)) / frameRate : 0.0f;
}

const AnimationState* AnimatorController::findState(std::string_view name) const {
    for (const auto& s : states) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// ---------------------------------------------------------------- names resolved once

bool Animator::resolvedNow() const {
    // Compares the lists' addresses and sizes, not their contents. A name edited inside an
    // existing element changes neither, so such an edit needs valid cleared before the indices are
    // worked out again.
    return resolved_.valid && resolved_.statesAt == controller.states.data() &&
           resolved_.stateCount == controller.states.size() &&
           resolved_.transitionsAt == controller.transitions.data() &&
           resolved_.transitionCount == controller.transitions.size();
}

int Animator::stateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < controller.states.size(); ++i) {
        if (controller.states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void Animator::resolve() {
    Resolved r;
    r.statesAt = controller.states.data();
    r.stateCount = controller.states.size();
    r.transitionsAt = controller.transitions.data();
    r.transitionCount = controller.transitions.size();
    r.valid = true;
    r.fromState.resize(r.stateCount);
    for (const AnimatorTransition& t : controller.transitions) {
        ResolvedTransition rt{stateIndex(t.to), t.atEnd, t.canTransitionToSelf, {}};
        for (const AnimatorCondition& c : t.conditions) {
            // parameter() adds a name not seen before, with zero and false values, so
            // conditionsHold can index without a check. Entries are not removed from parameters_,
            // so setters and conditions share the same indices.
            rt.conditions.push_back({parameter(c.parameter), c.mode, c.threshold});
        }
        const int index = static_cast<int>(r.transitions.size());
        r.transitions.push_back(std::move(rt));
        // A transition whose from names no state lands in neither list and is not tried.
        if (t.from.empty()) {
            r.anyState.push_back(index);
        } else if (const int from = stateIndex(t.from); from >= 0) {
            // Only the first state of a name can be playing, as a name finds the first.
            r.fromState[from].push_back(index);
        }
    }
    // An empty default falls back to the first state's name. With no states the default is used as
    // it is, because front() needs an element; stateIndex then gives -1 and start enters nothing.
    const std::string& firstName = !controller.defaultState.empty() || controller.states.empty()
                                       ? controller.defaultState
                                       : controller.states.front().name;
    r.first = stateIndex(firstName);
    for (const AnimationState& st : controller.states) {
        const std::string& next = st.next.empty() ? firstName : st.next;
        r.next.push_back(stateIndex(next));
    }
    resolved_ = std::move(r);
    // The playing state is carried over by name and keeps its stateTime_. If the new controller
    // lacks that name the index is -1 and advance stops early.
    currentIndex_ = current_.empty() ? -1 : stateIndex(current_);
}

void Animator::setController(AnimatorController c) {
    controller = std::move(c);
    // The new lists might match the old addresses and sizes, so the comparison in resolvedNow is
    // not enough. The names are resolved at the next bind, not here.
    resolved_.valid = false;
}

const AnimationState* Animator::currentState() const {
    // A const method cannot resolve, so until the next bind the state is looked up by name:
    // currentIndex_ may still refer to the old list.
    if (!resolvedNow()) return controller.findState(current_);
    return currentIndex_ >= 0 ? &controller.states[static_cast<std::size_t>(currentIndex_)] : nullptr;
}

// ---------------------------------------------------------------- parameters

int Animator::parameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const Animator::Parameter* Animator::findParameter(std::string_view name) const {
    const int i = parameterIndex(name);
    return i >= 0 ? &parameters_[static_cast<std::size_t>(i)] : nullptr;
}

int Animator::parameter(std::string_view name) {
    const int i = parameterIndex(name);
    if (i >= 0) return i;
    parameters_.push_back({std::string(name)});
    return static_cast<int>(parameters_.size() - 1);
}

void Animator::setInteger(const std::string& name, int value) {
    Parameter& p = parameters_[static_cast<std::size_t>(parameter(name))];
    p.intValue = value;
    // Not cleared again: from here on conditionsHold compares intValue for this name, even after a
    // later setFloat.
    p.hasInt = true;
}

int Animator::getInteger(const std::string& name) const {
    const Parameter* p = findParameter(name);
    return p ? p->intValue : 0;
}

void Animator::setFloat(const std::string& name, float value) {
    parameters_[static_cast<std::size_t>(parameter(name))].floatValue = value;
}

float Animator::getFloat(const std::string& name) const {
    const Parameter* p = findParameter(name);
    return p ? p->floatValue : 0.0f;
}

void Animator::setBool(const std::string& name, bool value) {
    parameters_[static_cast<std::size_t>(parameter(name))].boolValue = value;
}

bool Animator::getBool(const std::string& name) const {
    const Parameter* p = findParameter(name);
    return p && p->boolValue;
}

void Animator::setTrigger(const std::string& name) {
    parameters_[static_cast<std::size_t>(parameter(name))].trigger = true;
}

void Animator::resetTrigger(const std::string& name) {
    if (const int i = parameterIndex(name); i >= 0) parameters_[static_cast<std::size_t>(i)].trigger = false;
}

bool Animator::isTriggerSet(const std::string& name) const {
    const Parameter* p = findParameter(name);
    return p && p->trigger;
}

// ---------------------------------------------------------------- playing

bool Animator::conditionsHold(const ResolvedTransition& t) const {
    for (const ResolvedCondition& c : t.conditions) {
        const Parameter& p = parameters_[static_cast<std::size_t>(c.parameter)];
        const bool flag = p.trigger || p.boolValue;
        const float v = p.hasInt ? static_cast<float>(p.intValue) : p.floatValue;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = flag;
                break;
            case ConditionMode::IfNot:
                ok = !flag;
                break;
            case ConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case ConditionMode::Less:
                ok = v < c.threshold;
                break;
            case ConditionMode::Equals:
                ok = v == c.threshold;
                break;
            case ConditionMode::NotEqual:
                ok = v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// advance calls this with false before time moves and with true once a clip has ended; transitions
// marked atEnd are considered only in the second case. At most one transition is taken per call.
bool Animator::tryTransitions(bool clipEnded) {
    // Any-state transitions first, then those of the current state, each list in order.
    auto take = [&](int index) {
        const ResolvedTransition& t = resolved_.transitions[static_cast<std::size_t>(index)];
        if (t.atEnd && !clipEnded) return false;
        if (t.to < 0 || (t.to == currentIndex_ && !t.canTransitionToSelf) || !conditionsHold(t)) return false;
        for (const ResolvedCondition& c : t.conditions)
            parameters_[static_cast<std::size_t>(c.parameter)].trigger = false;
        // The triggers are cleared before this call, so one set again by a handler during enter
        // survives. enter may also lead to a new resolved_, leaving t dangling: the target goes in
        // by value and t is not read afterwards.
        enter(t.to);
        return true;
    };
    for (int index : resolved_.anyState) {
        if (take(index)) return true;
    }
    if (currentIndex_ < 0) return false;
    // Entering a state may resolve a replaced controller again (a handler that plays a state):
    // the walk ends at the first transition taken, before the list is read again.
    const std::vector<int>& own = resolved_.fromState[static_cast<std::size_t>(currentIndex_)];
    for (int index : own) {
        if (take(index)) return true;
    }
    return false;
}

void Animator::enter(int state) {
    const std::string& name = controller.states[static_cast<std::size_t>(state)].name;
    current_ = name;
    currentIndex_ = state;
    // Reset even when the same state is entered again, which is how a self transition restarts its
    // clip.
    stateTime_ = 0;
    applyFrame();
    // Moments at the very start are due as the clip begins.
    const bool anyAtStart = std::any_of(events.begin(), events.end(), [&](const AnimationEvent& e) {
        return e.state == current_ && e.time <= 0;
    });
    if (!anyAtStart) return;
    const std::string entered = current_;
    const std::vector<AnimationEvent> due = events;  // a handler may change the list
    for (const AnimationEvent& e : due) {
        if (e.state == entered && e.time <= 0 && current_ == entered && stateTime_ == 0)
            gameObject().sendMessage(e.function);
    }
}

namespace {

// How many of an event's moments (time, and in a loop time + k * length) lie in (from, to].
int timesPassed(const AnimationEvent& e, float from, float to, bool loop, float length) {
    // Counts whole rounds since the event's moment at both ends and subtracts. With time 0.2,
    // length 0.5 and a step from 0.6 to 1.3, floor(2.2) - floor(0.8) = 2, for the moments 0.7 and
    // 1.2. The length must be above 0, which fireEvents sees to.
    if (loop)
        return static_cast<int>(std::floor((to - e.time) / length) - std::floor((from - e.time) / length));
    return from < e.time && e.time <= to ? 1 : 0;
}

}  // namespace

void Animator::fireEvents(float from, float to) {
    const AnimationState* s = currentState();
    // The span leaves out its start because enter has already sent moments of 0. A step that does
    // not move time forward, as with speed 0, sends nothing.
    if (!s || events.empty() || to <= from) return;
    // Length and loop are copied out before a handler runs, because s points into
    // controller.states, which a handler may replace.
    const float length = s->length();
    const bool loop = s->loop && length > 0;
    // Most steps pass no moment: the list is copied only when one is due.
    const bool anyDue = std::any_of(events.begin(), events.end(), [&](const AnimationEvent& e) {
        return e.state == current_ && timesPassed(e, from, to, loop, length) > 0;
    });
    if (!anyDue) return;
    const std::string playing = current_;
    const std::vector<AnimationEvent> due = events;  // a handler may change the list
    for (const AnimationEvent& e : due) {
        if (e.state != playing) continue;
        const int times = timesPassed(e, from, to, loop, length);
        // Comparing stateTime_ with to also catches a handler that restarts the same state:
        // current_ still reads the same, but enter has put the time back to 0.
        for (int i = 0; i < times; ++i) {
            // A handler that switched the state ends this clip's events.
            if (current_ != playing || stateTime_ != to) return;
            gameObject().sendMessage(e.function);
        }
    }
}

bool Animator::play(const std::string& stateName) {
    bind();
    const int state = stateIndex(stateName);
    if (state < 0) {
        debugLog("Animator.play: no state \"" + stateName + "\" on \"" + objectName() + "\"");
        return false;
    }
    enter(state);
    return true;
}

float Animator::normalizedTime() const {
    const AnimationState* s = currentState();
    if (!s || s->frameCount <= 0 || s->frameRate <= 0) return 0;
    return stateTime_ * s->frameRate / static_cast<float>(s->frameCount);
}

int Animator::currentFrame() const {
    const AnimationState* s = currentState();
    if (!s) return 0;
    const int n = std::max(1, s->frameCount);
    // In double and reduced before the conversion: a long-running loop (or any rate) never
    // turns into an int overflow.
    double i = std::floor(static_cast<double>(stateTime_) * static_cast<double>(s->frameRate));
    if (!(i > 0)) i = 0;  // NaN too
    // With firstFrame 8, 4 cells, rate 10 and time 0.55, i is 5: a loop wraps it to 1 and shows
    // cell 9, while a single play stops at 3 and shows cell 11.
    i = s->loop ? std::fmod(i, n) : std::min(i, static_cast<double>(n - 1));
    return s->firstFrame + static_cast<int>(i);
}

void Animator::setSheetPath(std::string path) {
    sheet.path = std::move(path);
    applyFrame();
}

void Animator::applyFrame() {
    SpriteRenderer* r = spriteRenderer ? spriteRenderer.get() : gameObject().getComponent<SpriteRenderer>();
    if (!r || current_.empty()) return;
    const int cell = currentFrame();
    if (r == shownOn_ && cell == shownCell_ && sheet.path == shownSheet_) return;
    // Recorded before the listeners run, so a listener that leads back here with the same cell and
    // sheet returns at the test above instead of recursing.
    shownOn_ = r;
    shownCell_ = cell;
    shownSheet_ = sheet.path;
    r->sheet = sheet;
    // Written in place: the renderer's path keeps its buffer from cell to cell.
    r->sprite.path.assign(sheet.path).append("#").append(formatInt(cell));
    // Listeners may add listeners; those hear the next cell.
    for (std::size_t i = 0, n = onCellShown.size(); i < n; ++i) onCellShown[i]();
}

void Animator::start() {
    if (!current_.empty()) return;
    bind();
    if (resolved_.first >= 0) enter(resolved_.first);
}

void Animator::lateUpdate() {
    advance(world().deltaTime());
}

void Animator::advance(float dt) {
    // Covers a step taken before start, and tries again on each step while no state has been
    // entered.
    if (current_.empty()) start();
    bind();
    if (currentIndex_ < 0) return;
    // A state entered this step shows its first frame before time runs in it.
    if (tryTransitions(false)) return;
    const float before = stateTime_;
    stateTime_ += dt * speed;
    const int playing = currentIndex_;
    fireEvents(before, stateTime_);
    if (currentIndex_ != playing) return;  // an event started another state
    bind();
    const AnimationState* s = currentState();
    if (!s) return;
    // Measured in cells rather than against length(), so a rate of 0 means the clip does not end.
    // 6 cells at rate 12 end at 0.5 seconds.
    bool ended = !s->loop && stateTime_ * s->frameRate >= static_cast<float>(std::max(1, s->frameCount));
    // At-end transitions come before the state's own next. They are tried again on every later
    // step while the last frame is held, since the clip still counts as ended. Ordinary
    // transitions get a second chance here too, with parameters the events may have changed.
    if (ended && !tryTransitions(true) && !s->holdLastFrame) {
        const int next = resolved_.next[static_cast<std::size_t>(currentIndex_)];
        if (next >= 0) {
            enter(next);
            return;
        }
    }
    applyFrame();
}

void Rigidbody2D::update() {
    float dt = world().deltaTime();
    SceneObject& o = gameObject();
    Vec3 p = o.position();
    // z is passed through unchanged, as spriteDrawList uses it for depth.
    o.setPosition({p.x + velocity.x * dt, p.y + velocity.y * dt, p.z});
}

}  // namespace plat
