// The one test behind every family's table of card texts (catalogue_fixture.h: CardTexts).
#include <gtest/gtest.h>

#include "catalogue_fixture.h"
#include "model/ability.h"
#include "model/glyphwright.h"

namespace catalogue_test {

TEST_P(CardTexts, ReadExactly) {
    const TextCase& c = GetParam();
    Glyphwright& caster = unit("Caster", 1, 100);
    bm->currentCharacter = caster.gameObject();
    Ability& a = ability(caster, c.ability);
    c.set(a);
    EXPECT_EQ(static_cast<AbilityInterface&>(a).getDescription(), c.text);
}

}  // namespace catalogue_test
