/*
 * Picks the per-user folder by trying the environment first and the password database last; it
 * only builds a path and creates nothing on disk.
 */
#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace plat {

std::filesystem::path userFolder(const char* xdgVariable, const char* homeFallback) {
    const std::filesystem::path app = "glyphwrights";
    const char* xdg = std::getenv(xdgVariable);
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / app;
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / homeFallback / app;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* result = nullptr;
    // getpwuid_r returns 0 with a null result when the uid has no entry, so both are checked;
    // pw_dir points into buf.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir &&
        *result->pw_dir) {
        return std::filesystem::path(result->pw_dir) / homeFallback / app;
    }
    return app;
}

}  // namespace plat
