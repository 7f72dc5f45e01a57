// Scenes: loading by name at the end of a frame, background loads with held activation, and
// objects kept across loads.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runner.h"
#include "platform/services.h"
#include "platform/world.h"

namespace {

using plat::Ref;
using plat::SceneObject;
using plat::World;

// Records what the scene loads do to it. Both hooks are optional: with a null events pointer it
// logs nothing, and with an empty onUpdate its update does nothing, so a test switches on just
// what it needs.
class ScnProbe : public plat::Component {
    GW_COMPONENT(ScnProbe, plat::Component)
  public:
    std::vector<std::string>* events = nullptr;
    std::function<void(ScnProbe&)> onUpdate;
    void update() override {
        if (onUpdate) onUpdate(*this);
    }
    void lateUpdate() override {
        if (events) events->push_back(objectName() + " late@" + std::to_string(world().frameCount()));
    }
    void onDestroy() override {
        if (events) events->push_back(objectName() + " destroyed@" + std::to_string(world().frameCount()));
    }
};

// Member order matters. Members die in reverse order, so the world goes before ev and services,
// and an onDestroy that runs during its teardown still has a live vector to push into. The runner
// refers to the world and must follow it.
struct ScenesFixture : ::testing::Test {
    plat::TestServices services;
    std::vector<std::string> ev;
    World world;
    plat::HeadlessRunner runner{world};
    int builds = 0;

    void SetUp() override {
        plat::registerComponent<ScnProbe>();
        for (const char* name : {"Menu", "Battle"}) {
            // name is captured by value because the builder runs long after this loop has ended.
            // It points at a string literal, so the copied pointer stays valid.
            world.registerScene(name, [this, name](World& w) {
                // Counts runs of a builder, not registrations, so a test can tell whether a
                // pending scene has been built yet.
                ++builds;
                SceneObject* root = w.create(std::string(name) + "Root");
                w.create("Panel", root);
                root->addComponent<ScnProbe>()->events = &ev;
            });
        }
    }
};

TEST_F(ScenesFixture, LoadByNameSwitchesAtTheEndOfTheFrame) {
    world.loadScene("Menu");  // outside a frame: at once
    EXPECT_EQ(world.activeScene(), "Menu");
    Ref<SceneObject> menu = plat::find("MenuRoot");
    ASSERT_TRUE(menu);
    Ref<SceneObject> panel = plat::find("MenuRoot/Panel");
    ASSERT_TRUE(panel);

    auto* probe = menu->getComponent<ScnProbe>();
    bool stillThereAtEndOfFrame = false;
    // The closure is kept in a local variable because the coroutine reaches its captures through
    // it. Calling a temporary lambda would leave them dangling after the first suspension.
    auto watch = [&]() -> plat::Routine {
        co_await plat::endOfFrame();
        stillThereAtEndOfFrame = menu && plat::find("BattleRoot") == nullptr;
    };
    probe->onUpdate = [&](ScnProbe& p) {
        // The first step is frame 1 and passes untouched. The request comes in the middle of frame
        // 2, so the log shows one plain frame before the switch.
        if (world.frameCount() != 2) return;
        world.loadScene("Battle");
        EXPECT_EQ(world.activeScene(), "Menu");  // not yet
        p.startRoutine(watch());
    };
    runner.step();
    runner.step();
    EXPECT_TRUE(stillThereAtEndOfFrame);
    EXPECT_EQ(world.activeScene(), "Battle");
    EXPECT_FALSE(menu);
    EXPECT_FALSE(panel);
    EXPECT_NE(plat::find("BattleRoot"), nullptr);
    // The old scene still gets its late update in the frame that asked for the load, and is
    // destroyed while the count is still 2. BattleRoot logs nothing because no frame has run since
    // it was built.
    EXPECT_EQ(ev, (std::vector<std::string>{"MenuRoot late@1", "MenuRoot late@2", "MenuRoot destroyed@2"}));
    EXPECT_EQ(builds, 2);

    // An unknown name is logged and changes nothing.
    world.loadScene("Nowhere");
    runner.step();
    EXPECT_EQ(world.activeScene(), "Battle");
    EXPECT_TRUE(services.captureLog().contains(
        "Scene 'Nowhere' couldn't be loaded because it has not been registered"));
}

TEST_F(ScenesFixture, BackgroundLoadClimbsHoldsAtNinetyPercentThenSwitches) {
    world.loadScene("Menu");
    auto load = world.loadSceneAsync("Battle");
    // Set before the first step. Left on, a load of four frames would switch at the end of frame 4
    // and the plateau below would never be seen.
    load->allowSceneActivation = false;
    ASSERT_EQ(world.sceneLoadFrames, 4);

    std::vector<float> progress;
    for (int i = 0; i < 12; ++i) {
        runner.step();
        progress.push_back(load->progress);
    }
    // With four load frames the steps are 0.225, 0.45, 0.675 and 0.9. These are computed values,
    // so they are compared with a float tolerance.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(progress[i], 0.9f * (i + 1) / 4) << i;
    // Index 3 is checked a second time, now for exact equality, so code that compares progress
    // with 0.9f can rely on it while activation is held.
    for (int i = 3; i < 12; ++i) EXPECT_EQ(progress[i], 0.9f) << i;  // held exactly at 0.9
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(world.activeScene(), "Menu");
    EXPECT_NE(plat::find("MenuRoot"), nullptr);
    // Only Menu has been built. The builder of Battle does not run while activation is held, even
    // though progress has stopped climbing.
    EXPECT_EQ(builds, 1);

    load->allowSceneActivation = true;
    runner.step();
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(load->progress, 1.0f);
    EXPECT_EQ(world.activeScene(), "Battle");
    EXPECT_EQ(plat::find("MenuRoot"), nullptr);
    EXPECT_NE(plat::find("BattleRoot"), nullptr);

    auto unknown = world.loadSceneAsync("Nowhere");
    // An unknown scene still yields an operation, already done without a single step, so a routine
    // waiting on isDone would not hang.
    EXPECT_TRUE(unknown->isDone);
    EXPECT_TRUE(services.captureLog().contains("Scene 'Nowhere' couldn't be loaded"));
}

TEST_F(ScenesFixture, DontDestroyOnLoadKeepsTheWholeTreeAndItsRoutines) {
    world.loadScene("Menu");
    SceneObject* music = world.create("Music");
    music->tag = "MusicManager";
    SceneObject* source = world.create("Source", music);
    auto* probe = source->addComponent<ScnProbe>();
    // Given the child, yet the checks below expect Music itself to be persistent and both objects
    // to survive.
    world.dontDestroyOnLoad(source);  // marks its root
    Ref<SceneObject> musicRef = music, sourceRef = source;

    std::vector<long long> beats;
    auto loop = [&]() -> plat::Routine {
        for (;;) {
            co_await plat::waitSeconds(0.25);
            beats.push_back(world.frameCount());
        }
    };
    probe->startRoutine(loop());
    // Wait for a background load from a routine on the kept object.
    long long loadedAt = -1;
    auto load = world.loadSceneAsync("Battle");
    auto waiter = [&]() -> plat::Routine {
        co_await plat::waitUntil([&] { return load->isDone; });
        loadedAt = world.frameCount();
    };
    probe->startRoutine(waiter());
    runner.step(10);
    EXPECT_EQ(loadedAt, 5);  // switched at the end of frame 4, seen by the routine the next frame
    // Outside a frame, so this second switch happens at once, after frame 10 and before the first
    // beat.
    world.loadScene("Menu");
    runner.step(30);

    EXPECT_EQ(world.activeScene(), "Menu");
    EXPECT_TRUE(musicRef);
    EXPECT_TRUE(sourceRef);
    EXPECT_TRUE(music->persistent());
    EXPECT_EQ(plat::findWithTag("MusicManager"), music);
    // Beats are 16 frames apart and 40 frames run, so a third at 48 is out of reach. Both come
    // after both loads: a routine stopped by either load would leave the list empty.
    EXPECT_EQ(beats, (std::vector<long long>{16, 32}));  // went on through both loads
    EXPECT_EQ(world.findAllWithTag("MusicManager").size(), 1u);
    EXPECT_EQ(world.roots().size(), 2u);  // Music and the new MenuRoot
}

// The intro skipped for good loads the next scene at once, from inside its own build.
class ScnSkipper : public plat::Component {
    GW_COMPONENT(ScnSkipper, plat::Component)
  public:
    // The request arrives while the builder of this scene is still running, so it has to wait
    // until that builder returns.
    void awake() override { world().loadScene("Menu"); }
};

TEST_F(ScenesFixture, ASceneLoadedWhileASceneIsBuiltFollowsOnceTheBuildIsDone) {
    plat::registerComponent<ScnSkipper>();
    bool introFinished = false;
    world.registerScene("Intro", [&](World& w) {
        SceneObject* root = w.create("IntroRoot");
        root->addComponent<ScnSkipper>();
        w.create("Video", root);  // the build goes on with its own objects
        // Writes through root after the skipper has asked for Menu. If the switch happened inside
        // addComponent, this pointer would already be dangling.
        root->name = "IntroRoot";
        introFinished = true;
    });
    world.loadScene("Intro");
    EXPECT_TRUE(introFinished);
    EXPECT_EQ(world.activeScene(), "Menu");
    EXPECT_EQ(plat::find("IntroRoot"), nullptr);
    EXPECT_NE(plat::find("MenuRoot"), nullptr);

    // The same from inside a frame: the switch chain finishes at the end of that frame.
    world.loadScene("Battle");
    auto* probe = plat::find("BattleRoot")->getComponent<ScnProbe>();
    probe->onUpdate = [&](ScnProbe&) {
        // The loads so far ran outside a frame and did not advance the count, so the first step is
        // frame 1.
        if (world.frameCount() == 1) world.loadScene("Intro");
    };
    runner.step();
    EXPECT_EQ(world.activeScene(), "Menu");
    EXPECT_EQ(plat::find("IntroRoot"), nullptr);
    // One step went from Battle through Intro to Menu. Only MenuRoot counts, since Panel is its
    // child, and a leftover root from either earlier scene would raise the number.
    EXPECT_EQ(world.roots().size(), 1u);
}

}  // namespace
