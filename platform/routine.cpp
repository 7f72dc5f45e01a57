#include "platform/routine.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/world.h"

namespace plat {

namespace {
const std::shared_ptr<RoutineState>& stateOf(Routine::Handle h) {
    return h.promise().state;
}
const std::shared_ptr<RoutineState>& stateOf(std::coroutine_handle<> h) {
    return Routine::Handle::from_address(h.address()).promise().state;
}

// Entries this far ahead in a pass have their state and frame fetched while earlier ones resume.
constexpr std::size_t kFetchAhead = 8;
template <class Entry>
void fetchAhead(const std::vector<Entry>& queue, std::size_t at) {
    if (at + kFetchAhead < queue.size()) {
        const Entry& e = queue[at + kFetchAhead];
        __builtin_prefetch(e.state, 1);
        __builtin_prefetch(e.frame);
    }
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
    RoutineState& s = *stateOf(h);
    markSuspended(s, WaitKind::Seconds);
    s.wakeAt = s.world->timeNanos() + World::secondsToNanos(seconds);
    s.world->routines().suspended(s);
}

void WaitNextFrame::await_suspend(Routine::Handle h) const {
    RoutineState& s = *stateOf(h);
    markSuspended(s, WaitKind::NextFrame);
    s.world->routines().suspended(s);
}

void WaitEndOfFrame::await_suspend(Routine::Handle h) const {
    RoutineState& s = *stateOf(h);
    markSuspended(s, WaitKind::EndOfFrame);
    s.world->routines().suspended(s);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    RoutineState& s = *stateOf(h);
    markSuspended(s, WaitKind::Condition);
    s.condition = condition;
    s.world->routines().suspended(s);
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
    // Finished routines leave an owner's list in batches, so the list stays near its live size;
    // one that a queue entry still points at stays until the entry is dropped.
    if (mine.size() >= 16 && (mine.size() & (mine.size() - 1)) == 0)
        std::erase_if(mine, [](const auto& r) { return r->done && r->queued == 0; });
    mine.push_back(s);
    ++live_;
    resume(*s);
    return RoutineHandle(s);
}

void RoutineScheduler::enqueue(std::vector<Queued>& queue, RoutineState& s) {
    queue.push_back({s.order, s.stamp, s.wakeAt, &s, s.handle.address()});
    ++s.queued;
}

void RoutineScheduler::release(RoutineState& s) {
    if (--s.queued == 0 && s.kept && !s.running) {
        s.kept = false;
        const std::shared_ptr<RoutineState> last = std::move(s.keepAlive);
    }
}

void RoutineScheduler::suspended(RoutineState& s) {
    switch (s.wait) {
        case WaitKind::Seconds:
            enqueue(timers_, s);
            std::push_heap(timers_.begin(), timers_.end(), wakesLater);
            break;
        case WaitKind::NextFrame:
        case WaitKind::Condition:
        case WaitKind::Ready:
            // A waiter set going during the after-update pass, behind the routine being
            // resumed, is still reached by that pass.
            if (passQueue_ && s.wait == WaitKind::Ready && s.order > passCursor_ && s.order < passLimit_) {
                enqueue(*passQueue_, s);
                std::push_heap(passQueue_->begin(), passQueue_->end(), startedLater);
            }
            enqueue(frameWaits_, s);
            break;
        case WaitKind::EndOfFrame:
            enqueue(endOfFrameWaits_, s);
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

void RoutineScheduler::resume(RoutineState& s) {
    if (s.done || s.running || !s.handle) return;
    // Only the wait that was in force left something behind to clear.
    if (s.wait == WaitKind::Routine) {
        s.awaiting.reset();
        s.nested = false;
    }
    if (s.wait == WaitKind::Condition) s.condition = nullptr;
    s.wait = WaitKind::None;
    s.running = true;
    s.handle.resume();
    s.running = false;
    if (!s.handle.done() && !s.stopRequested) return;
    // The routine ends: held here while its frame, which holds the state too, goes, and while
    // the waiters it lets go on run (they may drop the owner's list of it).
    const std::shared_ptr<RoutineState> self = stateOf(s.handle);
    if (s.handle.done()) {
        finish(s);
    } else {
        stop(s);
    }
    if (self->kept && self->queued == 0) {
        self->kept = false;
        self->keepAlive.reset();
    }
}

void RoutineScheduler::finish(RoutineState& s) {
    markDone(s);
    if (s.error) {
        try {
            std::rethrow_exception(s.error);
        } catch (const std::exception& e) {
            std::string owner =
                s.ownerLife && s.ownerLife->alive ? s.owner->classInfo().name : "a destroyed object";
            debugLog("Error in a routine of " + owner + ": " + e.what());
        } catch (...) {
            debugLog("Error in a routine: unknown exception");
        }
    }
    destroyFrame(s);
    auto waiters = std::move(s.waiters);
    for (auto& w : waiters) {
        auto ws = w.lock();
        if (!ws || ws->done || ws->wait != WaitKind::Routine || ws->awaiting.get() != &s) continue;
        if (ws->stopRequested) {
            stopAfterInner(*ws);
        } else {
            resume(*ws);
        }
    }
}

void RoutineScheduler::stop(const std::shared_ptr<RoutineState>& s) {
    if (s) stop(*s);
}

void RoutineScheduler::stop(RoutineState& s) {
    if (s.done) return;
    s.stopRequested = true;
    if (s.running) return;  // ends when its current step returns
    if (s.nested && s.wait == WaitKind::Routine && s.awaiting) {
        // The inner call goes first; once it has ended, it ends this one (wakeWaiters). In the
        // middle of a step it ends when the step returns.
        const std::shared_ptr<RoutineState> inner = s.awaiting;
        stop(*inner);
        return;
    }
    markDone(s);
    destroyFrame(s);
    wakeWaiters(s);
}

void RoutineScheduler::stopAfterInner(RoutineState& s) {
    s.awaiting.reset();
    s.nested = false;
    s.wait = WaitKind::None;
    stop(s);
}

void RoutineScheduler::wakeWaiters(RoutineState& s) {
    auto waiters = std::move(s.waiters);
    for (auto& w : waiters) {
        auto ws = w.lock();
        if (!ws || ws->done || ws->wait != WaitKind::Routine || ws->awaiting.get() != &s) continue;
        if (ws->stopRequested) {
            stopAfterInner(*ws);
        } else {
            ws->awaiting.reset();
            ws->nested = false;
            ws->wait = WaitKind::Ready;  // goes on at the next routine step
            ws->stamp = nextStamp();
            suspended(*ws);
        }
    }
}

void RoutineScheduler::stopOwnedBy(const Component* owner) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    std::vector<std::shared_ptr<RoutineState>> mine = std::move(it->second);
    byOwner_.erase(it);
    for (const auto& s : mine) {
        if (!s->done) stop(*s);
        // Out of the scheduler's hands now, but not gone while an entry points at it or its
        // step is still running.
        if (s->queued > 0 || s->running) {
            s->keepAlive = s;
            s->kept = true;
        }
    }
}

void RoutineScheduler::stopAll() {
    // Every entry is dropped while the lists still hold what the entries point at.
    for (auto* queue : {&timers_, &frameWaits_, &endOfFrameWaits_}) {
        for (const Queued& q : *queue) release(*q.state);
        queue->clear();
    }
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
        fetchAhead(first, i);
        fetchAhead(second, j);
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
        RoutineState& s = *q.state;
        // due() may queue the routine anew (a wait not over yet); this entry is spent either
        // way. A current routine is not stopped, so its owner's list still holds it.
        const bool go = q.current() && due(q);
        release(s);
        if (go) resume(s);
    }
    first.clear();
    second.clear();
}

void RoutineScheduler::runAfterUpdate() {
    const long long frame = world_.frameCount();
    const std::int64_t now = world_.timeNanos();
    dueTimers_.clear();
    // Stale entries among them are told apart in the pass, where their states are fetched ahead.
    while (!timers_.empty() && timers_.front().wakeAt <= now) {
        std::pop_heap(timers_.begin(), timers_.end(), wakesLater);
        dueTimers_.push_back(timers_.back());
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
                    enqueue(timers_, s);
                    std::push_heap(timers_.begin(), timers_.end(), wakesLater);
                }
                break;
            case WaitKind::NextFrame:
                isDue = s.waitFrame < frame;
                if (!isDue) enqueue(frameWaits_, s);
                break;
            case WaitKind::Ready:
                isDue = true;
                break;
            case WaitKind::Condition:
                try {
                    isDue = s.waitFrame < frame && s.condition && s.condition();
                } catch (const std::exception& e) {
                    debugLog(std::string("Error in a routine's wait condition: ") + e.what());
                    stop(s);
                    return false;
                }
                if (!isDue) enqueue(frameWaits_, s);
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
        release(*timers_.back().state);
        timers_.pop_back();
    }
}

std::int64_t RoutineScheduler::nextWakeTime() const {
    pruneTimers();
    return timers_.empty() ? -1 : timers_.front().wakeAt;
}

bool RoutineScheduler::hasFrameWaits() const {
    auto anyCurrent = [&](std::vector<Queued>& queue) {
        std::size_t kept = 0;
        for (const Queued& q : queue) {
            if (q.current())
                queue[kept++] = q;
            else
                release(*q.state);
        }
        queue.resize(kept);
        return kept > 0;
    };
    return anyCurrent(frameWaits_) || anyCurrent(endOfFrameWaits_);
}

}  // namespace plat
