// Start-up caching, the per-turn view of the battle and the small tests on units.
#include "ai/ai_manager.h"

#include <algorithm>
#include <array>

#include "model/ability.h"
#include "model/ability_effect.h"
#include "model/battle_controller.h"
#include "model/combat_manager.h"
#include "model/glyphwright.h"
#include "platform/world.h"

void AIManager::describe(plat::ClassBuilder<AIManager>& b) {
    GW_FIELDS(b, combatManager, battleManager, ability, target, enemyGlyphwrights, friendlyGlyphwrights,
              castingGlyphwrights, castingEnemyGlyphwrights, defensiveAbilites, allAbilities, battleClarity,
              numberOfDamagedGlyphwrights, numberOfCastingGlyphwrights, numberOfCastingEnemyGlyphwrights,
              mostDamagedAllyGlyphwright);
}

namespace {

// The units of a list of unit objects, skipping objects that went away or carry no unit.
template <class Fn>
void forEachUnit(const std::vector<plat::Ref<plat::SceneObject>>& objects, Fn&& fn) {
    for (const auto& o : objects) {
        if (Glyphwright* g = glyphwrightOf(o)) fn(*g);
    }
}

}  // namespace

// ---------------------------------------------------------------- start-up and links

void AIManager::start() {
    // Only a unit flagged isCharacterSelect stops here; an object with no Glyphwright still gets
    // its links cached.
    const Glyphwright* own = gameObject().getComponent<Glyphwright>();
    if (own && own->isCharacterSelect) return;
    cacheManagers();
}

// The two lookups are independent, and a missing object raises nothing here: the link stays as it
// was, and battle() or combat() throws when the link is first needed.
void AIManager::cacheManagers() {
    if (plat::SceneObject* o = plat::find("BattleManager"))
        battleManager = o->getComponent<BattleController>();
    if (plat::SceneObject* o = plat::find("CombatManager")) combatManager = o->getComponent<CombatManager>();
}

// This is a logic_error, unlike the AITurnError of a failing step, so a handler for AITurnError
// alone does not catch it.
void AIManager::startAITurn() {
    throw NotImplementedError("AIManager::startAITurn is not implemented: the unit has no decision list");
}

// The const_cast lets const pickers fill the link on first use. While the link stays empty, each
// call repeats the lookup before throwing.
BattleController& AIManager::battle() const {
    // A unit made after the scene started (a horde wave) can be handed a turn before its start.
    if (!battleManager) const_cast<AIManager*>(this)->cacheManagers();
    if (!battleManager) throw AITurnError("there is no battle controller");
    return *battleManager;
}

CombatManager& AIManager::combat() const {
    if (!combatManager) const_cast<AIManager*>(this)->cacheManagers();
    if (!combatManager) throw AITurnError("there is no combat resolver");
    return *combatManager;
}

Glyphwright& AIManager::ownUnit() const {
    Glyphwright* own = gameObject().getComponent<Glyphwright>();
    if (!own) throw AITurnError("the decision list is not on a unit");
    return *own;
}

Glyphwright& AIManager::actingUnit() const {
    Glyphwright* acting = battle().actingUnit();
    if (!acting) throw AITurnError("no unit is acting");
    return *acting;
}

// Compares with the charge last stored by setBattleClarityPool, so that must have run this turn.
// An exact match is enough: 3 charge affords a card of cost 3.
bool AIManager::affordable(const Ability& card) const {
    return battleClarity >= card.focusCost;
}

// ---------------------------------------------------------------- the per-turn view

void AIManager::resetAIManager() {
    ability.reset();
    target.reset();
    // findEnemyGlyphwrights only appends, so without this clear last turn's enemies would stay
    // listed and those still standing would appear twice.
    enemyGlyphwrights.clear();
}

// Rebuilds the list that setAbilityAndTarget searches by name. Cost is left to affordable(): at
// level 5 a card with levelUnlock 5 gets in and one with 6 does not, whatever the charge.
void AIManager::setAbilities() {
    const Glyphwright& own = ownUnit();
    allAbilities.clear();
    for (const auto& card : own.abilitiesInHand) {
        Ability* a = abilityOf(card);
        if (a && a->levelUnlock <= own.level && !a->disabled) allAbilities.emplace_back(a);
    }
}

// Has to come before the damage count and hasDefensiveAbilities: the first only replaces a stored
// ally with a worse-hurt one, so last turn's pick could survive, and the second appends.
void AIManager::resetFriendlyView() {
    mostDamagedAllyGlyphwright.reset();
    friendlyGlyphwrights.clear();
    defensiveAbilites.clear();
}

// Clears its own list, so it can be repeated within a turn, unlike findEnemyGlyphwrights.
void AIManager::findFriendlyGlyphwrights() {
    const int team = actingUnit().teamNumber;
    friendlyGlyphwrights.clear();
    forEachUnit(battle().activeGlyphwrights, [&](Glyphwright& g) {
        if (g.teamNumber == team && !g.inactive) friendlyGlyphwrights.emplace_back(&g.gameObject());
    });
}

void AIManager::findEnemyGlyphwrights() {
    const int team = ownUnit().teamNumber;
    forEachUnit(battle().activeGlyphwrights, [&](Glyphwright& g) {
        if (g.teamNumber != team && !g.inactive) enemyGlyphwrights.emplace_back(&g.gameObject());
    });
}

// Missing health: 100 maximum with 70 current gives 30, and a unit at full health gives 0.
int AIManager::damageDelta(const Glyphwright& unit) {
    return unit.maxHealth - unit.currentHealth;
}

// With allies missing 30, 45 and 45 in list order, the second replaces the first and the third
// does not replace it.
void AIManager::setMostDamagedGlyphwright(Glyphwright& candidate) {
    if (!mostDamagedAllyGlyphwright || damageDelta(candidate) > damageDelta(*mostDamagedAllyGlyphwright))
        mostDamagedAllyGlyphwright = &candidate;
}

// Works on the list built by findFriendlyGlyphwrights. The count is only returned; the caller must
// store it in numberOfDamagedGlyphwrights, which checkForAreaHeal reads.
int AIManager::findNumberOfDamagedGlyphwrights() {
    int damaged = 0;
    forEachUnit(friendlyGlyphwrights, [&](Glyphwright& g) {
        if (g.currentHealth >= g.maxHealth) return;
        ++damaged;
        setMostDamagedGlyphwright(g);
    });
    // Keeps the heal pickers from throwing for want of an ally when nobody is hurt; the count is
    // still 0. The link stays empty only when there are no allies.
    if (!mostDamagedAllyGlyphwright && !friendlyGlyphwrights.empty())
        mostDamagedAllyGlyphwright = glyphwrightOf(friendlyGlyphwrights.front());
    return damaged;
}

namespace {

// The two lists must be different objects, since clearing the output first would otherwise empty
// the source.
int collectCasting(const std::vector<plat::Ref<plat::SceneObject>>& from,
                   std::vector<plat::Ref<plat::SceneObject>>& into) {
    into.clear();
    forEachUnit(from, [&](Glyphwright& g) {
        if (g.casting) into.emplace_back(&g.gameObject());
    });
    return static_cast<int>(into.size());
}

}  // namespace

int AIManager::findNumberOfCastingGlyphwrights() {
    return collectCasting(friendlyGlyphwrights, castingGlyphwrights);
}

int AIManager::findNumberOfCastingEnemyGlyphwrights() {
    return collectCasting(enemyGlyphwrights, castingEnemyGlyphwrights);
}

// Takes a copy, so charge spent or gained later is not seen until this runs again. Any team other
// than 1 reads the opponent's pool.
void AIManager::setBattleClarityPool() {
    const CombatManager& cm = combat();
    battleClarity = actingUnit().teamNumber == 1 ? cm.playerRunicCharge : cm.opponentRunicCharge;
}

// Level and the disabled flag are not tested here, so the list can hold a card that is missing
// from allAbilities; setAbilityAndTarget then sets a target but no card. A second call without
// resetFriendlyView lists each card twice.
bool AIManager::hasDefensiveAbilities() {
    bool added = false;
    for (const auto& card : ownUnit().abilitiesInHand) {
        Ability* a = abilityOf(card);
        if (a && a->type == "defense") {
            defensiveAbilites.emplace_back(a);
            added = true;
        }
    }
    return added;
}

// Compares current health, not missing health: an ally at 40 of 40 is taken before one at 50 of
// 100. With no allies the caller's field is emptied.
void AIManager::setLowestHealthFriendlyGlyphwright(
    plat::Ref<Glyphwright>& lowestHealthFriendlyGlyphwright) const {
    Glyphwright* lowest = nullptr;
    forEachUnit(friendlyGlyphwrights, [&](Glyphwright& g) {
        if (!lowest || g.currentHealth < lowest->currentHealth) lowest = &g;
    });
    lowestHealthFriendlyGlyphwright = lowest;
}

// ---------------------------------------------------------------- small tests

bool AIManager::enemyTeamHasActiveTaunt() const {
    bool found = false;
    forEachUnit(enemyGlyphwrights, [&](Glyphwright& g) { found = found || g.taunt; });
    return found;
}

bool AIManager::enemyTeamHasHealer() const {
    bool found = false;
    forEachUnit(enemyGlyphwrights,
                [&](Glyphwright& g) { found = found || g.role == Glyphwright::ROLETYPE::Healer; });
    return found;
}

// Counts units rather than effects, so an enemy holding the debuff twice adds one.
int AIManager::numberOfEnemiesWithDebuff(const std::string& abilityEffectName) const {
    int n = 0;
    forEachUnit(enemyGlyphwrights, [&](Glyphwright& g) {
        if (AbilityEffect::listHolds(g.debuffs, abilityEffectName)) ++n;
    });
    return n;
}

// Reads flags only, which is why buffedEnemy also checks for a non-empty buffs list.
bool AIManager::isBuffed(const Glyphwright& unit) {
    return unit.isEnhanced || unit.isGuarded || unit.isHasted || unit.isProtected || unit.taunt;
}

bool AIManager::hasDoTDebuff(const Glyphwright& unit) {
    static constexpr std::array kDamageOverTime{AbilityEffect::kBleed, AbilityEffect::kBurning,
                                                AbilityEffect::kCurse, AbilityEffect::kPoison};
    return std::ranges::any_of(
        kDamageOverTime, [&](const char* name) { return AbilityEffect::listHolds(unit.debuffs, name); });
}
