// Registers the component classes of the progression folder by name, so templates and scenes in
// content/ can name them. Call once at start-up, after registerModelComponents().
#pragma once

void registerProgressionComponents();
