#pragma once

namespace plat {

// Registers the platform's component classes (UI, input, camera, sprites, audio) by name, so
// templates can name them. Safe to call more than once.
void registerPlatformComponents();

}  // namespace plat
