// What the art generator's drawing files share: colours, SVG documents and saving a picture
// (with the counts the generator reports at the end).
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/sdl/picture.h"

namespace art {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- colours

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// Takes six hex digits with or without the leading '#'. "#ff8000" becomes v = 0xff8000, so r = 1,
// g = 128/255 (about 0.5) and b = 0. Text with no hex digits leaves v at 0, which is black.
inline Rgb parse(const std::string& hex) {
    unsigned v = 0;
    std::sscanf(hex.c_str() + (hex[0] == '#' ? 1 : 0), "%6x", &v);
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

inline std::string hex(Rgb c) {
    // Clamping comes before scaling, so a channel outside 0 to 1 still prints as exactly two
    // digits.
    auto ch = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return fmt::format("#{:02x}{:02x}{:02x}", ch(c.r), ch(c.g), ch(c.b));
}

inline std::string shade(const std::string& base, double k) {  // k < 0 darkens, k > 0 lightens
    Rgb c = parse(base);
    // A channel of 0.5 with k = -0.5 drops to 0.25; with k = 0.5 it goes halfway to white, 0.75.
    auto f = [k](double v) { return k < 0 ? v * (1 + k) : v + (1 - v) * k; };
    return hex({f(c.r), f(c.g), f(c.b)});
}

inline std::string svgDoc(int w, int h, const std::string& body, const std::string& viewBox = {}) {
    return fmt::format(
        R"~(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" viewBox="{2}">{3}</svg>)~", w, h,
        viewBox.empty() ? fmt::format("0 0 {} {}", w, h) : viewBox, body);
}

// Inline, so that every drawing file adds to the same two counters; main turns failures into the
// exit code.
inline int failures = 0;
inline int written = 0;

inline void save(const fs::path& root, const std::string& rel, const std::string& svg, int w, int h) {
    std::string error;
    std::optional<plat::Picture> p = plat::rasterizeSvg(svg, w, h, &error);
    fs::create_directories((root / rel).parent_path());
    // A failed picture is reported and counted, and the run goes on to the next.
    if (!p) {
        std::fprintf(stderr, "art: %s: %s\n", rel.c_str(), error.c_str());
        ++failures;
        return;
    }
    if (!plat::savePng(*p, (root / rel).string(), &error)) {
        std::fprintf(stderr, "art: %s\n", error.c_str());
        ++failures;
        return;
    }
    ++written;
}

}  // namespace art
