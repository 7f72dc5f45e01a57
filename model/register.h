// Registers the component classes of the game folders by name, so templates in content/ can
// name them. Call once at start-up (the game, the tools and the test main do).
#pragma once

void registerModelComponents();

// Every component class of the platform and of all game folders: what the game, the tools and a
// test that loads real content call once.
void registerGameComponents();
