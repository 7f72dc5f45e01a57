// Registers the component classes of the model folder by name, so templates in content/ can name
// them. Call once at start-up (registerGameComponents in game/register.h does).
#pragma once

void registerModelComponents();
