/*
 * Checks the small frontend widgets, the click sounds and the panning cameras in a headless world
 * where the test supplies pointer, audio and time. The Widgets fixture instantiates templates
 * under one canvas, and PanCameras adds a camera whose size fixes how many pixels make a world
 * unit. A runner step follows pointer input before its effect is checked. The last test needs no
 * world and checks the ray and slerp arithmetic directly.
 */
#include <gtest/gtest.h>

#include "frontend/music_manager.h"
#include "frontend/widgets.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

struct Widgets : ::testing::Test {
    plat::TestServices services;
    plat::TestAudio audio;
    plat::World world;
    plat::HeadlessRunner runner{world};
    // Declared after the world it is installed in, because members are initialized in declaration
    // order.
    plat::EventSystem& input = plat::EventSystem::install(world);
    plat::SceneObject* canvas = nullptr;

    Widgets() {
        canvas = world.create("Canvas");
        canvas->addComponent<plat::Canvas>();
    }
    plat::SceneObject* make(const char* key) {
        return world.instantiate(*world.templates().get(key), canvas);
    }
};

TEST_F(Widgets, TheTypewriterTypesPausesBlanksAndTypesAgain) {
    plat::SceneObject* o = make("ui/AnimatedText");
    auto* typer = o->getComponent<AnimatedText>();
    typer->letterPaused = 1;
    // Set before the first step, since that is when the typewriter starts on its text.
    typer->textComp->text = "Glyphs!";
    auto* text = typer->textComp.get();
    std::vector<std::pair<double, std::string>> seen;
    runner.step();  // starts at time 1/64
    const double t0 = world.timeAsDouble();
    for (double at : {0.0, 0.98, 1.0, 6.98, 7.0, 7.98, 8.0, 9.0}) {
        // Runs only what is left up to the wanted moment, so rounding to whole frames does not add
        // up from one sample to the next.
        runner.runFor(t0 + at - world.timeAsDouble());
        seen.emplace_back(at, text->text);
    }
    // With a pause of 1 second, seven letters appear at seconds 1 to 7, the full text stays for
    // one pause, the blank comes at 8 and the first letter again at 9. The samples at .98 lie just
    // over one frame before a change, so they catch one that comes early.
    std::vector<std::pair<double, std::string>> expected{
        {0.0, ""},        {0.98, ""},        {1.0, "G"}, {6.98, "Glyphs"},
        {7.0, "Glyphs!"}, {7.98, "Glyphs!"}, {8.0, ""},  {9.0, "G"}};
    EXPECT_EQ(seen, expected);
}

TEST_F(Widgets, TheBannerHidesThreeSecondsAfterItWasShown) {
    plat::SceneObject* o = make("ui/NotificationBanner");
    auto* banner = o->getComponent<NotificationBanner>();
    banner->show("save successful");
    EXPECT_TRUE(o->activeSelf());
    runner.runFor(2);
    banner->show("please try again");  // already visible: the count goes on
    EXPECT_EQ(o->getComponentInChildren<plat::Text>()->text, "please try again");
    // 2 + 0.98 seconds is just short of three since the first show, and the 0.04 below goes past
    // it. Had the second show restarted the count, the banner would still be visible then.
    runner.runFor(0.98);
    EXPECT_TRUE(o->activeSelf());
    runner.runFor(0.04);
    EXPECT_FALSE(o->activeSelf());

    banner->show("again");
    runner.runFor(1.5);
    o->setActive(false);  // its owner hides it early
    banner->show("and again");
    // A count left over from the first show would hide the banner after another 1.5 seconds, well
    // before this check.
    runner.runFor(2.98);
    EXPECT_TRUE(o->activeSelf());  // counted anew from the second show
    runner.runFor(0.04);
    EXPECT_FALSE(o->activeSelf());
}

TEST_F(Widgets, AScrollButtonAnswersATapButNotAHold) {
    plat::SceneObject* o = make("ui/ScrollButton");
    auto* button = o->getComponent<ScrollButton>();
    button->requiredHoldTime = 0.5f;
    int clicks = 0;
    button->onClick.addListener([&] { ++clicks; });
    runner.step();
    const plat::Vec2 at{120, 32};
    struct Case {
        double hold;
        plat::Vec2 release;
        int clicks;
    };
    // A short press counts, a press of 0.6 passes the required 0.5 and does not, and a short press
    // released away from the button does not either.
    for (const Case& c : {Case{0.2, at, 1}, Case{0.6, at, 0}, Case{0.2, {900, 600}, 0}}) {
        SCOPED_TRACE(c.hold);
        clicks = 0;
        input.pointerDown(at);
        runner.runFor(c.hold);
        input.pointerUp(c.release);
        runner.step();
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_FALSE(button->pointerDown);
        EXPECT_FLOAT_EQ(button->pointerDownTimer, 0);
        // longClick is given one frame more than the other two fields to be cleared.
        runner.step();
        EXPECT_FALSE(button->longClick);
    }
}

TEST_F(Widgets, ClickSoundsPlayOnTheSharedSourceAndAreSilentWithoutIt) {
    plat::SceneObject* button = make("ui/SoundButton");
    plat::SceneObject* tab = make("ui/SoundTab");
    // Moves the tab away from the middle of the screen, where the press below has to reach the
    // button.
    tab->getComponent<plat::RectTransform>()->anchoredPosition = {0, 300};
    runner.step();
    // No shared source yet: a click plays nothing and breaks nothing.
    button->getComponent<plat::Button>()->onClick.invoke();
    EXPECT_TRUE(audio.backend().voices().empty());

    MusicManager::ensureAudioObjects(world);
    runner.step();
    // Counted after the audio objects exist, so a voice they may have started is not taken for the
    // click.
    const std::size_t before = audio.backend().voices().size();
    input.pointerDown({640, 360});
    input.pointerUp({640, 360});
    runner.step();
    ASSERT_EQ(audio.backend().voices().size(), before + 1);
    EXPECT_EQ(audio.backend().voices().back().clip, "audio/sfx/ButtonClick.wav");
    // Switching the toggle from code has to sound as well, with no pointer involved.
    tab->getComponent<plat::Toggle>()->setIsOn(true);
    EXPECT_EQ(audio.backend().voices().back().clip, "audio/sfx/TabClick.wav");
    // Both widgets play through this one source, so it holds the clip of whichever sounded last.
    auto* shared = world.findWithTag("AudioManager")->getComponent<plat::AudioSource>();
    EXPECT_EQ(shared->clip.path, "audio/sfx/TabClick.wav");
    EXPECT_FALSE(shared->playOnAwake);
}

struct PanCameras : Widgets {
    plat::SceneObject* camObject = nullptr;
    PanCameras() {
        camObject = world.create("Main Camera");
        camObject->tag = "MainCamera";
        camObject->transform.localPosition = {0, 0, -10};
        // The size is half the visible height: 10 units over 720 pixels, so a unit is 72 pixels
        // vertically too.
        camObject->addComponent<plat::Camera>()->orthographicSize = 5;
    }
    // One world unit across is 1280 / (2 * 5 * 16 / 9) = 72 pixels.
    static constexpr float kPixelsPerUnit = 72;
};

TEST_F(PanCameras, TheWorldPointUnderThePressStaysUnderThePointerWithinTheBounds) {
    auto* pan = camObject->addComponent<PanCamera>();
    pan->outerLeft = -3;
    pan->outerRight = 3;
    pan->outerDown = -2;
    pan->outerUp = 2;
    pan->z = -10;
    // The middle of the screen is the camera's own position, so the point held is the world
    // origin.
    input.pointerDown({640, 360});
    runner.step();
    EXPECT_TRUE(pan->dragging);
    input.pointerMove({640 - kPixelsPerUnit, 360 + kPixelsPerUnit});  // one unit left and down
    runner.step();
    // The camera moves against the pointer: for the origin to appear one unit left of and below
    // the middle, the camera has to stand at (1, 1).
    EXPECT_NEAR(camObject->transform.localPosition.x, 1, 1e-4);
    EXPECT_NEAR(camObject->transform.localPosition.y, 1, 1e-4);
    // Ten units to the left asks for x = 10, which the bound cuts to 3.
    input.pointerMove({640 - 10 * kPixelsPerUnit, 360});  // far past the right bound
    runner.step();
    EXPECT_FLOAT_EQ(camObject->transform.localPosition.x, 3);
    input.pointerUp({0, 360});
    runner.step();
    EXPECT_FALSE(pan->dragging);

    // Disabled: presses are still recorded, nothing moves; enabled again, it pans from there.
    pan->disableDrag = true;
    input.pointerDown({640, 360});
    runner.step();
    input.pointerMove({640 + kPixelsPerUnit, 360});
    runner.step();
    EXPECT_FLOAT_EQ(camObject->transform.localPosition.x, 3);
    // The press was in the middle of the screen with the camera at 3, so that is the world point
    // it recorded even while dragging was disabled.
    EXPECT_NEAR(pan->originXAxis, 3, 1e-4);
    pan->disableDrag = false;
    // No new press is needed: the pointer is one unit right of the recorded point, so the camera
    // goes from 3 to 2.
    runner.step();
    EXPECT_NEAR(camObject->transform.localPosition.x, 2, 1e-4);
}

TEST_F(PanCameras, TheGroundPanKeepsTheHeightAndTheBounds) {
    auto* pan = camObject->addComponent<PanCamera3D>();
    pan->cam = camObject->getComponent<plat::Camera>();
    pan->outerLeft = -2;
    pan->outerRight = 2;
    pan->outerDown = -20;
    pan->outerUp = 20;
    input.pointerDown({640, 360});
    runner.step();
    // Also goes 60 pixels vertically, which must not reach the camera's height.
    input.pointerMove({640 - kPixelsPerUnit, 300});
    runner.step();
    EXPECT_NEAR(camObject->transform.localPosition.x, 1, 1e-4);
    EXPECT_FLOAT_EQ(camObject->transform.localPosition.y, 0);  // the height is kept
    // Five units would put the camera at x = 5, so the bound of 2 applies.
    input.pointerMove({640 - 5 * kPixelsPerUnit, 300});
    runner.step();
    EXPECT_FLOAT_EQ(camObject->transform.localPosition.x, 2);
}

TEST(CameraGeometry, RaysMeetPlanesAndPositionsTurnAlongASphere) {
    const float s = std::sqrt(0.5f);
    // Falls at 45 degrees from height 10: the plane is 10 / s, about 14.14, along the ray, which
    // also carries it 10 forward in z.
    plat::Ray down{{0, 10, 0}, {0, -s, s}};
    plat::Vec3 hit = down.getPoint(down.distanceToPlane({0, 0, 0}, {0, 1, 0}));
    EXPECT_NEAR(hit.y, 0, 1e-4);
    EXPECT_NEAR(hit.z, 10, 1e-4);
    plat::Ray flat{{1, 2, 3}, {0, 0, 1}};
    EXPECT_FLOAT_EQ(flat.distanceToPlane({0, 0, 0}, {0, 1, 0}), 0);  // parallel: the origin

    // Direction and length are blended separately: half of the 90 degree turn, and 1.5 as the
    // length between 1 and 2, which gives about 1.06 on both axes.
    plat::Vec3 half = plat::Vec3::slerp({1, 0, 0}, {0, 2, 0}, 0.5f);
    EXPECT_NEAR(half.x, 1.5f * s, 1e-5);
    EXPECT_NEAR(half.y, 1.5f * s, 1e-5);
    plat::Vec3 end = plat::Vec3::slerp({1, 0, 0}, {0, 2, 0}, 2.0f);  // t stops at 1
    EXPECT_NEAR(end.x, 0, 1e-5);
    EXPECT_NEAR(end.y, 2, 1e-5);
    // Opposite directions leave the plane of the turn open, so only the length is checked. A
    // straight blend would pass through zero here.
    plat::Vec3 across = plat::Vec3::slerp({0, 0, -10}, {0, 0, 10}, 0.5f);
    EXPECT_NEAR(across.length(), 10, 1e-4);
}

}  // namespace
