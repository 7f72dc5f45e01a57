// Shared set-up of the fuzz targets: every target reads one input as text, with the game's
// classes registered once and test services (no files, no clock, a captured log) per input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/register.h"
#include "platform/services.h"

namespace fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void registerOnce() {
    static const bool done = (registerGameComponents(), true);
    (void)done;
}

}  // namespace fuzz
