// One side of a battle: the component on the scene objects "Player" and "Opponent". The party
// assembly lists the side's units here in the order it placed them; fallen units stay listed.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"

class Deck : public plat::Component {
    GW_COMPONENT(Deck, plat::Component)
  public:
    std::vector<plat::Ref<plat::SceneObject>> deck;
    std::string userName;

    static void describe(plat::ClassBuilder<Deck>& b) { GW_FIELDS(b, deck, userName); }
};
