#include <gtest/gtest.h>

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
