// Registers the component classes of the ai folder by name, so unit templates in content/ can
// name their decision list. Call once at start-up (registerGameComponents does).
#pragma once

void registerAIComponents();
