#include "battle/headless_battle.h"

#include <algorithm>
#include <stdexcept>

#include "battle/battle_manager.h"
#include "battle/battle_results.h"
#include "battle/practice_battle.h"
#include "battle/scenes.h"
#include "battle/simple_decision_list.h"
#include "battle/ui_manager.h"
#include "model/combat_text.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/opponent_status.h"
#include "model/player_status.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/text.h"
#include "platform/world.h"

namespace {

// Three distinct display names drawn from the units, on the runner's own stream of the seed.
std::vector<std::string> drawThree(const std::vector<plat::SceneObject*>& units) {
    std::vector<std::string> names;
    while (names.size() < 3 && names.size() < units.size()) {
        const auto* g = units[plat::random("runner").range(0, static_cast<int>(units.size()))]
                            ->getComponent<Glyphwright>();
        if (std::find(names.begin(), names.end(), g->displayName) == names.end())
            names.push_back(g->displayName);
    }
    return names;
}

// Team 2 as a campaign level places it: the named roster units under the container's level 1 (the
// level's own units set aside), at the level's spawn places.
void placeOpponents(plat::World& world, const std::vector<std::string>& names, int level) {
    plat::SceneObject* container = world.find("LevelContainer");
    if (!container) throw std::runtime_error("the campaign scene has no level container");
    for (plat::SceneObject* existing : container->children()) existing->name += " (set aside)";
    plat::SceneObject* placed = world.create("Level1", container);
    placed->setActive(false);
    const std::vector<plat::SceneObject*> roster = loadUnitRoster(world.templates());
    const plat::Vec3 at[3] = {{3.0f, 0.0f, 0}, {5.0f, -1.2f, 0}, {7.0f, 1.2f, 0}};
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto unit = std::find_if(roster.begin(), roster.end(), [&](plat::SceneObject* o) {
            return o->getComponent<Glyphwright>()->displayName == names[i];
        });
        if (unit == roster.end()) throw std::runtime_error("no unit \"" + names[i] + "\" in the roster");
        plat::SceneObject* o = world.instantiate(**unit, placed);
        o->setPosition(at[i]);
        o->getComponent<Glyphwright>()->level = level;
    }
}

// A level the campaign does not hold would leave team 2 empty and hand the player a win.
void requireLevel(plat::World& world, int level) {
    const plat::SceneObject* container = world.find("LevelContainer");
    if (!container || !container->findChild("Level" + plat::formatInt(level)))
        throw std::runtime_error("the campaign has no level " + plat::formatInt(level));
}

// The battle screen's parts that only show the battle's state and that the rules never read
// back: left out of a battle played without its screen, so they are neither built nor torn
// down, nor walked in every frame. The unit frames, card rows, combat log and field layer stay.
constexpr const char* kShownOnlyScreenParts[] = {
    "InitiativeTrack", "CountdownPanel",     "MatchTimer", "TurnCounter",  "BattleClarityBar", "EndTurn",
    "AutoCombat",      "AbilityDescription", "Options",    "InputBlocker", "GameEnd"};

}  // namespace

HeadlessBattles::HeadlessBattles(plat::World& world) : world_(world), run_(world) {
    registerBattleScenes(world_);
    // The scenes a battle is played in, built without the screen's shown-only parts unless the
    // battle asks for its screen.
    for (const char* scene : {"Battle", "TutorialBattle", "Campaign"}) {
        world_.registerScene(scene, [this, key = std::string("scenes/") + scene](plat::World& w) {
            const plat::SceneObject& tree = *w.templates().get(key);
            const UIManager* screen = tree.getComponentInChildren<UIManager>(true);
            if (withScreen_ || !screen) {
                w.instantiate(tree);
                return;
            }
            std::vector<const plat::SceneObject*> leftOut;
            for (const char* part : kShownOnlyScreenParts) {
                if (const plat::SceneObject* o = screen->gameObject().findChild(part)) leftOut.push_back(o);
            }
            w.instantiateWithout(tree, leftOut);
        });
    }
}

BattleOutcome HeadlessBattles::play(std::uint64_t seed, const HeadlessBattleOptions& options) {
    PlayerStatus::reset();
    LevelManager::reset();
    OpponentStatus::reset();
    plat::randomService().reseed(seed);
    std::vector<std::string> party = options.party, opponents = options.opponents;
    if (options.roster && party.empty()) party = drawThree(loadHeroRoster(world_.templates()));
    if (options.roster && opponents.empty())
        opponents = drawThree(options.heroesOnly ? loadHeroRoster(world_.templates())
                                                 : loadUnitRoster(world_.templates()));
    preparePracticeBattle(world_.templates(), party, options.level);
    std::vector<GlyphwrightData>& heroes = PlayerStatus::allGlyphwrightData.allGlyphwrightData;
    for (std::size_t i = 0; i < options.partyLevels.size() && i < heroes.size(); ++i)
        heroes[i].level = options.partyLevels[i];
    for (GlyphwrightData& hero : PlayerStatus::allGlyphwrightData.allGlyphwrightData) {
        const auto loadout = options.loadouts.find(hero.glyphwrightName);
        if (loadout == options.loadouts.end()) continue;
        int slot = 0;
        for (const std::string& ability : loadout->second)
            hero.allAbilities.push_back(AbilityData{ability, 0, ++slot, false, true});
    }
    PlayerStatus::userName = "Runner";
    if (options.campaignLevel > 0) {
        opponents.clear();
        LevelManager::level = options.campaignLevel;
    } else if (options.tutorial) {
        opponents.clear();
        LevelManager::level.reset();
        LevelManager::tutorial = true;
        PlayerStatus::experience = 0;
    } else if (!opponents.empty()) {
        // Named opponents come from a campaign level, the one place where creatures fight.
        LevelManager::level = 1;
    }
    SimpleDecisionList::lists = {{1, options.teamOne}, {2, options.teamTwo}};
    SimpleDecisionList::played.clear();

    const std::int64_t startNanos = world_.timeNanos();
    const long long startFrame = world_.frameCount();
    withScreen_ = options.screen;
    const bool campaign = options.campaignLevel > 0 || !opponents.empty();
    world_.loadScene(options.tutorial ? "TutorialBattle" : campaign ? "Campaign" : "Battle");
    if (!opponents.empty()) placeOpponents(world_, opponents, options.level);
    if (options.campaignLevel > 0) requireLevel(world_, options.campaignLevel);
    plat::SceneObject* battleObject = world_.find("BattleManager");
    BattleManager* battle = battleObject ? battleObject->getComponent<BattleManager>() : nullptr;
    if (!battle) throw std::runtime_error("the scene has no battle controller");
    const plat::Ref<BattleManager> battleRef(battle);
    if (!options.screen) {
        if (auto* screen = world_.findObjectOfType<UIManager>()) screen->headless = true;
        if (auto* texts = world_.findObjectOfType<CombatTextManager>()) texts->enabled = false;
    }

    std::size_t equippedUnits = 0;
    int drivenTurn = 0;
    while (battleRef && !battle->gameOver && battle->turnCount < options.maxTurns) {
        // New units (the parties, a horde wave, a summon) join the unit list; each gets its list.
        if (battle->activeGlyphwrights.size() != equippedUnits) {
            SimpleDecisionList::equip(world_);
            equippedUnits = battle->activeGlyphwrights.size();
        }
        const Glyphwright* acting = glyphwrightOf(battle->currentCharacter);
        if (acting && acting->teamNumber == 1 && battle->turnCount != drivenTurn) {
            drivenTurn = battle->turnCount;
            battle->autoTurn();
        }
        if (options.stepEveryFrame)
            run_.step();
        else
            run_.stepOrJump();
    }
    if (!battleRef) throw std::runtime_error("the battle controller went away mid-battle");

    BattleOutcome out;
    out.seed = seed;
    out.finished = battle->gameOver;
    out.playerWon = battle->gameOver && battle->postBattleManager && battle->postBattleManager->victory;
    out.turns = battle->turnCount;
    out.timeNanos = world_.timeNanos() - startNanos;
    out.frames = world_.frameCount() - startFrame;
    out.startError = battle->startError;
    out.abilitiesPlayed = battle->abilitiesPlayed;
    out.lateTurnEnds = battle->lateTurnEnds;
    for (const auto& o : battle->activeGlyphwrights) {
        const Glyphwright* g = glyphwrightOf(o);
        if (!g) continue;
        out.units.push_back({g->displayName, g->teamNumber, g->currentHealth, g->maxHealth, g->inactive});
    }
    return out;
}
