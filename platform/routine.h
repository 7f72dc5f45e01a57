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

// Aligned so that what every step reads and writes shares one cache line: with many routines
// waiting, each one resumed costs a line of its state and its coroutine frame, no more.
struct alignas(64) RoutineState {
    // What every step that looks at the routine reads, together at the front.
    std::coroutine_handle<> handle;
    World* world = nullptr;
    std::uint64_t order = 0;   // start order: routines due in the same step resume in this order
    std::uint64_t stamp = 0;   // order of suspension; tells a wait's queue entry from a stale one
    long long waitFrame = 0;   // frame in which the routine suspended
    std::int64_t wakeAt = 0;   // nanoseconds, for Seconds
    std::uint32_t queued = 0;  // the scheduler's queue entries that point at this state
    WaitKind wait = WaitKind::None;
    bool running = false;
    bool done = false;
    bool stopRequested = false;
    bool nested = false;  // `awaiting` was started by awaiting its routine object: a nested call
    bool kept = false;    // keepAlive is set: dropping the last entry looks at it (a line further on)
    // The rest.
    Component* owner = nullptr;
    std::shared_ptr<LifeBlock> ownerLife;
    std::function<bool()> condition;
    std::shared_ptr<RoutineState> awaiting;
    std::vector<std::weak_ptr<RoutineState>> waiters;
    std::exception_ptr error;
    // Set by the scheduler while it has let go of a stopped routine that queue entries still
    // point at; dropped with the last of them.
    std::shared_ptr<RoutineState> keepAlive;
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
// Queue entries point at plain states (no reference counting per entry and frame) and carry
// what the queues sort by. A state stays while an entry points at it: the owner's list keeps
// it until then, and a routine stopped with its owner keeps itself (keepAlive) until its last
// entry is dropped, so a stale entry is always safe to look at and is never resumed.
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

    std::uint64_t nextStamp() { return ++stamp_; }
    // Called by the waits as a routine suspends: queues it where its wait is looked at.
    void suspended(RoutineState& s);

  private:
    friend class Routine;
    friend struct WaitRoutine;
    struct Queued {
        std::uint64_t order;
        std::uint64_t stamp;
        std::int64_t wakeAt;
        RoutineState* state;
        void* frame;           // the coroutine frame when queued, only to fetch it ahead
        bool current() const;  // the routine still waits the wait it was queued for
    };
    // Every entry is added and dropped through these two, which keep RoutineState::queued.
    void enqueue(std::vector<Queued>& queue, RoutineState& s);
    static void release(RoutineState& s);  // may free s
    void resume(RoutineState& s);
    void finish(RoutineState& s);
    void stop(RoutineState& s);
    void markDone(RoutineState& s);
    void destroyFrame(RoutineState& s);
    void wakeWaiters(RoutineState& s);
    // A routine asked to stop whose inner call has just ended.
    void stopAfterInner(RoutineState& s);
    // Resumes the queued routines in start order; `due` decides at each one's turn. With
    // takesWoken, waiters set going during the pass behind the one resumed join it.
    template <class Due>
    void resumeInOrder(std::vector<Queued>& first, std::vector<Queued>& second, bool takesWoken, Due&& due);
    void pruneTimers() const;

    World& world_;
    std::unordered_map<const Component*, std::vector<std::shared_ptr<RoutineState>>> byOwner_;
    mutable std::vector<Queued> timers_;  // a heap, soonest first; stale entries dropped lazily
    mutable std::vector<Queued> frameWaits_;
    mutable std::vector<Queued> endOfFrameWaits_;
    std::vector<Queued> dueTimers_, frameBatch_, endBatch_;  // the queues of the pass running
    // While the after-update pass runs: routines woken during it that it will still reach.
    std::vector<Queued> woken_;
    std::vector<Queued>* passQueue_ = nullptr;
    std::uint64_t passCursor_ = 0;
    std::uint64_t passLimit_ = 0;
    std::uint64_t started_ = 0;
    std::uint64_t stamp_ = 0;
    std::size_t live_ = 0;
};

}  // namespace plat
