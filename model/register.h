// Registers the component classes of the game folders by name, so templates in content/ can
// name them. Call once at start-up (the game, the tools and the test main do).
#pragma once

void registerModelComponents();
