/*
 * Puts short-lived states on a unit when an ability is used, and builds the card texts that print
 * their numbers. Helpers in the unnamed namespace write the flags, counters and amounts, and the
 * FromFields templates feed them from the ability's own fields. GW_FLAG_ABILITIES ties classes to
 * those templates; where field names, targets or the order of steps differ, the methods are
 * written out by hand. The state lives on the unit and not on the ability, so two different
 * abilities that grant the same state write the same fields. Without a unit, a step sets no state.
 */
#include "abilities/flag_abilities.h"

#include "abilities/catalogue.h"
#include "model/ability_effect.h"
#include "model/battle_controller.h"
#include "model/combat_manager.h"
#include "model/glyphwright.h"
#include "model/rune.h"

using namespace catalogue;

namespace {

// Callers pass currentTarget() unchecked, so the null test here is what protects them. Both
// numbers are overwritten, even by weaker ones: a unit with 4 turns left at amount 5 that receives
// Inspire ends with 3 turns at amount 2.
void haste(Glyphwright* unit, int turns, int amount) {
    if (!unit) return;
    unit->isHasted = true;
    unit->hastedTurns = turns;
    unit->hasteAmount = amount;
    Ability::showStatusWord(*unit, "Haste");
}

void enhance(Glyphwright* unit, int turns) {
    if (!unit) return;
    unit->isEnhanced = true;
    unit->enhancedTurns = turns;
    Ability::showStatusWord(*unit, "Enhance");
}

void protect(Glyphwright* unit, int turns) {
    if (!unit) return;
    unit->isProtected = true;
    unit->protectedTurns = turns;
    Ability::showStatusWord(*unit, "Protected");
}

void tauntWith(Glyphwright* unit, int turns) {
    if (!unit) return;
    unit->taunt = true;
    unit->tauntTurns = turns;
    Ability::showStatusWord(*unit, "Taunt");
}

// The mark's amount is the bonus scaled by the caster's level (at every level) and the rune, the
// same number the card shows.
void mark(Ability& a, int turns, int bonus) {
    // The resolver reference is refreshed before the target is read. Unlike the other helpers,
    // this one shows no status word.
    a.combatManager = CombatManager::find();
    Glyphwright* unit = a.currentTarget();
    if (!unit) return;
    unit->isMarked = true;
    unit->markedTurns = turns;
    // The amount replaces that of an earlier mark, so a weaker caster can lower it; two marks do
    // not add up.
    unit->markedBonusDamage = a.getBonusDamageWithRune(bonus);
}

void weaponBonus(Glyphwright* unit, int bonus, int hits) {
    if (!unit) return;
    // The one helper besides stealth that goes through a method of the unit instead of writing its
    // fields, so how a new bonus joins a running one is decided there.
    unit->addWeaponBonus(bonus, hits);
    Ability::showStatusWord(*unit, "Bonus Damage");
}

void stealth(Glyphwright* unit, int turns) {
    if (!unit) return;
    unit->enterStealth(turns);
    Ability::showStatusWord(*unit, "Stealth");
}

// The steps that several members share, each on the current target from the class's own fields.
template <class A>
void hasteFromFields(A& a) {
    // Builds only for a class with fields of exactly these names. BlazingSpeed has hastedTurns
    // instead of hasteTurns, which is why it needs its own hasteTarget. Fields are found by name,
    // so their order in the GW_FLAG_ABILITIES list does not matter here.
    haste(a.currentTarget(), a.hasteTurns, a.hasteAmount);
}
template <class A>
void enhanceFromFields(A& a) {
    enhance(a.currentTarget(), a.numberOfEnhancedTurns);
}
template <class A>
void tauntFromFields(A& a) {
    tauntWith(a.currentTarget(), a.tauntTurns);
}
template <class A>
void markFromFields(A& a) {
    // The ability itself goes along, not just its target, because mark scales the bonus through
    // the ability.
    mark(a, a.numberOfTurns, a.bonusDamage);
}
template <class A>
void weaponFromFields(A& a) {
    // The field bonusDamageTurns arrives as the hits argument of weaponBonus.
    weaponBonus(a.currentTarget(), a.bonusDamage, a.bonusDamageTurns);
}
// Stealth and ShadowStep hide the acting unit, whatever unit the card was played on.
template <class A>
void stealthTheCaster(A& a) {
    stealth(a.caster(), a.numberOfTurns);
}

}  // namespace

// Has to stay below the helpers, since the list names them as the routines to call.
GW_FLAG_ABILITIES(GW_ABILITY_USE)

// ---------------------------------------------------------------- haste

std::string Haste::getDescription() {
    return "Apply the Haste buff to target ally reducing cast time by " + amount(hasteAmount) + " for " +
           amount(hasteTurns) + " activations.";
}

void BlazingSpeed::hasteTarget() {
    haste(currentTarget(), hastedTurns, hasteAmount);
}
std::string BlazingSpeed::getDescription() {
    return "Apply the Haste buff to target ally reducing cast time by " + amount(hasteAmount) + " for " +
           amount(hastedTurns) + " activations.";
}

// Only the turns are printed, but hasteFromFields applies hasteAmount as well, so changing that
// field alters play without altering this text.
std::string Frenzy::getDescription() {
    return "Apply the blessing Haste to the Berserker increasing their initiative for " + amount(hasteTurns) +
           " turns.";
}

std::string UnholySpeed::getDescription() {
    return "Apply the blessing Haste to target ally increasing their initiative by " + amount(hasteAmount) +
           " for " + amount(hasteTurns) + " turns.";
}

// Three turns of haste 2 whatever the fields hold; the card still prints the fields.
void Inspire::inspireTarget() {
    haste(currentTarget(), 3, 2);
}
std::string Inspire::getDescription() {
    return "An ability that applies the buff Haste all allies increasing reducing cast time by " +
           amount(hasteAmount) + " for " + amount(hasteTurns) + " activations.";
}

// The target is looked up again in each step, after the hit has run, rather than kept from the
// start.
void CombatElixir::useAbility() {
    combatManager = CombatManager::find();
    executeBaseAbility();
    applyEnhance();
    applyHaste();
}
void CombatElixir::applyEnhance() {
    enhance(currentTarget(), numberOfEnhancedTurns);
}
void CombatElixir::applyHaste() {
    haste(currentTarget(), hasteTurns, hasteAmount);
}
// The number printed is the Enhance count; the haste runs on its own hasteTurns, which the card
// leaves out.
std::string CombatElixir::getDescription() {
    return "Apply Enhance and a small Haste to target ally for " + amount(numberOfEnhancedTurns) +
           " activations.";
}

// ---------------------------------------------------------------- enhance, protect, taunt

std::string EssenceTransfer::getDescription() {
    return "Heal ally Glyphwright for " + healed(*this) +
           " damage. Additionally, apply Enhance to ally for " + amount(numberOfEnhancedTurns) +
           " activations.";
}

void GatheringStorm::useAbility() {
    combatManager = CombatManager::find();
    applyEnhance();
}
void GatheringStorm::applyEnhance() {
    enhance(currentTarget(), numberOfEnhancedTurns);
}
std::string GatheringStorm::getDescription() {
    return "Apply Enhance to target ally for " + amount(numberOfEnhancedTurns) + " activations.";
}

// One call protects just the current target, so covering all allies takes one call per unit.
// BloodShield uses the same helper and differs in the name of its field.
void ShieldWall::applyProtect() {
    protect(currentTarget(), protectTurns);
}
std::string ShieldWall::getDescription() {
    return "An ability that applies the buff Protect to all allies for " + amount(protectTurns) +
           " activations.";
}

void BloodShield::applyProtect() {
    protect(currentTarget(), protectedTurns);
}
std::string BloodShield::getDescription() {
    return "Apply the buff Protect to target ally Glyphwright for " + amount(protectedTurns) +
           " activations.";
}

std::string Taunt::getDescription() {
    return "Taunt the enemy team causing all enemy Glyphwrights to target the Captain for " +
           amount(tauntTurns) + " activations.";
}

std::string Provoke::getDescription() {
    return "Taunt the enemy team causing all enemy Glyphwrights to target the Rift Walker for " +
           amount(tauntTurns) + " activations.";
}

// ---------------------------------------------------------------- marks and bonus damage

std::string MarkTarget::getDescription() {
    return "A weak attack that deals " + scaled(*this) +
           " damage to an enemy and marks the target causing them to take an additional " +
           scaledBonus(*this, bonusDamage) + " damage per attack for " + amount(numberOfTurns) +
           " activations.";
}

std::string BlindingLight::getDescription() {
    return "An attack that deals " + scaled(*this) +
           " damage to an enemy and marks the target causing them to take an additional " +
           scaledBonus(*this, bonusDamage) + " damage per attack for " + amount(numberOfTurns) +
           " activations.";
}

std::string ElectricWeapons::getDescription() {
    return "The targeted ally will deal an additional " + amount(bonusDamage) +
           " damage with each attack for " + amount(bonusDamageTurns) + " activations.";
}

std::string IgniteWeapon::getDescription() {
    return "The targeted ally will deal an additional " + amount(bonusDamage) +
           " damage with each attack for " + amount(bonusDamageTurns) + " activations.";
}

// The rune scales the bonus, the level does not; the card prints the template number.
void AdvancedTraining::applyBonusDamage() {
    Glyphwright* unit = currentTarget();
    if (!unit) return;
    // Kept as a double until the rounding below, so the rune's fraction is not cut off early.
    // Without a rune the bonus goes in unscaled.
    double v = bonusDamage;
    if (rune) v = v * rune->getMultiplierAttribute();
    // Halves round to the even number: a bonus of 5 with a multiplier of 1.5 is 7.5 and adds 8,
    // while 3 gives 4.5 and adds 4. The result is added to what is already stored, so two uses of
    // the first leave 16.
    unit->singleAttackBonusDamage += plat::roundHalfEven(v);
    showStatusWord(*unit, "Bonus Damage");
}
std::string AdvancedTraining::getDescription() {
    return "The Assassin will deal an additional " + amount(bonusDamage) +
           " damage with the next attack that deals damage.";
}

// ---------------------------------------------------------------- stealth

std::string Stealth::getDescription() {
    // clang-format off
    return "Causes the assassin to enter stealth. When stealthed, the Assassin is unable to be targeted by non Area of Effect spells. Dealing or taking damage will remove the Assassin from stealth.";
    // clang-format on
}

std::string ShadowStep::getDescription() {
    return "A fast attack that deals " + scaled(*this) + " and applies Stealth to the Assassin.";
}

// Stealth comes after the hit because, as the card says, dealing or taking damage ends it. With no
// target the clearing is skipped and setStealth does nothing.
void Phase::useAbility() {
    executeBaseAbility();
    if (Glyphwright* unit = currentTarget()) removeDebuffs(*unit);
    setStealth();
}
void Phase::removeDebuffs(Glyphwright& unit) {
    AbilityEffect::stripList(unit.debuffs);
    // These states are flags on the unit and not entries in the debuffs list, so emptying the list
    // would leave them set.
    unit.healingDebuff = false;
    unit.stunned = false;
    unit.isMarked = false;
}
void Phase::setStealth() {
    stealth(currentTarget(), numberOfTurns);
}
std::string Phase::getDescription() {
    return "The Rift Walker causes an ally to phase to another dimension removing all debuffs from the "
           "Glyphwright. The Glyphwright can only be be hit by area of effect abilities. Dealing or taking "
           "damage "
           "will remove the Glyphwright from being phased.";
}

// ---------------------------------------------------------------- heal on hit, acting next

// The stored heal is this use's full number against the target, with every modifier of the moment.
void GuardianOfTheForest::applyHealOnHit() {
    Glyphwright* unit = currentTarget();
    if (!unit) return;
    // Both values are overwritten: with 1 hit left and numberOfHits at 3, a new use leaves 3 hits,
    // not 4. The amount is fixed now and is not worked out again at later hits.
    unit->healOnHitNumberOfHitsRemaining = numberOfHits;
    unit->healOnHitAmount = getInitialDamage(*unit);
    showStatusWord(*unit, "Heal on Hit");
}
std::string GuardianOfTheForest::getDescription() {
    return "This ability causes the target Glyphwrght to heal " + healed(*this) +
           " each time they take damage for " + amount(numberOfHits) + " hits, and cannot be dispelled.";
}

void ExperimentalConcoction::useAbility() {
    combatManager = CombatManager::find();
    battleManager = BattleController::find();
    executeBaseAbility();
    moveTargetGlyphwright();
}
void ExperimentalConcoction::moveTargetGlyphwright() {
    Glyphwright* unit = currentTarget();
    // The fallback lookup lets this step work even when useAbility has not filled battleManager.
    const BattleController* bm = battleManager ? battleManager.get() : BattleController::find();
    // Being due is a matter of matching the current count: with activationTurnCount at 40, a unit
    // waiting for 55 is set to 40. The controller is only read; the change is on the unit.
    if (unit && bm) unit->nextActivationNumber = bm->activationTurnCount;
}
std::string ExperimentalConcoction::getDescription() {
    return "Move target Glyphwright to be next in initiative order.";
}
