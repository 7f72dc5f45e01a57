/*
 * Describes the unit's fields to the platform, answers questions about its battle numbers, and
 * moves hero data between content templates, live units and stored records. The roster loaders
 * check each template in a folder and throw at the first fault, so callers get a complete list or
 * none. getSerializableData copies a unit into a record; equippedAbilities goes the other way,
 * matching a record's abilities to a template by abilityName. The maximum-health formula works
 * from originalHealth, level and the rune object, and is the one query here that changes the unit.
 */
#include "model/glyphwright.h"

#include <algorithm>

#include "model/ability.h"
#include "model/battle_controller.h"
#include "model/combat_manager.h"
#include "model/glyphwright_skin.h"
#include "model/records.h"
#include "model/rune.h"
#include "model/talent.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/templates.h"
#include "platform/text.h"

// The private caches of the play code, such as skinSheets_ and shownHealth_, are left out of the
// field list: they start empty and are filled again as the unit runs.
void Glyphwright::describe(plat::ClassBuilder<Glyphwright>& b) {
    GW_FIELDS(b, initiative, nextActivationNumber, originalHealth, maxHealth, currentHealth, teamNumber,
              evasion, bonusDamage, bonusDamageTurns, weaponBonusDamage, protectedTurns, enhancedTurns,
              stealthedTurns, hasteAmount, hastedTurns, immuneToCCTurns, healingDebuffTurns, tauntTurns,
              bonusEvasion, expereince, level, skinId, orderInDeck, markedBonusDamage, markedTurns,
              singleAttackBonusDamage, healOnHitNumberOfHitsRemaining, healOnHitAmount,
              healAttackerOnHitAmount, damageAttackerOnHitAmount, talentPoints, runePowerCost, displayName,
              skinName, role, isCharacterSelect, inactive, casting, stunned, isGuarded, isProtected,
              isEnhanced, isStealthed, isHasted, immuneToCC, healingDebuff, glyphwrightLocked,
              glyphwrightInDeck, isMarked, isImmune, taunt, isMelee, battleManager, combatManager, guardedBy,
              castingAbility, savedTargetGlyphwright, healthBar, runeGO, viableTargetGraphic, enhanceEffect,
              guardEffect, protectEffect, tauntEffect, immuneToCCEffect, abilityEffectIcon,
              enhancedAbilityIcon, hasteAbilityIcon, protectAbilityIcon, guardAbilityIcon, stealthAbilityIcon,
              healingDebuffAbilityIcon, tauntAbilityIcon, markedAbilityIcon, immuneAbilityIcon,
              weaponBonusAbilityIcon, healOnHitAbilityIcon, cardDropAreaTemplate, cardDropArea,
              buffPanelTemplate, buffPanel, buffs, debuffs, selectedAbilities, allAbilities, defaultAbilities,
              glyphwrightImage, glyphwrightPixelImage, glyphwrightPortraitPixelImage, enhanceIcon, hasteIcon,
              protectIcon, guardIcon, stealthIcon, healingDebuffIcon, tauntIcon, markedIcon, immuneIcon,
              weaponBonusIcon, healOnHitIcon, rune, animator, skins, debuffColor, enemyTargetColor,
              friendlyTargetColor, enemyTargetColorStart, friendlyTargetColorStart, spriteRenderer,
              talentTree, allTalents, cam, screenPos, lerpedColor, abilitiesInHand, abilityDeck, discardDeck);
    // Content values that mean something; the turn engine adds initiative and cast time to the
    // tick counter, so no value may come near the limits of an int.
    GW_RANGE(b, initiative, 1, 1000);
    GW_RANGE(b, originalHealth, 1, 1000000);
    GW_RANGE(b, evasion, 0, 100);
    GW_RANGE(b, runePowerCost, 0, 1000000);
    GW_RANGE(b, level, 1, records::kMaxLevel);
    GW_RANGE(b, teamNumber, 0, 2);
    // This bound does not depend on how many skins the hero has, so a skinId within it can still
    // lie past the end of the skins list; wornSkin handles that case.
    GW_RANGE(b, skinId, 0, 1000);
    // 0 is also what getSerializableData stores for a hero that is not in the deck.
    GW_RANGE(b, orderInDeck, 0, records::kPartySize);
}

// Level growth comes first, then the rune multiplier on the grown value. With originalHealth 100
// at level 5 the factor is 5 / 20 + 1 = 1.25, giving 125; a rune multiplier of 1.5 makes it 187.5,
// which start() rounds half to even to 188. currentHealth and maxHealth are left for the caller to
// set.
float Glyphwright::getGlyphwrightMaxHealth() {
    float health = static_cast<float>(originalHealth);
    // Level 1 plays with the plain originalHealth, so growth begins with a step: level 2 already
    // has a factor of 1.1.
    if (level >= 2) {
        const float levelValue = static_cast<float>(level);
        const float share = levelValue / 20.0f;
        const float factor = share + 1.0f;
        plat::debugLog(plat::formatFloat(levelValue));
        plat::debugLog(plat::formatFloat(share));
        plat::debugLog(plat::formatFloat(factor));
        health = factor * health;
    }
    if (runeGO) {
        plat::debugLog("Set Health from init");
        // Storing the component is why this method cannot be const. If the object has no Rune, the
        // field becomes null and the health keeps its level-scaled value.
        rune = runeGO->getComponent<Rune>();
        if (rune) {
            // The multiplier is a double; the product is narrowed back to single precision.
            health = static_cast<float>(rune->getMultiplierAttribute() * static_cast<double>(health));
        } else {
            // A rune slot holding something that is not a rune must not take the unit down.
            plat::debugLog("Rune object \"" + runeGO->name + "\" of " + displayName + " has no Rune");
        }
    }
    return health;
}

int Glyphwright::getTotalEvasion() const {
    return evasion + bonusEvasion;
}

int Glyphwright::getChanceToHit() const {
    if (stunned) return 100;
    // The clamp matters because bonusEvasion can push the sum past 100: evasion 60 with a bonus of
    // 50 gives -10, returned as 0. Stun is tested first, so it overrides even that much evasion.
    return std::max(0, 100 - evasion - bonusEvasion);
}

// A higher initiative is slower, since it is added to the tick counter. The tests run from the
// highest threshold down and the first match wins, so 17 fails the 18 test and reads "Normal"; 13
// or less reads "Very Fast".
std::string Glyphwright::getInitiativeString() const {
    if (initiative >= 20) return "Very Slow";
    if (initiative >= 18) return "Slow";
    if (initiative >= 16) return "Normal";
    if (initiative >= 14) return "Fast";
    return "Very Fast";
}

GlyphwrightData Glyphwright::getSerializableData() const {
    GlyphwrightData d;
    d.glyphwrightName = displayName;
    // Looked up from runeGO rather than read from the rune field, which is filled by
    // getGlyphwrightMaxHealth and may still be null on a unit whose health was not computed.
    // Without a rune the stored rarity is 0.
    const Rune* heroRune = runeGO ? runeGO->getComponent<Rune>() : nullptr;
    d.runeRarity = heroRune ? heroRune->rarityLevel : 0;
    d.glyphwrightLocked = glyphwrightLocked;
    d.glyphwrightInDeck = glyphwrightInDeck;
    // A hero outside the deck may still carry an old position; writing 0 keeps that out of the
    // record.
    d.orderInDeck = glyphwrightInDeck ? orderInDeck : 0;
    d.level = level;
    d.talentPoints = talentPoints;
    d.skinId = skinId;
    d.experience = expereince;
    d.talents = allTalents;
    for (const auto& o : allAbilities) {
        const Ability* a = o ? o->getComponent<Ability>() : nullptr;
        if (!a) {
            // Dropping it would lose nothing the player owns; a broken entry must not stop the save.
            plat::debugLog("An ability entry of " + displayName + " has no Ability and is not stored");
            continue;
        }
        d.allAbilities.push_back(a->getSerializableData());
    }
    for (const auto& o : skins) {
        const GlyphwrightSkin* s = o ? o->getComponent<GlyphwrightSkin>() : nullptr;
        if (!s) {
            plat::debugLog("A skin entry of " + displayName + " has no GlyphwrightSkin and is not stored");
            continue;
        }
        // This condition covers the logging alone; the base skin is stored like the others.
        if (s->displayName != "Default") {
            plat::debugLog(s->displayName);
            plat::debugLog(s->skinLocked ? "True" : "False");
        }
        d.allSkins.push_back(s->getSerializableData());
    }
    return d;
}

GlyphwrightSkin* Glyphwright::wornSkin() const {
    auto skinAt = [this](std::size_t i) -> GlyphwrightSkin* {
        return skins[i] ? skins[i]->getComponent<GlyphwrightSkin>() : nullptr;
    };
    // The sign test must come before the cast, as a negative skinId would turn into a huge
    // unsigned index. A slot in range that is empty or has no GlyphwrightSkin also falls through
    // to the base skin below.
    if (skinId >= 0 && static_cast<std::size_t>(skinId) < skins.size()) {
        if (GlyphwrightSkin* s = skinAt(static_cast<std::size_t>(skinId))) return s;
    }
    if (skins.empty()) {
        plat::debugLog(displayName + " has no skins");
        return nullptr;
    }
    plat::debugLog("skinId " + plat::formatInt(skinId) + " is not a skin of " + displayName + " (" +
                   plat::formatInt(static_cast<long long>(skins.size())) + " skins); wearing the base skin");
    return skinAt(0);
}

namespace {
// Being noreturn, it lets the checks that call it use the pointer they have just tested without an
// else branch.
[[noreturn]] void rosterProblem(const std::string& text) {
    plat::debugLog("Hero roster: " + text);
    throw plat::ContentError(text);
}

// Stops at the first bad entry. The null test has to come first, because named() reads through the
// entry to build the later messages.
void checkAbilities(const std::string& hero, const char* list,
                    const std::vector<plat::Ref<plat::SceneObject>>& xs, plat::TemplateLibrary& templates) {
    for (std::size_t i = 0; i < xs.size(); ++i) {
        // The roster is checked on every load, so the words of a problem are put together only
        // when there is one.
        auto where = [&] { return hero + ": " + list + "[" + std::to_string(i) + "]"; };
        auto named = [&] {
            const std::string key = templates.keyOf(xs[i].get());
            // An object the library has no key for is reported by its own name instead.
            return key.empty() ? xs[i]->name : key;
        };
        if (!xs[i]) rosterProblem(where() + ": no ability");
        const Ability* a = xs[i]->getComponent<Ability>();
        if (!a) rosterProblem(where() + ": \"" + named() + "\" is not an Ability");
        if (a->abilityName.empty()) rosterProblem(where() + ": \"" + named() + "\" has no abilityName");
    }
}

std::vector<plat::SceneObject*> loadRosterFolder(plat::TemplateLibrary& templates, std::string_view folder) {
    std::vector<plat::SceneObject*> heroes;
    // Errors raised by the loader itself do not pass through rosterProblem, so they are logged
    // here and rethrown unchanged.
    try {
        heroes = templates.loadFolder(folder);
    } catch (const plat::ContentError& e) {
        plat::debugLog(std::string("Hero roster: ") + e.what());
        throw;
    }
    for (plat::SceneObject* o : heroes) {
        const std::string hero = templates.keyOf(o);
        const Glyphwright* g = o->getComponent<Glyphwright>();
        if (!g) rosterProblem(hero + ": no Glyphwright");
        if (g->displayName.empty()) rosterProblem(hero + ": Glyphwright.displayName is empty");
        checkAbilities(hero, "defaultAbilities", g->defaultAbilities, templates);
        checkAbilities(hero, "allAbilities", g->allAbilities, templates);
        if (g->skins.empty()) rosterProblem(hero + ": no skins");
        for (std::size_t i = 0; i < g->skins.size(); ++i) {
            const GlyphwrightSkin* s = g->skins[i] ? g->skins[i]->getComponent<GlyphwrightSkin>() : nullptr;
            if (!s) rosterProblem(hero + ": skins[" + std::to_string(i) + "] is not a GlyphwrightSkin");
            // wornSkin falls back to index 0, so the base skin's position is a rule of the content
            // and not just a convention.
            if (i == 0 && s->displayName != "Default") {
                rosterProblem(hero + ": skins[0] must be the base skin \"Default\", found \"" +
                              s->displayName + "\"");
            }
        }
    }
    return heroes;
}

}  // namespace

std::vector<plat::SceneObject*> loadHeroRoster(plat::TemplateLibrary& templates, std::string_view folder) {
    return loadRosterFolder(templates, folder);
}

// Heroes keep their place ahead of the creatures, and a fault in either folder fails the whole
// call.
std::vector<plat::SceneObject*> loadUnitRoster(plat::TemplateLibrary& templates) {
    std::vector<plat::SceneObject*> units = loadRosterFolder(templates, "heroes");
    for (plat::SceneObject* creature : loadRosterFolder(templates, "creatures")) units.push_back(creature);
    return units;
}

std::vector<plat::Ref<plat::SceneObject>> equippedAbilities(const Glyphwright& heroTemplate,
                                                            const GlyphwrightData& record) {
    std::vector<AbilityData> equipped;
    for (const AbilityData& a : record.allAbilities) {
        if (a.selectedAbility) equipped.push_back(a);
    }
    // Stable, so abilities sharing a slot number keep their order in the record: A in slot 2, B in
    // slot 0 and C in slot 2 come out as B, A, C.
    std::stable_sort(equipped.begin(), equipped.end(), [](const AbilityData& a, const AbilityData& b) {
        return a.orderInGlyphwright < b.orderInGlyphwright;
    });
    std::vector<plat::Ref<plat::SceneObject>> out;
    for (const AbilityData& a : equipped) {
        auto named = [&](const plat::Ref<plat::SceneObject>& o) {
            const Ability* ability = o ? o->getComponent<Ability>() : nullptr;
            return ability && ability->abilityName == a.abilityName;
        };
        auto found = std::find_if(heroTemplate.allAbilities.begin(), heroTemplate.allAbilities.end(), named);
        // The same name test serves both searches: the ability must exist in the template and must
        // not be in the result yet. Equipped names B, A, X, A, with X unknown to the template,
        // give B, A.
        if (found != heroTemplate.allAbilities.end() && std::none_of(out.begin(), out.end(), named))
            out.push_back(*found);
    }
    // The defaults also apply when the record does equip abilities but none of their names match
    // the template.
    return out.empty() ? heroTemplate.defaultAbilities : out;
}
