// Drives a World on a virtual clock, for tests and headless tools. Nothing sleeps: a whole
// battle of many seconds runs in milliseconds.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/world.h"

namespace plat {

class HeadlessRunner {
  public:
    // The default step is 1/64 s: an exact binary fraction, so 0.5 s, 1 s and 2 s waits fall
    // due on whole frames and long timelines never drift.
    static constexpr std::int64_t kDefaultStep = World::kNanosPerSecond / 64;

    explicit HeadlessRunner(World& w, std::int64_t stepNanos = kDefaultStep) : world_(w), step_(stepNanos) {}

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world_.stepFrame(step_);
    }
    // Steps whole frames until at least `seconds` of virtual time have passed.
    void runFor(double seconds) {
        std::int64_t end = world_.timeNanos() + World::secondsToNanos(seconds);
        while (world_.timeNanos() < end) world_.stepFrame(step_);
    }
    // Steps until the condition holds (checked before each frame); false if time ran out.
    bool runUntil(const std::function<bool()>& condition, double maxSeconds = 3600) {
        std::int64_t end = world_.timeNanos() + World::secondsToNanos(maxSeconds);
        while (!condition()) {
            if (world_.timeNanos() >= end) return false;
            stepOrJump();
        }
        return true;
    }
    // One frame: a normal step when something waits for the next frame, otherwise a jump of
    // the clock straight to the next timed wait (jumping never skips past one).
    void stepOrJump() {
        std::int64_t due = world_.nextDueTime();
        if (world_.routines().hasFrameWaits() || due < 0 || due - world_.timeNanos() <= step_) {
            world_.stepFrame(step_);
        } else {
            world_.stepFrame(due - world_.timeNanos());
        }
    }
    // Jumps to the next timed wait and runs that frame. False when nothing waits on time.
    bool jumpToNextRoutine() {
        std::int64_t due = world_.nextDueTime();
        if (due < 0) return false;
        world_.stepFrame(std::max<std::int64_t>(0, due - world_.timeNanos()));
        return true;
    }

    std::int64_t stepNanos() const { return step_; }
    World& world() { return world_; }

  private:
    World& world_;
    std::int64_t step_;
};

}  // namespace plat
