// What a unit carries into battle besides its level and skin: its ability cards, the rune of a
// computer-built hero and of its abilities, the default talents of a computer-built hero, and
// the talents that act the moment a unit starts.
#include <array>
#include <optional>

#include "battle/battle_manager.h"
#include "model/ability.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "model/records.h"
#include "model/talent.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/world.h"

namespace {

// A rune tier: no value leaves the rune as the template has it, -1 clears it, 0-4 indexes the
// rune templates in rarity order.
using RuneTier = std::optional<int>;
constexpr int kNoRune = -1;

// Five steps of equal width above the last value without a rune, the fifth open-ended.
int steppedTier(int value, int firstWithRune, int width) {
    if (value < firstWithRune) return kNoRune;
    return std::min(4, (value - firstWithRune) / width);
}

RuneTier computerRuneTier(int waveNumber) {
    if (LevelManager::gameType == "horde") return steppedTier(waveNumber, 5, 5);
    if (LevelManager::level) {
        if (*LevelManager::level > 0) return steppedTier(*LevelManager::level, 6, 5);
        if (*LevelManager::level == 0) return kNoRune;  // practice
    }
    // Arena without a stored party, tutorial: by the player's rating; up to 1500 as built.
    if (PlayerStatus::matchmakingRating <= 1500) return std::nullopt;
    return steppedTier(PlayerStatus::matchmakingRating, 1501, 150);
}

// The rune template of a tier; none when the tier clears the rune or the scene holds fewer
// rune templates than the tier needs.
plat::Ref<plat::SceneObject> runeOfTier(const std::vector<plat::Ref<plat::SceneObject>>& runes, int tier) {
    if (tier < 0) return {};
    if (static_cast<std::size_t>(tier) >= runes.size()) {
        plat::debugLog("No rune template for rune tier " + plat::formatInt(tier));
        return {};
    }
    return runes[tier];
}

// A new ability object made from `source` at the unit's place and kept under the unit.
Ability* makeAbilityInstance(const plat::SceneObject& source, plat::SceneObject& unitObject) {
    plat::SceneObject* instance = plat::world().instantiate(source, unitObject.position());
    instance->transform.localRotation = unitObject.transform.localRotation;
    return instance->getComponent<Ability>();
}

void addToLoadout(Glyphwright& unit, plat::SceneObject& abilityObject) {
    const plat::Ref<plat::SceneObject> card(&abilityObject);
    unit.selectedAbilities.push_back(card);
    // Three copies of every ability in the draw pile.
    for (int copy = 0; copy < 3; ++copy) unit.abilityDeck.push_back(card);
}

}  // namespace

std::vector<std::string> BattleManager::getGlyphwrightDefaultTalentTree(Glyphwright::ROLETYPE role,
                                                                        int level) {
    static const std::array<std::string, 5> damage{"Savage Strikes", "Precision", "Opportunist", "Rampage",
                                                   "Runic Fury"};
    static const std::array<std::string, 5> tank{"Bolster", "Resilience", "Momentum", "Protector", "Provoke"};
    static const std::array<std::string, 5> healer{"Invigorate", "Flourish", "Runic Blessing", "Swiftness",
                                                   "Divinity"};
    const auto& row = role == Glyphwright::ROLETYPE::Tank     ? tank
                      : role == Glyphwright::ROLETYPE::Healer ? healer
                                                              : damage;
    const int count = level >= 20   ? 5
                      : level >= 15 ? 4
                      : level >= 11 ? 3
                      : level >= 8  ? 2
                      : level >= 6  ? 1
                                    : 0;
    return {row.begin(), row.begin() + count};
}

void BattleManager::addRunesToRandomDeck(Glyphwright& glyphwright) {
    if (const RuneTier tier = computerRuneTier(waveNumber)) glyphwright.runeGO = runeOfTier(runes, *tier);
}

void BattleManager::addRunesToRandomAbilityDeck(Ability& ability) {
    if (const RuneTier tier = computerRuneTier(waveNumber)) ability.runeGO = runeOfTier(runes, *tier);
}

void BattleManager::setGlyphwrightAbilityDefaults(plat::SceneObject& glyphwrightGO) {
    Glyphwright* unit = glyphwrightGO.getComponent<Glyphwright>();
    if (!unit) return;
    const std::vector<plat::Ref<plat::SceneObject>> defaults = unit->defaultAbilities;
    for (const auto& entry : defaults) {
        Ability* wanted = abilityOf(entry);
        if (!wanted || unit->level < wanted->levelUnlock) continue;
        const plat::SceneObject* source = nullptr;
        for (const auto& candidate : unit->allAbilities) {
            Ability* a = abilityOf(candidate);
            if (a && a->abilityName == wanted->abilityName) {
                source = candidate.get();
                break;
            }
        }
        // A hero template whose ability list lacks one of its defaults goes without that card.
        if (!source) {
            plat::debugLog(unit->displayName + " has no ability named " + wanted->abilityName);
            continue;
        }
        Ability* instance = makeAbilityInstance(*source, glyphwrightGO);
        addRunesToRandomAbilityDeck(*instance);
        instance->gameObject().setParent(&glyphwrightGO, true);
        addToLoadout(*unit, instance->gameObject());
    }
}

plat::Ref<plat::SceneObject> BattleManager::setGlyphwrightAbilityLoadout(
    plat::SceneObject& glyphwrightGO, const GlyphwrightData& glyphwrightData,
    std::vector<plat::Ref<plat::SceneObject>> abilities) {
    Glyphwright* unit = glyphwrightGO.getComponent<Glyphwright>();
    if (!unit) return plat::Ref<plat::SceneObject>(&glyphwrightGO);
    unit->selectedAbilities.clear();
    const std::optional<int> runicFury =
        talentAmount(unit->allTalents, unit->talentTree.get(), Talent::TALENT::RunicFury);
    for (const auto& abilityTemplate : abilities) {
        Ability* wanted = abilityOf(abilityTemplate);
        if (!wanted || unit->level < wanted->levelUnlock) continue;
        Ability* instance = makeAbilityInstance(*abilityTemplate, glyphwrightGO);
        const AbilityData* stored = nullptr;
        for (const AbilityData& a : glyphwrightData.allAbilities) {
            if (a.abilityName == instance->abilityName) {
                stored = &a;
                break;
            }
        }
        if (instance->focusCost > 0 && runicFury) instance->focusCost -= *runicFury;
        instance->gameObject().setParent(&glyphwrightGO, true);
        // Only the stored ability's rune counts, not its lock or equipped flags.
        const int rarity =
            stored ? records::checkedRuneRarity(stored->runeRarity, glyphwrightData.glyphwrightName) : 0;
        instance->runeGO = rarity > 0 ? runeOfTier(runes, rarity - 1) : plat::Ref<plat::SceneObject>();
        addToLoadout(*unit, instance->gameObject());
    }
    return plat::Ref<plat::SceneObject>(&glyphwrightGO);
}

void BattleManager::applyBattleTalents(plat::SceneObject& glyphwright) {
    Glyphwright* unit = glyphwright.getComponent<Glyphwright>();
    if (!unit) return;
    auto amount = [&](Talent::TALENT kind) {
        return talentAmount(unit->allTalents, unit->talentTree.get(), kind);
    };

    if (const auto a = amount(Talent::TALENT::Bolster)) {
        unit->maxHealth += *a;
        unit->currentHealth = unit->maxHealth;
    }
    if (const auto a = amount(Talent::TALENT::Momentum)) {
        unit->initiative -= *a;
        unit->nextActivationNumber = activationTurnCount + unit->initiative;
    }
    if (const auto a = amount(Talent::TALENT::Rampage)) {
        unit->isEnhanced = true;
        unit->enhancedTurns = *a;
    }
    if (const auto a = amount(Talent::TALENT::Swiftness)) {
        unit->isHasted = true;
        unit->hasteAmount = *a;
        unit->hastedTurns = *a;
    }
    if (const auto a = amount(Talent::TALENT::Provoke)) {
        unit->taunt = true;
        unit->tauntTurns = *a;
    }
    if (amount(Talent::TALENT::Protector)) {
        // Two turns for every living teammate and the unit itself, whatever the talent's amount.
        auto protect = [](Glyphwright& g) {
            g.isProtected = true;
            g.protectedTurns = 2;
        };
        bool self = false;
        for (const auto& o : activeGlyphwrights) {
            Glyphwright* mate = o ? o->getComponent<Glyphwright>() : nullptr;
            if (!mate || mate->teamNumber != unit->teamNumber || mate->inactive) continue;
            protect(*mate);
            self = self || mate == unit;
        }
        // A unit that starts before it is listed (a summon) still protects itself.
        if (!self && !unit->inactive) protect(*unit);
    }
}
