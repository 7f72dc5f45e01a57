// Building both parties before the countdown: the player's party from the stored hero records,
// the opposing party from an arena opponent's stored records, from the units a campaign level or
// the tutorial places in the scene, or from three random heroes.
#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

#include "battle/battle_manager.h"
#include "battle/deck.h"
#include "model/glyphwright.h"
#include "model/glyphwright_skin.h"
#include "model/level_manager.h"
#include "model/opponent_status.h"
#include "model/player_status.h"
#include "model/records.h"
#include "model/talent.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/sprite.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

constexpr int kFirstTeamTwoSpawn = 3;
constexpr int kSpawnsPerSide = 3;
constexpr float kWalkInOffset = 10;

bool isHorde() {
    return LevelManager::gameType == "horde";
}

// The side object of that name with its Deck, emptied. Null (with a log line) when the scene
// lacks either.
Deck* takeSide(const char* name, plat::Ref<plat::SceneObject>& side) {
    plat::SceneObject* o = plat::find(name);
    side = o;
    Deck* deck = o ? o->getComponent<Deck>() : nullptr;
    if (!deck) {
        plat::debugLog(std::string("The battle scene has no side object \"") + name + "\" with a Deck");
        return nullptr;
    }
    deck->deck.clear();
    return deck;
}

// A new unit from a hero template under a spawn point, at `at`, with the spawn point's rotation.
plat::SceneObject* placeUnit(const plat::SceneObject& heroTemplate, plat::SceneObject& spawn, plat::Vec3 at) {
    plat::SceneObject* unit = plat::world().instantiate(heroTemplate, &spawn);
    unit->setPosition(at);
    unit->transform.localRotation = spawn.transform.localRotation;
    return unit;
}

plat::Vec3 shiftedX(plat::Vec3 p, float dx) {
    p.x += dx;
    return p;
}

// Team 2 faces the other way: every sprite of the unit and its children is flipped.
void mirror(plat::SceneObject& unit) {
    for (plat::SpriteRenderer* sprite : unit.getComponentsInChildren<plat::SpriteRenderer>(true)) {
        sprite->flipX = !sprite->flipX;
    }
}

void flattenTalentTree(Glyphwright& g) {
    if (g.talentTree && g.talentTree->allTalents.empty()) g.talentTree->setAllTalents();
}

// The hero templates a stored record can name: the first template of each display name.
const plat::SceneObject* findTemplate(const std::vector<plat::Ref<plat::SceneObject>>& templates,
                                      const std::string& displayName) {
    for (const auto& t : templates) {
        const Glyphwright* g = glyphwrightOf(t.get());
        if (g && g->displayName == displayName) return t.get();
    }
    return nullptr;
}

// Records of the party that a template serves, in party order (ascending orderInDeck, list
// order among equals).
std::vector<const GlyphwrightData*> partyMembers(const std::vector<GlyphwrightData>& records,
                                                 const std::vector<plat::Ref<plat::SceneObject>>& templates) {
    std::vector<const GlyphwrightData*> members;
    for (const GlyphwrightData& r : records) {
        if (r.glyphwrightInDeck && findTemplate(templates, r.glyphwrightName)) members.push_back(&r);
    }
    std::stable_sort(members.begin(), members.end(), [](const GlyphwrightData* a, const GlyphwrightData* b) {
        return a->orderInDeck < b->orderInDeck;
    });
    return members;
}

}  // namespace

// ---------------------------------------------------------------- the stored collections and the templates

void BattleManager::loadAllGlyphwrightsFromPlayerData() {
    playerSavedGlyphwrights = PlayerStatus::allGlyphwrightData.allGlyphwrightData;
    if (OpponentStatus::allGlyphwrightData)
        opponentSavedGlyphwrights = OpponentStatus::allGlyphwrightData->allGlyphwrightData;
}

void BattleManager::loadAllGlyphwrightsFromLocalData() {
    for (plat::SceneObject* hero : loadHeroRoster(world().templates())) allGlyphwrights.emplace_back(hero);
}

// ---------------------------------------------------------------- the two sides

void BattleManager::createPlayerDeck() {
    Deck* deck = takeSide("Player", player);
    if (!deck) return;
    deck->userName = PlayerStatus::userName;
    if (!playerSavedGlyphwrights.empty()) createDeckFromGlyphwrightData(*deck, playerSavedGlyphwrights, 1);
}

void BattleManager::createOpponentDeck() {
    Deck* deck = takeSide("Opponent", opponent);
    if (!deck) return;
    deck->userName = OpponentStatus::userName;
    if (opponentName) opponentName->text = OpponentStatus::userName;
    if (opponentLevel) opponentLevel->text = plat::formatInt(OpponentStatus::level);

    // A stored collection without a hero that can stand in the party counts as none: the
    // opponent is composed like any computer party instead of leaving team 2 empty, which
    // would hand the player a win without a fight.
    if (!partyMembers(opponentSavedGlyphwrights, allGlyphwrights).empty()) {
        createDeckFromGlyphwrightData(*deck, opponentSavedGlyphwrights, 2);
        return;
    }
    if (!opponentSavedGlyphwrights.empty()) {
        plat::debugLog("The opponent's stored collection holds no party; composing one instead");
    }
    if ((LevelManager::level && *LevelManager::level >= 1) || LevelManager::tutorial) {
        // ---- units placed by the campaign level or the tutorial
        plat::SceneObject* container = plat::find("LevelContainer");
        if (!container) {
            plat::debugLog("The battle scene has no \"LevelContainer\"; the opposing side stays empty");
            return;
        }
        const std::string levelName =
            "Level" + (LevelManager::level ? plat::formatInt(*LevelManager::level) : "");
        // The prestige step raises every placed unit by its whole part.
        const int prestige = static_cast<int>(LevelManager::difficultyMultiplier);
        const std::vector<plat::SceneObject*> levels = container->children();
        for (plat::SceneObject* level : levels) {
            if (level->name != levelName && level->name != "Tutorial") continue;
            level->setActive(true);
            const std::vector<plat::SceneObject*> placed = level->children();
            for (plat::SceneObject* o : placed) {
                Glyphwright* g = o->tag == "Glyphwright" ? glyphwrightOf(o) : nullptr;
                if (!g) continue;
                g->teamNumber = 2;
                g->nextActivationNumber = g->initiative;
                g->level += prestige;
                flattenTalentTree(*g);
                for (std::string& t : getGlyphwrightDefaultTalentTree(g->role, g->level))
                    g->allTalents.push_back(std::move(t));
                addRunesToRandomDeck(*g);
                setGlyphwrightAbilityDefaults(*o);
                deck->deck.emplace_back(o);
            }
        }
        return;
    }
    deck->deck = createNewRandomDeck();
}

void BattleManager::createDeckFromGlyphwrightData(Deck& gameDeck,
                                                  const std::vector<GlyphwrightData>& savedGlyphwrights,
                                                  int teamNumber) {
    const int firstSpawn = teamNumber == 1 ? 0 : kFirstTeamTwoSpawn;
    int k = firstSpawn;
    for (const GlyphwrightData* record : partyMembers(savedGlyphwrights, allGlyphwrights)) {
        // A side has three spawn points: a party stored with more members than that keeps its
        // first three by party order.
        if (k >= firstSpawn + kSpawnsPerSide) {
            plat::debugLog("The stored party of team " + plat::formatInt(teamNumber) +
                           " has more than three heroes; " + record->glyphwrightName + " stays out");
            continue;
        }
        if (static_cast<std::size_t>(k) >= spawnLocations2D.size() || !spawnLocations2D[k]) {
            plat::debugLog("The battle scene has no spawn point " + plat::formatInt(k));
            return;
        }
        plat::SceneObject& spawn = *spawnLocations2D[k];
        const plat::SceneObject& heroTemplate = *findTemplate(allGlyphwrights, record->glyphwrightName);
        const plat::Vec3 at = teamNumber == 1 ? shiftedX(spawn.position(), -kWalkInOffset) : spawn.position();
        plat::SceneObject* unitObject = placeUnit(heroTemplate, spawn, at);
        Glyphwright& g = *glyphwrightOf(unitObject);

        g.teamNumber = teamNumber;
        g.nextActivationNumber = g.initiative;
        // Numbers from a stored record are checked before the battle uses them: a level outside
        // 1..20 gives level 1, a rarity or skin outside its range no rune or the base skin (and a
        // log line each).
        g.level = records::checkedLevel(record->level, record->glyphwrightName);
        flattenTalentTree(g);
        if (teamNumber != 1) mirror(*unitObject);

        const int rarity = records::checkedRuneRarity(record->runeRarity, record->glyphwrightName);
        if (rarity > 0) {
            if (static_cast<std::size_t>(rarity) <= runes.size()) {
                g.runeGO = runes[static_cast<std::size_t>(rarity - 1)];
            } else {
                plat::debugLog("The battle scene has no rune template of rarity " + plat::formatInt(rarity));
            }
        }
        const std::optional<std::size_t> skin =
            records::checkedSkinId(record->skinId, g.skins.size(), record->glyphwrightName);
        g.skinId = skin ? static_cast<int>(*skin) : 0;
        if (skin && g.skins[*skin]) {
            if (const auto* s = g.skins[*skin]->getComponent<GlyphwrightSkin>()) g.skinName = s->skinName;
        }
        for (const std::string& talent : record->talents) g.allTalents.push_back(talent);

        setGlyphwrightAbilityLoadout(*unitObject, *record,
                                     equippedAbilities(*glyphwrightOf(&heroTemplate), *record));
        gameDeck.deck.emplace_back(unitObject);
        ++k;
    }
}

std::vector<plat::Ref<plat::SceneObject>> BattleManager::createNewRandomDeck() {
    // Three heroes of distinct names need three distinct names among the templates; with fewer
    // the draw below could never finish.
    std::set<std::string> names;
    for (const auto& t : allGlyphwrights) {
        if (const Glyphwright* g = glyphwrightOf(t.get())) names.insert(g->displayName);
    }
    if (names.size() < static_cast<std::size_t>(kSpawnsPerSide)) {
        const std::string message =
            "A random party needs three heroes of distinct names; the hero templates hold " +
            plat::formatInt(static_cast<long long>(names.size()));
        plat::debugLog(message);
        throw std::runtime_error(message);
    }
    const bool spawnsThere =
        spawnLocations2D.size() >= static_cast<std::size_t>(kFirstTeamTwoSpawn + kSpawnsPerSide) &&
        std::all_of(spawnLocations2D.begin() + kFirstTeamTwoSpawn,
                    spawnLocations2D.begin() + kFirstTeamTwoSpawn + kSpawnsPerSide,
                    [](const plat::Ref<plat::SceneObject>& s) { return static_cast<bool>(s); });
    if (!spawnsThere) {
        const std::string message = "The battle scene needs the six spawn points of both sides";
        plat::debugLog(message);
        throw std::runtime_error(message);
    }

    std::vector<plat::Ref<plat::SceneObject>> party;
    int k = kFirstTeamTwoSpawn;
    const int count = static_cast<int>(allGlyphwrights.size());
    while (party.size() < static_cast<std::size_t>(kSpawnsPerSide)) {
        const plat::SceneObject* heroTemplate = allGlyphwrights[plat::random("battle").range(0, count)].get();
        const Glyphwright* drawn = glyphwrightOf(heroTemplate);
        if (!drawn) continue;
        const bool taken =
            std::any_of(party.begin(), party.end(), [&](const plat::Ref<plat::SceneObject>& u) {
                return glyphwrightOf(u.get())->displayName == drawn->displayName;
            });
        if (taken) continue;

        plat::SceneObject& spawn = *spawnLocations2D[k];
        const plat::Vec3 at = isHorde() ? shiftedX(spawn.position(), kWalkInOffset) : spawn.position();
        plat::SceneObject* unitObject = placeUnit(*heroTemplate, spawn, at);
        Glyphwright& g = *glyphwrightOf(unitObject);
        g.teamNumber = 2;
        g.nextActivationNumber = activationTurnCount + g.initiative;
        g.level = isHorde() ? waveNumber : PlayerStatus::level;
        flattenTalentTree(g);
        for (std::string& t : getGlyphwrightDefaultTalentTree(g.role, g.level))
            g.allTalents.push_back(std::move(t));
        mirror(*unitObject);
        addRunesToRandomDeck(g);
        setGlyphwrightAbilityDefaults(*unitObject);
        party.emplace_back(unitObject);
        ++k;
    }
    return party;
}
