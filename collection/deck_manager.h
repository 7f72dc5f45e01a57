// The party screen's controller (one component on the object "DeckManager").
//
// While an object of that name exists the ability display amounts take their level from the
// hero whose information window is open here; its presence is how they tell the party screen
// from a battle.
#pragma once

#include "model/ability.h"
#include "model/glyphwright.h"
#include "platform/object.h"
#include "platform/ref.h"

class DeckManager : public plat::Component, public PartyScreenSelection {
    GW_COMPONENT(DeckManager, plat::Component)
  public:
    // members are added as the rest of the class is built

    // The hero whose information window is open; none while that window is closed.
    plat::Ref<Glyphwright> selectedGlyphwright;

    static void describe(plat::ClassBuilder<DeckManager>& b) { GW_FIELDS(b, selectedGlyphwright); }

    const Glyphwright* selectedHero() const override { return selectedGlyphwright.get(); }
};
