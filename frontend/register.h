// Registers the component classes of the frontend folder by name, so templates and scenes in
// content/ can name them. Call once at start-up, after registerModelComponents().
#pragma once

void registerFrontendComponents();
