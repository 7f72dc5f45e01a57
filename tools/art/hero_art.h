// The roster's pictures: for every unit and skin its sprite sheets (4x4 cells of 128 pixels,
// facing right: idle 0-3, attack 4-7, hit 8-9, death 10-15; the Attack and Death sheets share
// the layout) and portraits, drawn from the designs in hero_art.cpp.
#pragma once

#include <filesystem>

namespace art {

void drawHeroes(const std::filesystem::path& contentRoot);

}  // namespace art
