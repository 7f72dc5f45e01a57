#include "platform/routine.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/world.h"

namespace plat {

namespace {
RoutineState& stateOf(Routine::Handle h) {
    return *h.promise().state;
}

void markSuspended(RoutineState& s, WaitKind kind) {
    s.wait = kind;
    s.waitFrame = s.world->frameCount();
    s.stamp = s.world->routines().nextStamp();
}
}  // namespace

void WaitSeconds::await_suspend(Routine::Handle h) const {
    RoutineState& s = stateOf(h);
    markSuspended(s, WaitKind::Seconds);
    s.wakeAt = s.world->timeNanos() + World::secondsToNanos(seconds);
}

void WaitNextFrame::await_suspend(Routine::Handle h) const {
    markSuspended(stateOf(h), WaitKind::NextFrame);
}

void WaitEndOfFrame::await_suspend(Routine::Handle h) const {
    markSuspended(stateOf(h), WaitKind::EndOfFrame);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    RoutineState& s = stateOf(h);
    markSuspended(s, WaitKind::Condition);
    s.condition = condition;
}

void WaitRoutine::await_suspend(Routine::Handle h) const {
    auto self = h.promise().state;
    markSuspended(*self, WaitKind::Routine);
    self->awaiting = other.state();
    other.state()->waiters.push_back(self);
}

bool Routine::await_suspend(Handle awaiting) {
    auto parent = awaiting.promise().state;
    RoutineHandle child = parent->owner->world().routines().start(*parent->owner, std::move(*this));
    if (child.done()) return false;  // finished inside its first step: go straight on
    markSuspended(*parent, WaitKind::Routine);
    parent->awaiting = child.state();
    child.state()->waiters.push_back(parent);
    return true;
}

// ---------------------------------------------------------------- scheduler

RoutineScheduler::~RoutineScheduler() {
    stopAll();
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine r) {
    Routine::Handle h = r.release();
    if (!h) return {};
    auto s = h.promise().state;
    s->handle = h;
    s->owner = &owner;
    s->ownerLife = owner.lifeBlock();
    s->world = &world_;
    if (owner.pendingDestroy() || !owner.gameObject().activeInHierarchy()) {
        debugLog("Coroutine couldn't be started because the game object '" + owner.objectName() +
                 "' is inactive!");
        destroyFrame(*s);
        s->done = true;
        return RoutineHandle(s);
    }
    active_.push_back(s);
    resume(s);
    return RoutineHandle(s);
}

void RoutineScheduler::destroyFrame(RoutineState& s) {
    if (s.handle) {
        auto h = s.handle;
        s.handle = nullptr;
        h.destroy();
    }
}

void RoutineScheduler::resume(const std::shared_ptr<RoutineState>& s) {
    if (s->done || s->running || !s->handle) return;
    s->wait = WaitKind::None;
    s->awaiting.reset();
    s->condition = nullptr;
    s->running = true;
    ++depth_;
    s->handle.resume();
    --depth_;
    s->running = false;
    if (s->handle.done()) {
        finish(s);
    } else if (s->stopRequested) {
        stop(s);
    }
}

void RoutineScheduler::finish(const std::shared_ptr<RoutineState>& s) {
    s->done = true;
    if (s->error) {
        try {
            std::rethrow_exception(s->error);
        } catch (const std::exception& e) {
            std::string owner =
                s->ownerLife && s->ownerLife->alive ? s->owner->classInfo().name : "a destroyed object";
            debugLog("Error in a routine of " + owner + ": " + e.what());
        } catch (...) {
            debugLog("Error in a routine: unknown exception");
        }
    }
    destroyFrame(*s);
    auto waiters = std::move(s->waiters);
    for (auto& w : waiters) {
        auto ws = w.lock();
        if (ws && !ws->done && ws->wait == WaitKind::Routine && ws->awaiting == s) resume(ws);
    }
}

void RoutineScheduler::stop(const std::shared_ptr<RoutineState>& s) {
    if (!s || s->done) return;
    s->stopRequested = true;
    if (s->running) return;  // ends when its current step returns
    s->done = true;
    destroyFrame(*s);
    auto waiters = std::move(s->waiters);
    for (auto& w : waiters) {
        auto ws = w.lock();
        if (ws && !ws->done && ws->wait == WaitKind::Routine && ws->awaiting == s) {
            ws->awaiting.reset();
            ws->wait = WaitKind::Ready;  // goes on at the next routine step
        }
    }
}

void RoutineScheduler::stopOwnedBy(const Component* owner) {
    for (std::size_t i = 0; i < active_.size(); ++i) {
        auto s = active_[i];
        if (s->owner == owner && !s->done) stop(s);
    }
}

void RoutineScheduler::stopAll() {
    for (std::size_t i = 0; i < active_.size(); ++i) {
        auto s = active_[i];
        s->stopRequested = true;
        s->done = true;
        destroyFrame(*s);
    }
    active_.clear();
}

void RoutineScheduler::runAfterUpdate() {
    const long long frame = world_.frameCount();
    const std::int64_t now = world_.timeNanos();
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto s = active_[i];
        if (s->done || s->running) continue;
        bool due = false;
        switch (s->wait) {
            case WaitKind::Seconds:
                due = s->waitFrame < frame && now >= s->wakeAt;
                break;
            case WaitKind::NextFrame:
                due = s->waitFrame < frame;
                break;
            case WaitKind::Ready:
                due = true;
                break;
            case WaitKind::Condition:
                if (s->waitFrame < frame) {
                    try {
                        due = s->condition && s->condition();
                    } catch (const std::exception& e) {
                        debugLog(std::string("Error in a routine's wait condition: ") + e.what());
                        stop(s);
                    }
                }
                break;
            default:
                break;
        }
        if (due) resume(s);
    }
    compact();
}

void RoutineScheduler::runEndOfFrame() {
    const std::uint64_t limit = stamp_;
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto s = active_[i];
        if (!s->done && !s->running && s->wait == WaitKind::EndOfFrame && s->stamp <= limit) resume(s);
    }
    compact();
}

void RoutineScheduler::compact() {
    if (depth_ > 0) return;
    active_.erase(std::remove_if(active_.begin(), active_.end(), [](const auto& s) { return s->done; }),
                  active_.end());
}

std::size_t RoutineScheduler::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(active_.begin(), active_.end(), [](const auto& s) { return !s->done; }));
}

std::int64_t RoutineScheduler::nextWakeTime() const {
    std::int64_t t = -1;
    for (const auto& s : active_) {
        if (!s->done && s->wait == WaitKind::Seconds && (t < 0 || s->wakeAt < t)) t = s->wakeAt;
    }
    return t;
}

bool RoutineScheduler::hasFrameWaits() const {
    return std::any_of(active_.begin(), active_.end(), [](const auto& s) {
        return !s->done && (s->wait == WaitKind::NextFrame || s->wait == WaitKind::Condition ||
                            s->wait == WaitKind::Ready || s->wait == WaitKind::EndOfFrame);
    });
}

}  // namespace plat
