// The scenes of the progression folder, registered by name: "CampaignMap".
#pragma once

namespace plat {
class World;
}

void registerProgressionScenes(plat::World& world);
