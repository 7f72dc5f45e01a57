/*
 * Carries out status effects that sit as child objects of a unit: damage and healing over time,
 * shields, and running totals such as bonus evasion. awake links an effect to the unit above it,
 * start shows its icon, and the tick and removal methods then change that unit through holder.
 * Shields are shared by ability hits and damage ticks, which both pass through
 * DamageShield::absorb. A running total comes off the unit at most once per effect, which the
 * ended_ flag ensures.
 */
#include "model/ability_effect.h"

#include <algorithm>
#include <stdexcept>

#include "model/ability_effect_icon.h"
#include "model/battle_controller.h"
#include "model/combat_manager.h"
#include "model/combat_text.h"
#include "model/glyphwright.h"
#include "model/records.h"
#include "model/rune.h"
#include "platform/sprite.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"

// ---------------------------------------------------------------- the base

void AbilityEffect::describe(plat::ClassBuilder<AbilityEffect>& b) {
    GW_FIELDS(b, rune, effectedGlyphwright, abilityEffectName, damage, shieldAmount, activeTurnCount,
              casterLevel, crit, isBuff, isShield, uiIcon, iconImage, buffColor);
    GW_RANGE(b, damage, -1000000, 1000000);
    GW_RANGE(b, shieldAmount, 0, 1000000);
    GW_RANGE(b, activeTurnCount, 0, 1000);
    GW_RANGE(b, casterLevel, 0, records::kMaxLevel);
    GW_RANGE(b, crit, 0.0f, 100.0f);
}

// The three hooks throw, so a derived effect must override each one that is called on it.
void AbilityEffect::applyAbilityEffectTurn() {
    throw std::logic_error("not implemented");
}
void AbilityEffect::applyAbilityEffectStart() {
    throw std::logic_error("not implemented");
}
void AbilityEffect::applyAbilityEffectEnd() {
    throw std::logic_error("not implemented");
}

void AbilityEffect::awake() {
    // The effect has to be created as a child of its unit for this to find anything. Without a
    // parent the link stays empty, and holder throws on first use.
    if (plat::SceneObject* parent = gameObject().parent())
        effectedGlyphwright = parent->getComponent<Glyphwright>();
}

void AbilityEffect::start() {
    showIcon();
}

void AbilityEffect::showIcon() {
    // No icon where there is no frame to hold it (a unit outside the battle screen).
    Glyphwright* unit = effectedGlyphwright.get();
    if (!uiIcon || !unit || !unit->healthBar) return;
    plat::SceneObject* grid = unit->healthBar->findChild(isBuff ? "BuffsGrid" : "DebuffGrid");
    if (!grid) return;

    plat::SceneObject* made = plat::instantiate(*uiIcon, grid);  // keeps the template's local placement
    icon_ = made;
    if (plat::SceneObject* picture = made->findChild("Icon")) {
        if (auto* image = picture->getComponent<plat::Image>()) image->sprite = iconImage;
    }
    // The icon receives the turn count as it is at this moment, along with a link back to the
    // effect.
    if (auto* iconComponent = made->getComponent<AbilityEffectIcon>()) {
        iconComponent->turnCount = activeTurnCount;
        iconComponent->abilityEffect = this;
    }
    // Only debuffs are tinted, and the colour goes on the icon's own image, not on the picture
    // inside it.
    if (!isBuff) {
        if (auto* image = made->getComponent<plat::Image>()) image->color = buffColor.toColor();
    }
}

float AbilityEffect::levelFactor(int level) {
    // Adds 5 percent per level: level 10 gives 1.5 and level 20 gives 2.0. The ticks below apply
    // it from level 2 on, so a casterLevel of 0 or 1 leaves the amount unscaled.
    return static_cast<float>(level) / 20.0f + 1.0f;
}

std::string AbilityEffect::teamColor(const Glyphwright& unit) {
    return unit.teamNumber == 1 ? "#fff" : "#ce4627ff";
}

AbilityEffect* AbilityEffect::of(const plat::Ref<plat::SceneObject>& effectObject) {
    plat::SceneObject* o = effectObject.get();
    return o ? o->getComponent<AbilityEffect>() : nullptr;
}

bool AbilityEffect::listHolds(const std::vector<plat::Ref<plat::SceneObject>>& effects,
                              std::string_view name) {
    return std::any_of(effects.begin(), effects.end(), [&](const plat::Ref<plat::SceneObject>& o) {
        const AbilityEffect* e = of(o);
        return e && e->abilityEffectName == name;
    });
}

void AbilityEffect::stripList(std::vector<plat::Ref<plat::SceneObject>>& list) {
    // The list is emptied first: a give-back that looks at the holder sees it stripped already.
    const std::vector<plat::Ref<plat::SceneObject>> stripped = std::move(list);
    // A vector that was moved from has no guaranteed content, so it is cleared explicitly.
    list.clear();
    for (const auto& o : stripped) {
        // Only effects under a unit have a holder to give back to.
        if (AbilityEffect* e = of(o); e && e->effectedGlyphwright) e->giveBackOnStrip();
    }
}

Glyphwright& AbilityEffect::holder() {
    // Throws where a null would have to be tested, so the tick and total methods can use the
    // reference directly.
    if (!effectedGlyphwright) {
        throw plat::MissingReference("effect \"" + abilityEffectName + "\" is not under a unit");
    }
    return *effectedGlyphwright;
}

plat::Ref<BattleController> AbilityEffect::findBattleManager() {
    return plat::Ref<BattleController>(BattleController::find());
}

plat::Ref<CombatManager> AbilityEffect::findCombatManager() {
    return plat::Ref<CombatManager>(CombatManager::find());
}

void AbilityEffect::addToHolder(int Glyphwright::*total, int amount) {
    // The member pointer selects which total of the unit changes. Each call adds again while the
    // removal works once, so an effect must add its amount a single time.
    holder().*total += amount;
}

void AbilityEffect::takeBackFromHolder(int Glyphwright::*total, int amount) {
    // An effect may be stripped and also reach its end. With a bonus of 15, the first removal
    // brings the total back to 0; without this test a second one would leave it at -15.
    if (ended_) return;
    ended_ = true;
    holder().*total -= amount;
}

// ---------------------------------------------------------------- damage over time

void DamageOverTime::describe(plat::ClassBuilder<DamageOverTime>& b) {
    GW_FIELDS(b, battleManager, combatManager);
}

// The holder is the unit the effect sits on. The turn engine ticks only the acting unit's
// effects, so that is the acting unit; going by the holder keeps a tick on the right unit
// whoever calls it.
void DamageOverTime::applyDoT() {
    battleManager = findBattleManager();
    combatManager = findCombatManager();
    Glyphwright& unit = holder();
    // Remembered before the health changes, so that breakStealth runs only for a unit that was
    // hidden when the tick began.
    const bool wasStealthed = unit.isStealthed;

    int d = damage;
    // Rounded after the rune and again after the level, which can change the result: 15 with a
    // multiplier of 1.5 gives 22.5 and so 22, and level 10 makes that 33, where a single rounding
    // would give 34.
    if (rune) d = plat::roundHalfEven(rune->getMultiplierAttribute() * static_cast<double>(d));
    if (casterLevel >= 2) d = plat::roundHalfEven(levelFactor(casterLevel) * static_cast<float>(d));
    // Only a positive tick meets the shields: the absorption rule would grow a shield on a
    // negative tick and report "(0 Absorbed)" on a tick of nothing.
    if (d > 0 && DamageShield::hasActiveShield(unit)) d = adjustFinalDamageDueToShields(unit, d);

    unit.currentHealth -= d;
    // Any tick breaks stealth, even one the shields swallowed whole.
    if (wasStealthed) unit.breakStealth();
    // Health stops at 0 here; this method does not report the death itself.
    if (unit.currentHealth < 0) unit.currentHealth = 0;

    // A tick that the shields took whole writes no log line and shows only the absorbed amount.
    if (d > 0) {
        if (combatManager && combatManager->combatLog) {
            combatManager->combatLog->inputCombatLogEntryString(
                1, "<b><color=" + teamColor(unit) + ">" + unit.displayName + "</color></b> recieved " +
                       plat::formatInt(d) + " damage from " + abilityEffectName + ".");
        }
        CombatTextManager::CreateText(unit.gameObject().position(), plat::formatInt(d), false);
    }
}

int DamageOverTime::adjustFinalDamageDueToShields(Glyphwright& unit, int damage) {
    int absorbed = 0;
    int left = DamageShield::absorb(unit, damage, absorbed);
    CombatTextManager::CreateText(unit.gameObject().position(),
                                  "(" + plat::formatInt(absorbed) + " Absorbed)", false);
    return left;
}

// ---------------------------------------------------------------- heal over time

void HealOverTime::describe(plat::ClassBuilder<HealOverTime>& b) {
    GW_FIELDS(b, battleManager, combatManager);
}

void HealOverTime::applyHoT() {
    battleManager = findBattleManager();
    combatManager = findCombatManager();
    Glyphwright& unit = holder();

    double h = damage;
    // The product stays unrounded until the level step: -15 with a multiplier of 1.5 is -22.5, and
    // level 10 turns it into -33.75, rounded to -34. Battle fatigue then works on that number,
    // followed by a last rounding.
    if (rune) h = rune->getMultiplierAttribute() * h;
    if (casterLevel >= 2) h = plat::roundHalfEven(static_cast<double>(levelFactor(casterLevel)) * h);
    if (combatManager) h = combatManager->modifyDueToBattleFatigue(h);
    const int healed = plat::roundHalfEven(h);

    unit.currentHealth -= healed;
    // Only the health is capped; the log line and the floating number report the full heal,
    // including any part above maxHealth.
    if (unit.currentHealth > unit.maxHealth) unit.currentHealth = unit.maxHealth;

    if (combatManager && combatManager->combatLog) {
        // The heal is negative, so it is negated for the sentence, in long long because the
        // negation of the lowest int would overflow.
        combatManager->combatLog->inputCombatLogEntryString(
            1, "<b><color=" + teamColor(unit) + ">" + unit.displayName + "</color></b> healed " +
                   plat::formatInt(-static_cast<long long>(healed)) + " from " + abilityEffectName + ".");
    }
    CombatTextManager::CreateText(unit.gameObject().position(), plat::formatInt(healed), true);
}

// ---------------------------------------------------------------- shields

bool DamageShield::hasActiveShield(const Glyphwright& unit) {
    for (const auto& o : unit.buffs) {
        AbilityEffect* e = of(o);
        // A used-up shield can stay in the list with an amount of 0, so being a shield is not
        // enough to count as active.
        if (e && e->isShield && e->shieldAmount > 0) return true;
    }
    return false;
}

// Shields are used in list order. A hit of 30 on shields of 20 and 15 empties the first, takes 10
// from the second and leaves it at 5, with 30 absorbed and 0 returned. The damage must not be
// negative, and the caller sets absorbed to 0 beforehand.
int DamageShield::absorb(Glyphwright& unit, int damage, int& absorbed) {
    int left = damage;
    for (const auto& o : unit.buffs) {
        AbilityEffect* e = of(o);
        if (!e || !e->isShield) continue;
        if (left < e->shieldAmount) {
            e->shieldAmount -= left;
            absorbed += left;
            left = 0;
        } else {
            absorbed += e->shieldAmount;
            left -= e->shieldAmount;
            e->shieldAmount = 0;
        }
    }
    return left;
}

// ---------------------------------------------------------------- running totals

void Evasion::describe(plat::ClassBuilder<Evasion>& b) {
    GW_FIELDS(b, battleManager, bonusEvasion);
    GW_RANGE(b, bonusEvasion, -100, 100);
}

void Evasion::adjustEvasion() {
    battleManager = findBattleManager();
    // removeBonusEvasion subtracts this same field, so its value must not change while the effect
    // is in place. A negative value lowers the unit's evasion until then.
    addToHolder(&Glyphwright::bonusEvasion, bonusEvasion);
}

void Evasion::removeBonusEvasion() {
    battleManager = findBattleManager();
    takeBackFromHolder(&Glyphwright::bonusEvasion, bonusEvasion);
}

void BonusDamage::describe(plat::ClassBuilder<BonusDamage>& b) {
    GW_FIELDS(b, battleManager);
}

void BonusDamage::removeBonusDamage() {
    battleManager = findBattleManager();
    // Takes off the effect's own damage value, so that field must still equal what was added to
    // the unit's total. Other effects' shares of the total remain.
    takeBackFromHolder(&Glyphwright::bonusDamage, damage);
}

void DamageAttackerOnHit::describe(plat::ClassBuilder<DamageAttackerOnHit>& b) {
    GW_FIELDS(b, battleManager);
}

void DamageAttackerOnHit::removeDamageAttackerOnHitAmount() {
    battleManager = findBattleManager();
    takeBackFromHolder(&Glyphwright::damageAttackerOnHitAmount, damage);
}

void HealAttackerOnHit::describe(plat::ClassBuilder<HealAttackerOnHit>& b) {
    GW_FIELDS(b, battleManager);
}

void HealAttackerOnHit::removeBonusHealing() {
    battleManager = findBattleManager();
    // The amount is negative for a heal, so subtracting it raises the total back towards 0: -20
    // minus -20.
    takeBackFromHolder(&Glyphwright::healAttackerOnHitAmount, damage);
}
