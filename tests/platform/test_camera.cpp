/*
 * Checks how a camera maps between world and screen, which camera counts as the main one, what a
 * raycast picks, and how a shake ends. The fixture builds tagged cameras and units with a box and
 * a sprite; tests turn world positions into screen points and pass those to the raycast, so the
 * picking checks also depend on the conversion.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/camera.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/sprite.h"
#include "platform/world.h"

namespace {

using plat::SceneObject;
using plat::Vec2;
using plat::Vec3;

struct CameraTest : ::testing::Test {
    plat::TestServices services;
    plat::World world;
    plat::HeadlessRunner runner{world};

    plat::Camera* mainCamera(Vec3 at = {0, 0, -10}, float size = 5) {
        SceneObject* o = world.create("Main Camera");
        o->tag = "MainCamera";
        o->transform.localPosition = at;
        auto* c = o->addComponent<plat::Camera>();
        c->orthographicSize = size;
        return c;
    }
    SceneObject* unit(const char* name, Vec3 at, int sortingOrder) {
        SceneObject* o = world.create(name);
        o->transform.localPosition = at;
        // The box reaches 1 unit to either side of the object's position.
        o->addComponent<plat::Collider2D>()->size = {2, 2};
        o->addComponent<plat::SpriteRenderer>()->sortingOrder = sortingOrder;
        return o;
    }
};

TEST_F(CameraTest, WorldAndScreenPointsConvertBothWays) {
    // The size is half the visible height. With 720 pixels and size 5 that is 72 pixels per unit,
    // so x -8.8889 lies 640 pixels left of the centre, at 0. With 500 pixels and size 2.5 it is
    // 100 per unit, so one unit right and one up from the camera gives (600, 150).
    struct Case {
        Vec3 camera;
        float size;
        int w, h;
        Vec3 world;
        Vec2 screen;
    } cases[] = {
        {{0, 0, -10}, 5, 1280, 720, {0, 0, 0}, {640, 360}},
        {{0, 0, -10}, 5, 1280, 720, {0, 5, 0}, {640, 0}},  // y up in the world, down on screen
        {{0, 0, -10}, 5, 1280, 720, {-8.8888889f, -5, 0}, {0, 720}},
        {{3, -2, -10}, 2.5f, 1000, 500, {3, -2, 0}, {500, 250}},
        {{3, -2, -10}, 2.5f, 1000, 500, {4, -1, 0}, {600, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.world.x) + "," + std::to_string(c.world.y));
        // A world for each case, because the screen size belongs to the world.
        plat::World w;
        w.screen = {c.w, c.h};
        SceneObject* o = w.create("Cam");
        o->transform.localPosition = c.camera;
        auto* cam = o->addComponent<plat::Camera>();
        cam->orthographicSize = c.size;
        Vec2 s = cam->worldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3);
        Vec3 back = cam->screenToWorldPoint(s);
        // Depth is left out, since a screen point carries none.
        EXPECT_NEAR(back.x, c.world.x, 1e-4);
        EXPECT_NEAR(back.y, c.world.y, 1e-4);
    }
}

TEST_F(CameraTest, MainIsTheFirstActiveTaggedCamera) {
    SceneObject* off = world.create("Off");
    off->tag = "MainCamera";
    off->addComponent<plat::Camera>();
    off->setActive(false);
    world.create("Untagged")->addComponent<plat::Camera>();
    // One camera is tagged but inactive, the other active but untagged, so neither qualifies.
    EXPECT_EQ(plat::Camera::main(), nullptr);
    plat::Camera* cam = mainCamera();
    EXPECT_EQ(plat::Camera::main(), cam);
}

TEST_F(CameraTest, RaycastReturnsTheNearestColliderUnderThePoint) {
    plat::Camera* cam = mainCamera();
    SceneObject* back = unit("Back", {0, 0, 0}, 1);
    SceneObject* front = unit("Front", {0.5f, 0, 0}, 3);
    SceneObject* closer = unit("Closer", {-0.5f, 0, -1}, 1);
    // All three boxes cover this point, so the order of choice decides, and hiding the winner
    // reveals the next.
    Vec2 centre = cam->worldToScreenPoint({0, 0, 0});

    EXPECT_EQ(cam->raycast(centre), front);  // highest sorting order
    front->setActive(false);
    EXPECT_EQ(cam->raycast(centre), closer);  // same order: smaller z
    closer->getComponent<plat::Collider2D>()->enabled = false;
    EXPECT_EQ(cam->raycast(centre), back);
    EXPECT_EQ(cam->raycast(cam->worldToScreenPoint({1.2f, 0, 0})), nullptr);  // beyond Back's box
    // The box now spans x 0 to 2, so the point at 1.2 that missed before is inside; the offset
    // moves the box and not the object.
    back->getComponent<plat::Collider2D>()->offset = {1, 0};
    EXPECT_EQ(cam->raycast(cam->worldToScreenPoint({1.2f, 0, 0})), back);
}

TEST_F(CameraTest, ShakeMovesTheViewAndReturnsExactlyToRest) {
    plat::Camera* cam = mainCamera({1, 2, -10});
    auto* shake = cam->gameObject().addComponent<plat::CameraShake>();
    Vec2 before = cam->worldToScreenPoint({0, 0, 0});
    runner.step();
    shake->shakeOnce(4, 10, 0.25f, 0.5f);
    // Keeps the greatest displacement seen, since a shake that never moved the view would pass the
    // checks for rest at the end.
    float largest = 0;
    bool ended = false;
    // The condition also serves as a sampler, run while the shake is under way; the 5 seconds
    // bound the wait if it never ends.
    runner.runUntil(
        [&] {
            largest = std::max(largest, cam->shakeOffset.length());
            ended = !shake->isShaking();
            return ended;
        },
        5);
    EXPECT_TRUE(ended);
    EXPECT_GT(largest, 0.05f);
    EXPECT_LE(world.time(), 0.75f + 2.0f / 64);  // fade in plus fade out, and a frame of rounding
    // Compared exactly, so no remainder of the shake may stay behind and add up over many shakes.
    EXPECT_EQ(cam->shakeOffset, (Vec3{0, 0, 0}));
    EXPECT_EQ(cam->gameObject().position(), (Vec3{1, 2, -10}));
    EXPECT_EQ(cam->worldToScreenPoint({0, 0, 0}), before);
}

}  // namespace
