// Small builders for UI tests: a world with a canvas and rects placed by hand.
#pragma once

#include "platform/input.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace uitest {

// A rect anchored at the parent's top-left corner, pivot top-left.
inline plat::SceneObject* topLeftRect(plat::World& world, const char* name, plat::SceneObject* parent,
                                      plat::Rect r) {
    plat::SceneObject* o = world.create(name, parent);
    auto* rt = o->addComponent<plat::RectTransform>();
    // With the pivot at the top-left corner, the rect's x and y name that same corner.
    rt->pivot = {0, 0};
    rt->setTopLeft({r.x, r.y}, {r.w, r.h});
    return o;
}

// A UI scene built by hand: the builders return the new object, so a canvas can be passed on as
// the parent of rects and images. The runner and the event system are both made from the world,
// which must stay declared before them.
struct UiWorld {
    plat::TestServices services;
    plat::World world;
    plat::HeadlessRunner runner{world};
    plat::EventSystem& input = plat::EventSystem::install(world);

    plat::SceneObject* canvas(const char* name = "Canvas", int sortingOrder = 0) {
        plat::SceneObject* o = world.create(name);
        o->addComponent<plat::Canvas>()->sortingOrder = sortingOrder;
        return o;
    }
    plat::SceneObject* rect(const char* name, plat::SceneObject* parent, plat::Rect r) {
        return topLeftRect(world, name, parent, r);
    }
    plat::SceneObject* image(const char* name, plat::SceneObject* parent, plat::Rect r) {
        plat::SceneObject* o = rect(name, parent, r);
        o->addComponent<plat::Image>();
        return o;
    }
    // Press and release are both handed over at one point before the single step, so a click takes
    // one frame.
    void click(plat::Vec2 p) {
        input.pointerDown(p);
        input.pointerUp(p);
        runner.step();
    }
};

}  // namespace uitest
