// One frame of a battle-like screen at 1280x720 with SDL's software renderer: a backdrop, six
// animated hero sprites, their unit frames (portrait, health bar, name, status icons), an
// initiative track, four ability cards and a clipped combat log.
// Run with SDL_VIDEODRIVER=dummy; GW_BENCH_RENDER_PNG=<file> also saves the frame drawn.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/sdl/renderer.h"
#include "platform/services.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

using plat::Color;
using plat::SceneObject;

// Canvas elements below get their rectangle here, with r relative to the parent's top-left corner
// and y growing downwards: the track sits at y 10 and the cards at y 560. The zero pivot goes in
// before setTopLeft.
SceneObject* rectAt(plat::World& w, const char* name, SceneObject* parent, plat::Rect r) {
    SceneObject* o = w.create(name, parent);
    auto* rt = o->addComponent<plat::RectTransform>();
    rt->pivot = {0, 0};
    rt->setTopLeft({r.x, r.y}, {r.w, r.h});
    return o;
}

// A null sprite leaves the path as it was, which gives the plain coloured panels and bars; callers
// that pass a picture leave the colour at its default.
plat::Image* imageAt(plat::World& w, SceneObject* parent, plat::Rect r, const char* sprite, Color c = {}) {
    auto* img = rectAt(w, "Image", parent, r)->addComponent<plat::Image>();
    if (sprite) img->sprite.path = sprite;
    img->color = c;
    return img;
}

plat::Text* textAt(plat::World& w, SceneObject* parent, plat::Rect r, std::string s, int size,
                   plat::TextAnchor a = plat::TextAnchor::MiddleCenter) {
    auto* t = rectAt(w, "Text", parent, r)->addComponent<plat::Text>();
    t->text = std::move(s);
    t->fontSize = size;
    t->alignment = a;
    return t;
}

// Builds a fixed scene with no random input, so that timings from different runs compare the same
// drawing work. World sprites are placed in world units around the centre, canvas elements in
// pixels of a 1280x720 screen.
void buildScene(plat::World& w) {
    SceneObject* cam = w.create("Main Camera");
    cam->tag = "MainCamera";
    cam->addComponent<plat::Camera>()->backgroundColor = {0.1f, 0.1f, 0.15f, 1};
    SceneObject* backdrop = w.create("Backdrop");
    backdrop->transform.localPosition = {0, 0, 10};
    auto* bd = backdrop->addComponent<plat::SpriteRenderer>();
    bd->sprite.path = "backdrops/Forest.png";
    // At 72 pixels per unit this covers the whole screen: 1280 / 72 is about 17.78 and 720 / 72 is
    // 10. The sorting order of -10 stays below the heroes' 10.
    bd->size = {17.78f, 10};
    bd->sortingOrder = -10;

    const char* team1[3] = {"BloodKnight", "Assassin", "Priest"};
    const char* team2[3] = {"Abomination", "FlameBearer", "MageHunter"};
    SceneObject* canvas = w.create("Canvas");
    canvas->addComponent<plat::Canvas>();
    for (int team = 0; team < 2; ++team) {
        for (int i = 0; i < 3; ++i) {
            std::string hero = team == 0 ? team1[i] : team2[i];
            // Team 0 stands at -2.2, -4.5 and -6.8, and team 1 at the same distances to the right
            // of the centre.
            float x = (team == 0 ? -1.0f : 1.0f) * (2.2f + 2.3f * static_cast<float>(i));
            SceneObject* unit = w.create(hero);
            // The middle hero of each team stands 0.35 higher, at -1.25 instead of -1.6; the unit
            // frame's sy repeats this offset.
            unit->transform.localPosition = {x, -1.6f + 0.35f * static_cast<float>(i % 2), 0};
            auto* sr = unit->addComponent<plat::SpriteRenderer>();
            sr->sheet = {"Skins/" + hero + "/Default.png", 16, 4};
            sr->sprite = sr->sheet.frame(i == 1 ? 5 : 1);
            sr->size = {3, 3};
            sr->flipX = team == 1;
            sr->sortingOrder = 10;
            // Unit frame above the head, in canvas units (1 unit = 72 pixels at 1280x720).
            float sx = 640 + x * 72, sy = 360 + 1.6f * 72 - 0.35f * 72 * static_cast<float>(i % 2);
            // World y grows upwards and canvas y downwards, so the middle hero's raise is
            // subtracted in sy. For the first hero of team 0, sx is 640 - 158.4 = 481.6 and sy is
            // 475.2, which puts the 180 wide frame at 391.6, 245.2, centred on the hero. Changing
            // the hero's position formula means changing this one too.
            SceneObject* frame = rectAt(w, "Frame", canvas, {sx - 90, sy - 230, 180, 56});
            imageAt(w, frame, {0, 0, 180, 56}, nullptr, {0, 0, 0, 0.6f});
            imageAt(w, frame, {4, 4, 48, 48}, ("heroes/" + hero + "/PortraitPixelImage.png").c_str());
            // The dark red base has the same rectangle as the bar created after it, so it shows
            // where the bar's fill ends.
            imageAt(w, frame, {56, 30, 120, 12}, nullptr, {0.25f, 0.05f, 0.05f, 1});
            auto* bar = imageAt(w, frame, {56, 30, 120, 12}, nullptr,
                                team == 0 ? Color{0.2f, 0.8f, 0.3f, 1} : Color{0.85f, 0.2f, 0.2f, 1});
            bar->type = plat::ImageType::Filled;
            // Fills of 0.35, 0.55 and 0.75 keep the bars partly filled, so the filled image path
            // is measured and not just whole rectangles.
            bar->setFillAmount(0.35f + 0.2f * static_cast<float>(i));
            textAt(w, frame, {56, 4, 120, 24}, hero, 16, plat::TextAnchor::MiddleLeft);
            const char* status[3] = {"icons/status/haste.png", "icons/effects/bleed.png",
                                     "icons/status/protect.png"};
            // The hero's index sets the number of icons: one, two and three, which makes twelve
            // over both teams.
            for (int k = 0; k <= i; ++k) imageAt(w, frame, {56.0f + 22 * k, 46, 20, 20}, status[k]);
        }
    }
    // Initiative track along the top.
    SceneObject* track = rectAt(w, "Track", canvas, {340, 10, 600, 64});
    imageAt(w, track, {0, 0, 600, 64}, nullptr, {0, 0, 0, 0.5f});
    const char* order[6] = {"Assassin", "FlameBearer", "BloodKnight", "MageHunter", "Priest", "Abomination"};
    for (int k = 0; k < 6; ++k) {
        imageAt(w, track, {10.0f + 98 * k, 6, 52, 52},
                (std::string("heroes/") + order[k] + "/PortraitPixelImage.png").c_str());
        // Slots are 98 apart, so the last timer spans 554 to 582 and stays inside the 600 wide
        // track. Radial fills run from 0.15 to 0.9, giving six different partial circles.
        auto* timer = imageAt(w, track, {64.0f + 98 * k, 18, 28, 28}, nullptr, {1, 0.85f, 0.3f, 0.9f});
        timer->type = plat::ImageType::Filled;
        timer->fillMethod = plat::FillMethod::Radial360;
        timer->setFillAmount(0.15f * static_cast<float>(k + 1));
    }
    // Four ability cards along the bottom.
    const char* cards[4][2] = {{"FanOfBlades", "Fan of Blades"},
                               {"FocusedStrike", "Focused Strike"},
                               {"AssassinAttack", "Attack"},
                               {"ShadyTactics", "Shady Tactics"}};
    for (int k = 0; k < 4; ++k) {
        // A step of 145 leaves 15 between cards of width 130; the last one ends at x 925.
        SceneObject* card = rectAt(w, "Card", canvas, {360.0f + 145 * k, 560, 130, 150});
        imageAt(w, card, {0, 0, 130, 150}, nullptr, {0.15f, 0.12f, 0.2f, 0.95f});
        imageAt(w, card, {17, 8, 96, 96}, (std::string("icons/abilities/") + cards[k][0] + ".png").c_str());
        textAt(w, card, {4, 104, 122, 40}, cards[k][1], 15);
    }
    // The combat log, clipped to its viewport.
    SceneObject* log = rectAt(w, "Log", canvas, {10, 560, 330, 150});
    log->addComponent<plat::RectMask2D>();
    imageAt(w, log, {0, 0, 330, 150}, nullptr, {0, 0, 0, 0.55f});
    std::string lines;
    for (int k = 0; k < 9; ++k)
        lines += "<b><color=#40a0ff>Assassin</color></b> hit <b><color=#ff5040>Abomination</color></b> for " +
                 std::to_string(20 + k) + " damage\n";
    // The text box is 240 high in a viewport of 150, so it reaches 94 past the lower edge and the
    // mask has something to clip. Nine lines with two bold, coloured spans each also make this the
    // heaviest rich text in the scene.
    textAt(w, log, {6, 4, 318, 240}, lines, 14, plat::TextAnchor::UpperLeft);
    auto* banner = imageAt(w, canvas, {600, 90, 80, 80}, "ui/ClashingSwords.png");
    banner->preserveAspect = true;
}

void BM_RenderBattleFrame(benchmark::State& state) {
    // Declared first and therefore destroyed last, after the renderer and the world.
    plat::SdlSession sdl;
    if (!sdl.ok()) {
        state.SkipWithError(sdl.error().c_str());
        return;
    }
    plat::TestServices services;
    plat::World world;
    buildScene(world);
    plat::RendererOptions o;
    o.hidden = true;
    o.software = true;
    std::string error;
    auto r = plat::SdlRenderer::create(o, &error);
    if (!r) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The world takes over the renderer's real size before the one step it makes. That step has a
    // length of zero, and the world is not stepped again, so the loop below measures drawing alone
    // on an unchanging scene.
    world.screen = {r->width(), r->height()};
    world.stepFrame(0);
    r->render(world);  // first frame loads every picture and text; measured frames reuse them
    for (auto _ : state) {
        r->render(world);
        // Makes the compiler treat memory as read here, so writes made by the drawing can't be
        // dropped as unused.
        benchmark::ClobberMemory();
    }
    // Saved after the loop, outside the measured time; an empty variable counts as unset.
    if (const char* shot = std::getenv("GW_BENCH_RENDER_PNG"); shot && *shot) r->saveScreenshot(shot);
    r->close();
}
BENCHMARK(BM_RenderBattleFrame)->Unit(benchmark::kMillisecond);

}  // namespace
