// The one registration of the whole game: every component class of the platform and of every
// game folder, by name. The game, the tools, the benchmarks and the test binary call it once at
// start-up, before any template is loaded (hero and ability templates name their classes).
//
// It lives above every game folder so that no folder has to reach a higher one to register it.
#pragma once

void registerGameComponents();
