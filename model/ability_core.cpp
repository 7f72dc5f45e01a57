// The shared hit pipeline of every ability: the base number of a hit, the crit roll, the final
// target and the steps run on the unit that is hit.
#include <string>
#include <vector>

#include "model/ability.h"
#include "model/ability_effect.h"
#include "model/battle_controller.h"
#include "model/combat_manager.h"
#include "model/combat_text.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/rune.h"
#include "model/spell_effect.h"
#include "model/talent.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/sprite.h"
#include "platform/text.h"
#include "platform/world.h"

namespace {

// A number at a unit: damage as the positive amount, a heal (negative) with the heal flag.
void showNumber(const Glyphwright& unit, int n, bool crit = false) {
    const plat::Vec3 at = unit.gameObject().position();
    if (crit) {
        CombatTextManager::CreateCritText(at, plat::formatInt(n), n < 0);
    } else {
        CombatTextManager::CreateText(at, plat::formatInt(n), n < 0);
    }
}

// The level factor of a hit, widened before it meets a double.
double levelFactor(int level) {
    // The factor is worked out in float and only then widened, so a hit uses the same float value
    // as an effect tick of that level.
    return static_cast<double>(AbilityEffect::levelFactor(level));
}

}  // namespace

// getInitialDamage reads this cached link, not runeGO, so a rune object exchanged later does not
// change the hits until start runs again. Without a rune object the link is emptied, and the rune
// step is skipped.
void Ability::start() {
    rune = runeGO ? plat::Ref<Rune>(runeGO->getComponent<Rune>()) : plat::Ref<Rune>();
}

// Overwrites both links even when they are set, so one kept from an earlier battle is replaced.
// Either may come back null, which is why the steps below test them.
void Ability::findBattleObjects() {
    combatManager = CombatManager::find();
    battleManager = BattleController::find();
}

Glyphwright* Ability::caster() const {
    // A controller found here is not stored, since the method is const; each call without the link
    // searches again.
    const BattleController* bm = battleManager ? battleManager.get() : BattleController::find();
    return bm ? bm->actingUnit() : nullptr;
}

// ---------------------------------------------------------------- the base number

int Ability::getInitialDamage(const Glyphwright& target) {
    if (!combatManager || !battleManager) findBattleObjects();
    const Glyphwright* acting = caster();
    if (!acting) {
        plat::debugLog("No acting unit to compute " + abilityName + " for");
        return 0;
    }
    const bool enemy = target.teamNumber != acting->teamNumber;
    const bool offense = type == "offense";

    // The steps run in double and round once at the end, and their order decides the result.
    // Damage 40 at level 10 without a rune gives 60; with no passives or talents, a bonusDamage of
    // 11 makes 71, protection halves that to 35.5, and the rounding gives 36.
    double v = damage;
    // Level 1 stays unscaled, although the factor for it would be 1.05.
    if (acting->level >= 2) v = v * levelFactor(acting->level);
    if (rune) v = v * rune->getMultiplierAttribute();
    if (combatManager) {
        // The percentage comes before the flat amounts, so flat passives and talents are not
        // enlarged by it, nor by the level or the rune.
        const float p = combatManager->adjustAbilityDamageFromPassivesByPercentage(target, *this);
        v = v + v * static_cast<double>(p);
        v = v + combatManager->adjustAbilityDamageFromPassivesByFlatAmount(target, *this);
        v = v + combatManager->adjustAbilitiyDamageFromTalents(target, *this);
    }
    if (target.isMarked && enemy) v = v + target.markedBonusDamage;
    if (enemy) v = v + acting->bonusDamage;
    if (acting->singleAttackBonusDamage > 0 && offense) v = v + acting->singleAttackBonusDamage;
    // Halves everything gathered so far, mark and weapon bonus included; moving an addition below
    // this line would let it escape protection.
    if (target.isProtected && enemy) v = v * 0.5;
    // On a heal this shrinks the negative number towards zero: -40 becomes -30.
    if (target.healingDebuff && !enemy) v = v * 0.75;
    // Works on either sign, so an enhanced heal of -40 becomes -60. On a protected enemy the two
    // factors combine to 0.75.
    if (acting->isEnhanced) v = v + v * 0.5;
    if (!enemy && combatManager) v = combatManager->modifyDueToBattleFatigue(v);
    if (v < 0 && enemy) v = 0;  // nothing heals an enemy
    // With no campaign level set, value_or gives 0 and the multiplier is left out. It scales the
    // heals of team 2 as well as its damage.
    if (LevelManager::level.value_or(0) > 0 && acting->teamNumber == 2) {
        v = v * (1.0 + LevelManager::DifficultyMultiplier());
    }
    return plat::roundHalfEven(v);
}

// ---------------------------------------------------------------- crit roll

double Ability::getCritMultiplier() {
    if (!combatManager || !battleManager) findBattleObjects();
    const Glyphwright* acting = caster();
    // Collects a chance in percent from the ability, the caster's talents, its own passives and
    // its side's passives, then makes one roll against the sum.
    float c = crit;
    if (acting) {
        if (acting->talentTree) {
            for (const std::string& name : acting->allTalents) {
                if (!Talent::nameMatchesKind(name, Talent::TALENT::Precision) &&
                    !Talent::nameMatchesKind(name, Talent::TALENT::Flourish)) {
                    continue;
                }
                // The talent list of the unit holds names only, so the amount is looked up in the
                // tree. The first entry of that name counts, and a name without an entry adds
                // nothing.
                for (const auto& t : acting->talentTree->allTalents) {
                    if (t && t->talentName == name) {
                        c += static_cast<float>(t->amount);
                        break;
                    }
                }
            }
        }
        // A flat self-crit passive is scaled by level and rune, while the ally-crit percentages
        // below are added raw.
        for (const auto& o : acting->selectedAbilities) {
            const Ability* a = abilityOf(o);
            if (a && a->isPassive && !a->isPercentage && a->passiveType == "self-crit") {
                c += static_cast<float>(a->getPassiveAdjustmentNumberWithRune(nullptr));
            }
        }
        // Allies' crit passives count while their owner has fallen, too.
        if (battleManager) {
            // The caster passes the team test too, so an ally-crit passive of its own counts when
            // it is in this list.
            for (const auto& o : battleManager->activeGlyphwrights) {
                const Glyphwright* u = glyphwrightOf(o);
                if (!u || u->teamNumber != acting->teamNumber) continue;
                for (const auto& ao : u->selectedAbilities) {
                    const Ability* a = abilityOf(ao);
                    if (a && a->isPassive && a->isPercentage && a->passiveType == "ally-crit") {
                        c += static_cast<float>(a->passiveAdjustmentNumber);
                    }
                }
            }
        }
    }
    // The number is drawn even when the chance is 0, so the "combat" stream moves on equally for
    // every hit. The comparison is strict: with a chance of 25 a roll of 24 crits and a roll of 25
    // does not.
    const int r = plat::random("combat").range(1, 100);
    if (static_cast<float>(r) < c) return type == "offense" ? 1.5 : 2.0;
    return 1.0;
}

// ---------------------------------------------------------------- final target

Glyphwright* Ability::checkTarget() {
    if (!combatManager || !battleManager) findBattleObjects();
    Glyphwright* current = combatManager ? glyphwrightOf(combatManager->currentTarget) : nullptr;
    // A missing target is returned as null and gets no replacement. The replacement is only
    // returned; currentTarget of the combat manager keeps naming the fallen unit.
    if (!current || !current->inactive) return current;
    return getNextBestTarget();
}

Glyphwright* Ability::getNextBestTarget() {
    if (!combatManager || !battleManager) findBattleObjects();
    const Glyphwright* current = combatManager ? glyphwrightOf(combatManager->currentTarget) : nullptr;
    if (!current || !battleManager) return nullptr;
    Glyphwright* best = nullptr;
    for (const auto& o : battleManager->activeGlyphwrights) {
        Glyphwright* u = glyphwrightOf(o);
        // The side is taken from the aimed-at unit, not from the caster, so a heal aimed at a
        // fallen ally moves to another ally and a strike stays among the enemies.
        if (!u || u->inactive || u->teamNumber != current->teamNumber) continue;
        if (!best || u->currentHealth < best->currentHealth) best = u;
    }
    return best;
}

// ---------------------------------------------------------------- the pipeline

void Ability::executeBaseAbility() {
    // Links are renewed for each hit before anything reads them, since caster and checkTarget
    // below rely on them.
    findBattleObjects();
    combatLog = nullptr;
    for (plat::SceneObject* o : plat::findAllWithTag("CombatLog", true)) {
        combatLog = o->getComponent<CombatLog>();
        break;
    }

    Glyphwright* acting = caster();
    Glyphwright* current = combatManager ? glyphwrightOf(combatManager->currentTarget) : nullptr;
    // An area hit stays on the unit it was aimed at, fallen or not; retargeting it could strike
    // one living unit several times in a single use.
    Glyphwright* landsOn = AoE ? current : checkTarget();
    // A strike after the last unit of the side fell (a multi-hit ability striking again before
    // the victory check) has nothing to land on: it ends without a roll, a number or a change,
    // and leaves no number behind for the catalogue classes that read it afterwards.
    if (!acting || !landsOn) {
        finalDamage = 0;
        plat::debugLog("No living unit left for " + abilityName + " to hit");
        return;
    }
    Glyphwright& f = *landsOn;
    const bool enemy = f.teamNumber != acting->teamNumber;
    const bool offense = type == "offense";

    // The roll comes before the guard and immunity tests, so an ignored hit uses one up as well.
    // The base number is already rounded when the crit meets it: 35 times 1.5 is 52.5, which
    // rounds to 52.
    const double m = getCritMultiplier();
    // Computed against the aimed-at unit even when the hit lands on its replacement.
    finalDamage = plat::roundHalfEven(m * getInitialDamage(*current));
    // The weapon bonus is in this number, so the hit uses one of its hits up, landed or not.
    if (enemy) acting->spendWeaponHit();

    // Guard is tested before immunity, so a unit with both loses its guard. Either way the hit
    // ends before shields, health and stealth are touched, and finalDamage keeps the ignored
    // amount.
    if (f.isGuarded && enemy) {
        ignoreGuardTargetDamage(f);
        playTargetAbilityEffects(f);
        return;
    }
    if (f.isImmune && enemy) {
        ignoreImmuneTargetDamage(f);
        playTargetAbilityEffects(f);
        return;
    }
    playTargetAbilityEffects(f);
    // Only a positive hit meets the shields: the absorption rule would grow a shield on a negative
    // number and report "(0 Absorbed)" for a hit of nothing.
    if (offense && finalDamage > 0 && DamageShield::hasActiveShield(f)) adjustFinalDamageDueToShields(f);
    // Life Leech and Retaliation do not look at finalDamage, so they also answer a hit that the
    // shields swallowed whole.
    if (enemy && AbilityEffect::listHolds(f.debuffs, AbilityEffect::kLifeLeech)) healAttackerOnHit(f);
    if (enemy && AbilityEffect::listHolds(f.buffs, AbilityEffect::kRetaliation)) damageAttackerOnHit(f);

    f.currentHealth -= finalDamage;
    // Cleared only after getInitialDamage has used it. A hit ignored by guard or immunity returns
    // earlier and leaves this bonus for the next attack, unlike the weapon hit spent above.
    if (acting->singleAttackBonusDamage > 0 && offense) acting->singleAttackBonusDamage = 0;
    removeStealth(f);
    // The clamp must come before the heal on hit: that heal asks for at least 1 health, so it
    // cannot bring back a unit this hit has felled.
    checkFinalTargetHealth(f);
    if (f.currentHealth >= 1 && f.healOnHitNumberOfHitsRemaining >= 1 && finalDamage >= 1 && offense) {
        applyHealOnHitEffect(f);
    }
    // A fully absorbed hit ends here, having shown only its "Absorbed" text.
    if (finalDamage == 0) return;
    showNumber(f, finalDamage, m > 1.0);
}

// ---------------------------------------------------------------- steps

void Ability::ignoreGuardTargetDamage(Glyphwright& unit) {
    unit.isGuarded = false;  // spent; guardedBy only names the guardian
    if (finalDamage != 0) {
        CombatTextManager::CreateText(unit.gameObject().position(),
                                      "Ignored (" + plat::formatInt(finalDamage) + ")", finalDamage < 0);
    }
}

// Unlike a guard, immunity is not used up by the hit.
void Ability::ignoreImmuneTargetDamage(Glyphwright& unit) {
    if (finalDamage != 0) {
        CombatTextManager::CreateText(unit.gameObject().position(),
                                      "Immune (" + plat::formatInt(finalDamage) + ")", finalDamage < 0);
    }
}

void Ability::playTargetAbilityEffects(Glyphwright& unit) {
    // Visual variety draws from its own stream, so adding or removing an effect does not shift the
    // rolls of the "combat" stream.
    plat::RandomStream& cosmetic = plat::random("cosmetic");
    for (const auto& effectTemplate : targetSpecialEffects) {
        if (!effectTemplate) continue;
        const SpellEffect* spec = effectTemplate->getComponent<SpellEffect>();
        // The parent is needed to make the copy, so this flag is read from the template.
        plat::SceneObject* parent = spec && spec->setParentToTargetGlyphwright ? &unit.gameObject() : nullptr;
        plat::SceneObject* made = plat::instantiate(*effectTemplate, parent);
        plat::Vec3 at = unit.gameObject().position();
        at.y += cosmetic.rangeFloat(-1.0f, 1.0f);
        // Set after the copy is made, so the unit's position with its random height replaces the
        // placement the template brought along.
        made->setPosition(at);
        const SpellEffect* effect = made->getComponent<SpellEffect>();
        if (effect && effect->addRandomRotation) {
            // Three angles are drawn as for a turn in space; a 2D scene turns only about the view axis.
            cosmetic.rangeFloat(0.0f, 360.0f);
            cosmetic.rangeFloat(0.0f, 360.0f);
            made->transform.localRotation = cosmetic.rangeFloat(0.0f, 360.0f);
        }
    }
}

void Ability::adjustFinalDamageDueToShields(Glyphwright& unit) {
    // absorb adds to this count and does not reset it, so it must start at 0. A hit of 30 on
    // shields of 20 and 5 shows 25 absorbed and leaves 5 for the health.
    int absorbed = 0;
    const int remaining = DamageShield::absorb(unit, finalDamage, absorbed);
    CombatTextManager::CreateText(unit.gameObject().position(),
                                  "(" + plat::formatInt(absorbed) + " Absorbed)", false);
    finalDamage = remaining;
}

void Ability::healAttackerOnHit(Glyphwright& unit) {
    Glyphwright* acting = caster();
    if (!acting) return;
    double x = unit.healAttackerOnHitAmount;  // a heal is negative
    // The debuff that matters is the caster's, as the caster receives this heal: -20 becomes -15,
    // and subtracting it below adds 15 health.
    if (acting->healingDebuff) x = x * 0.75;
    if (combatManager) x = combatManager->modifyDueToBattleFatigue(x);
    const int n = plat::roundHalfEven(x);
    acting->currentHealth -= n;
    if (acting->currentHealth > acting->maxHealth) acting->currentHealth = acting->maxHealth;
    showNumber(*acting, n);
}

void Ability::damageAttackerOnHit(Glyphwright& unit) {
    Glyphwright* acting = caster();
    if (!acting) return;
    const int n = unit.damageAttackerOnHitAmount;
    // The amount is taken as it stands, without a crit, a rune or the caster's shields.
    acting->currentHealth -= n;
    if (acting->currentHealth <= 0) {
        // Health is brought up to 0 before the death is reported, so the combat manager does not
        // meet a negative value.
        checkFinalTargetHealth(*acting);
        if (combatManager) combatManager->glyphwrightDead(acting->gameObject());
    }
    showNumber(*acting, n);
}

void Ability::removeStealth(Glyphwright& unit) {
    const Glyphwright* acting = caster();
    // A heal or buff from the unit's own side leaves it hidden; an enemy hit reveals it even when
    // the damage is 0.
    if (!acting || !unit.isStealthed || unit.teamNumber == acting->teamNumber) return;
    unit.breakStealth();
}

void Ability::checkFinalTargetHealth(Glyphwright& unit) {
    if (unit.currentHealth > unit.maxHealth) unit.currentHealth = unit.maxHealth;
    if (unit.currentHealth <= 0) unit.currentHealth = 0;
}

// Heals the unit that was struck, so its own healing debuff counts here. One charge is spent for
// each hit that gets this far, even if the unit was already near full health.
void Ability::applyHealOnHitEffect(Glyphwright& unit) {
    double x = unit.healOnHitAmount;  // a heal is negative
    if (unit.healingDebuff) x = x * 0.75;
    if (combatManager) x = combatManager->modifyDueToBattleFatigue(x);
    const int n = plat::roundHalfEven(x);
    unit.currentHealth -= n;
    if (unit.currentHealth > unit.maxHealth) unit.currentHealth = unit.maxHealth;
    showNumber(unit, n);
    unit.healOnHitNumberOfHitsRemaining -= 1;
}
