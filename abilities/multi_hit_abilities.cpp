#include "abilities/multi_hit_abilities.h"

#include <functional>

#include "model/battle_controller.h"
#include "model/combat_manager.h"
#include "model/combat_text.h"
#include "model/glyphwright.h"
#include "platform/services.h"

using namespace catalogue;

namespace {

// Puts a use's counter back to 0 when the use is over, however it ended.
class CounterReset {
  public:
    explicit CounterReset(int& counter) : counter_(counter) {}
    ~CounterReset() { counter_ = 0; }
    CounterReset(const CounterReset&) = delete;
    CounterReset& operator=(const CounterReset&) = delete;

  private:
    int& counter_;
};

// One further hit of the ability on `unit`, at once: the unit becomes the resolver's current
// target, the hit roll ("Dodge" on a miss, which ends it), the pipeline, `afterHit`, and the death
// check, so the next pass sees who fell (or who Divinity brought back).
void furtherHit(Ability& a, Glyphwright& unit, const std::function<void()>& afterHit = {}) {
    CombatManager* cm = a.combatManager.get();
    if (!cm) return;
    cm->currentTarget = unit.gameObject();
    if (!cm->checkForHit(unit)) return;
    a.executeBaseAbility();
    if (afterHit) afterHit();
    cm->checkForDeaths();
}

// A random living enemy of the acting unit, drawn on the combat stream, or null when there is
// none. With `otherName` the unit that is the current target, and every unit of its display name,
// is left out. Nothing is drawn when there is no candidate.
Glyphwright* randomEnemy(const Ability& a, bool otherName) {
    const Glyphwright* acting = a.caster();
    const BattleController* bm = BattleController::find();
    if (!acting || !bm) return nullptr;
    const Glyphwright* current = a.currentTarget();
    std::vector<Glyphwright*> candidates;
    for (const auto& o : bm->activeGlyphwrights) {
        Glyphwright* u = glyphwrightOf(o);
        if (!u || u->teamNumber == acting->teamNumber || u->inactive) continue;
        if (otherName && current && u->displayName == current->displayName) continue;
        candidates.push_back(u);
    }
    if (candidates.empty()) return nullptr;
    return candidates[plat::random("combat").range(0, static_cast<int>(candidates.size()))];
}

// The passed share: after the hit on the chosen target, finalDamage / divisor (truncated) straight
// off one random other living enemy's health: no roll, crit, shield, guard, immunity, reaction or
// clamp; the resolver's death check after the ability settles it.
void passShare(Ability& a, std::vector<plat::Ref<plat::SceneObject>>& enemies, int divisor) {
    enemies.clear();
    const Glyphwright* acting = a.caster();
    const BattleController* bm = BattleController::find();
    if (!acting || !bm) return;
    const Glyphwright* chosen = a.currentTarget();
    for (const auto& o : bm->activeGlyphwrights) {
        const Glyphwright* u = glyphwrightOf(o);
        if (u && u->teamNumber != acting->teamNumber && u != chosen && a.isActiveGlyphwright(o))
            enemies.push_back(o);
    }
    if (enemies.empty()) return;
    Glyphwright& u =
        *glyphwrightOf(enemies[plat::random("combat").range(0, static_cast<int>(enemies.size()))]);
    const int share = a.finalDamage / divisor;
    u.currentHealth -= share;
    CombatTextManager::CreateText(u.gameObject().position(), amount(share), false);
}

}  // namespace

// ---------------------------------------------------------------- jumps

void ChainLightning::useAbility() {
    PreparedHit hit(*this);
    CounterReset reset(shotsFired);
    originalDamage = damage;
    executeBaseAbility();
    // Each jump from half the number of the one before (20 gives 10, 5, 2, ...), found or not.
    while (shotsFired < additionalShots) {
        damage /= 2;
        chainLightning();
        shotsFired += 1;
    }
}

void ChainLightning::chainLightning() {
    if (Glyphwright* u = randomEnemy(*this, true)) furtherHit(*this, *u);
}

void Swipe::useAbility() {
    CounterReset reset(attacksDone);
    executeBaseAbility();
    while (attacksDone < additionalAttacks) {
        swipe();
        attacksDone += 1;
    }
}

void Swipe::swipe() {
    if (Glyphwright* u = randomEnemy(*this, true)) furtherHit(*this, *u);
}

void RapidFire::useAbility() {
    findBattleObjects();
    CounterReset reset(shotsFired);
    while (shotsFired < additionalShots) startRoutine(rapidFire());
}

plat::Routine RapidFire::rapidFire() {
    // Counted first: a shot whose hit fails must not leave the loop of the use firing for ever.
    shotsFired += 1;
    if (Glyphwright* u = randomEnemy(*this, false)) furtherHit(*this, *u);
    co_await plat::waitSeconds(2);
}

// ---------------------------------------------------------------- repeats on the chosen target

void DoubleStrike::useAbility() {
    findBattleObjects();
    CounterReset reset(attacksMade);
    while (attacksMade < numberOfAttacks) {
        additionalAttack();
        attacksMade += 1;
    }
}

void DoubleStrike::additionalAttack() {
    if (Glyphwright* t = currentTarget(); t && !t->inactive) furtherHit(*this, *t);
}

void MortalStrike::useAbility() {
    findBattleObjects();
    CounterReset reset(attacksMade);
    while (attacksMade < numberOfAttacks) {
        additionalAttack();
        attacksMade += 1;
    }
}

void MortalStrike::additionalAttack() {
    if (Glyphwright* t = currentTarget(); t && !t->inactive)
        furtherHit(*this, *t, [this] { setHealingDebuff(numberOfTurns); });
}

// ---------------------------------------------------------------- passed shares and the tornado

#define GW_PASSED_SHARE_(Class, step, divisor)        \
    void Class::useAbility() {                        \
        executeBaseAbility();                         \
        step();                                       \
    }                                                 \
    void Class::step() {                              \
        passShare(*this, enemyGlyphwrights, divisor); \
    }
GW_PASSED_SHARE_(FireBall, fireBall, 2)
GW_PASSED_SHARE_(Cleave, cleave, 2)
GW_PASSED_SHARE_(SplitShot, splitShot, 1)

void FireTornado::useAbility() {
    executeBaseAbility();
    fireTornado();
}

void FireTornado::fireTornado() {
    const Glyphwright* acting = caster();
    const BattleController* bm = BattleController::find();
    if (!acting || !bm) return;
    const Glyphwright* chosen = currentTarget();
    const auto units = bm->activeGlyphwrights;  // a copy: effects are made while walking it
    for (const auto& o : units) {
        Glyphwright* u = glyphwrightOf(o);
        if (!u || u->teamNumber == acting->teamNumber || !isActiveGlyphwright(o)) continue;
        // The template number itself, past every scaling and defence.
        if (u != chosen) {
            u->currentHealth -= damage;
            CombatTextManager::CreateText(u->gameObject().position(), amount(damage), false);
        }
        placeEffects(*u, {.list = EffectList::Debuffs});
    }
}

// ---------------------------------------------------------------- descriptions

// Texts stay whole literals, as they read on the card.
// clang-format off
std::string ChainLightning::getDescription() {
    return "A strong attack that randomly hits " + amount(additionalShots) + "additional targets, dealing " + scaled(*this) +
           " damage on the first strike. Each additional strike deals half the damage of the previous strike.";
}

std::string Swipe::getDescription() {
    return "An attack for the Griffin";
}

std::string DoubleStrike::getDescription() {
    return "An instant attack that strikes " + amount(numberOfAttacks) + " times dealing " + scaled(*this) + " damage each hit.";
}

std::string MortalStrike::getDescription() {
    return "A strong attack that hits " + amount(numberOfAttacks) + " times dealing " + scaled(*this) +
           " damage each time and applies a debuff that reduces the healing received by the target.";
}

std::string RapidFire::getDescription() {
    return "A strong attack that fires " + amount(additionalShots) + " shots dealing " + scaled(*this) + " damage per shot, each selecting a random target.";
}

std::string FireBall::getDescription() {
    return "An attack that deals " + scaled(*this) + " damage to primary target and half damage to an additonal enemy Glyphwright.";
}

std::string Cleave::getDescription() {
    return "An attack that deals " + scaled(*this) + " damage to primary target and half damage to an additonal adjacent enemy Glyphwright.";
}

std::string SplitShot::getDescription() {
    return "An attack that deals " + scaled(*this) + " damage to primary target and a randomly selected secondary target.";
}

std::string FireTornado::getDescription() {
    return "An attack that hits all enemy Glyphwrights dealing " + scaled(*this) + ", and additionally applies Burning.";
}
// clang-format on
