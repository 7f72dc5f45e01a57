// The SDL2 renderer: a window that shows a World's sprites through the main camera and its
// screen UI on top, redrawn from the World's draw hook.
//
//     plat::SdlSession sdl;                       // SDL video, fonts, pictures
//     auto r = plat::SdlRenderer::create({.hidden = true, .software = true}, &error);
//     r->render(world);                           // or plat::attachRenderer(world, r)
//     plat::Picture shot = r->capture();
//
// Pictures come from the content folder by path ("icons/sword.png", sheet cells "x.png#3"),
// PNG or SVG, loaded once and cached; a missing one draws as a labelled coloured box. Texts use
// the font the Text names under the content folder, else DejaVu Sans; they wrap inside their
// rect, align by its anchor, and understand <b>, <i>, <color=#rrggbb> and <size=n> tags.
//
// The software option draws with SDL's software renderer into a surface of fixed format and
// copies it to the window: its pictures are the same byte for byte under any video driver
// (Xvfb, dummy, offscreen), which is what screenshots and tests rely on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/math.h"
#include "platform/render.h"
#include "platform/sdl/picture.h"

namespace plat {

// SDL's video and event subsystems, SDL_ttf and SDL2_image, from construction to destruction.
// Sessions nest; the last one to end shuts SDL down. Never make one in static initialisation.
class SdlSession {
  public:
    SdlSession();
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // The video driver in use ("x11", "dummy", "offscreen", ...), empty when not ok.
    std::string videoDriver() const;

  private:
    bool ok_ = false;
    std::string error_;
};

struct RendererOptions {
    std::string title = "Glyphwrights";
    int width = 1280;  // window size in pixels; landscape by default
    int height = 720;
    bool resizable = true;
    bool hidden = false;    // tests and benchmarks draw without showing a window
    bool software = false;  // byte-identical pictures under any driver (see above)
    bool vsync = true;      // hardware renderer only
    // Software drawing copies scaled and mirrored pictures from copies scaled once (and blends a
    // see-through one only where it has pixels); off, SDL scales every copy itself.
    bool scaledCopies = true;
    std::string contentRoot;  // empty: defaultContentRoot()
};

class SdlRenderer : public Renderer {
  public:
    // Needs a live SdlSession. Null (and the reason in error) when no window could be made.
    static std::shared_ptr<SdlRenderer> create(const RendererOptions& options, std::string* error = nullptr);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Draws the world and shows it. Sets world.screen to the drawing size first, so the layout
    // follows the window.
    void render(World& world) override;
    void draw(World& world);
    void present();

    // What the last draw produced, as 8-bit RGBA (alpha 255).
    Picture capture() const;
    bool saveScreenshot(const std::string& path, std::string* error = nullptr) const;

    // The drawing size in pixels (the layout's screen), and a window point in that space.
    int width() const;
    int height() const;
    Vec2 windowToScreen(float x, float y) const;
    std::uint32_t windowId() const;
    // As if the user dragged the window's edge; the next draw follows.
    void setWindowSize(int width, int height);
    // The desktop's full screen, or back to the window.
    void setFullScreen(bool on);
    bool software() const;
    bool vsync() const;  // presenting waits for the display's refresh

    // Frees every SDL resource now; later calls draw nothing. Call before the SdlSession ends
    // when the renderer is still held elsewhere (a World's draw hook).
    void close();

  private:
    struct Impl;
    SdlRenderer();
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
