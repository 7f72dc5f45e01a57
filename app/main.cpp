// The game executable. Until the window exists it loads and checks every template under
// content/ and says what the game holds so far.
#include <cstdio>
#include <filesystem>
#include <string>

#include "model/register.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/world.h"

int main(int argc, char** argv) {
    plat::installRealServices();
    registerGameComponents();
    plat::World world;
    std::printf("Glyphwrights - the battle window is not built yet; this run checks the game's content.\n");
    namespace fs = std::filesystem;
    const std::string root = world.templates().contentRoot();
    int failures = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        if (!entry.is_directory()) continue;
        const std::string folder = entry.path().filename().string();
        try {
            auto templates = world.templates().loadFolder(folder);
            std::printf("  %-12s %zu templates\n", folder.c_str(), templates.size());
        } catch (const plat::ContentError& e) {
            ++failures;
            std::printf("  %-12s error: %s\n", folder.c_str(), e.what());
        }
    }
    if (ec) std::printf("  content folder %s not readable: %s\n", root.c_str(), ec.message().c_str());
    return failures == 0 ? 0 : 1;
}
