// Waiting routines: C++20 coroutines owned by a component.
//
//     plat::Routine Door::open() {
//         animator->setTrigger("Open");
//         co_await plat::waitSeconds(0.5f);   // resumes on the first frame at or after +0.5 s
//         co_await plat::nextFrame();
//         co_await plat::endOfFrame();        // after every late update of this frame
//         co_await closeLater();              // starts another routine and waits for its end
//     }
//     handle = startRoutine(open());          // runs at once up to the first wait
//
// A routine ends when it returns, when stopped, or when its owner is destroyed or its object
// deactivated. A routine that another one awaits and that is stopped lets the waiter go on at
// the next routine step. An exception escaping a routine is logged and ends that routine.
//
// Awaiting a routine object is a nested call: the inner routine may use the outer one's locals
// (a reference argument), so however the outer one ends, the inner one ends first, and its frame
// is freed before the outer one's. Awaiting a handle only waits: the routine behind it goes on by
// itself.
//
// GCC 12 miscompiles a temporary made by `?:` inside a routine and passed by value to the routine
// it awaits (`co_await load(tutorial ? "A" : name)`): the inner frame's copy frees the outer
// frame's buffer. Name the value first (`const std::string scene = ...; co_await load(scene);`).
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ref.h"

namespace plat {

class Component;
class World;

enum class WaitKind : std::uint8_t { None, Seconds, NextFrame, EndOfFrame, Routine, Condition, Ready };

struct RoutineSlot;

// What a routine's handles, its frame and the routines waiting on it share. What every step
// reads and writes sits in the scheduler's slot of the routine instead (RoutineSlot), so that a
// step touches this only where a wait needs it (conditions, awaited routines, errors).
struct RoutineState : std::enable_shared_from_this<RoutineState> {
    bool done = false;
    bool nested = false;  // `awaiting` was started by awaiting its routine object: a nested call
    // The routine's slot while it has not ended; not to be used once `done` is set.
    RoutineSlot* slot = nullptr;
    Component* owner = nullptr;
    std::shared_ptr<LifeBlock> ownerLife;
    std::function<bool()> condition;
    std::shared_ptr<RoutineState> awaiting;
    std::vector<std::weak_ptr<RoutineState>> waiters;
    std::exception_ptr error;
};

// The scheduler's record of a started routine: one cache line with everything a step reads or
// writes. Slots sit side by side in blocks, and queue entries name them by number, so a frame
// with many routines reads dense memory. A slot is handed out again only once the routine has
// ended and no queue entry names it any more, so a stale entry always finds a slot to look at,
// one that says it is not the wait the entry was queued for.
struct alignas(64) RoutineSlot {
    std::coroutine_handle<> handle;  // the frame while it lives
    World* world = nullptr;
    RoutineState* state = nullptr;  // while the frame lives (the frame holds it)
    std::uint64_t order = 0;        // start order: routines due in the same step resume in this order
    long long waitFrame = 0;        // frame in which the routine suspended
    std::int64_t wakeAt = 0;        // nanoseconds, for Seconds
    // Order of suspension; tells a wait's queue entry from a stale one. Wrapping is harmless: an
    // entry goes stale only when its routine ends (the slot then waits for the entry) or for the
    // rest of one frame.
    std::uint32_t stamp = 0;
    std::uint32_t queued = 0;  // the scheduler's queue entries that name this slot
    std::uint32_t index = 0;   // the slot's number
    WaitKind wait = WaitKind::None;
    bool running = false;
    bool done = false;
    bool stopRequested = false;
};

class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool valid() const { return state_ != nullptr; }
    bool done() const { return !state_ || state_->done; }
    bool running() const { return state_ && !state_->done; }
    const std::shared_ptr<RoutineState>& state() const { return state_; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

  private:
    std::shared_ptr<RoutineState> state_;
};

class Routine {
  public:
    struct promise_type {
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
        RoutineSlot* slot = nullptr;  // set when started
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { state->error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();  // never started
    }
    Handle release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

    // Awaiting a routine object starts it under the awaiting routine's owner and waits for it.
    bool await_ready() noexcept { return false; }
    bool await_suspend(Handle awaiting);
    void await_resume() {}

  private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
    std::shared_ptr<RoutineState> started_;
};

// Awaitables. Each records what the suspended routine waits for; the scheduler resumes it.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> condition;  // checked once a frame, after the updates
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitRoutine {
    RoutineHandle other;
    bool await_ready() const noexcept { return other.done(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(double s) {
    return {s};
}
inline WaitNextFrame nextFrame() {
    return {};
}
inline WaitEndOfFrame endOfFrame() {
    return {};
}
inline WaitUntil waitUntil(std::function<bool()> c) {
    return {std::move(c)};
}
inline WaitRoutine waitFor(RoutineHandle h) {
    return {std::move(h)};
}
inline WaitRoutine operator co_await(RoutineHandle h) {
    return {std::move(h)};
}

// The scheduler of one world. Game code uses Component::startRoutine; the world calls the
// phases from its frame.
//
// A step costs what falls due in it: timed waits sit in a heap by wake time, frame-bound waits
// (next frame, conditions, routines going on after a cancelled one) and end-of-frame waits in
// their own queues, and each owner's routines in a list of their own, so stopping them costs
// only that owner's. Routines due in the same step resume in the order they were started.
//
// Queue entries name slots by number and carry what the queues sort by (no reference counting
// per entry and frame); each queue knows whether its entries are still in start order, so a pass
// need not look them over first.
class RoutineScheduler {
  public:
    explicit RoutineScheduler(World& w) : world_(w) {}
    ~RoutineScheduler();

    RoutineHandle start(Component& owner, Routine r);
    void stop(const std::shared_ptr<RoutineState>& s);
    void stopOwnedBy(const Component* owner);
    void stopAll();

    void runAfterUpdate();  // seconds, next frame, conditions, woken waiters
    void runEndOfFrame();

    std::size_t activeCount() const { return live_; }
    // Earliest time a seconds-wait falls due, or -1 when none waits on time.
    std::int64_t nextWakeTime() const;
    bool hasFrameWaits() const;  // any next-frame, condition, woken or end-of-frame waiter

    std::uint32_t nextStamp() { return ++stamp_; }
    // Called by the waits as a routine suspends: queues it where its wait is looked at.
    void suspended(RoutineSlot& s);

  private:
    struct Queued {
        std::uint64_t order;
        std::uint32_t stamp;
        std::uint32_t slot;
    };
    struct Timed {
        std::int64_t wakeAt;
        std::uint64_t order;
        std::uint32_t stamp;
        std::uint32_t slot;
    };
    struct Queue {
        std::vector<Queued> entries;
        bool inOrder = true;  // entries are in start order
    };
    static constexpr std::uint32_t kSlotBlock = 1024;

    RoutineSlot& slotAt(std::uint32_t i) const { return blocks_[i / kSlotBlock][i % kSlotBlock]; }
    RoutineSlot& takeSlot();
    bool current(const Queued& q, const RoutineSlot& s) const;  // still waits the wait it was queued for
    // Every entry is added and dropped through these, which keep RoutineSlot::queued.
    void enqueue(Queue& queue, RoutineSlot& s);
    void enqueueTimer(RoutineSlot& s);
    void release(RoutineSlot& s) const;  // may give the slot back
    void giveBackIfSpent(RoutineSlot& s) const;
    void resume(RoutineSlot& s);
    void finish(RoutineState& s);
    void stop(RoutineState& s);
    void markDone(RoutineState& s);
    void destroyFrame(RoutineSlot& s);  // gives the slot back unless an entry still names it
    void wakeWaiters(RoutineState& s);
    // A routine asked to stop whose inner call has just ended.
    void stopAfterInner(RoutineState& s);
    // Resumes the queued routines in start order; `due` decides at each one's turn. With
    // takesWoken, waiters set going during the pass behind the one resumed join it.
    template <class Due>
    void resumeInOrder(Queue& first, Queue& second, bool takesWoken, Due&& due);
    void pruneTimers() const;

    World& world_;
    std::unordered_map<const Component*, std::vector<std::shared_ptr<RoutineState>>> byOwner_;
    std::vector<std::unique_ptr<RoutineSlot[]>> blocks_;
    std::uint32_t slotsMade_ = 0;
    mutable std::vector<std::uint32_t> freeSlots_;
    mutable std::vector<Timed> timers_;  // a heap, soonest first; stale entries dropped lazily
    mutable Queue frameWaits_;
    mutable Queue endOfFrameWaits_;
    Queue dueTimers_, frameBatch_, endBatch_;  // the queues of the pass running
    // While the after-update pass runs: routines woken during it that it will still reach.
    Queue woken_;
    Queue* passQueue_ = nullptr;
    std::uint64_t passCursor_ = 0;
    std::uint64_t passLimit_ = 0;
    std::uint64_t started_ = 0;
    std::uint32_t stamp_ = 0;
    std::size_t live_ = 0;
};

}  // namespace plat
