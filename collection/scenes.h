// The collection's scenes: the party screen "ManageDeck" and the forge "ManageRunes", each built
// from its template in content/scenes/.
#pragma once

namespace plat {
class World;
}

void registerCollectionScenes(plat::World& world);
