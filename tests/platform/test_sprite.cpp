#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/register.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/sprite.h"
#include "platform/templates.h"
#include "platform/world.h"

namespace {

using plat::SceneObject;

// A unit's animations as the hero templates describe them: idle loops, attack and hurt play
// once on their triggers and go back, death holds its last frame, AnimState 1 walks.
const char* kUnitTemplate = R"({"name": "Unit", "components": [
    {"type": "SpriteRenderer"},
    {"type": "Animator",
     "sheet": {"path": "Skins/Assassin/Default", "frameCount": 20, "columns": 5},
     "controller": {
        "defaultState": "Idle",
        "states": [
            {"name": "Idle", "firstFrame": 0, "frameCount": 4, "frameRate": 8},
            {"name": "Walk", "firstFrame": 4, "frameCount": 4, "frameRate": 8},
            {"name": "Attack", "firstFrame": 8, "frameCount": 4, "frameRate": 8, "loop": false},
            {"name": "Hurt", "firstFrame": 12, "frameCount": 2, "frameRate": 8, "loop": false},
            {"name": "Death", "firstFrame": 14, "frameCount": 6, "frameRate": 8, "loop": false, "holdLastFrame": true}],
        "transitions": [
            {"to": "Death", "conditions": [{"parameter": "Death"}]},
            {"to": "Attack", "conditions": [{"parameter": "Attack"}], "canTransitionToSelf": true},
            {"to": "Hurt", "conditions": [{"parameter": "Hurt"}], "canTransitionToSelf": true},
            {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "AnimState", "mode": "Equals", "threshold": 1}]},
            {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "AnimState", "mode": "NotEqual", "threshold": 1}]}]}}]})";

struct AnimatorTest : ::testing::Test {
    plat::TestServices services;
    plat::World world;
    plat::HeadlessRunner runner{world};
    plat::Animator* anim = nullptr;
    plat::SpriteRenderer* sprite = nullptr;

    void SetUp() override {
        SceneObject* o = world.instantiate(*world.templates().loadFromText("units/Unit", kUnitTemplate));
        anim = o->getComponent<plat::Animator>();
        sprite = o->getComponent<plat::SpriteRenderer>();
        runner.step();
    }
};

TEST_F(AnimatorTest, TriggerPlaysItsStateAndReturnsToTheDefaultAtTheEnd) {
    EXPECT_EQ(anim->currentStateName(), "Idle");
    anim->setTrigger("Attack");
    runner.step();
    EXPECT_EQ(anim->currentStateName(), "Attack");
    EXPECT_EQ(sprite->sprite.path, "Skins/Assassin/Default#8");
    EXPECT_EQ(sprite->sheet.columns, 5);
    EXPECT_FALSE(anim->isTriggerSet("Attack"));  // used up by the transition
    runner.runFor(0.25);
    EXPECT_EQ(anim->currentStateName(), "Attack");
    EXPECT_EQ(sprite->sprite.path, "Skins/Assassin/Default#10");
    runner.runFor(0.25);  // four frames at 8 per second
    EXPECT_EQ(anim->currentStateName(), "Idle");

    // Hurt during an attack cuts it short, and also returns to idle.
    anim->setTrigger("Attack");
    runner.step();
    anim->setTrigger("Hurt");
    runner.step();
    EXPECT_EQ(anim->currentStateName(), "Hurt");
    runner.runFor(0.25);
    EXPECT_EQ(anim->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, DeathHoldsItsLastFrame) {
    anim->setTrigger("Death");
    runner.runFor(3);
    EXPECT_EQ(anim->currentStateName(), "Death");
    EXPECT_EQ(sprite->sprite.path, "Skins/Assassin/Default#19");
}

TEST_F(AnimatorTest, IntParameterSelectsTheStateAndASkinSwapChangesEveryFrame) {
    anim->setInteger("AnimState", 1);
    runner.step();
    EXPECT_EQ(anim->currentStateName(), "Walk");
    runner.runFor(0.25);  // it keeps playing: the condition does not restart it
    EXPECT_EQ(anim->currentStateName(), "Walk");
    EXPECT_EQ(sprite->sprite.path, "Skins/Assassin/Default#6");
    anim->setSheetPath("Skins/Assassin/Crimson");
    EXPECT_EQ(sprite->sprite.path, "Skins/Assassin/Crimson#6");
    anim->setInteger("AnimState", 0);
    runner.step();
    EXPECT_EQ(anim->currentStateName(), "Idle");
    EXPECT_EQ(sprite->sprite.path, "Skins/Assassin/Crimson#0");
    EXPECT_TRUE(anim->play("Hurt"));
    EXPECT_EQ(anim->currentStateName(), "Hurt");
    EXPECT_FALSE(anim->play("Dance"));
    EXPECT_TRUE(services.captureLog().contains("no state \"Dance\""));
}

// A controller replaced while the animator runs plays by its own names: the playing state goes
// on under the new one, and its triggers, transitions and clip ends lead to its own states.
TEST_F(AnimatorTest, AReplacedControllerPlaysByItsOwnNames) {
    anim->setInteger("AnimState", 1);
    runner.step();
    ASSERT_EQ(anim->currentStateName(), "Walk");
    auto state = [](const char* name, int firstFrame, int frameCount, bool loop) {
        plat::AnimationState s;
        s.name = name;
        s.firstFrame = firstFrame;
        s.frameCount = frameCount;
        s.frameRate = 8;
        s.loop = loop;
        return s;
    };
    auto transition = [](const char* from, const char* to, const char* parameter, plat::ConditionMode mode) {
        plat::AnimatorTransition t;
        t.from = from;
        t.to = to;
        t.conditions.resize(1);
        t.conditions[0].parameter = parameter;
        t.conditions[0].mode = mode;
        t.conditions[0].threshold = 1;
        return t;
    };
    plat::AnimatorController other;
    other.defaultState = "Idle";
    other.states = {state("Cheer", 16, 2, false), state("Walk", 4, 4, true), state("Idle", 0, 4, true)};
    other.transitions = {transition("", "Cheer", "Cheer", plat::ConditionMode::If),
                         transition("Walk", "Idle", "AnimState", plat::ConditionMode::Less)};
    anim->setController(other);
    anim->setTrigger("Attack");  // no transition of the new controller reads it
    runner.step();
    EXPECT_EQ(anim->currentStateName(), "Walk");
    anim->setTrigger("Cheer");
    runner.step();
    EXPECT_EQ(anim->currentStateName(), "Cheer");
    EXPECT_EQ(sprite->sprite.path, "Skins/Assassin/Default#16");
    runner.runFor(0.5);  // two cells at 8 a second, then the default state
    EXPECT_EQ(anim->currentStateName(), "Idle");
    EXPECT_FALSE(anim->play("Attack"));
    anim->setInteger("AnimState", 0);
    EXPECT_TRUE(anim->play("Walk"));
    runner.step();
    EXPECT_EQ(anim->currentStateName(), "Idle");
}

// Counts the animation events sent to its object.
class EventCounter : public plat::Component {
    GW_COMPONENT(EventCounter, plat::Component)
  public:
    int shots = 0;
    int steps = 0;
    static void describe(plat::ClassBuilder<EventCounter>& b) {
        b.method("Shoot", &EventCounter::shoot);
        b.method("Step", &EventCounter::step);
    }
    void shoot() { ++shots; }
    void step() { ++steps; }
};

// The attack clip (4 frames at 8 per second, half a second) calls Shoot at 0.25 s; the walk loop
// (the same length) calls Step at its start and half-way through.
TEST_F(AnimatorTest, EventsFireOncePerPassOfTheirMoment) {
    anim->events = {{"Attack", 0.25f, "Shoot"}, {"Walk", 0, "Step"}, {"Walk", 0.25f, "Step"}};
    auto* counter = anim->gameObject().addComponent<EventCounter>();

    anim->setTrigger("Attack");
    runner.step();  // the clip starts at this frame
    runner.runFor(0.25 - 1.0 / 64);
    EXPECT_EQ(counter->shots, 0);  // not before its moment
    runner.step();
    EXPECT_EQ(counter->shots, 1);
    runner.runFor(1);  // the clip ends and idles: no second shot
    EXPECT_EQ(anim->currentStateName(), "Idle");
    EXPECT_EQ(counter->shots, 1);

    // Every attack played past its moment is one shot; one restarted at once calls nothing.
    anim->setTrigger("Attack");
    runner.runFor(0.5);
    anim->setTrigger("Attack");
    runner.step();
    anim->setTrigger("Attack");
    runner.runFor(1);
    EXPECT_EQ(counter->shots, 3);

    // A clip left before its moment calls nothing.
    anim->setTrigger("Attack");
    runner.step();
    runner.runFor(0.125);
    anim->setTrigger("Hurt");
    runner.runFor(1);
    EXPECT_EQ(counter->shots, 3);

    // A loop calls its events every round, the one at 0 as each round begins.
    anim->setInteger("AnimState", 1);
    runner.step();
    EXPECT_EQ(counter->steps, 1);
    runner.runFor(1.0 - 1.0 / 64);  // two rounds of half a second
    EXPECT_EQ(counter->steps, 4);
    runner.step();
    EXPECT_EQ(counter->steps, 5);
    EXPECT_EQ(counter->shots, 3);
}

// The animator writes its renderer when the cell changes, and only then, telling its listeners
// each time: between cells whatever a listener (a skin) put there stays on screen.
TEST_F(AnimatorTest, NewCellsAloneAreWrittenAndHeard) {
    std::vector<std::string> heard;
    anim->onCellShown.push_back([&] {
        heard.push_back(sprite->sprite.path);
        sprite->sprite.path += "+skin";
    });
    runner.runFor(0.5);  // idle at 8 cells a second: 4 new cells in half a second
    EXPECT_EQ(heard, (std::vector<std::string>{"Skins/Assassin/Default#1", "Skins/Assassin/Default#2",
                                               "Skins/Assassin/Default#3", "Skins/Assassin/Default#0"}));
    EXPECT_EQ(sprite->sprite.path, "Skins/Assassin/Default#0+skin");
    runner.step();  // the same cell a little longer: nothing written, nothing heard
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_EQ(sprite->sprite.path, "Skins/Assassin/Default#0+skin");
    anim->setSheetPath("Skins/Assassin/Crimson");  // a new sheet is a new cell
    EXPECT_EQ(heard.back(), "Skins/Assassin/Crimson#0");
}

TEST(Rigidbody2D, VelocityMovesItsObjectEachUpdate) {
    plat::TestServices services;
    plat::World world;
    plat::HeadlessRunner runner(world);
    SceneObject* arrow = world.create("Arrow");
    arrow->transform.localPosition = {1, 1, 0};
    arrow->addComponent<plat::Rigidbody2D>()->velocity = {4, -2};
    runner.runFor(0.5);
    EXPECT_EQ(arrow->position(), (plat::Vec3{3, 0, 0}));
}

}  // namespace
