#include "battle/headless_battle.h"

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
#include "platform/world.h"

HeadlessBattles::HeadlessBattles(plat::World& world) : world_(world), run_(world) {
    registerBattleScenes(world_);
}

BattleOutcome HeadlessBattles::play(std::uint64_t seed, const HeadlessBattleOptions& options) {
    PlayerStatus::reset();
    LevelManager::reset();
    OpponentStatus::reset();
    plat::randomService().reseed(seed);
    preparePracticeBattle(world_.templates(), options.party, options.level);
    PlayerStatus::userName = "Runner";
    SimpleDecisionList::lists = {{1, options.teamOne}, {2, options.teamTwo}};
    SimpleDecisionList::played.clear();

    const std::int64_t startNanos = world_.timeNanos();
    const long long startFrame = world_.frameCount();
    world_.loadScene("Battle");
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
    for (const auto& o : battle->activeGlyphwrights) {
        const Glyphwright* g = glyphwrightOf(o);
        if (!g) continue;
        out.units.push_back({g->displayName, g->teamNumber, g->currentHealth, g->maxHealth, g->inactive});
    }
    return out;
}
