// The status steps that catalogue classes call (stun, interrupt, immunities, healing debuff,
// dispel), the steps the catalogue families share (caster and target, status words, placing
// effects), the level-and-rune scaling of amounts for descriptions, and small queries.
#include <string>
#include <vector>

#include "model/ability.h"
#include "model/ability_effect.h"
#include "model/ability_effect_icon.h"
#include "model/combat_manager.h"
#include "model/combat_text.h"
#include "model/glyphwright.h"
#include "model/rune.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/world.h"

// ---------------------------------------------------------------- shared steps of the catalogue

Glyphwright* Ability::currentTarget() const {
    // A resolver already stored in `combatManager` wins over the lookup by name.
    const CombatManager* cm = combatManager ? combatManager.get() : CombatManager::find();
    return cm ? glyphwrightOf(cm->currentTarget) : nullptr;
}

void Ability::showStatusWord(const Glyphwright& unit, const std::string& word) {
    CombatTextManager::CreateText(unit.gameObject().position(), word, false);
}

// Makes one object per template under the receiver and lists it there. The result holds only
// objects with an effect component, so it can be shorter than the number of entries added to the
// list.
std::vector<AbilityEffect*> Ability::placeEffects(Glyphwright& receiver, const EffectPlacement& how) {
    std::vector<AbilityEffect*> placed;
    // The caster is looked up only when the level is wanted; without one, `casterLevel` keeps the
    // template's value.
    const Glyphwright* acting = how.level ? caster() : nullptr;
    std::vector<plat::Ref<plat::SceneObject>>& list =
        how.list == EffectList::Buffs ? receiver.buffs : receiver.debuffs;
    for (const auto& effectTemplate : abilityEffects) {
        if (!effectTemplate) continue;
        plat::SceneObject* made = plat::instantiate(*effectTemplate, &receiver.gameObject());
        if (!how.keepTemplatePlacement) {
            made->setPosition(receiver.gameObject().position());
            made->transform.localRotation = 0;
        }
        AbilityEffect* effect = made->getComponent<AbilityEffect>();
        if (effect) {
            // Rune and level go in before the start hook so that it can read them. The list entry
            // follows after the hook, so an effect that is starting does not yet find itself in
            // the holder's list.
            if (how.rune) effect->rune = rune;
            if (acting) effect->casterLevel = acting->level;
            if (how.start) static_cast<AbilityEffectInterface&>(*effect).applyAbilityEffectStart();
            placed.push_back(effect);
        } else {
            plat::debugLog(abilityName + ": the effect template " + effectTemplate->name + " has no effect");
        }
        list.emplace_back(made);
    }
    return placed;
}

// ---------------------------------------------------------------- crowd control and status

void Ability::stunEnemy(Glyphwright& target) {
    // `immuneToCC` is both the guard and the result: a stun that lands sets it, so a second stun
    // or an interrupt does nothing while it is set.
    if (target.immuneToCC) return;
    target.immuneToCC = true;
    target.stunned = true;
    target.immuneToCCTurns = 2;
    showStatusWord(target, "Stunned");
}

void Ability::setCCImmunity(Glyphwright& target, int numberOfTurns) {
    // The count is replaced, not added to: a unit with 3 turns left that is given 2 has 2.
    target.immuneToCC = true;
    target.immuneToCCTurns = numberOfTurns;
}

void Ability::interruptEnemy(Glyphwright& target) {
    // A unit that is not casting keeps its state and gains no immunity from the attempt.
    if (target.immuneToCC || !target.casting) return;
    // Unplayable until the resolver's reset at the end of its owner's next action.
    if (target.castingAbility) target.castingAbility->disabled = true;
    target.casting = false;
    // Dropped only after the ability was disabled, since this handle is the way to reach it.
    target.castingAbility.reset();
    target.savedTargetGlyphwright.reset();
    showStatusWord(target, "Interupted");
    target.immuneToCCTurns = 2;
    target.immuneToCC = true;
}

void Ability::setStatusImmune(Glyphwright& target) {
    target.isImmune = true;
}

void Ability::setHealingDebuff(int numberOfTurns) {
    Glyphwright* target = currentTarget();
    if (!target) return;
    target->healingDebuff = true;
    target->healingDebuffTurns = numberOfTurns;
    showStatusWord(*target, "Healing Debuff");
}

// Returns how many things were removed: the entries of the buff list plus the flags that were set.
// Three buffs on a taunting, hasted target give 5.
int Ability::dispelBuffs() {
    // Refreshed first, because currentTarget prefers the stored resolver.
    combatManager = CombatManager::find();
    Glyphwright* t = currentTarget();
    if (!t) return 0;

    // Counted before stripList empties the list.
    int stripped = static_cast<int>(t->buffs.size());
    AbilityEffect::stripList(t->buffs);
    // Each flag that was set counts once.
    auto clear = [&](bool& flag, int* turns) {
        if (!flag) return;
        flag = false;
        if (turns) *turns = 0;
        ++stripped;
    };
    clear(t->taunt, &t->tauntTurns);
    clear(t->isEnhanced, &t->enhancedTurns);
    clear(t->isGuarded, nullptr);  // guardedBy stays
    // Must come before the next line, which resets the `isHasted` flag tested here.
    if (t->isHasted) t->hasteAmount = 0;
    clear(t->isHasted, &t->hastedTurns);
    clear(t->isProtected, &t->protectedTurns);

    plat::SceneObject* grid = t->healthBar ? t->healthBar->findChild("BuffsGrid") : nullptr;
    if (grid) {
        // Handles over a copy: an effect's end may change the grid.
        std::vector<plat::Ref<plat::SceneObject>> icons(grid->children().begin(), grid->children().end());
        for (const auto& icon : icons) {
            if (!icon) continue;
            // The icon is hidden, not destroyed. The buff list is already empty, so the effects
            // are reached through their icons. Evasion and BonusDamage give nothing back in
            // stripList; their end hook, called here, takes their amounts off the holder. Life
            // Leech and Retaliation come through a second time, which takeBackFromHolder ignores.
            icon->setActive(false);
            const AbilityEffectIcon* i = icon->getComponent<AbilityEffectIcon>();
            if (i && i->abilityEffect)
                static_cast<AbilityEffectInterface&>(*i->abilityEffect).applyAbilityEffectEnd();
        }
    }
    showStatusWord(*t, "Dispelled");
    return stripped;
}

bool Ability::isActiveGlyphwright(const plat::Ref<plat::SceneObject>& glyphwrightGO) const {
    // An empty handle, or an object that is no unit, counts as not active.
    const Glyphwright* u = glyphwrightGO ? glyphwrightGO->getComponent<Glyphwright>() : nullptr;
    return u && !u->inactive;
}

bool Ability::hasResourceCost(int battleClarity) const {
    // Equality is enough: with a `focusCost` of 3, a clarity of 3 passes and 2 does not.
    return battleClarity >= focusCost;
}

// ---------------------------------------------------------------- display amounts

double Ability::scaledAmount(int amount, const Glyphwright* glyphwright, bool log) const {
    // Level factor first, then rune, kept in double so that the callers round only once. An amount
    // of 30 at level 10 becomes 30 * 1.5 = 45, and a rune multiplier of 1.2 makes it 54.
    double v = amount;
    if (log) plat::debugLog(plat::formatInt(amount));
    // The deck object is looked for first and wins if both exist. With neither object present,
    // only the rune scales the amount.
    if (plat::SceneObject* deck = plat::find("DeckManager")) {
        // The party screen: the selected hero's level for every amount, whatever unit is given.
        const PartyScreenSelection* screen = deck->getComponent<PartyScreenSelection>();
        if (const Glyphwright* selected = screen ? screen->selectedHero() : nullptr) {
            v = v * static_cast<double>(AbilityEffect::levelFactor(selected->level));
            if (log) plat::debugLog(plat::formatDouble(v));
        }
    } else if (plat::find("BattleManager")) {
        // In battle the given unit's level counts, and the caster's only when none is given.
        const Glyphwright* u = glyphwright ? glyphwright : caster();
        if (u) v = v * static_cast<double>(AbilityEffect::levelFactor(u->level));
    }
    // The rune is read from runeGO at each call: descriptions change as soon as a rune is applied.
    if (const Rune* r = runeGO ? runeGO->getComponent<Rune>() : nullptr) {
        v = v * r->getMultiplierAttribute();
        if (log) plat::debugLog(plat::formatDouble(v));
    }
    if (log) plat::debugLog(plat::formatDouble(v));
    return v;
}

int Ability::getDamageWithRune() const {
    // Halves go to the even neighbour, here and in the getters below: 22.5 gives 22 and 23.5 gives
    // 24.
    return plat::roundHalfEven(scaledAmount(damage, nullptr, false));
}

int Ability::getBonusDamageWithRune(int amount, const Glyphwright* glyphwright) const {
    return plat::roundHalfEven(scaledAmount(amount, glyphwright, false));
}

int Ability::getAmountWithRune(int amount) const {
    // The only getter that asks scaledAmount to log its steps.
    return plat::roundHalfEven(scaledAmount(amount, nullptr, true));
}

int Ability::getShieldAmountWithRune(int baseAmount) const {
    return plat::roundHalfEven(scaledAmount(baseAmount, nullptr, false));
}

int Ability::getPassiveAdjustmentNumberWithRune(const Glyphwright* glyphwright) const {
    // A percentage is shown as stored, while a flat number grows: 10 percent stays 10 at level 20,
    // but a flat 10 becomes 20 before the rune.
    if (isPercentage) return passiveAdjustmentNumber;
    return getBonusDamageWithRune(passiveAdjustmentNumber, glyphwright);
}

// ---------------------------------------------------------------- small queries

std::string Ability::getCastTimeString() const {
    // Tested from the slowest down, so each line relies on the ones above having failed: 10 misses
    // 15 and 12 and is "Normal". Anything below 3, zero included, is "Instant".
    if (castTime >= 15) return "Very Slow";
    if (castTime >= 12) return "Slow";
    if (castTime >= 9) return "Normal";
    if (castTime >= 6) return "Fast";
    if (castTime >= 3) return "Very Fast";
    return "Instant";
}

double Ability::getAIMultiplier() const {
    const Glyphwright* acting = caster();
    // This reads the rune of the casting unit, not the ability's own `runeGO`. No caster or no
    // rune gives the neutral 1.0.
    if (!acting || !acting->rune) return 1.0;
    // Each rarity level from 1 to 5 adds 0.03. A value outside that range falls back to 1.0 and
    // does not continue the series.
    switch (acting->rune->rarityLevel) {
        case 1:
            return 1.03;
        case 2:
            return 1.06;
        case 3:
            return 1.09;
        case 4:
            return 1.12;
        case 5:
            return 1.15;
        default:
            return 1.0;
    }
}

std::string Ability::getHealOrDamageString() const {
    // The sign decides: negative is a heal, and 0 still reads as a hit. The word brings its own
    // spaces on both sides.
    return finalDamage < 0 ? " healed " : " hit ";
}

std::string Ability::getCritHealOrDamageString() const {
    return finalDamage < 0 ? " crit healed " : " crit ";
}
