// The renderer seam. A renderer draws a World once per frame from its draw hook: the world's
// sprites (spriteDrawList in sprite.h) through the main camera, then the screen UI (uiDrawList
// in ui.h) on top. Headless worlds have none; the SDL2 renderer plugs in here.
#pragma once

#include <memory>
#include <utility>

#include "platform/world.h"

namespace plat {

class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void render(World& world) = 0;
};

// Draws the world with this renderer at the end of every frame from now on.
inline void attachRenderer(World& world, std::shared_ptr<Renderer> renderer) {
    world.addFrameHook(FramePhase::Draw, [r = std::move(renderer)](World& w) { r->render(w); });
}

}  // namespace plat
