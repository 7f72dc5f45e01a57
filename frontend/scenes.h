// The front end's scenes by name, each made from its template under content/scenes/: the
// intro-video scene "IntroVideo" (its next scene is its IntroVideo's SceneName), the loading
// screen of computer battles "PvELoading" and the arena search screen "MatchmakingLoading".
#pragma once

namespace plat {
class World;
}

void registerFrontendScenes(plat::World& world);
