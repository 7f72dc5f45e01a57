// What the catalogue's families share: the one list per family that declares and registers its
// classes, and the pieces their descriptions are built from.
//
// Adding an ability class is one line in its family's list plus its own code. A family header
// defines its list, GW_PLAIN_ABILITIES(X) for instance, as lines X(AssassinAttack, hit) and
// X(CircleOfHealing, own), and then declares the classes with GW_PLAIN_ABILITIES(
// GW_ABILITY_DECLARE); its source defines their uses with GW_PLAIN_ABILITIES(GW_ABILITY_USE)
// and writes each getDescription. A new family adds its list to GW_CATALOGUE_FAMILIES
// (abilities/register.cpp), which registers every class. The kind of an entry says how much the
// list writes for it:
//   hit      useAbility is one run of the hit pipeline; the class writes only its description
//   nothing  useAbility does nothing (a passive); the class writes only its description
//   step     X(Haste, step, hasteTarget, hasteTurns, hasteAmount): useAbility is one run of the
//            hit pipeline followed by the named step; the names after the step are the class's
//            own whole-number template fields, in declared order (none for some). The class
//            writes its step and its description
//   shared   X(Kick, shared, castInterrupt, interruptCurrentTarget, field...): as step, and the
//            step only calls the family's routine of that name with the ability, routine(*this);
//            the family source defines its routines (a template where they read the class's own
//            fields) before it writes its list with GW_ABILITY_USE, and then the descriptions
//   own      the class is declared by hand after the list (own fields or steps) and writes both
#pragma once

#include <cstdlib>
#include <string>

#include "model/ability.h"
#include "platform/preprocessor.h"
#include "platform/text.h"

class Glyphwright;

#define GW_ABILITY_DECLARE(Class, kind, ...) GW_ABILITY_DECLARE_##kind(Class __VA_OPT__(, ) __VA_ARGS__)
#define GW_ABILITY_USE(Class, kind, ...) GW_ABILITY_USE_##kind(Class __VA_OPT__(, ) __VA_ARGS__)

#define GW_ABILITY_CLASS_(Class)               \
    class Class : public Ability {             \
        GW_COMPONENT(Class, Ability)           \
      public:                                  \
        void useAbility() override;            \
        std::string getDescription() override; \
    };
#define GW_ABILITY_DECLARE_hit(Class) GW_ABILITY_CLASS_(Class)
#define GW_ABILITY_DECLARE_nothing(Class) GW_ABILITY_CLASS_(Class)
#define GW_ABILITY_DECLARE_own(Class)
#define GW_ABILITY_USE_hit(Class) \
    void Class::useAbility() {    \
        executeBaseAbility();     \
    }
#define GW_ABILITY_USE_nothing(Class) \
    void Class::useAbility() {}
#define GW_ABILITY_USE_own(Class)

#define GW_ABILITY_INT_FIELD_(Class, f) int f = 0;
#define GW_ABILITY_DECLARE_step(Class, step, ...)                                                     \
    class Class : public Ability {                                                                    \
        GW_COMPONENT(Class, Ability)                                                                  \
      public:                                                                                         \
        __VA_OPT__(GW_PP_FOR_EACH(GW_ABILITY_INT_FIELD_, Class, __VA_ARGS__))                         \
        __VA_OPT__(static void describe(plat::ClassBuilder<Class>& b) { GW_FIELDS(b, __VA_ARGS__); }) \
        void useAbility() override;                                                                   \
        std::string getDescription() override;                                                        \
        void step();                                                                                  \
    };
#define GW_ABILITY_USE_step(Class, step, ...) \
    void Class::useAbility() {                \
        executeBaseAbility();                 \
        step();                               \
    }
#define GW_ABILITY_DECLARE_shared(Class, step, routine, ...) \
    GW_ABILITY_DECLARE_step(Class, step __VA_OPT__(, ) __VA_ARGS__)
#define GW_ABILITY_USE_shared(Class, step, routine, ...)  \
    GW_ABILITY_USE_step(Class, step) void Class::step() { \
        routine(*this);                                   \
    }

// Description pieces. A description is literal pieces and amounts joined with nothing between
// them; amounts are plain decimal whole numbers. The display scaling (the level factor at every
// level, then the rune) is Ability::getDamageWithRune's.
namespace catalogue {

inline std::string amount(int n) {
    return plat::formatInt(n);
}
// The template damage, display-scaled.
inline std::string scaled(const Ability& a) {
    return amount(a.getDamageWithRune());
}
// The same negated: heals are negative damage, so a heal shows as a positive number.
inline std::string healed(const Ability& a) {
    return amount(-a.getDamageWithRune());
}
// Its size, whichever sign the template gives the number.
inline std::string magnitude(const Ability& a) {
    return amount(std::abs(a.getDamageWithRune()));
}
// The template damage unscaled, where a text shows the stored number at every level and rune.
inline std::string raw(const Ability& a) {
    return amount(a.damage);
}
// Another template amount of the ability, display-scaled like its damage.
inline std::string scaledBonus(const Ability& a, int x) {
    return amount(a.getBonusDamageWithRune(x));
}
// A float template value in general form, at most 7 significant digits (12.5, 20); a double with
// at most 15 (10.000000000000014 is written 10).
inline std::string decimal(float v) {
    return plat::formatFloat(v);
}
inline std::string decimal(double v) {
    return plat::formatDouble(v);
}
// The end of a text that names a passive amount: " percent." for a percentage, otherwise the
// piece that text ends with.
inline std::string percentOr(const Ability& a, const char* otherwise) {
    return a.isPercentage ? " percent." : otherwise;
}

// A heal straight to a unit's health, outside the hit pipeline (no crit, level, rune, healing
// debuff, passive or talent touches it): health += `heal`, the heal text shows the whole amount,
// then health is capped at the maximum.
void directHeal(Glyphwright& unit, int heal);

}  // namespace catalogue
