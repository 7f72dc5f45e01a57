// The SDL renderer draws what the platform components describe: pictures checked pixel by
// pixel on a 320x180 software-rendered window (camera: 18 pixels per world unit; canvas: a
// quarter of the 1280x720 reference layout).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "test_sdl_fixture.h"

namespace {

using namespace sdltest;
using plat::Color32;

// Screen x is 160 + 18 * world x, so the left sprite's edges at -6 and -2 land on 52 and 124. The
// arrow's two colours swap places under flipX, which a picture of one colour could not show.
TEST_F(SdlTest, SpritesDrawThroughTheCameraAndFlipXMirrorsThem) {
    plat::Camera* cam = camera();
    cam->backgroundColor = {0, 0, 0, 1};
    sprite("arrow.png", {-4, 0, 0}, {4, 4});               // screen x 52..124, y 54..126
    sprite("arrow.png", {4, 0, 0}, {4, 4})->flipX = true;  // screen x 196..268
    plat::Picture p = draw();
    ASSERT_EQ(p.width, kWidth);
    ASSERT_EQ(p.height, kHeight);
    // The samples lie 8 pixels inside each sprite's outer edges, clear of both the rim and the
    // seam between the colours.
    EXPECT_TRUE(near(p.at(60, 90), kRed)) << describe(p.at(60, 90));
    EXPECT_TRUE(near(p.at(116, 90), kBlue)) << describe(p.at(116, 90));
    EXPECT_TRUE(near(p.at(204, 90), kBlue)) << describe(p.at(204, 90));
    EXPECT_TRUE(near(p.at(260, 90), kRed)) << describe(p.at(260, 90));
    EXPECT_TRUE(near(p.at(160, 90), kBlack)) << "between the sprites";
    EXPECT_TRUE(near(p.at(88, 40), kBlack)) << "above the sprite";
    // Searching the left half alone keeps the second sprite out of the box. The small margins
    // allow for rounding where the scaled edge meets the pixel grid.
    Box left = inkBox(p, kBlack, 0, 0, 160, 180);
    EXPECT_NEAR(left.x0, 52, 1);
    EXPECT_NEAR(left.width(), 72, 2);
    EXPECT_NEAR(left.y0, 54, 1);
    EXPECT_NEAR(left.height(), 72, 2);
}

TEST_F(SdlTest, CameraShakeOffsetMovesTheView) {
    // The background keeps its default here, and the last check needs that default to be close to
    // black.
    plat::Camera* cam = camera();
    sprite("arrow.png", {0, 0, 0}, {2, 2});  // screen x 142..178 at rest
    EXPECT_TRUE(near(draw().at(150, 90), kRed));
    cam->shakeOffset = {2, 0, 0};  // the view moves right, so the sprite moves 36 pixels left
    plat::Picture p = draw();
    // The sprite now covers x 106 to 142 with its red half ending at 124, so 114 is red and the
    // old centre at 160 is background.
    EXPECT_TRUE(near(p.at(114, 90), kRed)) << describe(p.at(114, 90));
    EXPECT_TRUE(near(p.at(160, 90), kBlack)) << describe(p.at(160, 90));
}

// The first part draws one cell at a time at the same spot; the second lays two sprites over each
// other to check tint and order together.
TEST_F(SdlTest, SheetCellsColourAndSortingOrder) {
    camera();
    struct Case {
        const char* sprite;
        Color32 expected;
    };
    const Case cases[] = {
        {"sheet.png#0", kRed}, {"sheet.png#1", kGreen}, {"sheet.png#2", kBlue}, {"sheet.png#3", kYellow}};
    for (const Case& c : cases) {
        plat::SpriteRenderer* s = sprite(c.sprite, {0, 0, 0}, {2, 2});
        // The part after # in the sprite's path picks the cell, counted from the top left along
        // each row, which is why #1 is the green one at the top right.
        s->sheet = {"sheet.png", 4, 2};
        plat::Picture p = draw();
        EXPECT_TRUE(near(p.at(160, 90), c.expected)) << c.sprite << " drew " << describe(p.at(160, 90));
        // The sprite has to be gone before the next case draws at the same place, or the two would
        // overlap. The step has zero length, so no game time passes.
        world.destroy(&s->gameObject());
        world.stepFrame(0);
    }
    // Colour tints the picture; a higher sorting order draws on top whatever the order of making.
    plat::SpriteRenderer* top = sprite("sheet.png#0", {0, 0, 0}, {2, 2});
    top->sheet = {"sheet.png", 4, 2};
    // The top sprite is made first on purpose: if order of making decided, the green one would
    // cover it.
    top->sortingOrder = 5;
    top->color = {0.5f, 0, 0, 1};
    plat::SpriteRenderer* under = sprite("sheet.png#1", {0, 0, 0}, {4, 4});
    under->sheet = {"sheet.png", 4, 2};
    plat::Picture p = draw();
    // Half of red's 255 is 127.5, hence 128. At x 130 only the larger sprite, 124 to 196, is
    // present, as the smaller one starts at 142.
    EXPECT_TRUE(near(p.at(160, 90), {128, 0, 0, 255})) << describe(p.at(160, 90));
    EXPECT_TRUE(near(p.at(130, 90), kGreen)) << describe(p.at(130, 90));
}

// Each case pairs a canvas rect with screen points on both sides of the fill's edge, so a fill
// that is too long fails as surely as one that is too short.
TEST_F(SdlTest, FilledImagesShowTheirFillAmount) {
    plat::SceneObject* c = canvas();
    struct Case {
        const char* name;
        plat::FillMethod method;
        float amount;
        // The layout scale is a quarter: {80, 80, 800, 80} becomes a bar from x 20 to 220, whose
        // half fill ends at 120. That is why 116 must be green and 124 black.
        plat::Rect rect;                                 // canvas units
        std::vector<std::pair<int, int>> filled, empty;  // screen pixels
    };
    const std::vector<Case> cases = {
        // screen (20, 20, 200, 20): the left half
        {"horizontal half",
         plat::FillMethod::Horizontal,
         0.5f,
         {80, 80, 800, 80},
         {{24, 30}, {100, 30}, {116, 30}},
         {{124, 30}, {140, 30}, {216, 30}}},
        // screen (20, 50, 100, 100): the bottom half
        {"vertical half",
         plat::FillMethod::Vertical,
         0.5f,
         {80, 200, 400, 400},
         {{70, 104}, {70, 146}},
         {{70, 54}, {70, 96}}},
        // screen (200, 50, 100, 100): a quarter turn clockwise from the top is the top-right quadrant
        {"radial quarter",
         plat::FillMethod::Radial360,
         0.25f,
         {800, 200, 400, 400},
         {{275, 75}, {295, 55}},
         {{225, 75}, {275, 125}, {225, 125}}},
    };
    // The three rects do not overlap, so a single picture serves all the cases.
    for (const Case& k : cases) {
        plat::Image* img = image(c, k.rect, kGreen);
        img->type = plat::ImageType::Filled;
        // The radial case turns about the rect's centre at screen (250, 100). Of its four sample
        // quadrants only the one right of and above that point may be green.
        img->fillMethod = k.method;
        img->setFillAmount(k.amount);
    }
    plat::Picture p = draw();
    for (const Case& k : cases) {
        for (auto [x, y] : k.filled)
            EXPECT_TRUE(near(p.at(x, y), kGreen)) << k.name << " at " << x << "," << y;
        for (auto [x, y] : k.empty)
            EXPECT_TRUE(near(p.at(x, y), kBlack)) << k.name << " at " << x << "," << y;
    }
}

TEST_F(SdlTest, ImagesWithPicturesAndSwitchedOffControls) {
    plat::SceneObject* c = canvas();
    // White leaves the picture's own colours unchanged. It spans 100 pixels, so the arrow's seam
    // falls at x 50, between the samples at 20 and 80.
    plat::Image* pic = image(c, {0, 0, 400, 400}, {255, 255, 255, 255});  // screen (0, 0, 100, 100)
    pic->sprite.path = "arrow.png";
    plat::Image* on = image(c, {800, 0, 200, 200}, {200, 200, 200, 255});  // screen (200, 0, 50, 50)
    on->gameObject().addComponent<plat::Button>();
    plat::Image* off = image(c, {1000, 0, 200, 200}, {200, 200, 200, 255});  // screen (250, 0, 50, 50)
    // Both buttons get the same grey of 200, so the switch is the one setting that can make them
    // look different.
    off->gameObject().addComponent<plat::Button>()->interactable = false;
    plat::Picture p = draw();
    EXPECT_TRUE(near(p.at(20, 50), kRed));
    EXPECT_TRUE(near(p.at(80, 50), kBlue));
    EXPECT_TRUE(near(p.at(225, 25), {200, 200, 200, 255}));
    Color32 dim = p.at(275, 25);
    // The two bounds ask for a visible dimming that stops short of vanishing, without fixing the
    // exact shade.
    EXPECT_LT(dim.r, 160) << "a switched-off button looks switched off: " << describe(dim);
    EXPECT_GT(dim.r, 40);
}

TEST_F(SdlTest, ASwitchedOffButtonsCaptionIsDimmedToo) {
    plat::SceneObject* c = canvas();
    // Two black buttons with a white caption each: screen (0, 0, 160, 90) and (160, 0, 160, 90).
    plat::Text* captions[2];
    // The first pass makes the working button and the second the switched-off one, 640 canvas
    // units or 160 pixels further right.
    for (int i = 0; i < 2; ++i) {
        plat::Image* box = image(c, {640.0f * i, 0, 640, 360}, {0, 0, 0, 255});
        box->gameObject().addComponent<plat::Button>()->interactable = i == 0;
        // The caption is a child of the button's object, so the dimming has to reach down the
        // hierarchy and not just the button's own image.
        captions[i] = text(&box->gameObject(), {0, 0, 640, 360}, "Battle", 80);
        captions[i]->alignment = plat::TextAnchor::MiddleCenter;
        captions[i]->color = {1, 1, 1, 1};
    }
    plat::Picture p = draw();
    // The boxes are black, so any red found belongs to the caption. The maximum is used because
    // letters cover few pixels and their edges are blended, which would pull an average down.
    auto brightest = [&](int x0) {
        int most = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = x0; x < x0 + 160; ++x) most = std::max(most, static_cast<int>(p.at(x, y).r));
        return most;
    };
    EXPECT_GT(brightest(0), 230) << "a working button's caption is as it is set";
    const int off = brightest(160);
    EXPECT_LT(off, 160) << "the caption of a button that does nothing must not look pressable";
    EXPECT_GT(off, 60) << "but stays readable";
}

TEST_F(SdlTest, MissingPicturesDrawALabelledBoxAndSayWhichFile) {
    camera();
    plat::SceneObject* c = canvas();
    plat::Image* img = image(c, {0, 0, 640, 360}, {255, 255, 255, 255});  // screen (0, 0, 160, 90)
    img->sprite.path = "icons/none/Nowhere.png";
    // World y points up and screen y down, so the centre (4, -2) lands at pixel (232, 126). The
    // box spans about x 205 to 259, clear of the image's box.
    sprite("sprites/Absent.png", {4, -2, 0}, {3, 3});
    plat::Picture p = draw();
    Box box = inkBox(p, kBlack, 0, 0, 160, 90);
    EXPECT_EQ(box.width(), 160);
    EXPECT_EQ(box.height(), 90);
    // Its label differs from the box colour somewhere inside.
    Color32 fill = p.at(3, 3);
    int labelled = 0;
    // The band is the middle third of the box. The wide tolerance of 40 counts pixels clearly
    // unlike the fill, and more than 20 of them are taken as lettering.
    for (int y = 30; y < 60; ++y)
        for (int x = 10; x < 150; ++x) labelled += near(p.at(x, y), fill, 40) ? 0 : 1;
    EXPECT_GT(labelled, 20);
    EXPECT_FALSE(inkBox(p, kBlack, 170, 100, 150, 80).empty()) << "the missing sprite shows as a box too";
    EXPECT_TRUE(services.captureLog().contains("icons/none/Nowhere.png"));
    EXPECT_TRUE(services.captureLog().contains("sprites/Absent.png"));
    // Once per file, however often it is drawn.
    draw();
    // Two frames have asked for the file by now, yet the log holds one mention.
    EXPECT_EQ(services.captureLog().count("icons/none/Nowhere.png"), 1u);
}

TEST_F(SdlTest, TextAlignsAndWrapsInsideItsRect) {
    plat::SceneObject* c = canvas();
    // The colour keeps its default, which has to stand out from black for inkBox to find the
    // letters.
    plat::Text* centred = text(c, {0, 0, 1280, 360}, "Hello", 80);  // screen (0, 0, 320, 90), 20 px
    centred->alignment = plat::TextAnchor::MiddleCenter;
    plat::Text* wrapped = text(c, {0, 360, 400, 360}, "one two three four five six", 60);  // (0, 90, 100, 90)
    plat::Text* wide = text(c, {400, 360, 880, 360}, "one two three four", 60);  // (100, 90, 220, 90)
    wrapped->alignment = wide->alignment = plat::TextAnchor::UpperLeft;
    plat::Picture p = draw();

    Box hello = inkBox(p, kBlack, 0, 0, 320, 90);
    ASSERT_FALSE(hello.empty()) << "the text drew nothing";
    // Centring is judged by the ink, not the rect. Dividing by 2.0 keeps the half pixel, and the
    // margin allows for letter shapes that do not fill their line evenly.
    EXPECT_NEAR((hello.x0 + hello.x1) / 2.0, 160, 3);
    EXPECT_NEAR((hello.y0 + hello.y1) / 2.0, 45, 4);
    EXPECT_GT(hello.width(), 40);
    EXPECT_LT(hello.width(), 80);

    Box w = inkBox(p, kBlack, 0, 90, 100, 90);
    ASSERT_FALSE(w.empty());
    EXPECT_LE(w.x1, 100);
    EXPECT_LE(w.x0, 2);
    // The font is 60 / 4 = 15 pixels high, so ink taller than 30 needs more than two lines' worth
    // of height.
    EXPECT_GT(w.height(), 2 * 15) << "six words in 100 pixels take several lines";
    Box one = inkBox(p, kBlack, 100, 90, 220, 90);
    ASSERT_FALSE(one.empty());
    // One line of 15 pixel letters stays under 20; a second line would go well past it.
    EXPECT_LT(one.height(), 20) << "the wide rect keeps them on one line";
}

TEST_F(SdlTest, RichTextTagsColourTheirWordsAndAreNotShown) {
    plat::SceneObject* c = canvas();
    plat::Text* tagged = text(c, {0, 0, 1280, 200}, "<b><color=#ff0000>Red</color></b>", 80);
    // The control: the same bold word without the colour tag. Only its width is read, so its
    // colour is left alone.
    plat::Text* plain = text(c, {0, 360, 1280, 200}, "<b>Red</b>", 80);  // (0, 90, 320, 50)
    (void)plain;
    // White as the base colour makes a colour tag that was ignored show up as white pixels.
    tagged->color = {1, 1, 1, 1};
    plat::Picture p = draw();
    Box a = inkBox(p, kBlack, 0, 0, 320, 50), b = inkBox(p, kBlack, 0, 90, 320, 50);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.width(), b.width()) << "the colour tag takes no room";
    int red = 0, white = 0;
    for (int y = a.y0; y <= a.y1; ++y)
        for (int x = a.x0; x <= a.x1; ++x) {
            Color32 k = p.at(x, y);
            // Blended edge pixels fade towards black and fall into neither count, so only nearly
            // full-strength red or white is counted.
            if (k.r > 200 && k.g < 60) ++red;
            if (k.r > 200 && k.g > 200) ++white;
        }
    EXPECT_GT(red, 20);
    EXPECT_EQ(white, 0);
}

TEST_F(SdlTest, MasksClipWhatIsUnderThem) {
    plat::SceneObject* c = canvas();
    plat::SceneObject* view = rect("Viewport", c, {160, 160, 320, 160});  // screen (40, 40, 80, 40)
    view->addComponent<plat::RectMask2D>();
    // The offset is relative to the viewport: -160 cancels its 160, so the red image covers the
    // whole screen and any black left is the mask's doing.
    plat::Image* content = image(view, {-160, -160, 1280, 720}, kRed);
    (void)content;
    plat::Picture p = draw();
    EXPECT_TRUE(near(p.at(60, 60), kRed));
    EXPECT_TRUE(near(p.at(20, 20), kBlack));
    EXPECT_TRUE(near(p.at(130, 60), kBlack));
    Box b = inkBox(p, kBlack);
    // Exact, with no margin, because the mask's edges fall on whole pixels: 160 / 4 = 40 and 320 /
    // 4 = 80.
    EXPECT_EQ(b.x0, 40);
    EXPECT_EQ(b.y0, 40);
    EXPECT_EQ(b.width(), 80);
    EXPECT_EQ(b.height(), 40);
}

TEST_F(SdlTest, CanvasGroupAlphaFadesImages) {
    plat::SceneObject* c = canvas();
    // The group sits on the canvas object itself, so its alpha has to pass down to the image.
    // White at half strength over black gives about 128.
    c->addComponent<plat::CanvasGroup>()->alpha = 0.5f;
    image(c, {0, 0, 400, 400}, {255, 255, 255, 255});
    Color32 k = draw().at(50, 50);
    EXPECT_NEAR(k.r, 128, 3);
}

// Scaled and mirrored pictures are copied from copies scaled once: the picture is exactly the one
// SDL draws when it scales each copy itself, for opaque, see-through and tinted pictures, a mostly
// see-through overlay blended only where it has pixels, inside the screen or reaching past it.
TEST_F(SdlTest, ScaledCopiesDrawWhatSdlScalingDraws) {
    plat::Picture grad(20, 12);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            // Three bands of alpha: columns 0 to 3 are fully see-through, 16 to 19 opaque, and
            // those between rise from 40 + 13 * 4 = 92 to 40 + 13 * 15 = 235.
            const auto a = static_cast<std::uint8_t>(x < 4 ? 0 : x > 15 ? 255 : 40 + 13 * x);
            grad.set(x, y,
                     {static_cast<std::uint8_t>(12 * x), static_cast<std::uint8_t>(20 * y),
                      static_cast<std::uint8_t>(255 - 9 * x), a});
        }
    }
    ASSERT_TRUE(plat::savePng(grad, (content / "grad.png").string()));
    plat::Picture rain(64, 36);  // a drop in every few rows: nearly all of it see-through
    // The step of 7 per row scatters the drops: row 5 has its drop at x 35, and row 10 at 70 % 64
    // = 6. Eight of the 2,304 pixels are set.
    for (int y = 0; y < 36; y += 5) rain.set((y * 7) % 64, y, {200, 210, 255, 190});
    ASSERT_TRUE(plat::savePng(rain, (content / "rain.png").string()));

    plat::Camera* cam = camera();
    cam->backgroundColor = {0.2f, 0.3f, 0.1f, 1};
    // The odd fractions put positions and sizes between whole pixels, where two ways of scaling
    // would most easily round apart.
    sprite("grad.png", {-3.3f, 1.1f, 0}, {5.3f, 2.7f});
    // The right edge is at 8.1 + 1.85 = 9.95 units, or about pixel 339 on a screen of 320.
    sprite("grad.png", {8.1f, -2.2f, 0}, {3.7f, 3.1f})->flipX = true;  // reaches past the right edge
    sprite("grad.png", {0.4f, -3.9f, 0}, {6.2f, 2.9f})->color = {0.8f, 0.6f, 1, 0.7f};
    sprite("sheet.png", {-6.5f, -3.1f, 0}, {3.3f, 3.3f})->flipY = true;
    sprite("rain.png", {0, 0, 0}, {20, 11.25f})->sortingOrder = 5;          // larger than the screen
    auto* tintedRain = sprite("rain.png", {0.3f, -0.2f, 0}, {20, 11.25f});  // the same copy, tinted
    tintedRain->color = {1, 0.8f, 0.6f, 0.5f};
    tintedRain->sortingOrder = 6;
    plat::SceneObject* c = canvas();
    // Fractions again after the quarter scale: 70.5 canvas units is 17.625 pixels.
    auto* icon = rect("Icon", c, {70.5f, 30.25f, 183.3f, 101.7f})->addComponent<plat::Image>();
    icon->sprite.path = "grad.png";

    const plat::Picture once = draw();
    renderer->close();
    plat::RendererOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.hidden = true;
    o.software = true;
    o.contentRoot = content.string();
    // The one setting meant to change the drawing path. The size matches the first renderer's, so
    // the two pictures can be compared channel by channel.
    o.scaledCopies = false;
    renderer = plat::SdlRenderer::create(o);
    ASSERT_TRUE(renderer);
    const plat::Picture everyTime = draw();
    // The loop indexes both buffers by the first one's size, so a mismatch has to stop the test
    // here.
    ASSERT_EQ(once.rgba.size(), everyTime.rgba.size());
    int off = 0, worst = 0;
    for (std::size_t i = 0; i < once.rgba.size(); ++i) {
        const int d = std::abs(int(once.rgba[i]) - int(everyTime.rgba[i]));
        // The largest difference is kept for the message alone; a single channel off by one
        // already fails the test.
        worst = std::max(worst, d);
        off += d > 0;
    }
    EXPECT_EQ(off, 0) << "channels differ, by up to " << worst;
    // A second frame from the kept copies is the first one again.
    renderer->close();
    renderer = makeRenderer(kWidth, kHeight);
    // This frame makes the copies, and its picture is dropped. The next draw finds them ready and
    // must match the first renderer's picture byte for byte.
    draw();
    EXPECT_EQ(draw().rgba, once.rgba);
}

}  // namespace
