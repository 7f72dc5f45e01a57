// Platform core costs: copying templates into live objects, and a frame full of waiting routines.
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

// 10,000 routines on 100 objects: half wait for the next frame, half for 0.25 to 2 s.
void BM_FrameWithTenThousandRoutines(benchmark::State& state) {
    plat::TestServices services;
    plat::World world;
    plat::registerComponent<BenchHost>();
    plat::HeadlessRunner runner(world);
    for (int o = 0; o < 100; ++o) {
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
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameWithTenThousandRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
