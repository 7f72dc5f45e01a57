// The game's window loop: SDL events in, frames on the real clock, the picture out.
//
//     plat::WindowOptions options;              // 1280x720, resizable, 60 fps
//     return plat::runWindowed(world, options); // until the window closes
//
// Each turn of the loop feeds the window's events to the World's EventSystem (mouse and touch
// as pointer presses in screen pixels, the digit keys, Escape and Android's back key as
// Key::Escape, Backspace, Return, Tab, Space, typed text while an input field has the focus),
// steps one frame by the time measured since the last one (clamped to maxFrameSeconds), lets
// the draw hook paint the window, then sleeps (SDL_Delay, never spinning) whatever is left of
// the frame at fpsCap. Closing the window ends the loop.
//
// With screenshotPath set the loop draws `frames` frames (at least one) in software, each one a
// fixed 1/60 s step so the picture depends on neither the machine's speed nor the video driver,
// saves the last one as PNG and returns.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/input.h"
#include "platform/world.h"

namespace plat {

struct WindowOptions {
    std::string title = "Glyphwrights";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool hidden = false;
    bool software = false;  // always on while taking a screenshot
    bool vsync = true;
    int fpsCap = 60;
    double maxFrameSeconds = 0.1;  // a longer stall (window dragged, debugger) counts as this much
    long long frames = 0;          // stop after this many frames; 0 runs until the window closes
    std::string screenshotPath;    // PNG of the last frame
    bool audio = true;             // SDL_mixer; silent when no device opens
    std::string contentRoot;       // empty: defaultContentRoot()
    std::string firstScene;        // loaded once the window and the sound are open; empty: none
    // Called at the same point, before the first scene loads (objects that live across scenes).
    std::function<void(World&)> onOpen;
};

struct WindowRun {
    int exitCode = 0;      // 0, or 1 when no window opened or the screenshot was not saved
    long long frames = 0;  // frames stepped
    bool closedByUser = false;
    std::string error;
};

WindowRun runWindowedDetailed(World& world, const WindowOptions& options);
// The same, for main(): the exit code.
int runWindowed(World& world, const WindowOptions& options);

// Puts input into SDL's own event queue, as the window system would, so tools and tests can
// drive the real event translation. Positions are window pixels.
void simulateMouseButton(std::uint32_t windowId, float x, float y, bool down);
void simulateMouseMove(std::uint32_t windowId, float x, float y);
void simulateMouseWheel(std::uint32_t windowId, int notchesX, int notchesY);
void simulateKey(Key key);
void simulateText(const std::string& text);
void simulateQuit();

// Reads SDL's queued events into the EventSystem; false once the window was closed.
// runWindowed calls this every frame; tests call it to check the translation.
class SdlRenderer;
bool pumpWindowEvents(SdlRenderer& renderer, EventSystem& events);

}  // namespace plat
