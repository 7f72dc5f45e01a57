// Opening a web page in the player's browser (the password-reset page). The window layer
// installs the desktop's way (platform/sdl/window.h); headless, the address is only logged, and
// tests read what was asked for.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plat {

void openInBrowser(const std::string& url);

struct Browser {
    // Set by the window; none: log only.
    static inline std::function<void(const std::string&)> open;
    // Every address asked for, in order (tests).
    static inline std::vector<std::string> opened;
};

}  // namespace plat
