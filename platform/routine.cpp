#include "platform/routine.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/world.h"

namespace plat {

namespace {
const std::shared_ptr<RoutineState>& stateOf(Routine::Handle h) {
    return h.promise().state;
}

void markSuspended(RoutineState& s, WaitKind kind) {
    s.wait = kind;
    s.waitFrame = s.world->frameCount();
    s.stamp = s.world->routines().nextStamp();
}

// Heap orders: the soonest timed wait on top; in a pass, the earliest started routine on top.
constexpr auto wakesLater = [](const auto& a, const auto& b) {
    return a.wakeAt != b.wakeAt ? a.wakeAt > b.wakeAt : a.order > b.order;
};
constexpr auto startedLater = [](const auto& a, const auto& b) { return a.order > b.order; };
}  // namespace

void WaitSeconds::await_suspend(Routine::Handle h) const {
    const auto& s = stateOf(h);
    markSuspended(*s, WaitKind::Seconds);
    s->wakeAt = s->world->timeNanos() + World::secondsToNanos(seconds);
    s->world->routines().suspended(s);
}

void WaitNextFrame::await_suspend(Routine::Handle h) const {
    const auto& s = stateOf(h);
    markSuspended(*s, WaitKind::NextFrame);
    s->world->routines().suspended(s);
}

void WaitEndOfFrame::await_suspend(Routine::Handle h) const {
    const auto& s = stateOf(h);
    markSuspended(*s, WaitKind::EndOfFrame);
    s->world->routines().suspended(s);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    const auto& s = stateOf(h);
    markSuspended(*s, WaitKind::Condition);
    s->condition = condition;
    s->world->routines().suspended(s);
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
    parent->nested = true;
    child.state()->waiters.push_back(parent);
    return true;
}

// ---------------------------------------------------------------- scheduler

bool RoutineScheduler::Queued::current() const {
    return !state->done && !state->running && state->stamp == stamp && state->wait != WaitKind::None;
}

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
    s->order = ++started_;
    if (owner.pendingDestroy() || !owner.gameObject().activeInHierarchy()) {
        debugLog("Coroutine couldn't be started because the game object '" + owner.objectName() +
                 "' is inactive!");
        destroyFrame(*s);
        s->done = true;
        return RoutineHandle(s);
    }
    auto& mine = byOwner_[&owner];
    // Finished routines leave an owner's list in batches, so the list stays near its live size.
    if (mine.size() >= 16 && (mine.size() & (mine.size() - 1)) == 0)
        std::erase_if(mine, [](const auto& r) { return r->done; });
    mine.push_back(s);
    ++live_;
    resume(s);
    return RoutineHandle(s);
}

void RoutineScheduler::suspended(const std::shared_ptr<RoutineState>& s) {
    Queued q{s->order, s->stamp, s->wakeAt, s};
    switch (s->wait) {
        case WaitKind::Seconds:
            timers_.push_back(std::move(q));
            std::push_heap(timers_.begin(), timers_.end(), wakesLater);
            break;
        case WaitKind::NextFrame:
        case WaitKind::Condition:
        case WaitKind::Ready:
            // A waiter set going during the after-update pass, behind the routine being
            // resumed, is still reached by that pass.
            if (passQueue_ && s->wait == WaitKind::Ready && s->order > passCursor_ && s->order < passLimit_) {
                passQueue_->push_back(q);
                std::push_heap(passQueue_->begin(), passQueue_->end(), startedLater);
            }
            frameWaits_.push_back(std::move(q));
            break;
        case WaitKind::EndOfFrame:
            endOfFrameWaits_.push_back(std::move(q));
            break;
        default:
            break;
    }
}

void RoutineScheduler::destroyFrame(RoutineState& s) {
    if (s.handle) {
        auto h = s.handle;
        s.handle = nullptr;
        h.destroy();
    }
}

void RoutineScheduler::markDone(RoutineState& s) {
    if (s.done) return;
    s.done = true;
    --live_;
}

void RoutineScheduler::resume(const std::shared_ptr<RoutineState>& s) {
    if (s->done || s->running || !s->handle) return;
    // Only the wait that was in force left something behind to clear.
    if (s->wait == WaitKind::Routine) {
        s->awaiting.reset();
        s->nested = false;
    }
    if (s->wait == WaitKind::Condition) s->condition = nullptr;
    s->wait = WaitKind::None;
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->handle.done()) {
        finish(s);
    } else if (s->stopRequested) {
        stop(s);
    }
}

void RoutineScheduler::finish(const std::shared_ptr<RoutineState>& s) {
    markDone(*s);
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
        if (!ws || ws->done || ws->wait != WaitKind::Routine || ws->awaiting != s) continue;
        if (ws->stopRequested) {
            stopAfterInner(ws);
        } else {
            resume(ws);
        }
    }
}

void RoutineScheduler::stop(const std::shared_ptr<RoutineState>& s) {
    if (!s || s->done) return;
    s->stopRequested = true;
    if (s->running) return;  // ends when its current step returns
    if (s->nested && s->wait == WaitKind::Routine && s->awaiting) {
        // The inner call goes first; once it has ended, it ends this one (wakeWaiters). In the
        // middle of a step it ends when the step returns.
        const std::shared_ptr<RoutineState> inner = s->awaiting;
        stop(inner);
        return;
    }
    markDone(*s);
    destroyFrame(*s);
    wakeWaiters(s);
}

void RoutineScheduler::stopAfterInner(const std::shared_ptr<RoutineState>& s) {
    s->awaiting.reset();
    s->nested = false;
    s->wait = WaitKind::None;
    stop(s);
}

void RoutineScheduler::wakeWaiters(const std::shared_ptr<RoutineState>& s) {
    auto waiters = std::move(s->waiters);
    for (auto& w : waiters) {
        auto ws = w.lock();
        if (!ws || ws->done || ws->wait != WaitKind::Routine || ws->awaiting != s) continue;
        if (ws->stopRequested) {
            stopAfterInner(ws);
        } else {
            ws->awaiting.reset();
            ws->nested = false;
            ws->wait = WaitKind::Ready;  // goes on at the next routine step
            ws->stamp = nextStamp();
            suspended(ws);
        }
    }
}

void RoutineScheduler::stopOwnedBy(const Component* owner) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    std::vector<std::shared_ptr<RoutineState>> mine = std::move(it->second);
    byOwner_.erase(it);
    for (const auto& s : mine) {
        if (!s->done) stop(s);
    }
}

void RoutineScheduler::stopAll() {
    // The latest started first: a nested call starts after the routine that awaits it and may
    // use that routine's frame.
    std::vector<std::shared_ptr<RoutineState>> all;
    for (auto& [owner, mine] : byOwner_) {
        for (const auto& s : mine)
            if (!s->done) all.push_back(s);
    }
    byOwner_.clear();
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->order > b->order; });
    for (const auto& s : all) {
        s->stopRequested = true;
        markDone(*s);
        destroyFrame(*s);
    }
    timers_.clear();
    frameWaits_.clear();
    endOfFrameWaits_.clear();
}

template <class Due>
void RoutineScheduler::resumeInOrder(std::vector<Queued>& first, std::vector<Queued>& second, bool takesWoken,
                                     Due&& due) {
    auto byStart = [](const Queued& a, const Queued& b) { return a.order < b.order; };
    // Waits are mostly queued in start order already (each pass resumes them in it).
    if (!std::is_sorted(first.begin(), first.end(), byStart)) std::sort(first.begin(), first.end(), byStart);
    if (!std::is_sorted(second.begin(), second.end(), byStart))
        std::sort(second.begin(), second.end(), byStart);
    woken_.clear();
    passQueue_ = takesWoken ? &woken_ : nullptr;
    passLimit_ = started_ + 1;  // routines started during the pass wait for the next one
    struct Done {
        RoutineScheduler& r;
        ~Done() { r.passQueue_ = nullptr; }
    } done{*this};
    std::size_t i = 0, j = 0;
    for (;;) {
        // The earliest started of the three queues' heads.
        std::size_t* from = nullptr;
        Queued* pick = nullptr;
        if (i < first.size()) {
            pick = &first[i];
            from = &i;
        }
        if (j < second.size() && (!pick || second[j].order < pick->order)) {
            pick = &second[j];
            from = &j;
        }
        Queued q;
        if (!woken_.empty() && (!pick || woken_.front().order < pick->order)) {
            std::pop_heap(woken_.begin(), woken_.end(), startedLater);
            q = std::move(woken_.back());
            woken_.pop_back();
        } else if (pick) {
            q = std::move(*pick);
            ++*from;
        } else {
            break;
        }
        passCursor_ = q.order;
        if (q.current() && due(q)) resume(q.state);
    }
    first.clear();
    second.clear();
}

void RoutineScheduler::runAfterUpdate() {
    const long long frame = world_.frameCount();
    const std::int64_t now = world_.timeNanos();
    dueTimers_.clear();
    while (!timers_.empty() && timers_.front().wakeAt <= now) {
        std::pop_heap(timers_.begin(), timers_.end(), wakesLater);
        if (timers_.back().current()) dueTimers_.push_back(std::move(timers_.back()));
        timers_.pop_back();
    }
    // The frame waits of this pass; those queued during it wait for the next one.
    std::swap(frameBatch_, frameWaits_);
    // Each is looked at in its turn; one that waited since this very frame waits on.
    resumeInOrder(dueTimers_, frameBatch_, true, [&](Queued& q) {
        RoutineState& s = *q.state;
        bool isDue = false;
        switch (s.wait) {
            case WaitKind::Seconds:
                isDue = s.waitFrame < frame && now >= s.wakeAt;
                if (!isDue) {
                    timers_.push_back(std::move(q));
                    std::push_heap(timers_.begin(), timers_.end(), wakesLater);
                }
                break;
            case WaitKind::NextFrame:
                isDue = s.waitFrame < frame;
                if (!isDue) frameWaits_.push_back(std::move(q));
                break;
            case WaitKind::Ready:
                isDue = true;
                break;
            case WaitKind::Condition:
                try {
                    isDue = s.waitFrame < frame && s.condition && s.condition();
                } catch (const std::exception& e) {
                    debugLog(std::string("Error in a routine's wait condition: ") + e.what());
                    stop(q.state);
                    return false;
                }
                if (!isDue) frameWaits_.push_back(q);
                break;
            default:
                break;
        }
        return isDue;
    });
}

void RoutineScheduler::runEndOfFrame() {
    // Those that suspend for the end of the frame during this pass are queued anew: next frame.
    std::swap(endBatch_, endOfFrameWaits_);
    dueTimers_.clear();
    resumeInOrder(endBatch_, dueTimers_, false, [](Queued&) { return true; });
}

void RoutineScheduler::pruneTimers() const {
    while (!timers_.empty() && !timers_.front().current()) {
        std::pop_heap(timers_.begin(), timers_.end(), wakesLater);
        timers_.pop_back();
    }
}

std::int64_t RoutineScheduler::nextWakeTime() const {
    pruneTimers();
    return timers_.empty() ? -1 : timers_.front().wakeAt;
}

bool RoutineScheduler::hasFrameWaits() const {
    auto anyCurrent = [](std::vector<Queued>& queue) {
        std::erase_if(queue, [](const Queued& q) { return !q.current(); });
        return !queue.empty();
    };
    return anyCurrent(frameWaits_) || anyCurrent(endOfFrameWaits_);
}

}  // namespace plat
