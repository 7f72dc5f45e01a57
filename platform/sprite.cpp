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
    return columns > 0 ? (frameCount + columns - 1) / columns : 0;
}

std::vector<SpriteRenderer*> spriteDrawList(World& world) {
    std::vector<SpriteRenderer*> list;
    for (SpriteRenderer* s : world.findObjectsOfType<SpriteRenderer>()) {
        if (s->enabled) list.push_back(s);
    }
    std::stable_sort(list.begin(), list.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->gameObject().position().z > b->gameObject().position().z;
    });
    return list;
}

float AnimationState::length() const {
    return frameRate > 0 ? static_cast<float>(std::max(1, frameCount)) / frameRate : 0.0f;
}

const AnimationState* AnimatorController::findState(std::string_view name) const {
    for (const auto& s : states) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

int Animator::getInteger(const std::string& name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

float Animator::getFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        bool isTrigger = triggers_.count(c.parameter) > 0;
        bool flag = isTrigger || getBool(c.parameter);
        // An int parameter compares as an int; anything else as a float.
        auto it = ints_.find(c.parameter);
        float v = it != ints_.end() ? static_cast<float>(it->second) : getFloat(c.parameter);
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

bool Animator::tryTransitions(bool clipEnded) {
    // Any-state transitions first, then those of the current state, each list in order.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& t : controller.transitions) {
            bool anyState = t.from.empty();
            if (anyState != (pass == 0)) continue;
            if (!anyState && t.from != current_) continue;
            if (t.atEnd && !clipEnded) continue;
            if (t.to == current_ && !t.canTransitionToSelf) continue;
            if (!controller.findState(t.to) || !conditionsHold(t)) continue;
            for (const auto& c : t.conditions) triggers_.erase(c.parameter);
            enter(t.to);
            return true;
        }
    }
    return false;
}

void Animator::enter(const std::string& name) {
    current_ = name;
    stateTime_ = 0;
    applyFrame();
    // Moments at the very start are due as the clip begins.
    const std::vector<AnimationEvent> due = events;  // a handler may change the list
    for (const AnimationEvent& e : due) {
        if (e.state == name && e.time <= 0 && current_ == name && stateTime_ == 0)
            gameObject().sendMessage(e.function);
    }
}

void Animator::fireEvents(float from, float to) {
    const AnimationState* s = controller.findState(current_);
    if (!s || events.empty() || to <= from) return;
    const std::string playing = current_;
    const float length = s->length();
    const bool loop = s->loop && length > 0;
    const std::vector<AnimationEvent> due = events;  // a handler may change the list
    for (const AnimationEvent& e : due) {
        if (e.state != playing) continue;
        // How many of the event's moments (time, and in a loop time + k * length) lie in (from, to].
        int times = 0;
        if (loop) {
            times =
                static_cast<int>(std::floor((to - e.time) / length) - std::floor((from - e.time) / length));
        } else {
            times = from < e.time && e.time <= to ? 1 : 0;
        }
        for (int i = 0; i < times; ++i) {
            // A handler that switched the state ends this clip's events.
            if (current_ != playing || stateTime_ != to) return;
            gameObject().sendMessage(e.function);
        }
    }
}

bool Animator::play(const std::string& stateName) {
    if (!controller.findState(stateName)) {
        debugLog("Animator.play: no state \"" + stateName + "\" on \"" + objectName() + "\"");
        return false;
    }
    enter(stateName);
    return true;
}

float Animator::normalizedTime() const {
    const AnimationState* s = controller.findState(current_);
    if (!s || s->frameCount <= 0 || s->frameRate <= 0) return 0;
    return stateTime_ * s->frameRate / static_cast<float>(s->frameCount);
}

int Animator::currentFrame() const {
    const AnimationState* s = controller.findState(current_);
    if (!s) return 0;
    const int n = std::max(1, s->frameCount);
    // In double and reduced before the conversion: a long-running loop (or any rate) never
    // turns into an int overflow.
    double i = std::floor(static_cast<double>(stateTime_) * static_cast<double>(s->frameRate));
    if (!(i > 0)) i = 0;  // NaN too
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
    shownOn_ = r;
    shownCell_ = cell;
    shownSheet_ = sheet.path;
    r->sheet = sheet;
    r->sprite = sheet.frame(cell);
    // Listeners may add listeners; those hear the next cell.
    for (std::size_t i = 0, n = onCellShown.size(); i < n; ++i) onCellShown[i]();
}

void Animator::start() {
    if (current_.empty()) {
        std::string first = controller.defaultState;
        if (first.empty() && !controller.states.empty()) first = controller.states.front().name;
        if (controller.findState(first)) enter(first);
    }
}

void Animator::lateUpdate() {
    advance(world().deltaTime());
}

void Animator::advance(float dt) {
    if (current_.empty()) start();
    const AnimationState* s = controller.findState(current_);
    if (!s) return;
    // A state entered this step shows its first frame before time runs in it.
    if (tryTransitions(false)) return;
    const float before = stateTime_;
    stateTime_ += dt * speed;
    const std::string playing = current_;
    fireEvents(before, stateTime_);
    if (current_ != playing) return;  // an event started another state
    s = controller.findState(current_);
    if (!s) return;
    bool ended = !s->loop && stateTime_ * s->frameRate >= static_cast<float>(std::max(1, s->frameCount));
    if (ended && !tryTransitions(true) && !s->holdLastFrame) {
        std::string next = s->next.empty() ? controller.defaultState : s->next;
        if (next.empty() && !controller.states.empty()) next = controller.states.front().name;
        if (controller.findState(next)) {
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
    o.setPosition({p.x + velocity.x * dt, p.y + velocity.y * dt, p.z});
}

}  // namespace plat
