// A hidden software-rendered window over a world, with pictures made for the test in a
// temporary content folder. Tests skip (with SDL's reason) only when SDL cannot start video.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/renderer.h"
#include "platform/services.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "ui_fixture.h"

namespace sdltest {

// The palette sits at the ends of the channel range, so two of these colours differ by 255 in at
// least one channel and a loose tolerance cannot confuse them.
inline const plat::Color32 kRed{255, 0, 0, 255};
inline const plat::Color32 kBlue{0, 0, 255, 255};
inline const plat::Color32 kGreen{0, 255, 0, 255};
inline const plat::Color32 kYellow{255, 255, 0, 255};
inline const plat::Color32 kBlack{0, 0, 0, 255};

// Compares red, green and blue one by one and leaves alpha out, so colours that differ in alpha
// alone count as near. The bound is inclusive: at the default of 8, 128 matches 136 but not 137.
inline bool near(plat::Color32 a, plat::Color32 b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::string describe(plat::Color32 c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// SetUp builds the session, the pictures and the renderer in that order; a test then fills the
// world through the helpers and reads pixels back with draw().
class SdlTest : public ::testing::Test {
  protected:
    // A quarter of the 1280x720 reference layout in each direction, so tests turn canvas units
    // into pixels by dividing by four.
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    void SetUp() override {
        session = std::make_unique<plat::SdlSession>();
        // A skip leaves SetUp here and the test body does not run, but TearDown still does, with
        // no renderer and an empty content path.
        if (!session->ok()) GTEST_SKIP() << "SDL video unavailable: " << session->error();
        // The process id and the test's name give each running test its own folder, so tests run
        // in parallel do not delete each other's pictures.
        content = std::filesystem::temp_directory_path() /
                  ("gw_sdl_test_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(content);
        // Left half red, right half blue: mirroring shows.
        plat::Picture arrow(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) arrow.set(x, y, x < 8 ? kRed : kBlue);
        ASSERT_TRUE(plat::savePng(arrow, (content / "arrow.png").string()));
        // A 2x2 sheet of cells: red, green, blue, yellow.
        plat::Picture sheet(32, 32);
        const plat::Color32 cells[4] = {kRed, kGreen, kBlue, kYellow};
        // Cells count row by row from the top left: pixel (20, 5) gives 0 * 2 + 1 = 1, green, and
        // (5, 20) gives 1 * 2 + 0 = 2, blue.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) sheet.set(x, y, cells[(y / 16) * 2 + x / 16]);
        ASSERT_TRUE(plat::savePng(sheet, (content / "sheet.png").string()));
        // Comes after the folder is chosen, because makeRenderer passes it on as the content root.
        renderer = makeRenderer(kWidth, kHeight);
        ASSERT_TRUE(renderer);
        // Some tests step the world before their first draw, so the size has to be known by then.
        world.screen = {kWidth, kHeight};
    }

    void TearDown() override {
        // A test may have closed the renderer in its own body, so close() has to bear a second
        // call.
        if (renderer) renderer->close();
        renderer.reset();
        std::error_code ec;
        // The path is still empty after a skip. The error code overload keeps a failed clean-up
        // from throwing out of TearDown.
        if (!content.empty()) std::filesystem::remove_all(content, ec);
    }

    std::shared_ptr<plat::SdlRenderer> makeRenderer(int w, int h) {
        plat::RendererOptions o;
        o.width = w;
        o.height = h;
        o.resizable = true;
        o.hidden = true;
        o.software = true;
        o.contentRoot = content.string();
        std::string error;
        auto r = plat::SdlRenderer::create(o, &error);
        // An EXPECT, since ASSERT cannot be used in a function that returns a value. A failed
        // creation therefore returns null, and the caller must check for it.
        EXPECT_TRUE(r) << error;
        return r;
    }

    // Draws the world as it stands, without stepping it, and then captures that drawing. A test
    // that needs a frame of component updates calls stepFrame itself first.
    plat::Picture draw() {
        renderer->draw(world);
        return renderer->capture();
    }

    plat::Camera* camera(plat::Vec3 at = {}) {
        plat::SceneObject* o = world.create("Main Camera");
        o->tag = "MainCamera";
        o->transform.localPosition = at;
        return o->addComponent<plat::Camera>();
    }

    // The position is the sprite's centre and the size is in world units: at x -4 with width 4 it
    // covers -6 to -2. The path also serves as the object's name.
    plat::SpriteRenderer* sprite(const char* path, plat::Vec3 at, plat::Vec2 size) {
        plat::SceneObject* o = world.create(path);
        o->transform.localPosition = at;
        auto* s = o->addComponent<plat::SpriteRenderer>();
        s->sprite.path = path;
        s->size = size;
        return s;
    }

    plat::SceneObject* canvas() {
        plat::SceneObject* o = world.create("Canvas");
        o->addComponent<plat::Canvas>();
        return o;
    }

    // A rect at the parent's top-left corner, in canvas units (1280x720 reference).
    plat::SceneObject* rect(const char* name, plat::SceneObject* parent, plat::Rect r) {
        return uitest::topLeftRect(world, name, parent, r);
    }

    plat::Image* image(plat::SceneObject* parent, plat::Rect r, plat::Color32 c) {
        auto* img = rect("Image", parent, r)->addComponent<plat::Image>();
        img->color = c.toColor();
        return img;
    }

    // The font size is in canvas units like the rect, so the default of 40 comes out 10 pixels
    // high in the fixture's window.
    plat::Text* text(plat::SceneObject* parent, plat::Rect r, std::string s, int size = 40) {
        auto* t = rect("Text", parent, r)->addComponent<plat::Text>();
        t->text = std::move(s);
        t->fontSize = size;
        return t;
    }

    // Declared first, so the test services are installed before the world is built and outlast it,
    // as members are destroyed in reverse order.
    plat::TestServices services;
    plat::World world;
    // Declared before the renderer, so the session outlives it.
    std::unique_ptr<plat::SdlSession> session;
    std::filesystem::path content;
    std::shared_ptr<plat::SdlRenderer> renderer;
};

// The bounding box of pixels that differ from the background, inside an area.
struct Box {
    // The edges start inside out, so the first differing pixel replaces all four. Both ends are
    // inclusive: columns 52 to 123 make a width of 123 - 52 + 1 = 72.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0; }
    int width() const { return empty() ? 0 : x1 - x0 + 1; }
    int height() const { return empty() ? 0 : y1 - y0 + 1; }
};

// A negative width or height stands for the whole picture's, not for what is left beyond ax or ay,
// so an area with an offset needs its own size. The area is not clipped here.
inline Box inkBox(const plat::Picture& p, plat::Color32 background, int ax = 0, int ay = 0, int aw = -1,
                  int ah = -1) {
    if (aw < 0) aw = p.width;
    if (ah < 0) ah = p.height;
    Box b;
    for (int y = ay; y < ay + ah; ++y)
        for (int x = ax; x < ax + aw; ++x) {
            // A wider tolerance than the usual 8 keeps faint, blended edge pixels from stretching
            // the box.
            if (near(p.at(x, y), background, 24)) continue;
            b.x0 = std::min(b.x0, x);
            b.y0 = std::min(b.y0, y);
            b.x1 = std::max(b.x1, x);
            b.y1 = std::max(b.y1, y);
        }
    return b;
}

}  // namespace sdltest
