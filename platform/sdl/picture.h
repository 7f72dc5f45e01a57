// Pictures in memory (8-bit RGBA rows, top to bottom) and their PNG and SVG files.
//
// The renderer's screenshots, the tests that check them and the art generator meet here, so
// none of them needs SDL's own types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace plat {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}

    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Color32 at(int x, int y) const;
    void set(int x, int y, Color32 c);
};

// Writes a PNG atomically (a temporary file renamed into place); parent folders are made.
// With opaque set the file has no alpha channel, which keeps screenshots independent of what
// the window system keeps in the unused byte.
bool savePng(const Picture& picture, const std::string& path, std::string* error = nullptr,
             bool opaque = false);
// Any picture SDL2_image reads (PNG, SVG at its own size, ...).
std::optional<Picture> loadPicture(const std::string& path, std::string* error = nullptr);
// Rasterises SVG text to exactly width x height pixels.
std::optional<Picture> rasterizeSvg(std::string_view svg, int width, int height,
                                    std::string* error = nullptr);

}  // namespace plat
