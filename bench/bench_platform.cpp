// Platform core costs: copying templates into live objects, and how a frame grows with the
// routines and objects alive (each scaling benchmark runs at 1,000, 10,000 and 100,000).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/world.h"

namespace {

class BenchUnit : public plat::Component {
    GW_COMPONENT(BenchUnit, plat::Component)
  public:
    int initiative = 0;
    float health = 0;
    plat::Ref<plat::SceneObject> frame;
    std::vector<plat::Ref<plat::SceneObject>> abilities;
    static void describe(plat::ClassBuilder<BenchUnit>& b) {
        GW_FIELDS(b, initiative, health, frame, abilities);
    }
};

class BenchBar : public plat::Component {
    GW_COMPONENT(BenchBar, plat::Component)
  public:
    float fill = 1;
    plat::Ref<BenchUnit> owner;
    static void describe(plat::ClassBuilder<BenchBar>& b) { GW_FIELDS(b, fill, owner); }
};

class BenchHost : public plat::Component {
    GW_COMPONENT(BenchHost, plat::Component)
};

// A unit-like template: root with two components, a frame with a bar and a text child, a marker.
constexpr const char* kUnit = R"({
    "name": "Unit", "tag": "Glyphwright",
    "components": [ { "type": "BenchUnit", "initiative": 14, "health": 120, "frame": "/Frame",
                      "abilities": ["@bench/Ability", "@bench/Ability", "/Frame/Bar"] },
                    { "type": "BenchBar", "owner": "/" } ],
    "children": [
        { "name": "Frame", "children": [
            { "name": "Bar", "components": [ { "type": "BenchBar", "fill": 0.5, "owner": "/" } ] },
            { "name": "Text" } ] },
        { "name": "Marker", "active": false, "components": [ { "type": "BenchBar", "owner": "/" } ] }
    ]
})";

void BM_InstantiateThousandFromTemplate(benchmark::State& state) {
    plat::TestServices services;
    plat::World world;
    plat::registerComponent<BenchUnit>();
    plat::registerComponent<BenchBar>();
    world.templates().loadFromText("bench/Ability", R"({ "components": [] })");
    plat::SceneObject* tmpl = world.templates().loadFromText("bench/Unit", kUnit);
    std::vector<plat::SceneObject*> made;
    made.reserve(1000);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) made.push_back(world.instantiate(*tmpl));
        benchmark::DoNotOptimize(made.back());
        state.PauseTiming();
        for (auto* o : made) world.destroy(o);
        world.stepFrame(plat::HeadlessRunner::kDefaultStep);
        made.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["objects_per_copy"] = 5;
}
BENCHMARK(BM_InstantiateThousandFromTemplate)->Unit(benchmark::kMillisecond);

plat::Routine everyFrame() {
    for (;;) co_await plat::nextFrame();
}
plat::Routine everyFewSeconds(double s) {
    for (;;) co_await plat::waitSeconds(s);
}

// N routines on N / 100 objects: half wait for the next frame, half for 0.25 to 2 s.
void BM_FrameWithRoutines(benchmark::State& state) {
    plat::TestServices services;
    plat::World world;
    plat::registerComponent<BenchHost>();
    plat::HeadlessRunner runner(world);
    const int hosts = static_cast<int>(state.range(0) / 100);
    for (int o = 0; o < hosts; ++o) {
        auto* host = world.create("Host")->addComponent<BenchHost>();
        for (int r = 0; r < 100; ++r) {
            if (r % 2 == 0)
                host->startRoutine(everyFrame());
            else
                host->startRoutine(everyFewSeconds(0.25 * (1 + (o + r) % 8)));
        }
    }
    runner.step(2);
    for (auto _ : state) runner.step();
    state.counters["routines"] = static_cast<double>(world.routines().activeCount());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithRoutines)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond);

class BenchTicker : public plat::Component {
    GW_COMPONENT(BenchTicker, plat::Component)
  public:
    int ticks = 0;
    void update() override { ++ticks; }
};

// A frame in which nothing is due, with N objects in trees four deep (a root, 3 panels, 3 rows
// each, 3 items each: 40 objects), a quarter of the trees hidden. Every object has two components
// without per-frame callbacks; one in ten also has an update.
void BM_IdleFrameWithObjects(benchmark::State& state) {
    plat::TestServices services;
    plat::World world;
    plat::registerComponent<BenchHost>();
    plat::registerComponent<BenchBar>();
    plat::registerComponent<BenchTicker>();
    plat::HeadlessRunner runner(world);
    int made = 0;
    auto make = [&](plat::SceneObject* parent) {
        plat::SceneObject* o = world.create("Object", parent);
        o->addComponent<BenchHost>();
        o->addComponent<BenchBar>();
        if (made++ % 10 == 0) o->addComponent<BenchTicker>();
        return o;
    };
    for (int tree = 0; made < state.range(0); ++tree) {
        plat::SceneObject* root = make(nullptr);
        for (int p = 0; p < 3; ++p) {
            plat::SceneObject* panel = make(root);
            for (int r = 0; r < 3; ++r) {
                plat::SceneObject* row = make(panel);
                for (int i = 0; i < 3; ++i) make(row);
            }
        }
        if (tree % 4 == 3) root->setActive(false);
    }
    runner.step(2);
    for (auto _ : state) runner.step();
    state.counters["objects"] = static_cast<double>(world.objectCount());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IdleFrameWithObjects)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond);

// Destroying 1,000 objects, each with one waiting routine, while 100,000 routines of other
// objects stay alive: the frame that carries the destroys out.
void BM_DestroyThousandObjectsWithRoutinesAlive(benchmark::State& state) {
    plat::TestServices services;
    plat::World world;
    plat::registerComponent<BenchHost>();
    plat::HeadlessRunner runner(world);
    for (int o = 0; o < 1000; ++o) {
        auto* host = world.create("Keeper")->addComponent<BenchHost>();
        for (int r = 0; r < 100; ++r) host->startRoutine(everyFewSeconds(0.25 * (1 + (o + r) % 8)));
    }
    std::vector<plat::SceneObject*> victims;
    for (auto _ : state) {
        state.PauseTiming();
        victims.clear();
        for (int o = 0; o < 1000; ++o) {
            plat::SceneObject* v = world.create("Victim");
            v->addComponent<BenchHost>()->startRoutine(everyFewSeconds(10));
            victims.push_back(v);
        }
        runner.step();
        state.ResumeTiming();
        for (plat::SceneObject* v : victims) world.destroy(v);
        runner.step();
    }
    state.counters["routines"] = static_cast<double>(world.routines().activeCount());
}
BENCHMARK(BM_DestroyThousandObjectsWithRoutinesAlive)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
