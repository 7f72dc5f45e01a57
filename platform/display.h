// The game window's display mode as the player chooses it on the options panel. The window
// (platform/sdl/window.h) follows fullScreen from frame to frame; headless runs only keep it.
#pragma once

namespace plat {

struct DisplayMode {
    static inline bool fullScreen = false;  // the desktop's full screen, else the window
};

}  // namespace plat
