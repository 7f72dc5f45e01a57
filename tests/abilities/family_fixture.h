// The fixture of the second half of the catalogue's families: the catalogue fixture with units of
// 100 health by default, so the numbers of a case read as what is left of 100.
#pragma once

#include <string>

#include "catalogue_fixture.h"

namespace family_test {

using catalogue_test::Catalogue;

class Family : public Catalogue {
  protected:
    // A unit that has had its first frame, then stands at `health` of `maxHealth`.
    Glyphwright& unit(const std::string& name, int team, int health = 100, int maxHealth = 100,
                      int level = 1) {
        Glyphwright& g = Catalogue::unit(name, team, health, maxHealth, level);
        g.maxHealth = maxHealth;
        return g;
    }
};

}  // namespace family_test
