// The shared pickers: they read the per-turn view and choose, when they choose, through
// setAbilityAndTarget. None of them plays anything; the closing step of the turn does.
//
// The kill and crowd-control checks walk the acting unit's raw hand, not allAbilities, so they
// can name a card that is not playable this turn (locked by level, or disabled): then
// setAbilityAndTarget finds no playable card of that name and leaves a half-made choice (a target
// and no card), which the closing step replaces by the first viable card.
#include <vector>

#include "ai/ai_manager.h"
#include "model/ability.h"
#include "model/ability_effect.h"
#include "model/glyphwright.h"
#include "platform/log.h"

namespace {

std::vector<Glyphwright*> unitsOf(const std::vector<plat::Ref<plat::SceneObject>>& objects) {
    std::vector<Glyphwright*> out;
    for (const auto& o : objects) {
        if (Glyphwright* g = glyphwrightOf(o)) out.push_back(g);
    }
    return out;
}

// Keeps the candidates that pass, unless none does: then every candidate stays.
template <class Pred>
void narrowUnlessEmpty(std::vector<Glyphwright*>& candidates, Pred&& keep) {
    std::vector<Glyphwright*> kept;
    for (Glyphwright* g : candidates) {
        if (keep(*g)) kept.push_back(g);
    }
    if (!kept.empty()) candidates = std::move(kept);
}

// The lower of the two by current health; ties keep the earlier.
Glyphwright* lowerHealth(Glyphwright* best, Glyphwright& candidate) {
    return !best || candidate.currentHealth < best->currentHealth ? &candidate : best;
}

}  // namespace

// ---------------------------------------------------------------- the preferred enemy

Glyphwright* AIManager::getLowestHealthGlyphwright() const {
    std::vector<Glyphwright*> candidates = unitsOf(enemyGlyphwrights);
    for (Glyphwright* g : candidates) {
        if (g->taunt) return g;  // stealthed or not
    }
    narrowUnlessEmpty(candidates, [](const Glyphwright& g) {
        return !AbilityEffect::listHolds(g.buffs, AbilityEffect::kRetaliation);
    });
    narrowUnlessEmpty(candidates, [](const Glyphwright& g) {
        return g.getTotalEvasion() < 30 && !g.isGuarded && !g.isImmune;
    });
    // Stealthed units count in the narrowing above, so a visible enemy may have been narrowed
    // away while only stealthed ones remain: then there is no preferred enemy.
    Glyphwright* best = nullptr;
    for (Glyphwright* g : candidates) {
        if (!g->isStealthed) best = lowerHealth(best, *g);
    }
    return best;
}

Glyphwright& AIManager::preferredEnemy() const {
    Glyphwright* enemy = getLowestHealthGlyphwright();
    if (!enemy) throw AITurnError("there is no preferred enemy");
    return *enemy;
}

// ---------------------------------------------------------------- kills

Ability* AIManager::killingCard(Glyphwright& enemy, bool instantOnly) {
    for (const auto& o : actingUnit().abilitiesInHand) {
        Ability* card = abilityOf(o);
        if (!card || (instantOnly && card->castTime != 0)) continue;
        if (forecast(*card, enemy) >= enemy.currentHealth && affordable(*card)) return card;
    }
    return nullptr;
}

void AIManager::checkForInstantKill() {
    Glyphwright* enemy = getLowestHealthGlyphwright();
    if (!enemy) return;
    if (Ability* card = killingCard(*enemy, true)) setAbilityAndTarget(card, *enemy);
}

void AIManager::checkForCastTimeKill() {
    Glyphwright& enemy = preferredEnemy();
    if (Ability* card = killingCard(enemy, false)) setAbilityAndTarget(card, enemy);
}

// ---------------------------------------------------------------- stuns and interrupts

Ability* AIManager::firstAffordableHandCard(bool Ability::*flag) const {
    for (const auto& o : actingUnit().abilitiesInHand) {
        Ability* card = abilityOf(o);
        if (card && card->*flag && affordable(*card)) return card;
    }
    return nullptr;
}

Ability* AIManager::glyphwrightHasStunAbility() const {
    return firstAffordableHandCard(&Ability::isStun);
}

Ability* AIManager::glyphwrightHasInterruptAbility() const {
    return firstAffordableHandCard(&Ability::isInterrupt);
}

void AIManager::checkForValidStunOrInterruptTarget(Ability& stunAbility) {
    for (Glyphwright* enemy : unitsOf(enemyGlyphwrights)) {
        if (enemy->casting && !enemy->immuneToCC && !enemy->isStealthed) {
            setAbilityAndTarget(&stunAbility, *enemy);
            return;
        }
    }
}

void AIManager::checkForStun() {
    if (Ability* card = glyphwrightHasStunAbility()) checkForValidStunOrInterruptTarget(*card);
}

void AIManager::checkForInterrupt() {
    if (Ability* card = glyphwrightHasInterruptAbility()) checkForValidStunOrInterruptTarget(*card);
}

// ---------------------------------------------------------------- heals

namespace {

Glyphwright& requireMostDamaged(const plat::Ref<Glyphwright>& ally) {
    if (!ally) throw AITurnError("there is no most damaged ally");
    return *ally;
}

}  // namespace

void AIManager::checkForFullHeal(bool withCastTime) {
    Glyphwright& ally = requireMostDamaged(mostDamagedAllyGlyphwright);
    for (const auto& card : defensiveAbilites) {
        if (!card) continue;
        const bool kind = withCastTime ? card->castTime > 0 : card->castTime == 0;
        if (!kind || !affordable(*card)) continue;
        // A heal forecasts a negative number: it fills the ally when health minus it reaches the top.
        if (ally.currentHealth - forecast(*card, ally) >= ally.maxHealth && !card->disabled) {
            setAbilityAndTarget(card, ally);
            return;
        }
    }
}

void AIManager::checkForInstantHeal() {
    checkForFullHeal(false);
}

void AIManager::checkForCastTimeHeal() {
    checkForFullHeal(true);
}

void AIManager::castLargestHeal() {
    Ability* best = nullptr;
    for (const auto& card : defensiveAbilites) {
        if (!card || !affordable(*card)) continue;
        // The first affordable heal is taken even when disabled; a later one must be strictly
        // larger (a lower, more negative number) and usable.
        if (!best || (card->damage < best->damage && !card->disabled)) best = card.get();
    }
    if (best) setAbilityAndTarget(best, requireMostDamaged(mostDamagedAllyGlyphwright));
}

// ---------------------------------------------------------------- last resort and strongest attack

void AIManager::checkForAreaHeal(const plat::Ref<Ability>& areaHeal) {
    if (numberOfDamagedGlyphwrights <= 1) return;
    // By name: the hand holds copies made from the templates, never the field's own object.
    if (!hasAbility(areaHeal, defensiveAbilites)) return;
    Glyphwright& ally = requireMostDamaged(mostDamagedAllyGlyphwright);
    if (-areaHeal->damage < damageDelta(ally) || !affordable(*areaHeal)) return;
    setAbilityAndTarget(areaHeal, ally);
}

void AIManager::finishHealChain() {
    if (!choiceMade()) checkForCastTimeHeal();
    if (!choiceMade()) castLargestHeal();
}

void AIManager::useFirstViableAbility() {
    // A copy: choosing writes `ability`, never this list, but the walk must not depend on that.
    const std::vector<plat::Ref<Ability>> cards = allAbilities;
    for (const auto& card : cards) {
        if (choiceMade() || !card || !affordable(*card)) continue;
        const std::string& who = ownUnit().displayName;
        if (card->type == "offense") {
            plat::debugLog("Use First Viable Offense Ability: " + who);
            setAbilityAndTarget(card, preferredEnemy());
        } else if (card->type == "defense") {
            plat::debugLog("Use First Viable Defense Ability: " + who);
            setAbilityAndTarget(card, requireMostDamaged(mostDamagedAllyGlyphwright));
        } else if (card->type == "selfcast") {
            plat::debugLog("Use First Viable Selfcast Ability: " + who);
            setAbilityAndTarget(card, actingUnit());
        }
    }
}

void AIManager::doMostDamage() {
    Ability* best = nullptr;
    for (const auto& card : allAbilities) {
        if (card && card->damage > 0 && affordable(*card) && (!best || card->damage > best->damage))
            best = card.get();
    }
    if (!best) return;
    plat::debugLog(actingUnit().displayName + " doMostDamage casting " + best->abilityName);
    setAbilityAndTarget(best, preferredEnemy());
}

// ---------------------------------------------------------------- card lookups

Ability* AIManager::hasAbility(const plat::Ref<Ability>& card, const std::vector<plat::Ref<Ability>>& cards) {
    if (!card) throw AITurnError("a card of the decision list is not set");
    for (const auto& c : cards) {
        if (c && c->abilityName == card->abilityName) return c.get();
    }
    return nullptr;
}

void AIManager::setAbilityAndTarget(const plat::Ref<Ability>& card, Glyphwright& unit) {
    ability = hasAbility(card, allAbilities);
    target = &unit.gameObject();
}

// ---------------------------------------------------------------- buffed enemies

Glyphwright* AIManager::buffedEnemy(BuffedPick variant) const {
    const std::vector<Glyphwright*> enemies = unitsOf(enemyGlyphwrights);
    Glyphwright* pick = nullptr;
    if (variant == BuffedPick::TauntFirst && enemyTeamHasActiveTaunt()) {
        // Every taunting enemy replaces the last: the last one in the list is taken.
        for (Glyphwright* g : enemies) {
            if (g->taunt) pick = g;
        }
        return pick;
    }
    for (Glyphwright* g : enemies) {
        if (variant != BuffedPick::Plain && g->isStealthed) continue;
        if (!g->buffs.empty() || isBuffed(*g)) pick = lowerHealth(pick, *g);
    }
    return pick;
}
