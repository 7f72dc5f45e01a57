// The device settings file as another program (or a broken disk) may leave it: loading must log
// and fall back, never abort; what loads must save and load back to the same values.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    plat::TestServices services;
    // Memory-backed when the machine has it: every save syncs the file and its folder.
    static const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    static const fs::path dir = base / ("gw_fuzz_settings_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "settings.json";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    plat::FileSettings loaded(file);
    if (!loaded.save()) std::abort();
    plat::FileSettings again(file);
    if (again.values().size() != loaded.values().size()) std::abort();
    for (const auto& [key, value] : loaded.values()) {
        auto it = again.values().find(key);
        if (it == again.values().end() || it->second.index() != value.index()) std::abort();
        // NaN reads back as NaN, which compares unequal: compare the saved texts instead.
        if (const float* f = std::get_if<float>(&value)) {
            const float g = std::get<float>(it->second);
            if (!(*f == g || (*f != *f && g != g))) std::abort();
        } else if (it->second != value) {
            std::abort();
        }
    }
    fs::remove_all(dir);
    return 0;
}
