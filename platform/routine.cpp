#include "platform/routine.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/world.h"

#if defined(__SANITIZE_ADDRESS__)
#define GW_ROUTINE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GW_ROUTINE_ASAN 1
#endif
#endif
#ifdef GW_ROUTINE_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace plat {

namespace {
// A slot given back is out of bounds for the address sanitizer until it is handed out again, so
// an entry that reads it after all is caught as if the memory were freed.
void markSlotFree(RoutineSlot& s, bool free) {
#ifdef GW_ROUTINE_ASAN
    if (free)
        ASAN_POISON_MEMORY_REGION(&s, sizeof s);
    else
        ASAN_UNPOISON_MEMORY_REGION(&s, sizeof s);
#else
    (void)s;
    (void)free;
#endif
}

void markSuspended(RoutineSlot& s, WaitKind kind) {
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
    RoutineSlot& s = *h.promise().slot;
    markSuspended(s, WaitKind::Seconds);
    s.wakeAt = s.world->timeNanos() + World::secondsToNanos(seconds);
    s.world->routines().suspended(s);
}

void WaitNextFrame::await_suspend(Routine::Handle h) const {
    RoutineSlot& s = *h.promise().slot;
    markSuspended(s, WaitKind::NextFrame);
    s.world->routines().suspended(s);
}

void WaitEndOfFrame::await_suspend(Routine::Handle h) const {
    RoutineSlot& s = *h.promise().slot;
    markSuspended(s, WaitKind::EndOfFrame);
    s.world->routines().suspended(s);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    RoutineSlot& s = *h.promise().slot;
    markSuspended(s, WaitKind::Condition);
    h.promise().state->condition = condition;
    s.world->routines().suspended(s);
}

void WaitRoutine::await_suspend(Routine::Handle h) const {
    const auto& self = h.promise().state;
    markSuspended(*h.promise().slot, WaitKind::Routine);
    self->awaiting = other.state();
    other.state()->waiters.push_back(self);
}

bool Routine::await_suspend(Handle awaiting) {
    auto parent = awaiting.promise().state;
    RoutineHandle child = parent->owner->world().routines().start(*parent->owner, std::move(*this));
    if (child.done()) return false;  // finished inside its first step: go straight on
    markSuspended(*awaiting.promise().slot, WaitKind::Routine);
    parent->awaiting = child.state();
    parent->nested = true;
    child.state()->waiters.push_back(parent);
    return true;
}

// ---------------------------------------------------------------- scheduler

RoutineScheduler::~RoutineScheduler() {
    stopAll();
    // The blocks go back to the allocator whole.
    for (std::uint32_t i : freeSlots_) markSlotFree(slotAt(i), false);
}

RoutineSlot& RoutineScheduler::takeSlot() {
    std::uint32_t i;
    if (!freeSlots_.empty()) {
        i = freeSlots_.back();
        freeSlots_.pop_back();
        markSlotFree(slotAt(i), false);
    } else {
        i = slotsMade_++;
        if (i % kSlotBlock == 0) blocks_.push_back(std::make_unique<RoutineSlot[]>(kSlotBlock));
    }
    RoutineSlot& s = slotAt(i);
    s = RoutineSlot{};
    s.index = i;
    return s;
}

void RoutineScheduler::giveBackIfSpent(RoutineSlot& s) const {
    if (s.done && s.queued == 0 && !s.running && !s.handle) {
        freeSlots_.push_back(s.index);
        markSlotFree(s, true);
    }
}

bool RoutineScheduler::current(const Queued& q, const RoutineSlot& s) const {
    return !s.done && !s.running && s.stamp == q.stamp && s.wait != WaitKind::None;
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine r) {
    Routine::Handle h = r.release();
    if (!h) return {};
    auto s = h.promise().state;
    s->owner = &owner;
    s->ownerLife = owner.lifeBlock();
    if (owner.pendingDestroy() || !owner.gameObject().activeInHierarchy()) {
        debugLog("Coroutine couldn't be started because the game object '" + owner.objectName() +
                 "' is inactive!");
        h.destroy();
        s->done = true;
        return RoutineHandle(s);
    }
    RoutineSlot& slot = takeSlot();
    slot.handle = h;
    slot.world = &world_;
    slot.state = s.get();
    slot.order = ++started_;
    h.promise().slot = &slot;
    s->slot = &slot;
    auto& mine = byOwner_[&owner];
    // Finished routines leave an owner's list in batches, so the list stays near its live size.
    if (mine.size() >= 16 && (mine.size() & (mine.size() - 1)) == 0)
        std::erase_if(mine, [](const auto& r) { return r->done; });
    mine.push_back(s);
    ++live_;
    resume(slot);
    return RoutineHandle(s);
}

void RoutineScheduler::enqueue(Queue& queue, RoutineSlot& s) {
    if (!queue.entries.empty() && queue.entries.back().order > s.order) queue.inOrder = false;
    queue.entries.push_back({s.order, s.stamp, s.index});
    ++s.queued;
}

void RoutineScheduler::enqueueTimer(RoutineSlot& s) {
    timers_.push_back({s.wakeAt, s.order, s.stamp, s.index});
    std::push_heap(timers_.begin(), timers_.end(), wakesLater);
    ++s.queued;
}

void RoutineScheduler::release(RoutineSlot& s) const {
    if (--s.queued == 0) giveBackIfSpent(s);
}

void RoutineScheduler::suspended(RoutineSlot& s) {
    switch (s.wait) {
        case WaitKind::Seconds:
            enqueueTimer(s);
            break;
        case WaitKind::NextFrame:
        case WaitKind::Condition:
        case WaitKind::Ready:
            // A waiter set going during the after-update pass, behind the routine being
            // resumed, is still reached by that pass.
            if (passQueue_ && s.wait == WaitKind::Ready && s.order > passCursor_ && s.order < passLimit_) {
                enqueue(*passQueue_, s);
                std::push_heap(passQueue_->entries.begin(), passQueue_->entries.end(), startedLater);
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

void RoutineScheduler::destroyFrame(RoutineSlot& s) {
    if (s.handle) {
        auto h = s.handle;
        s.handle = nullptr;
        s.state->slot = nullptr;
        s.state = nullptr;
        h.destroy();
    }
    giveBackIfSpent(s);
}

void RoutineScheduler::markDone(RoutineState& s) {
    if (s.done) return;
    s.done = true;
    s.slot->done = true;
    --live_;
}

void RoutineScheduler::resume(RoutineSlot& s) {
    if (s.done || s.running) return;
    // Only the wait that was in force left something behind to clear.
    if (s.wait == WaitKind::Routine) {
        s.state->awaiting.reset();
        s.state->nested = false;
    }
    if (s.wait == WaitKind::Condition) s.state->condition = nullptr;
    s.wait = WaitKind::None;
    s.running = true;
    s.handle.resume();
    s.running = false;
    if (!s.handle.done() && !s.stopRequested) return;
    // The routine ends; the slot may be handed out again from here on.
    if (s.handle.done()) {
        finish(*s.state);
    } else {
        stop(*s.state);
    }
}

void RoutineScheduler::finish(RoutineState& state) {
    // Held while its frame, which holds it too, goes and while the waiters it lets go on run
    // (they may drop the owner's list of it).
    const std::shared_ptr<RoutineState> self = state.shared_from_this();
    RoutineSlot& slot = *state.slot;
    markDone(state);
    if (state.error) {
        try {
            std::rethrow_exception(state.error);
        } catch (const std::exception& e) {
            std::string owner = state.ownerLife && state.ownerLife->alive ? state.owner->classInfo().name
                                                                          : "a destroyed object";
            debugLog("Error in a routine of " + owner + ": " + e.what());
        } catch (...) {
            debugLog("Error in a routine: unknown exception");
        }
    }
    destroyFrame(slot);
    auto waiters = std::move(state.waiters);
    for (auto& w : waiters) {
        auto ws = w.lock();
        if (!ws || ws->done || ws->slot->wait != WaitKind::Routine || ws->awaiting.get() != &state) continue;
        if (ws->slot->stopRequested) {
            stopAfterInner(*ws);
        } else {
            resume(*ws->slot);
        }
    }
}

void RoutineScheduler::stop(const std::shared_ptr<RoutineState>& s) {
    if (s) stop(*s);
}

void RoutineScheduler::stop(RoutineState& state) {
    if (state.done) return;
    RoutineSlot& slot = *state.slot;
    slot.stopRequested = true;
    if (slot.running) return;  // ends when its current step returns
    if (state.nested && slot.wait == WaitKind::Routine && state.awaiting) {
        // The inner call goes first; once it has ended, it ends this one (wakeWaiters). In the
        // middle of a step it ends when the step returns.
        const std::shared_ptr<RoutineState> inner = state.awaiting;
        stop(*inner);
        return;
    }
    const std::shared_ptr<RoutineState> self = state.shared_from_this();  // outlives its frame here
    markDone(state);
    destroyFrame(slot);
    wakeWaiters(state);
}

void RoutineScheduler::stopAfterInner(RoutineState& s) {
    s.awaiting.reset();
    s.nested = false;
    s.slot->wait = WaitKind::None;
    stop(s);
}

void RoutineScheduler::wakeWaiters(RoutineState& s) {
    auto waiters = std::move(s.waiters);
    for (auto& w : waiters) {
        auto ws = w.lock();
        if (!ws || ws->done || ws->slot->wait != WaitKind::Routine || ws->awaiting.get() != &s) continue;
        if (ws->slot->stopRequested) {
            stopAfterInner(*ws);
        } else {
            ws->awaiting.reset();
            ws->nested = false;
            RoutineSlot& slot = *ws->slot;
            slot.wait = WaitKind::Ready;  // goes on at the next routine step
            slot.stamp = nextStamp();
            suspended(slot);
        }
    }
}

void RoutineScheduler::stopOwnedBy(const Component* owner) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    // A stopped routine's slot outlives the entries that name it; the states may go.
    std::vector<std::shared_ptr<RoutineState>> mine = std::move(it->second);
    byOwner_.erase(it);
    for (const auto& s : mine)
        if (!s->done) stop(*s);
}

void RoutineScheduler::stopAll() {
    for (const Timed& t : timers_) release(slotAt(t.slot));
    timers_.clear();
    for (Queue* queue : {&frameWaits_, &endOfFrameWaits_}) {
        for (const Queued& q : queue->entries) release(slotAt(q.slot));
        queue->entries.clear();
        queue->inOrder = true;
    }
    // The latest started first: a nested call starts after the routine that awaits it and may
    // use that routine's frame.
    std::vector<std::shared_ptr<RoutineState>> all;
    for (auto& [owner, mine] : byOwner_) {
        for (const auto& s : mine)
            if (!s->done) all.push_back(s);
    }
    byOwner_.clear();
    std::sort(all.begin(), all.end(),
              [](const auto& a, const auto& b) { return a->slot->order > b->slot->order; });
    for (const auto& s : all) {
        if (s->done) continue;  // a frame freed before it stopped it
        RoutineSlot& slot = *s->slot;
        slot.stopRequested = true;
        markDone(*s);
        destroyFrame(slot);
    }
}

template <class Due>
void RoutineScheduler::resumeInOrder(Queue& firstQueue, Queue& secondQueue, bool takesWoken, Due&& due) {
    auto byStart = [](const Queued& a, const Queued& b) { return a.order < b.order; };
    std::vector<Queued>& first = firstQueue.entries;
    std::vector<Queued>& second = secondQueue.entries;
    // Waits are mostly queued in start order already (each pass resumes them in it).
    if (!firstQueue.inOrder) std::sort(first.begin(), first.end(), byStart);
    if (!secondQueue.inOrder) std::sort(second.begin(), second.end(), byStart);
    std::vector<Queued>& woken = woken_.entries;
    woken.clear();
    passQueue_ = takesWoken ? &woken_ : nullptr;
    passLimit_ = started_ + 1;  // routines started during the pass wait for the next one
    struct Done {
        RoutineScheduler& r;
        ~Done() { r.passQueue_ = nullptr; }
    } done{*this};
    // Slots this far ahead are fetched while earlier ones resume, and their frames half as far
    // ahead, once the slot that names the frame has arrived.
    constexpr std::size_t kAhead = 8;
    auto fetchAhead = [&](const std::vector<Queued>& queue, std::size_t at) {
        if (at + 2 * kAhead < queue.size()) __builtin_prefetch(&slotAt(queue[at + 2 * kAhead].slot), 1);
        if (at + kAhead < queue.size())
            __builtin_prefetch(slotAt(queue[at + kAhead].slot).handle.address(), 1);
    };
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
        if (!woken.empty() && (!pick || woken.front().order < pick->order)) {
            std::pop_heap(woken.begin(), woken.end(), startedLater);
            q = woken.back();
            woken.pop_back();
        } else if (pick) {
            q = *pick;
            ++*from;
        } else {
            break;
        }
        passCursor_ = q.order;
        RoutineSlot& s = slotAt(q.slot);
        // due() may queue the routine anew (a wait not over yet); this entry is spent either
        // way. A routine still current after due() has not ended, so releasing its entry keeps
        // its slot; one that due() ended (a condition that stopped it) may lose its slot here.
        const bool go = current(q, s) && due(s) && !s.done;
        release(s);
        if (go) resume(s);
    }
    first.clear();
    second.clear();
    firstQueue.inOrder = secondQueue.inOrder = true;
}

void RoutineScheduler::runAfterUpdate() {
    const long long frame = world_.frameCount();
    const std::int64_t now = world_.timeNanos();
    dueTimers_.entries.clear();
    dueTimers_.inOrder = true;
    // Stale entries among them are told apart in the pass, where their slots are fetched ahead.
    while (!timers_.empty() && timers_.front().wakeAt <= now) {
        std::pop_heap(timers_.begin(), timers_.end(), wakesLater);
        const Timed& t = timers_.back();
        if (!dueTimers_.entries.empty() && dueTimers_.entries.back().order > t.order)
            dueTimers_.inOrder = false;
        dueTimers_.entries.push_back({t.order, t.stamp, t.slot});  // the entry moves, its count stays
        timers_.pop_back();
    }
    // The frame waits of this pass; those queued during it wait for the next one.
    std::swap(frameBatch_, frameWaits_);
    // Each is looked at in its turn; one that waited since this very frame waits on.
    resumeInOrder(dueTimers_, frameBatch_, true, [&](RoutineSlot& s) {
        bool isDue = false;
        switch (s.wait) {
            case WaitKind::Seconds:
                isDue = s.waitFrame < frame && now >= s.wakeAt;
                if (!isDue) enqueueTimer(s);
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
                    isDue = s.waitFrame < frame && s.state->condition && s.state->condition();
                } catch (const std::exception& e) {
                    debugLog(std::string("Error in a routine's wait condition: ") + e.what());
                    if (s.state) stop(*s.state);  // not when the condition stopped it itself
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
    dueTimers_.entries.clear();
    dueTimers_.inOrder = true;
    resumeInOrder(endBatch_, dueTimers_, false, [](RoutineSlot&) { return true; });
}

void RoutineScheduler::pruneTimers() const {
    while (!timers_.empty()) {
        const Timed& t = timers_.front();
        RoutineSlot& s = slotAt(t.slot);
        if (current({t.order, t.stamp, t.slot}, s)) break;
        std::pop_heap(timers_.begin(), timers_.end(), wakesLater);
        timers_.pop_back();
        release(s);
    }
}

std::int64_t RoutineScheduler::nextWakeTime() const {
    pruneTimers();
    return timers_.empty() ? -1 : timers_.front().wakeAt;
}

bool RoutineScheduler::hasFrameWaits() const {
    // Dropping stale entries keeps the rest in the order they were in.
    auto anyCurrent = [&](Queue& queue) {
        std::size_t kept = 0;
        for (const Queued& q : queue.entries) {
            RoutineSlot& s = slotAt(q.slot);
            if (current(q, s))
                queue.entries[kept++] = q;
            else
                release(s);
        }
        queue.entries.resize(kept);
        return kept > 0;
    };
    return anyCurrent(frameWaits_) || anyCurrent(endOfFrameWaits_);
}

}  // namespace plat
