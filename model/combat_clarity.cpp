// Runic charge, deaths and the Divinity revive, and the passive and talent adjustments of a hit.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "model/ability.h"
#include "model/battle_controller.h"
#include "model/combat_manager.h"
#include "model/combat_text.h"
#include "model/glyphwright.h"
#include "model/talent.h"
#include "platform/sprite.h"
#include "platform/text.h"

namespace {

std::optional<int> talentOf(const Glyphwright& unit, Talent::TALENT kind) {
    return talentAmount(unit.allTalents, unit.talentTree.get(), kind);
}

// Calls fn for each of the unit's equipped passives of that key and kind, in list order. Asked
// for every card and target an opponent weighs, so nothing here copies a key or a callable.
template <class KeyMatches, class Fn>
void forEachPassive(const Glyphwright& unit, bool percentage, const KeyMatches& keyMatches, const Fn& fn) {
    for (const auto& go : unit.selectedAbilities) {
        if (!go) continue;
        Ability* a = go->getComponent<Ability>();
        if (!a || !a->isPassive || a->isPercentage != percentage || !keyMatches(a->passiveType)) continue;
        fn(*a);
    }
}

// A key test for forEachPassive; the key must outlive it (the resolver's own key fields do).
auto keyIs(const std::string& key) {
    return [&key](const std::string& k) { return k == key; };
}

// Calls fn for each unit of the battle in the order units() lists them, without building the
// list: the passive sums below run for every card and target an opponent weighs.
template <class Fn>
void forEachUnitOf(const BattleController* bm, const Fn& fn) {
    if (!bm) return;
    for (const auto& go : bm->activeGlyphwrights) {
        if (!go) continue;
        if (Glyphwright* u = go->getComponent<Glyphwright>()) fn(*u);
    }
}

bool isHealing(const Ability& a) {
    return a.type == "defense" || a.type == "selfcast";
}

}  // namespace

// ---------------------------------------------------------------- runic charge

int& CombatManager::poolOfTeam(int teamNumber) {
    return teamNumber == 1 ? playerRunicCharge : opponentRunicCharge;
}

int* CombatManager::actingTeamPool() {
    Glyphwright* acting = actingUnit();
    return acting ? &poolOfTeam(acting->teamNumber) : nullptr;
}

void CombatManager::checkBattleClarity() {
    playerRunicCharge = std::clamp(playerRunicCharge, 0, std::max(0, maxRunicCharge));
    opponentRunicCharge = std::clamp(opponentRunicCharge, 0, std::max(0, maxRunicCharge));
}

void CombatManager::decreaseBattleClarity() {
    int* pool = actingTeamPool();
    if (!pool || !selectedAbility) return;
    *pool -= selectedAbility->focusCost;
    checkBattleClarity();
}

void CombatManager::increaseBattleClarity() {
    Glyphwright* acting = actingUnit();
    int* pool = actingTeamPool();
    if (!pool || !selectedAbility) return;
    *pool += selectedAbility->focusGeneration;
    // Runic Blessing is added on every gain, also for abilities that generate nothing.
    *pool += talentOf(*acting, Talent::TALENT::RunicBlessing).value_or(0);
    checkBattleClarity();
}

void CombatManager::applyBattleClarity(Glyphwright& unit) {
    poolOfTeam(unit.teamNumber) += 50;
    checkBattleClarity();
}

// ---------------------------------------------------------------- deaths

void CombatManager::checkForDeaths() {
    const std::vector<Glyphwright*> all = units();
    for (Glyphwright* u : all) {
        if (u->currentHealth > 0 || u->inactive) continue;
        // Divinity counts for the whole team: living or fallen holders, the unit itself included.
        const bool teamHasDivinity = std::any_of(all.begin(), all.end(), [&](const Glyphwright* m) {
            return m->teamNumber == u->teamNumber && talentOf(*m, Talent::TALENT::Divinity).has_value();
        });
        bool& used = u->teamNumber == 1 ? teamOneDivinityUsed : teamTwoDivinityUsed;
        if (teamHasDivinity && !used) {
            // A maximum health of 1 revives at 0; the next death check takes the unit then.
            u->currentHealth = plat::roundHalfEven(static_cast<double>(u->maxHealth) * 0.3);
            CombatTextManager::CreateText(u->gameObject().position(), "Divinity", false);
            used = true;
        } else {
            glyphwrightDead(u->gameObject());
        }
    }
}

void CombatManager::glyphwrightDead(const plat::Ref<plat::SceneObject>& glyphwrightGO) {
    Glyphwright* u = glyphwrightGO ? glyphwrightGO->getComponent<Glyphwright>() : nullptr;
    if (!u) return;
    plat::SceneObject& go = *glyphwrightGO;

    // Cast, stun, turn counters, effect lists and health stay as they are.
    u->inactive = true;
    u->taunt = false;
    u->isProtected = false;
    u->isGuarded = false;
    u->isHasted = false;
    u->isEnhanced = false;
    u->isStealthed = false;
    u->isMarked = false;
    u->healingDebuff = false;
    u->isImmune = false;
    u->immuneToCC = false;
    u->guardedBy.reset();

    setChildActive(go, "Timer", false);
    setChildActive(go, "StunnedIcon", false);

    if (u->healthBar) {
        for (const char* gridName : {"BuffsGrid", "DebuffGrid"}) {
            plat::SceneObject* grid = u->healthBar->findChild(gridName);
            if (!grid) continue;
            const std::vector<plat::SceneObject*> icons = grid->children();  // walk a copy
            for (plat::SceneObject* icon : icons) icon->setActive(false);
        }
    }

    applyBattleClarity(*u);

    // The death clip takes over from whatever was playing.
    setTriggerInChildren(go, "Death");
}

plat::Routine CombatManager::checkForDeathsAndVictory() {
    for (Glyphwright* u : units()) {
        if (u->currentHealth <= 0 && !u->inactive) glyphwrightDead(u->gameObject());
    }
    co_await plat::waitSeconds(1.5);
    if (BattleController* bm = battle()) bm->checkForVictoryConditions();
}

// ---------------------------------------------------------------- adjustments of one hit

float CombatManager::adjustAbilityDamageFromPassivesByPercentage(const Glyphwright& targetGlyphwright,
                                                                 const Ability& ability) const {
    const Glyphwright* caster = actingUnit();
    if (!caster) return 0.0f;
    const BattleController* bm = battle();
    float s = 0.0f;
    // A percentage amount is never scaled: the raw number counts.
    auto add = [&](Ability& a) { s += static_cast<float>(a.passiveAdjustmentNumber); };
    auto subtract = [&](Ability& a) { s -= static_cast<float>(a.passiveAdjustmentNumber); };

    if (isHealing(ability)) {
        forEachPassive(*caster, true, keyIs(buffSelfHealingDone), add);
        forEachPassive(targetGlyphwright, true, keyIs(buffSelfHealingReceived), add);
        forEachUnitOf(bm, [&](const Glyphwright& m) {
            if (m.teamNumber != caster->teamNumber) return;
            forEachPassive(
                m, true,
                [&](const std::string& k) {
                    return k == buffAllyHealingDone || k == buffAllyHealingReceived;
                },
                add);
        });
    }
    if (ability.type == "offense") {
        forEachPassive(*caster, true, keyIs(buffSelfDamageDone), add);
        forEachUnitOf(bm, [&](const Glyphwright& m) {
            if (m.teamNumber == caster->teamNumber) forEachPassive(m, true, keyIs(buffAllyDamageDone), add);
        });
        if (!targetIsFriendly(targetGlyphwright)) {
            forEachPassive(targetGlyphwright, true, keyIs(buffSelfDamageReceived), subtract);
            forEachUnitOf(bm, [&](const Glyphwright& m) {
                if (m.teamNumber != caster->teamNumber)
                    forEachPassive(m, true, keyIs(buffAllyDamageReceived), subtract);
            });
        }
    }
    return s / 100.0f;
}

int CombatManager::adjustAbilityDamageFromPassivesByFlatAmount(const Glyphwright& targetGlyphwright,
                                                               const Ability& ability) const {
    const Glyphwright* caster = actingUnit();
    if (!caster) return 0;
    const BattleController* bm = battle();
    int s = 0;
    // The caster's and the target's own passives scale with the acting unit's level (no unit
    // given); a team member's with that member's level.
    auto scaled = [](const Ability& a, const Glyphwright* holder) {
        return a.getPassiveAdjustmentNumberWithRune(holder);
    };
    auto addOwn = [&](Ability& a) { s += scaled(a, nullptr); };
    auto subtractOwn = [&](Ability& a) { s -= scaled(a, nullptr); };

    if (isHealing(ability)) {
        forEachPassive(*caster, false, keyIs(buffSelfHealingDone), addOwn);
        forEachPassive(targetGlyphwright, false, keyIs(buffSelfHealingReceived), addOwn);
        forEachUnitOf(bm, [&](const Glyphwright& m) {
            if (m.teamNumber != caster->teamNumber) return;
            forEachPassive(
                m, false,
                [&](const std::string& k) {
                    return k == buffAllyHealingDone || k == buffAllyHealingReceived;
                },
                [&](Ability& a) { s += scaled(a, &m); });
        });
    }
    if (ability.type == "offense") {
        forEachPassive(*caster, false, keyIs(buffSelfDamageDone), addOwn);
        forEachUnitOf(bm, [&](const Glyphwright& m) {
            if (m.teamNumber != caster->teamNumber) return;
            forEachPassive(m, false, keyIs(buffAllyDamageDone), [&](Ability& a) { s += scaled(a, &m); });
        });
        if (!targetIsFriendly(targetGlyphwright)) {
            forEachPassive(targetGlyphwright, false, keyIs(buffSelfDamageReceived), subtractOwn);
            forEachUnitOf(bm, [&](const Glyphwright& m) {
                if (m.teamNumber == caster->teamNumber) return;
                forEachPassive(m, false, keyIs(buffAllyDamageReceived),
                               [&](Ability& a) { s -= scaled(a, &m); });
            });
        }
    }
    return s;
}

int CombatManager::adjustAbilitiyDamageFromTalents(const Glyphwright& targetGlyphwright,
                                                   const Ability& ability) const {
    const Glyphwright* caster = actingUnit();
    if (!caster || ability.damage == 0) return 0;
    int t = 0;
    if (ability.type == "offense") {
        t = talentOf(*caster, Talent::TALENT::SavageStrikes).value_or(0);
        if (targetGlyphwright.immuneToCC) t += talentOf(*caster, Talent::TALENT::Opportunist).value_or(0);
        t -= talentOf(targetGlyphwright, Talent::TALENT::Resilience).value_or(0);
    }
    if (isHealing(ability)) {
        t += talentOf(*caster, Talent::TALENT::Invigorate).value_or(0);
        t += talentOf(targetGlyphwright, Talent::TALENT::Blessed).value_or(0);
    }
    return t;
}
