/*
 * Changes an ability's damage or crit by the state of the fight, for a single use, and lets the
 * hit pipeline work on the changed number. A PreparedHit is built first, the step overwrites the
 * field in place, executeBaseAbility then runs, and a follow-up such as leechHealth comes last.
 * The steps share nothing but the ability's own fields, and with no target or caster to look at
 * they leave damage and crit as they were. The description methods read the same fields to build
 * the card text.
 */
#include "abilities/conditional_abilities.h"

#include <cstdlib>

#include "model/ability_effect.h"
#include "model/glyphwright.h"

using namespace catalogue;

namespace {

// The current target carries an effect of exactly that name in its debuffs (or buffs).
bool targetHasDebuff(const Ability& a, const char* name) {
    const Glyphwright* t = a.currentTarget();
    // Without a target the answer is false, so the caller keeps its template number.
    return t && AbilityEffect::listHolds(t->debuffs, name);
}

bool targetHasBuff(const Ability& a, const char* name) {
    const Glyphwright* t = a.currentTarget();
    return t && AbilityEffect::listHolds(t->buffs, name);
}

}  // namespace

// Prepare, hit, restore: the step changes damage or crit for this use only.
#define GW_PREPARED_USE_(Class, step, ...) \
    void Class::useAbility() {             \
        PreparedHit hit(*this);            \
        step();                            \
        executeBaseAbility();              \
        __VA_ARGS__                        \
    }

// The guard has to exist before the step runs, because it puts back the value it found. A third
// argument is pasted after the hit but inside the guard's scope, so applyHoT and leechHealth run
// before the restore. Consume needs no line, since it inherits Execute's useAbility.
GW_PREPARED_USE_(Execute, calculateDamage)
GW_PREPARED_USE_(HealingFlask, setPrimaryHealAmount)
GW_PREPARED_USE_(Ambush, setAmbushDamage)
GW_PREPARED_USE_(Backstab, setCrit)
GW_PREPARED_USE_(Regrowth, setCrit, applyHoT();)
GW_PREPARED_USE_(FireBlast, setDamage)
GW_PREPARED_USE_(MindBlast, setPrimaryMindBlastDamage)
GW_PREPARED_USE_(Whirlwind, setPrimaryWhirlwindDamage)
GW_PREPARED_USE_(Leech, setLeechDamage, leechHealth();)
GW_PREPARED_USE_(Repentance, setHealAmount)
GW_PREPARED_USE_(PiercingShot, setPiercingShotDamage)
GW_PREPARED_USE_(CaptainAttack, setAttackDamage)
GW_PREPARED_USE_(HeartStrike, setHeartStrikeDamage)
GW_PREPARED_USE_(EnragedStrike, setEnragedStrikeDamage)

// ---------------------------------------------------------------- condition steps

void Execute::calculateDamage() {
    const Glyphwright* t = currentTarget();
    if (!t) return;
    // In single precision; a target exactly at a threshold counts as below it.
    const float h = static_cast<float>(t->currentHealth);
    const float m = static_cast<float>(t->maxHealth);
    // The two tests are independent, so the bonuses stack. With damageThreshold 50,
    // damageThreshold2 25 and a maximum of 200, a target at 50 health gets both (50 >= 50 and 100
    // >= 50), while one at 80 gets only bonusDamage.
    if (damageThreshold2 / 100.0f * m >= h) damage += bonusDamage2;
    if (damageThreshold / 100.0f * m >= h) damage += bonusDamage;
}

void HealingFlask::setPrimaryHealAmount() {
    // Kept because the cap below is three times the template heal, and damage itself is about to
    // be overwritten.
    baseHeal = damage;
    const Glyphwright* t = currentTarget();
    if (!t) return;
    // A unit without a maximum yet counts as unhurt rather than dividing by zero.
    const float missing =
        t->maxHealth != 0
            ? (1.0f - static_cast<float>(t->currentHealth) / static_cast<float>(t->maxHealth)) * 100.0f
            : 0.0f;
    // Rounded twice, first to a whole percent and then to whole steps, so a partial step can count
    // in full. With percetModifier 10, 44 percent missing gives 4 steps and 99 percent gives 10.
    const int p = plat::roundHalfEven(missing);
    const int steps = plat::roundHalfEven(static_cast<float>(p) / percetModifier);
    // Wide, so an odd template cannot overflow: the result is within the cap either way.
    const long long e = static_cast<long long>(steps) * bonusHealing + damage;
    // Heals are negative, so sizes are compared and the cap keeps the template's sign. With damage
    // -20 and bonusHealing -5, 4 steps give -40, which stands; 10 steps give -70, which is cut to
    // -60.
    const long long cap = 3LL * baseHeal;
    damage = std::llabs(e) >= std::llabs(cap) ? static_cast<int>(cap) : static_cast<int>(e);
}

// The multiplier replaces the damage instead of adding to it: 1.5 on 31 gives 46.5, stored as 46.
// A caster that is missing or not stealthed leaves the template damage.
void Ambush::setAmbushDamage() {
    const Glyphwright* acting = caster();
    // In double precision, truncated toward zero (37.5 gives 37).
    if (acting && acting->isStealthed) damage = static_cast<int>(stealthDamageMultiplier * damage);
}

void Backstab::setCrit() {
    originalCrit = crit;
    // Set outright, not added, so the template's own crit no longer matters against a poisoned
    // target.
    if (targetHasDebuff(*this, AbilityEffect::kPoison)) crit = 100;
}

// Looks in the buffs, not the debuffs, and before applyHoT runs, so an effect placed by this use
// can only count for a later one.
void Regrowth::setCrit() {
    originalCrit = crit;
    if (targetHasBuff(*this, AbilityEffect::kRejuvenation)) crit = 100;
}

void FireBlast::setDamage() {
    originalDamage = damage;
    // The bonus joins the damage before the pipeline runs, so whatever the pipeline does to the
    // hit applies to the sum.
    if (targetHasDebuff(*this, AbilityEffect::kBurning)) damage += bonusDamage;
}

void MindBlast::setPrimaryMindBlastDamage() {
    baseDamage = damage;
    if (targetHasDebuff(*this, AbilityEffect::kCurse)) damage += bonusDamage;
}

void Whirlwind::setPrimaryWhirlwindDamage() {
    baseDamage = damage;
    if (targetHasDebuff(*this, AbilityEffect::kBleed)) damage += bonusDamage;
}

void Leech::setLeechDamage() {
    baseDamage = damage;
    // Doubling before the hit also raises the heal, because leechHealth reads the finalDamage that
    // results.
    if (targetHasDebuff(*this, AbilityEffect::kBleed)) damage *= 2;
}

void Repentance::setHealAmount() {
    baseDamage = damage;
    // Damage is negative for a heal, so doubling makes it larger: -30 becomes -60. The Bleed is
    // looked for on the current target, not on the caster.
    if (targetHasDebuff(*this, AbilityEffect::kBleed)) damage *= 2;
}

// Doubling up front cancels that halving: 40 goes in as 80 and counts as 40 again.
void PiercingShot::setPiercingShotDamage() {
    baseDamage = damage;
    const Glyphwright* t = currentTarget();
    // The pipeline halves the hit again against a protected enemy.
    if (t && t->isProtected) damage *= 2;
}

void CaptainAttack::setAttackDamage() {
    baseDamage = damage;
    const Glyphwright* t = currentTarget();
    // Reads the unit's flag, not its debuff list, so any source that sets healingDebuff earns the
    // bonus.
    if (t && t->healingDebuff) damage += bonusDamage;
}

void HeartStrike::setHeartStrikeDamage() {
    baseDamage = damage;
    const Glyphwright* t = currentTarget();
    // A stun is a flag on the unit too, so no effect name is looked up here.
    if (t && t->stunned) damage += bonusDamage;
}

void EnragedStrike::setEnragedStrikeDamage() {
    baseDamage = damage;
    // Uses the caster's health, not the target's, in whole numbers: 35 of 100 health adds 65 / 2 =
    // 32, and full health adds nothing.
    if (const Glyphwright* acting = caster()) damage += (acting->maxHealth - acting->currentHealth) / 2;
}

// ---------------------------------------------------------------- after the hit

void Leech::leechHealth() {
    // finalDamage as the pipeline left it: after shields, and in full when a guard or an immunity
    // ignored the hit.
    if (Glyphwright* acting = caster()) directHeal(*acting, finalDamage);
}

// Runs after the hit, so the effects cannot influence it. They go to the target's buffs, and start
// is switched off here, where Singe leaves it at its default.
void Regrowth::applyHoT() {
    if (Glyphwright* t = currentTarget())
        placeEffects(*t, {.list = EffectList::Buffs, .rune = true, .level = true, .start = false});
}

// ---------------------------------------------------------------- descriptions

// Texts stay whole literals, as they read on the card.
// clang-format off
std::string Execute::getDescription() {
    // The text says "below", but calculateDamage also pays the bonus exactly at the threshold.
    return "Deal " + scaled(*this) + " damage to target Glyphwright. If the target is below " + decimal(damageThreshold) +
           "% health, deal an additional " + scaledBonus(*this, bonusDamage) + ". If the target is below " +
           decimal(damageThreshold2) + "% health, deal an additional " + scaledBonus(*this, bonusDamage2) + ".";
}

std::string HealingFlask::getDescription() {
    // bonusHealing is stored negative like the heal itself, so it is negated for display. Unlike
    // the heal, it is printed without level or rune scaling.
    return "Heal target Glyphwright for " + healed(*this) + " damage. Healing Flask will heal an additional " +
           amount(-bonusHealing) + " damage for every " + decimal(percetModifier) + "% health missing from target.";
}

std::string Ambush::getDescription() {
    return "A strong attack that deals " + scaled(*this) + " to an enemy. Deals  an additional " +
           decimal(stealthDamageMultiplier * 100 - 100) + "% damage when attacking from Stealth";
}

std::string Backstab::getDescription() {
    return "A fast attack that deals " + scaled(*this) + " to an enemy, if the enemy is afflicted by Poison, the attack will automatically crit.";
}

std::string Regrowth::getDescription() {
    return "Heal target Glyphwright for " + healed(*this) + " damage, and apply Soothing Mist, causing the Glyphwright to heal over time. If the target has the Rejuvenation buff, this ability will automatically be a critical strike.";
}

std::string FireBlast::getDescription() {
    // The bonus is printed as stored, while MindBlast and Whirlwind scale theirs for display.
    return "An instant attack that deals " + scaled(*this) + ". Deals " + amount(bonusDamage) + " damage if target is afflicted by Burning.";
}

std::string MindBlast::getDescription() {
    return "A strong attack that deals " + scaled(*this) + " damage to target Glyphwright. If they are afflicted by Curse, deal an additional " +
           scaledBonus(*this, bonusDamage) + " damage.";
}

std::string Whirlwind::getDescription() {
    return "An area of effect attack that hits the all enemy Glyphwrights dealing " + scaled(*this) + " damage to each enemy. Deal an additional " +
           scaledBonus(*this, bonusDamage) + " to Glyphwrights afflicted by Bleed.";
}

std::string Leech::getDescription() {
    return "A fast attack that deals " + scaled(*this) + " damage to an enemy and heals the Mage Hunter for the damage done. Deals double damage if target is afflicted by Bleed.";
}

std::string Repentance::getDescription() {
    return "Heal the Cultist for " + healed(*this) + " damage. Heals for double if the Cultist is effected by the Bleed Curse";
}

std::string PiercingShot::getDescription() {
    return "An instant attack that deals " + scaled(*this) + " damage to an enemy. This ability ignores the Protect blessing.";
}

std::string CaptainAttack::getDescription() {
    return "A basic attack that deals " + scaled(*this) + " to an enemy. If the enemy is afflicted by a healing debuff, deal an additional " +
           scaledBonus(*this, bonusDamage) + " damage.";
}

std::string HeartStrike::getDescription() {
    return "A strong attack that deals " + scaled(*this) + " to an enemy. If target is stunned deal an additional " +
           scaledBonus(*this, bonusDamage) + " damage.";
}

std::string EnragedStrike::getDescription() {
    return "An attack that does more damage based on health missing.";
}
// clang-format on
