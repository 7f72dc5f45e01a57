// The real battle scene of the game's content, a practice battle of six units in progress:
//   BM_BattleLogicFrame   one frame of battle logic (callbacks, routines, upkeep of frames and
//                         icons, the turn engine), with team 2 playing by itself
//   BM_BattleScreenRender one frame of that screen drawn at 1280x720 by the software renderer
//   BM_HeadlessBattle     one whole practice battle headless, in a warm process (the content
//                         parsed once), seeds 1 to 64 in turn, for each pair of decision lists
// Run with SDL_VIDEODRIVER=dummy for the render benchmark.
#include <benchmark/benchmark.h>

#include <memory>

#include "battle/battle_manager.h"
#include "battle/headless_battle.h"
#include "battle/practice_battle.h"
#include "battle/scenes.h"
#include "battle/simple_decision_list.h"
#include "game/register.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "platform/runner.h"
#include "platform/sdl/renderer.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/world.h"

namespace {

// A battle past its countdown, on the player's first turn. Both sides play the simple list, so
// the battle keeps moving while frames are measured.
struct RunningBattle {
    plat::TestServices services;
    plat::World world;
    plat::HeadlessRunner run{world, plat::World::kNanosPerSecond / 60};
    BattleManager* battle = nullptr;

    RunningBattle() {
        registerGameComponents();
        PlayerStatus::reset();
        LevelManager::reset();
        SimpleDecisionList::lists = {{1, {"strike"}}, {2, {"strike"}}};
        preparePracticeBattle(world.templates(), {"Assassin", "Priest", "Blood Knight"}, 5);
        registerBattleScenes(world);
        world.loadScene("Battle");
        battle = world.find("BattleManager")->getComponent<BattleManager>();
        run.runUntil([&] {
            SimpleDecisionList::equip(world);
            return battle->currentCharacter != nullptr;
        });
    }
    // A new battle once one ends, so every measured frame is a frame of a battle in progress.
    void keepGoing() {
        SimpleDecisionList::equip(world);
        if (battle->gameOver) {
            world.loadScene("Battle");
            battle = world.find("BattleManager")->getComponent<BattleManager>();
        }
    }
};

void BM_BattleLogicFrame(benchmark::State& state) {
    RunningBattle b;
    for (auto _ : state) {
        b.keepGoing();
        b.run.step();
    }
    state.SetLabel("6 units");
}
BENCHMARK(BM_BattleLogicFrame)->Unit(benchmark::kMicrosecond);

void BM_BattleScreenRender(benchmark::State& state) {
    plat::SdlSession session;
    if (!session.ok()) {
        state.SkipWithError(("SDL video unavailable: " + session.error()).c_str());
        return;
    }
    RunningBattle b;
    plat::RendererOptions options;
    options.hidden = true;
    options.software = true;
    options.contentRoot = b.world.templates().contentRoot();
    auto renderer = plat::SdlRenderer::create(options);
    if (!renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    renderer->draw(b.world);  // pictures loaded and cached before timing
    for (auto _ : state) {
        renderer->draw(b.world);
        benchmark::DoNotOptimize(renderer.get());
    }
    renderer->close();
    state.SetLabel("1280x720 software");
}
BENCHMARK(BM_BattleScreenRender)->Unit(benchmark::kMillisecond);

// The decision lists a battle can be played by; "ai" leaves team 2 to the units' own lists.
struct ListPair {
    const char* label;
    std::vector<std::string> teamOne, teamTwo;
};
const ListPair kListPairs[] = {
    {"strike v strike", {"strike"}, {"strike"}},
    {"strike v ai", {"strike"}, {"ai"}},
};

void BM_HeadlessBattle(benchmark::State& state) {
    const ListPair& lists = kListPairs[state.range(0)];
    plat::TestServices services;
    registerGameComponents();
    plat::World world;
    HeadlessBattles battles(world);
    HeadlessBattleOptions options;
    options.party = {"Assassin", "Priest", "Blood Knight"};
    options.teamOne = lists.teamOne;
    options.teamTwo = lists.teamTwo;
    battles.play(1, options);  // the content is parsed before timing
    std::uint64_t n = 0;
    long long turns = 0, frames = 0;
    for (auto _ : state) {
        // The same battles in the same order, whatever the number of iterations.
        const BattleOutcome b = battles.play(1 + n++ % 64, options);
        turns += b.turns;
        frames += b.frames;
        services.captureLog().clear();
    }
    state.counters["turns"] =
        benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kAvgIterations);
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.SetLabel(lists.label);
}
BENCHMARK(BM_HeadlessBattle)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace
