// Waiting routines on the virtual clock: when each kind of wait resumes, nesting, cancellation
// and errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/runner.h"
#include "platform/services.h"
#include "platform/world.h"

namespace {

using plat::HeadlessRunner;
using plat::Routine;
using plat::RoutineHandle;
using plat::World;
using Events = std::vector<std::string>;

std::string at(const std::string& what) {
    return what + "@" + std::to_string(plat::world().frameCount());
}

// Records its update and late update, and runs whatever the test hands it from update().
class RtHost : public plat::Component {
    GW_COMPONENT(RtHost, plat::Component)
  public:
    Events* events = nullptr;
    bool recordFrames = false;
    std::function<void(RtHost&)> onUpdate;
    void update() override {
        if (recordFrames) events->push_back(at("U"));
        if (onUpdate) onUpdate(*this);
    }
    void lateUpdate() override {
        if (recordFrames) events->push_back(at("L"));
    }
};

// Notes when a routine's frame is destroyed, so cancellation is seen to free it.
struct FrameGuard {
    Events* events;
    std::string name;
    ~FrameGuard() { events->push_back(name + " freed"); }
};

std::ptrdiff_t indexOf(const Events& ev, const std::string& e) {
    auto it = std::find(ev.begin(), ev.end(), e);
    return it == ev.end() ? -1 : it - ev.begin();
}

struct RoutineFixture : ::testing::Test {
    plat::TestServices services;
    Events ev;  // before the world: frames freed with the world still write to it
    World world;
    plat::SceneObject* obj = nullptr;
    RtHost* host = nullptr;

    void SetUp() override {
        plat::registerComponent<RtHost>();
        obj = world.create("Host");
        host = obj->addComponent<RtHost>();
        host->events = &ev;
    }
};

Routine waitThenNote(Events& ev, double seconds, std::string name) {
    ev.push_back(at(name + " start"));
    co_await plat::waitSeconds(seconds);
    ev.push_back(at(name + " end"));
}

// ---------------------------------------------------------------- timing

TEST_F(RoutineFixture, StartsEagerlyInsideTheCaller) {
    bool reachedWait = false, resumed = false;
    auto body = [&]() -> Routine {
        reachedWait = true;
        co_await plat::nextFrame();
        resumed = true;
    };
    RoutineHandle h = host->startRoutine(body());
    EXPECT_TRUE(reachedWait);  // before startRoutine returned, with no frame stepped
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(h.running());
    EXPECT_EQ(world.frameCount(), 0);

    // A routine with no wait at all is over when startRoutine returns.
    auto instant = [&]() -> Routine {
        ev.push_back("instant");
        co_return;
    };
    RoutineHandle done = host->startRoutine(instant());
    EXPECT_TRUE(done.done());
    EXPECT_EQ(ev, Events{"instant"});
}

struct SecondsCase {
    const char* label;
    std::int64_t step;
    double seconds;
    int startFrame;  // 0: started by the test before any frame; else from update() of that frame
};

class SecondsWait : public RoutineFixture, public ::testing::WithParamInterface<SecondsCase> {};

// The first frame whose clock reaches the wake time, from integer nanoseconds.
long long firstFrameAtOrAfter(std::int64_t wakeAt, std::int64_t step) {
    return (wakeAt + step - 1) / step;
}

TEST_P(SecondsWait, ResumesOnTheFirstFrameAtOrAfterTheWakeTime) {
    const SecondsCase& c = GetParam();
    HeadlessRunner runner(world, c.step);
    long long resumedFrame = -1;
    std::int64_t startedAt = -1;
    auto body = [&]() -> Routine {
        startedAt = world.timeNanos();
        co_await plat::waitSeconds(c.seconds);
        resumedFrame = world.frameCount();
    };
    if (c.startFrame == 0) {
        host->startRoutine(body());
    } else {
        host->onUpdate = [&](RtHost& h) {
            if (world.frameCount() == c.startFrame) h.startRoutine(body());
        };
    }
    for (int i = 0; i < 400 && resumedFrame < 0; ++i) runner.step();

    ASSERT_EQ(startedAt, c.startFrame * c.step);
    const long long expected = firstFrameAtOrAfter(startedAt + World::secondsToNanos(c.seconds), c.step);
    EXPECT_EQ(resumedFrame, expected) << c.label;
    // Never early, and never a frame late.
    EXPECT_GE(resumedFrame * c.step - startedAt, World::secondsToNanos(c.seconds));
    EXPECT_LT((resumedFrame - 1) * c.step - startedAt, World::secondsToNanos(c.seconds));
}

const std::int64_t k64 = HeadlessRunner::kDefaultStep;
const std::int64_t k60 = World::secondsToNanos(1.0 / 60.0);

INSTANTIATE_TEST_SUITE_P(
    Table, SecondsWait,
    ::testing::Values(SecondsCase{"64Hz 0.5s", k64, 0.5, 0}, SecondsCase{"64Hz 1s", k64, 1.0, 0},
                      SecondsCase{"64Hz 2s", k64, 2.0, 0}, SecondsCase{"64Hz 0.5s from update", k64, 0.5, 3},
                      SecondsCase{"64Hz 2s from update", k64, 2.0, 7}, SecondsCase{"60Hz 0.5s", k60, 0.5, 0},
                      SecondsCase{"60Hz 1s", k60, 1.0, 0}, SecondsCase{"60Hz 2s", k60, 2.0, 0},
                      SecondsCase{"60Hz 1s from update", k60, 1.0, 5},
                      SecondsCase{"60Hz 2s from update", k60, 2.0, 11}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(SecondsWaitFrames, BinaryStepLandsExactlyAndSixtyHertzIsComputed) {
    // The 1/64 s step is exact, so the waits land on frames 32, 64 and 128 with no remainder.
    EXPECT_EQ(firstFrameAtOrAfter(World::secondsToNanos(0.5), k64), 32);
    EXPECT_EQ(32 * k64, World::secondsToNanos(0.5));
    EXPECT_EQ(firstFrameAtOrAfter(World::secondsToNanos(2.0), k64), 128);
    EXPECT_EQ(128 * k64, World::secondsToNanos(2.0));
    // 1/60 s is 16666667 ns once rounded, so 30 frames already pass 0.5 s (by 10 ns).
    EXPECT_EQ(k60, 16666667);
    EXPECT_EQ(firstFrameAtOrAfter(World::secondsToNanos(0.5), k60), 30);
}

TEST_F(RoutineFixture, TimelineOfEveryWaitKindAgainstTheFramePhases) {
    HeadlessRunner runner(world);
    host->recordFrames = true;
    auto body = [&]() -> Routine {
        ev.push_back(at("R begin"));
        co_await plat::endOfFrame();  // started outside a frame: the end of frame 1
        ev.push_back(at("R eof"));
        co_await plat::nextFrame();
        ev.push_back(at("R next"));
        co_await plat::waitSeconds(0.5);
        ev.push_back(at("R half"));
        co_await plat::endOfFrame();  // same frame, after the late updates
        ev.push_back(at("R eof2"));
        co_await plat::waitSeconds(0);  // never the same frame
        ev.push_back(at("R zero"));
    };
    host->startRoutine(body());
    runner.step(40);

    // "R half": started waiting at frame 2 (t = 2/64 s), due at 2/64 + 32/64 s = frame 34.
    const Events routineEvents = [&] {
        Events r;
        for (const auto& e : ev)
            if (e[0] == 'R') r.push_back(e);
        return r;
    }();
    EXPECT_EQ(routineEvents,
              (Events{"R begin@0", "R eof@1", "R next@2", "R half@34", "R eof2@34", "R zero@35"}));
    // Seconds and next-frame waits resume between update and late update; end of frame after.
    for (const char* e : {"R next@2", "R half@34", "R zero@35"}) {
        const std::string f = std::string(e).substr(std::string(e).find('@'));
        EXPECT_LT(indexOf(ev, "U" + f), indexOf(ev, e)) << e;
        EXPECT_LT(indexOf(ev, e), indexOf(ev, "L" + f)) << e;
    }
    EXPECT_LT(indexOf(ev, "L@1"), indexOf(ev, "R eof@1"));
    EXPECT_LT(indexOf(ev, "L@34"), indexOf(ev, "R eof2@34"));
    EXPECT_LT(indexOf(ev, "R eof2@34"), indexOf(ev, "U@35"));
}

TEST_F(RoutineFixture, EndOfFrameWaitFromTheEndOfFramePhaseWaitsForTheNextOne) {
    HeadlessRunner runner(world);
    auto body = [&]() -> Routine {
        co_await plat::endOfFrame();
        ev.push_back(at("a"));
        co_await plat::endOfFrame();
        ev.push_back(at("b"));
    };
    host->startRoutine(body());
    runner.step(3);
    EXPECT_EQ(ev, (Events{"a@1", "b@2"}));
}

// ---------------------------------------------------------------- nesting

TEST_F(RoutineFixture, AwaitingARoutineObjectStartsItAndResumesInTheFrameItEnds) {
    HeadlessRunner runner(world);
    auto parent = [&]() -> Routine {
        ev.push_back(at("parent start"));
        co_await waitThenNote(ev, 1.0, "child");
        ev.push_back(at("parent after"));
        co_await waitThenNote(ev, 0, "instant child");  // a zero wait still lasts to the next frame
        ev.push_back(at("parent done"));
    };
    RoutineHandle h = host->startRoutine(parent());
    EXPECT_EQ(ev, (Events{"parent start@0", "child start@0"}));  // both eager
    runner.step(70);
    EXPECT_EQ(ev, (Events{"parent start@0", "child start@0", "child end@64", "parent after@64",
                          "instant child start@64", "instant child end@65", "parent done@65"}));
    EXPECT_TRUE(h.done());
    EXPECT_EQ(world.routines().activeCount(), 0u);
}

TEST_F(RoutineFixture, AwaitingAHandleWaitsForThatRoutine) {
    HeadlessRunner runner(world);
    RoutineHandle child = host->startRoutine(waitThenNote(ev, 0.5, "child"));
    auto parent = [&]() -> Routine {
        co_await child;
        ev.push_back(at("after child"));
        co_await child;  // already over: goes straight on
        ev.push_back(at("after again"));
        co_await plat::waitFor(RoutineHandle());  // an empty handle counts as over
        ev.push_back(at("after empty"));
    };
    host->startRoutine(parent());
    runner.step(40);
    EXPECT_EQ(
        ev, (Events{"child start@0", "child end@32", "after child@32", "after again@32", "after empty@32"}));
}

TEST_F(RoutineFixture, WaiterGoesOnAtTheNextStepWhenTheAwaitedRoutineIsCancelled) {
    HeadlessRunner runner(world);
    plat::SceneObject* other = world.create("Other");
    auto* otherHost = other->addComponent<RtHost>();
    RoutineHandle child = otherHost->startRoutine(waitThenNote(ev, 5.0, "child"));
    auto parent = [&]() -> Routine {
        co_await child;
        ev.push_back(at("parent after"));
    };
    host->startRoutine(parent());
    runner.step(3);
    world.destroy(other);  // outside a frame: takes effect at the end of frame 4
    runner.step(3);
    EXPECT_EQ(ev, (Events{"child start@0", "parent after@5"}));
    EXPECT_TRUE(child.done());
}

// Routines that fall due in the same step resume in the order they were started, whatever they
// waited for; a waiter set going by one of them goes on in that step when it was started later.
TEST_F(RoutineFixture, RoutinesDueInOneStepResumeInTheOrderTheyStarted) {
    auto timed = [&](double s, std::string name) -> Routine {
        co_await plat::waitSeconds(s);
        ev.push_back(at(name));
    };
    auto framed = [&](std::string name) -> Routine {
        co_await plat::nextFrame();
        ev.push_back(at(name));
    };
    RoutineHandle longWait = host->startRoutine(timed(100, "never"));
    auto stopper = [&]() -> Routine {
        co_await plat::waitSeconds(0.5);
        ev.push_back(at("stopper"));
        host->stopRoutine(longWait);
    };
    auto waiter = [&]() -> Routine {
        co_await longWait;
        ev.push_back(at("waiter"));
    };
    host->startRoutine(timed(1.0, "late timer"));
    host->startRoutine(framed("frame"));
    host->startRoutine(stopper());
    host->startRoutine(timed(0.25, "early timer"));
    host->startRoutine(waiter());
    world.stepFrame(World::secondsToNanos(2));  // everything falls due at once
    EXPECT_EQ(ev, (Events{"late timer@1", "frame@1", "stopper@1", "early timer@1", "waiter@1"}));
}

// Waits queued for the next frame in different phases of a frame (the routine passes, an update)
// still resume in start order: here the earliest started routine queues last.
TEST_F(RoutineFixture, NextFrameWaitsQueuedInAnyPhaseResumeInStartOrder) {
    auto fromEndOfFrame = [&]() -> Routine {
        co_await plat::endOfFrame();
        co_await plat::nextFrame();
        ev.push_back(at("first"));
    };
    auto fromFramePass = [&]() -> Routine {
        co_await plat::nextFrame();
        co_await plat::nextFrame();
        ev.push_back(at("second"));
    };
    auto fromUpdate = [&]() -> Routine {
        co_await plat::nextFrame();
        ev.push_back(at("third"));
    };
    host->startRoutine(fromEndOfFrame());
    host->startRoutine(fromFramePass());
    // Frame 1: the third starts in the update, the second queues again in the frame pass and
    // the first only at the end of the frame.
    host->onUpdate = [&](RtHost& h) {
        h.onUpdate = nullptr;
        h.startRoutine(fromUpdate());
    };
    HeadlessRunner runner(world);
    runner.step(2);
    EXPECT_EQ(ev, (Events{"first@2", "second@2", "third@2"}));
}

// Destroying an owner ends its own routines only; the others wait on undisturbed.
TEST_F(RoutineFixture, DestroyingAnOwnerEndsItsRoutinesAndNoOthers) {
    HeadlessRunner runner(world);
    plat::SceneObject* doomed = world.create("Doomed");
    auto* doomedHost = doomed->addComponent<RtHost>();
    for (int i = 0; i < 3; ++i) doomedHost->startRoutine(waitThenNote(ev, 1.0, "doomed"));
    host->startRoutine(waitThenNote(ev, 1.0, "kept"));
    host->startRoutine(waitThenNote(ev, 1.5, "kept later"));
    EXPECT_EQ(world.routines().activeCount(), 5u);
    world.destroy(doomed);
    runner.step();
    EXPECT_EQ(world.routines().activeCount(), 2u);
    runner.runFor(2);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "doomed end@64"), 0);
    EXPECT_NE(indexOf(ev, "kept end@64"), -1);
    EXPECT_NE(indexOf(ev, "kept later end@96"), -1);
    EXPECT_EQ(world.routines().activeCount(), 0u);
}

// A component's routines stopped while they wait in every kind of queue, from inside one of
// their own steps, are never resumed and each frame is freed once, though the queues still hold
// entries for them (the sanitizer run checks that those entries never reach freed states).
TEST_F(RoutineFixture, RoutinesStoppedInEveryQueueAreNeverResumed) {
    HeadlessRunner runner(world);
    enum Wait { Seconds, NextFrame, EndOfFrame, Condition };
    auto waiting = [&](std::string name, Wait wait) -> Routine {
        FrameGuard guard{&ev, name};
        for (;;) {
            if (wait == Seconds) co_await plat::waitSeconds(1.0 / 64);
            if (wait == NextFrame) co_await plat::nextFrame();
            if (wait == EndOfFrame) co_await plat::endOfFrame();
            if (wait == Condition) {
                const long long from = plat::world().frameCount();
                co_await plat::waitUntil([from] { return plat::world().frameCount() > from; });
            }
            ev.push_back(at(name + " resumed"));
        }
    };
    auto stopper = [&]() -> Routine {
        FrameGuard guard{&ev, "stopper"};
        co_await plat::waitSeconds(3.0 / 64);
        host->stopAllRoutines();  // this routine's own owner, while it runs
        ev.push_back(at("stopper goes on to its wait"));
        co_await plat::nextFrame();
        ev.push_back(at("stopper resumed"));
    };
    plat::SceneObject* other = world.create("Other");
    auto* bystander = other->addComponent<RtHost>();
    for (Wait w : {Seconds, NextFrame, EndOfFrame, Condition})
        host->startRoutine(waiting("w" + std::to_string(w), w));
    bystander->startRoutine(waiting("bystander", NextFrame));
    host->startRoutine(stopper());
    runner.step(2);
    EXPECT_NE(indexOf(ev, "w0 resumed@2"), -1);
    EXPECT_NE(indexOf(ev, "w3 resumed@2"), -1);
    ev.clear();
    runner.step();
    EXPECT_NE(indexOf(ev, "stopper goes on to its wait@3"), -1);
    for (const char* freed : {"w0 freed", "w1 freed", "w2 freed", "w3 freed", "stopper freed"})
        EXPECT_EQ(std::count(ev.begin(), ev.end(), freed), 1) << freed;
    EXPECT_EQ(world.routines().activeCount(), 1u);
    ev.clear();
    runner.step(40);
    world.destroy(obj);
    runner.step(40);
    for (const auto& e : ev) EXPECT_EQ(e.find("bystander"), 0u) << e;
    EXPECT_NE(indexOf(ev, "bystander resumed@80"), -1);
}

TEST_F(RoutineFixture, RoutinesStartedInsideRoutinesAndUpdatesRunEagerly) {
    HeadlessRunner runner(world);
    host->recordFrames = true;
    auto outer = [&]() -> Routine {
        co_await plat::nextFrame();
        ev.push_back(at("outer before"));
        host->startRoutine(waitThenNote(ev, 0.25, "inner"));
        ev.push_back(at("outer after"));
        co_await plat::nextFrame();
        ev.push_back(at("outer end"));
    };
    host->startRoutine(outer());
    host->onUpdate = [&](RtHost& h) {
        if (world.frameCount() == 3) {
            h.startRoutine(waitThenNote(ev, 0, "fromUpdate"));
            ev.push_back(at("update goes on"));
        }
    };
    runner.step(20);
    // Inside a routine: the inner one runs to its wait before the outer one goes on.
    EXPECT_EQ(indexOf(ev, "outer before@1") + 1, indexOf(ev, "inner start@1"));
    EXPECT_EQ(indexOf(ev, "inner start@1") + 1, indexOf(ev, "outer after@1"));
    EXPECT_NE(indexOf(ev, "outer end@2"), -1);
    EXPECT_NE(indexOf(ev, "inner end@17"), -1);  // 1/64 + 16/64 s
    // Inside update(): runs at once, inside that update, then resumes next frame.
    EXPECT_EQ(indexOf(ev, "U@3") + 1, indexOf(ev, "fromUpdate start@3"));
    EXPECT_EQ(indexOf(ev, "fromUpdate start@3") + 1, indexOf(ev, "update goes on@3"));
    EXPECT_LT(indexOf(ev, "U@4"), indexOf(ev, "fromUpdate end@4"));
}

// ---------------------------------------------------------------- cancellation

enum class CancelBy {
    DestroyComponent,
    DestroyObject,
    DestroyParent,
    DeactivateObject,
    DeactivateParent,
    Stop
};

class Cancellation : public ::testing::TestWithParam<CancelBy> {};

TEST_P(Cancellation, EndsTheRoutineAndFreesItsFrame) {
    plat::TestServices services;
    Events ev;
    World world;
    HeadlessRunner runner(world);
    plat::SceneObject* parent = world.create("Parent");
    plat::SceneObject* obj = world.create("Child", parent);
    auto* host = obj->addComponent<RtHost>();
    auto* bystander = parent->addComponent<RtHost>();
    auto body = [&](std::string name) -> Routine {
        FrameGuard guard{&ev, name};
        for (;;) {
            co_await plat::waitSeconds(0.25);
            ev.push_back(at(name + " tick"));
        }
    };
    RoutineHandle h = host->startRoutine(body("victim"));
    bystander->startRoutine(body("bystander"));
    runner.step(16);
    ASSERT_EQ(indexOf(ev, "victim tick@16"), 0);

    switch (GetParam()) {
        case CancelBy::DestroyComponent:
            world.destroy(host);
            break;
        case CancelBy::DestroyObject:
            world.destroy(obj);
            break;
        case CancelBy::DestroyParent:
            world.destroy(parent);
            break;
        case CancelBy::DeactivateObject:
            obj->setActive(false);
            break;
        case CancelBy::DeactivateParent:
            parent->setActive(false);
            break;
        case CancelBy::Stop:
            host->stopRoutine(h);
            break;
    }
    runner.step();  // destroys take effect at the end of this frame
    EXPECT_TRUE(h.done());
    EXPECT_NE(indexOf(ev, "victim freed"), -1);
    ev.clear();
    if (GetParam() == CancelBy::DeactivateObject) obj->setActive(true);  // does not bring it back
    runner.step(40);
    for (const auto& e : ev) EXPECT_EQ(e.find("victim"), std::string::npos) << e;
    const bool bystanderGone =
        GetParam() == CancelBy::DestroyParent || GetParam() == CancelBy::DeactivateParent;
    EXPECT_EQ(indexOf(ev, "bystander tick@32") != -1, !bystanderGone);
}

INSTANTIATE_TEST_SUITE_P(Table, Cancellation,
                         ::testing::Values(CancelBy::DestroyComponent, CancelBy::DestroyObject,
                                           CancelBy::DestroyParent, CancelBy::DeactivateObject,
                                           CancelBy::DeactivateParent, CancelBy::Stop));

TEST_F(RoutineFixture, DeactivatingItsOwnObjectEndsTheRoutineAtItsNextWait) {
    HeadlessRunner runner(world);
    auto body = [&]() -> Routine {
        FrameGuard guard{&ev, "r"};
        obj->setActive(false);
        ev.push_back("runs to the wait");
        co_await plat::nextFrame();
        ev.push_back("resumed");
    };
    RoutineHandle h = host->startRoutine(body());
    EXPECT_TRUE(h.done());
    EXPECT_EQ(ev, (Events{"runs to the wait", "r freed"}));
    // And a start on an inactive object is refused with the engine's message.
    RoutineHandle refused = host->startRoutine(waitThenNote(ev, 1, "never"));
    EXPECT_TRUE(refused.done());
    EXPECT_TRUE(services.captureLog().contains(
        "Coroutine couldn't be started because the game object 'Host' is inactive!"));
    obj->setActive(true);
    runner.step(80);
    EXPECT_EQ(ev, (Events{"runs to the wait", "r freed"}));
}

// A nested call (awaiting a routine object) may use the outer routine's locals: however the outer
// routine ends, the inner one ends first and its frame is freed before the outer one's.
enum class OuterEnd { DestroyOwner, StopOuter, StopOuterFromInsideTheInner, WorldEnds };

class NestedCall : public ::testing::TestWithParam<OuterEnd> {};

struct ReadsOnEnd {
    Events* ev;
    const std::string* outerLocal;
    ~ReadsOnEnd() { ev->push_back("inner freed, reading " + *outerLocal); }
};

Routine innerCall(Events& ev, const std::string& outerLocal, std::string scene,
                  const std::function<void()>& onStep) {
    ReadsOnEnd guard{&ev, &outerLocal};
    for (;;) {
        co_await plat::nextFrame();
        ev.push_back(at(scene));
        if (onStep) onStep();
    }
}

TEST_P(NestedCall, TheInnerRoutineEndsBeforeTheOuterOne) {
    plat::TestServices services;
    Events ev;
    RoutineHandle outer;
    {
        World world;
        HeadlessRunner runner(world);
        plat::registerComponent<RtHost>();
        plat::SceneObject* obj = world.create("Host");
        auto* host = obj->addComponent<RtHost>();
        std::function<void()> onStep;
        auto body = [&](std::string scene) -> Routine {
            FrameGuard guard{&ev, "outer"};
            const std::string local = "the outer local";
            co_await innerCall(ev, local, scene, onStep);
            ev.push_back("outer went on");
        };
        outer = host->startRoutine(body("Battle"));
        runner.step(2);
        switch (GetParam()) {
            case OuterEnd::DestroyOwner:
                world.destroy(obj);
                runner.step();
                break;
            case OuterEnd::StopOuter:
                host->stopRoutine(outer);
                break;
            case OuterEnd::StopOuterFromInsideTheInner:
                onStep = [&] {
                    host->stopRoutine(outer);
                    ev.push_back("inner step goes on");
                };
                runner.step();
                break;
            case OuterEnd::WorldEnds:
                break;
        }
        if (GetParam() != OuterEnd::WorldEnds) {
            EXPECT_TRUE(outer.done());
            EXPECT_EQ(world.routines().activeCount(), 0u);
            runner.step(3);  // nothing of either runs again
        }
    }
    const Events ends(ev.end() - 2, ev.end());
    EXPECT_EQ(ends, (Events{"inner freed, reading the outer local", "outer freed"}));
    EXPECT_EQ(indexOf(ev, "outer went on"), -1);
    // The inner routine's steps: one more where the end comes in a frame (a destroy takes effect at
    // the frame's end; a stop from inside a step lets that step finish).
    const bool oneMore =
        GetParam() == OuterEnd::DestroyOwner || GetParam() == OuterEnd::StopOuterFromInsideTheInner;
    EXPECT_EQ(
        std::count_if(ev.begin(), ev.end(), [](const std::string& e) { return e.starts_with("Battle@"); }),
        oneMore ? 3 : 2);
    if (GetParam() == OuterEnd::StopOuterFromInsideTheInner) {
        EXPECT_NE(indexOf(ev, "inner step goes on"), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NestedCall,
                         ::testing::Values(OuterEnd::DestroyOwner, OuterEnd::StopOuter,
                                           OuterEnd::StopOuterFromInsideTheInner, OuterEnd::WorldEnds));

// ---------------------------------------------------------------- errors

TEST_F(RoutineFixture, AnExceptionIsLoggedAndEndsOnlyThatRoutine) {
    HeadlessRunner runner(world);
    host->recordFrames = true;
    auto failing = [&](bool atOnce) -> Routine {
        if (atOnce) throw std::runtime_error("bad start");
        co_await plat::waitSeconds(0.5);
        throw std::runtime_error("boom");
    };
    RoutineHandle eager;
    EXPECT_NO_THROW(eager = host->startRoutine(failing(true)));
    EXPECT_TRUE(eager.done());
    RoutineHandle later = host->startRoutine(failing(false));
    RoutineHandle healthy = host->startRoutine(waitThenNote(ev, 1.0, "healthy"));
    // A parent awaiting the failing routine goes on when it ends.
    auto parent = [&]() -> Routine {
        co_await later;
        ev.push_back(at("parent after failure"));
    };
    host->startRoutine(parent());
    runner.step(70);
    EXPECT_TRUE(later.done());
    EXPECT_TRUE(services.captureLog().contains("Error in a routine of RtHost: bad start"));
    EXPECT_TRUE(services.captureLog().contains("Error in a routine of RtHost: boom"));
    EXPECT_NE(indexOf(ev, "parent after failure@32"), -1);
    EXPECT_NE(indexOf(ev, "healthy end@64"), -1);
    EXPECT_NE(indexOf(ev, "U@70"), -1);  // the owner goes on updating
}

// ---------------------------------------------------------------- runner

TEST_F(RoutineFixture, JumpToNextRoutineMovesTheClockStraightToTheWakeTime) {
    HeadlessRunner runner(world);
    auto body = [&]() -> Routine {
        co_await plat::waitSeconds(2.5);
        ev.push_back(at("a") + " t=" + std::to_string(world.timeNanos()));
        co_await plat::waitSeconds(0.1);
        ev.push_back(at("b") + " t=" + std::to_string(world.timeNanos()));
    };
    host->startRoutine(body());
    EXPECT_TRUE(runner.jumpToNextRoutine());
    EXPECT_TRUE(runner.jumpToNextRoutine());
    EXPECT_FALSE(runner.jumpToNextRoutine());  // nothing waits on time any more
    EXPECT_EQ(ev, (Events{"a@1 t=2500000000", "b@2 t=2600000000"}));
}

TEST_F(RoutineFixture, RunUntilSkipsIdleTimeButNeverPassesAWait) {
    HeadlessRunner runner(world);
    std::vector<std::pair<std::int64_t, std::int64_t>> wakes;  // due, resumed at
    bool finished = false;
    auto body = [&]() -> Routine {
        for (double s : {3.0, 0.01, 1.0 / 3.0, 10.0}) {
            std::int64_t due = world.timeNanos() + World::secondsToNanos(s);
            co_await plat::waitSeconds(s);
            wakes.emplace_back(due, world.timeNanos());
            co_await plat::nextFrame();
        }
        finished = true;
    };
    host->startRoutine(body());
    EXPECT_TRUE(runner.runUntil([&] { return finished; }));
    ASSERT_EQ(wakes.size(), 4u);
    for (auto [due, resumed] : wakes) {
        EXPECT_GE(resumed, due);
        EXPECT_LT(resumed - due, runner.stepNanos());
    }
    EXPECT_LT(world.frameCount(), 30);  // 13+ seconds in a handful of frames
    const std::int64_t before = world.timeNanos();
    EXPECT_FALSE(runner.runUntil([] { return false; }, 2.0));
    EXPECT_GE(world.timeNanos(), before + World::secondsToNanos(2.0));
}

}  // namespace

// A frame freed as the world ends may stop a routine that is still to be freed (a guard that
// stops its helper); that one is then freed once, and the world ends cleanly.
struct StopsOnFree {
    RtHost* host;
    RoutineHandle* other;
    ~StopsOnFree() { host->stopRoutine(*other); }
};

TEST(RoutineWorldEnd, AFrameFreedAsTheWorldEndsMayStopARoutineNotFreedYet) {
    plat::TestServices services;
    Events ev;
    RoutineHandle helper;
    {
        World world;
        HeadlessRunner runner(world);
        plat::registerComponent<RtHost>();
        auto* host = world.create("Host")->addComponent<RtHost>();
        auto helperBody = [&]() -> Routine {
            FrameGuard guard{&ev, "helper"};
            co_await plat::waitSeconds(10);
        };
        auto ownerBody = [&]() -> Routine {
            StopsOnFree stopper{host, &helper};
            FrameGuard guard{&ev, "owner"};
            co_await plat::waitSeconds(10);
        };
        helper = host->startRoutine(helperBody());  // started first: freed after the owner
        host->startRoutine(ownerBody());
        runner.step(2);
    }
    EXPECT_TRUE(helper.done());
    EXPECT_EQ(ev, (Events{"owner freed", "helper freed"}));
}

// A wait condition that throws in a later frame's pass ends its routine; one that first stops its
// own routine (through its handle) and then throws, or says it is due, ends it once and never
// resumes it.
TEST_F(RoutineFixture, AWaitConditionThatStopsItsOwnRoutineEndsItOnce) {
    struct Case {
        const char* what;
        bool stopsItself;
        bool throws;
    };
    for (const Case c : {Case{"throws", false, true}, Case{"stops itself, then throws", true, true},
                         Case{"stops itself, then says due", true, false}}) {
        Events events;
        RoutineHandle self;
        auto body = [&]() -> Routine {
            FrameGuard guard{&events, "waiter"};
            int looks = 0;
            co_await plat::waitUntil([&]() -> bool {
                if (++looks < 3) return false;  // the first look is in the step itself
                if (c.stopsItself) host->stopRoutine(self);
                if (c.throws) throw std::runtime_error("bad condition");
                return true;
            });
            events.push_back("resumed");
        };
        self = host->startRoutine(body());
        HeadlessRunner runner(world);
        runner.step(3);
        EXPECT_TRUE(self.done()) << c.what;
        EXPECT_EQ(events, Events{"waiter freed"}) << c.what;
    }
}
