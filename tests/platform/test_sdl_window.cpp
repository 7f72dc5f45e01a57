// The window side: SDL events reach the EventSystem, the layout follows the window's size,
// and runWindowed's screenshots are PNG files of what the window showed, the same every run.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/sdl/window.h"
#include "test_sdl_fixture.h"

namespace {

using namespace sdltest;

// Each round has three steps: the simulate calls queue SDL events, pumpWindowEvents hands them to
// the event system, and stepFrame lets the components react. An expectation placed before the step
// would see the old state.
TEST_F(SdlTest, WindowEventsBecomePointerKeyAndTextInput) {
    plat::EventSystem& input = plat::EventSystem::install(world);
    plat::SceneObject* c = canvas();
    plat::Image* area = image(c, {0, 0, 640, 360}, kRed);  // screen (0, 0, 160, 90)
    auto* button = area->gameObject().addComponent<plat::Button>();
    int clicks = 0;
    button->onClick.addListener([&] { ++clicks; });
    plat::SceneObject* fieldObject = rect("Field", c, {0, 400, 640, 100});
    fieldObject->addComponent<plat::Image>();
    auto* field = fieldObject->addComponent<plat::InputField>();
    auto* shown = rect("Text", fieldObject, {0, 0, 640, 100})->addComponent<plat::Text>();
    field->textComponent = plat::Ref<plat::Text>(shown);
    // A first frame before any input, so the objects are set up and laid out when the pointer
    // arrives.
    world.stepFrame(0);

    plat::simulateMouseButton(renderer->windowId(), 40, 40, true);
    // The release is a little away from the press but still on the button, and has to count as a
    // click.
    plat::simulateMouseButton(renderer->windowId(), 42, 41, false);
    ASSERT_TRUE(plat::pumpWindowEvents(*renderer, input));
    world.stepFrame(0);
    EXPECT_EQ(clicks, 1);

    // The wheel reaches the event system as notches, up positive.
    plat::SceneObject* list = rect("List", c, {640, 0, 640, 360});
    list->addComponent<plat::Image>();
    auto* view = list->addComponent<plat::ScrollView>();
    view->content = rect("Content", list, {0, 0, 640, 1360})->getComponent<plat::RectTransform>();
    // The list shows 360 of 1,360 canvas units, leaving 1,000 to scroll, or 250 window pixels. Two
    // notches of 25 make 50, and 50 / 250 is the 0.2 expected below.
    view->scrollSensitivity = 25;  // window pixels: the 1,000 px of range are 250 here
    world.stepFrame(0);
    // The wheel acts on what is under the pointer, so the mouse first moves onto the list, which
    // covers x 160 to 320.
    plat::simulateMouseMove(renderer->windowId(), 240, 40);
    plat::simulateMouseWheel(renderer->windowId(), 0, -2);
    plat::pumpWindowEvents(*renderer, input);
    world.stepFrame(0);
    EXPECT_FLOAT_EQ(view->scrollPosition().y, 0.2f);

    // A press outside the button is no click.
    plat::simulateMouseButton(renderer->windowId(), 300, 170, true);
    plat::simulateMouseButton(renderer->windowId(), 300, 170, false);
    plat::pumpWindowEvents(*renderer, input);
    world.stepFrame(0);
    EXPECT_EQ(clicks, 1);

    // Each key gets its own pump and step, because a press is reported for one frame only.
    for (plat::Key k :
         {plat::Key::Alpha1, plat::Key::Alpha2, plat::Key::Alpha3, plat::Key::Alpha4, plat::Key::Escape}) {
        plat::simulateKey(k);
        plat::pumpWindowEvents(*renderer, input);
        world.stepFrame(0);
        EXPECT_TRUE(input.keyPressedThisFrame(k)) << static_cast<int>(k);
    }

    // The field has to be active before the text arrives, or it would not take it.
    field->activateInputField();
    plat::simulateText("Gl");
    plat::simulateText("y");
    // Text and keys travel in one batch and must keep their order: "Gl" and "y" make "Gly",
    // Backspace leaves "Gl", and "ph" completes "Glph".
    plat::simulateKey(plat::Key::Backspace);
    plat::simulateText("ph");
    plat::pumpWindowEvents(*renderer, input);
    world.stepFrame(0);
    EXPECT_EQ(field->text(), "Glph");

    plat::simulateQuit();
    // False is the signal to stop; the earlier pumps went on because no quit was queued.
    EXPECT_FALSE(plat::pumpWindowEvents(*renderer, input));
}

TEST_F(SdlTest, LayoutScalesWithTheWindow) {
    plat::SceneObject* c = canvas();
    image(c, {320, 180, 640, 360}, kGreen);  // the middle quarter of the reference layout
    Box small = inkBox(draw(), kBlack);
    // At 320 pixels wide the scale is 320 / 1280 = 0.25, so 320 canvas units in becomes 80 and a
    // width of 640 becomes 160.
    EXPECT_EQ(small.x0, 80);
    EXPECT_EQ(small.width(), 160);

    renderer->setWindowSize(640, 360);
    plat::Picture p = draw();
    // Drawing is what brings the world's screen size up to date after the resize, so these checks
    // come after draw(). The scale is now 0.5, doubling every figure above.
    EXPECT_EQ(world.screen.width, 640);
    EXPECT_EQ(world.screen.height, 360);
    ASSERT_EQ(p.width, 640);
    Box big = inkBox(p, kBlack);
    EXPECT_EQ(big.x0, 160);
    EXPECT_EQ(big.width(), 320);
    EXPECT_EQ(big.height(), 180);
    // Presses land in the same layout: a window point maps to the drawing's pixels.
    plat::Vec2 s = renderer->windowToScreen(320, 180);
    EXPECT_FLOAT_EQ(s.x, 320);
    EXPECT_FLOAT_EQ(s.y, 180);
}

// Binary mode keeps the bytes unchanged, so comparing two strings compares the files exactly.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(SdlTest, ScreenshotsSaveTheLastFrameTheSameEveryRun) {
    // The run below opens a window of its own, so the fixture's is closed first.
    renderer->close();
    // Builds a fresh world on each call, so the second run inherits no time, objects or frame
    // count from the first and any difference comes from the run itself.
    auto shoot = [&](const std::filesystem::path& file) {
        plat::World w;
        plat::SceneObject* cam = w.create("Main Camera");
        cam->tag = "MainCamera";
        cam->addComponent<plat::Camera>()->backgroundColor = {0, 0, 0.25f, 1};
        plat::SceneObject* unit = w.create("Unit");
        auto* s = unit->addComponent<plat::SpriteRenderer>();
        s->sprite.path = "arrow.png";
        s->size = {2, 2};
        plat::SceneObject* ui = w.create("Canvas");
        ui->addComponent<plat::Canvas>();
        plat::SceneObject* label = w.create("Label", ui);
        auto* rt = label->addComponent<plat::RectTransform>();
        rt->anchorMin = {0, 0};
        // Anchors are fractions of the canvas, with y counted from the top here: 0.2 * 720 gives
        // the band of 144 rows searched for the label below.
        rt->anchorMax = {1, 0.2f};
        rt->sizeDelta = {0, 0};
        auto* t = label->addComponent<plat::Text>();
        t->text = "Round 1";
        t->fontSize = 48;
        t->alignment = plat::TextAnchor::MiddleCenter;
        plat::WindowOptions o;
        o.hidden = true;
        o.frames = 3;
        o.audio = false;
        o.screenshotPath = file.string();
        // Shares the fixture's folder, so the sprite finds the arrow picture made in SetUp.
        o.contentRoot = content.string();
        plat::WindowRun run = plat::runWindowedDetailed(w, o);
        EXPECT_EQ(run.exitCode, 0) << run.error;
        EXPECT_EQ(run.frames, 3);
        EXPECT_FLOAT_EQ(w.time(), 0.05f) << "three fixed 1/60 s steps";
    };
    // The shots folder has not been made by the test, so saving has to create it.
    shoot(content / "shots" / "a.png");
    shoot(content / "shots" / "b.png");
    std::optional<plat::Picture> p = plat::loadPicture((content / "shots" / "a.png").string());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, 1280);
    EXPECT_EQ(p->height, 720);
    // 72 pixels per world unit at 1280x720: the sprite spans x 568..712 around the centre.
    EXPECT_TRUE(near(p->at(600, 360), kRed)) << describe(p->at(600, 360));
    EXPECT_TRUE(near(p->at(680, 360), kBlue)) << describe(p->at(680, 360));
    // The background's blue is 0.25 * 255 = 63.75, rounded to 64.
    EXPECT_TRUE(near(p->at(100, 400), {0, 0, 64, 255})) << describe(p->at(100, 400));
    EXPECT_FALSE(inkBox(*p, {0, 0, 64, 255}, 0, 0, 1280, 144).empty()) << "the label";
    // Compares the encoded files and not just their pixels, so the PNG writing has to be
    // repeatable too.
    EXPECT_EQ(readFile(content / "shots" / "a.png"), readFile(content / "shots" / "b.png"));
}

}  // namespace

// Uses no fixture: the loop opens its own window and needs no pictures. Session, services and
// world are locals in that order, so the world goes first at the end.
TEST(SdlWindowLoop, TheGamesOwnExitEndsTheLoop) {
    plat::SdlSession session;
    if (!session.ok()) GTEST_SKIP() << "SDL video unavailable: " << session.error();
    plat::TestServices services;
    plat::World world;
    // Quits from inside a frame. No frame count is set in the options, so this hook is what the
    // test relies on to end the loop.
    world.addFrameHook(plat::FramePhase::Input, [](plat::World& w) {
        if (w.frameCount() >= 3) w.quit();
    });
    plat::WindowOptions options;
    options.hidden = true;
    options.software = true;
    options.audio = false;
    // A high cap keeps the loop from spending the test's time waiting between frames.
    options.fpsCap = 1000;
    const plat::WindowRun run = plat::runWindowedDetailed(world, options);
    EXPECT_EQ(run.exitCode, 0) << run.error;
    EXPECT_EQ(run.frames, 3);
    // Tells the game's own quit from a closed window; both end the loop.
    EXPECT_FALSE(run.closedByUser);
}
