#include "abilities/strike_heal_abilities.h"

#include "model/battle_controller.h"
#include "model/combat_text.h"
#include "model/glyphwright.h"

using namespace catalogue;

namespace {

// The living unit of the acting unit's side with the least health, in whole points (the earlier
// in the battle's list on a tie; the acting unit takes part), or null.
Glyphwright* lowestHealthAlly(const Ability& a) {
    const Glyphwright* acting = a.caster();
    const BattleController* bm = BattleController::find();
    if (!acting || !bm) return nullptr;
    Glyphwright* lowest = nullptr;
    for (const auto& o : bm->activeGlyphwrights) {
        Glyphwright* u = glyphwrightOf(o);
        if (!u || u->teamNumber != acting->teamNumber || u->inactive) continue;
        if (!lowest || u->currentHealth < lowest->currentHealth) lowest = u;
    }
    return lowest;
}

}  // namespace

// Hit, then the step.
#define GW_STRIKE_HEAL_USE_(Class, step) \
    void Class::useAbility() {           \
        executeBaseAbility();            \
        step();                          \
    }
#define GW_HEAL_SELF_(Class, step)                                                \
    GW_STRIKE_HEAL_USE_(Class, step)                                              \
    void Class::step() {                                                          \
        if (Glyphwright* acting = caster()) directHeal(*acting, 2 * finalDamage); \
    }
#define GW_HEAL_LOWEST_(Class)                                                               \
    GW_STRIKE_HEAL_USE_(Class, healTarget)                                                   \
    void Class::healTarget() {                                                               \
        if (Glyphwright* lowest = lowestHealthAlly(*this)) directHeal(*lowest, finalDamage); \
    }

GW_HEAL_SELF_(Flagellation, selfHeal)
GW_HEAL_SELF_(ConsumeFlesh, bloodPact)
GW_HEAL_SELF_(BloodPact, bloodPact)
GW_HEAL_LOWEST_(LightsHammer)
GW_HEAL_LOWEST_(TemplarAttack)
GW_STRIKE_HEAL_USE_(DarkCovenant, healAlly)
GW_STRIKE_HEAL_USE_(Penance, damageCultist)

void DarkCovenant::healAlly() {
    const Glyphwright* acting = caster();
    const BattleController* bm = BattleController::find();
    if (!acting || !bm) return;
    // Scaled with the acting unit's level at every level (level 1 too) and the rune.
    const int b = getBonusDamageWithRune(healAmount);
    for (const auto& o : bm->activeGlyphwrights) {
        Glyphwright* u = glyphwrightOf(o);
        if (!u || u->teamNumber != acting->teamNumber || !isActiveGlyphwright(o)) continue;
        u->currentHealth -= b;
        CombatTextManager::CreateText(u->gameObject().position(), amount(b), true);
        if (u->currentHealth >= u->maxHealth) u->currentHealth = u->maxHealth;
    }
}

void Penance::damageCultist() {
    Glyphwright* acting = caster();
    if (!acting) return;
    // Straight off health, past shields, guard and immunity, but never to 0.
    const int x = getBonusDamageWithRune(selfDamage, acting);
    acting->currentHealth -= x;
    CombatTextManager::CreateText(acting->gameObject().position(), amount(x), false);
    if (acting->currentHealth <= 0) acting->currentHealth = 1;
}

// ---------------------------------------------------------------- descriptions

// Texts stay whole literals, as they read on the card. ConsumeFlesh shows its template damage
// unscaled, where its twins show the display amount.
// clang-format off
std::string Flagellation::getDescription() {
    return "A fast attack that deals " + scaled(*this) + " to an enemy and heals the Cultist for twice the damage done.";
}

std::string ConsumeFlesh::getDescription() {
    return "A fast attack that deals " + raw(*this) + " to an enemy and heals the Abomination for twice the damage done.";
}

std::string BloodPact::getDescription() {
    return "A fast attack that deals " + scaled(*this) + " to an enemy and heals the Blood Knight for twice the damage done.";
}

std::string LightsHammer::getDescription() {
    return "A strong attack that deals " + scaled(*this) + " damage to an enemy and heals the lowest health Glyphwright on your team for the damage done.";
}

std::string TemplarAttack::getDescription() {
    return "A basic attack that deals " + scaled(*this) + " damage to an enemy and heals the lowest health Glyphwright on your team for the damage done.";
}

std::string DarkCovenant::getDescription() {
    return "Attack all enemy Glyphwrights for " + scaled(*this) + " damage. For each enemy Glyphwright hit, heal all ally Glyphwrights " +
           amount(-getBonusDamageWithRune(healAmount)) + " damage.";
}

std::string Penance::getDescription() {
    return "Heal target Glyphwright for " + healed(*this) + " damage and deal " + scaledBonus(*this, selfDamage) +
           " damage to the Cultist. This cannot reduce the Cultist health below 1.";
}
// clang-format on
