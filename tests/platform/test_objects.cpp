// Scene objects and components: callback order, handles to destroyed things, deferred and
// delayed destroys, lookups and messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/world.h"

namespace {

using plat::Ref;
using plat::SceneObject;
using plat::World;
using Events = std::vector<std::string>;

Events* g_events = nullptr;
void note(const std::string& what, const std::string& label) {
    if (g_events) g_events->push_back(what + ":" + label + "@" + std::to_string(plat::world().frameCount()));
}

// Notes every callback. Its buddy lets awake() check that the copied tree is whole.
class ObjProbe : public plat::Component {
    GW_COMPONENT(ObjProbe, plat::Component)
  public:
    std::string label;
    Ref<SceneObject> buddy;
    int pings = 0;
    std::function<void(ObjProbe&)> onUpdate;
    static void describe(plat::ClassBuilder<ObjProbe>& b) {
        GW_FIELDS(b, label, buddy);
        b.method("ping", &ObjProbe::ping);
    }
    void ping() { ++pings; }
    void awake() override {
        bool whole = false;
        if (buddy && !buddy->isTemplate()) {
            whole = buddy->parent() == &gameObject() || buddy.get() == gameObject().parent();
        }
        note(whole ? "awake" : "awake(broken tree)", label);
    }
    void onEnable() override { note("enable", label); }
    void start() override {
        note("start", label);
        if (label == "root") startRoutine(routine());
    }
    void update() override {
        note("update", label);
        if (onUpdate) onUpdate(*this);
    }
    void lateUpdate() override { note("late", label); }
    void onDisable() override { note("disable", label); }
    void onDestroy() override { note("destroy", label); }
    plat::Routine routine() {
        co_await plat::nextFrame();
        note("routine", label);
        co_await plat::endOfFrame();
        note("endOfFrame", label);
    }
};

class ObjProbeChild : public ObjProbe {
    GW_COMPONENT(ObjProbeChild, ObjProbe)
};

class ObjOther : public plat::Component {
    GW_COMPONENT(ObjOther, plat::Component)
  public:
    int pings = 0;
    static void describe(plat::ClassBuilder<ObjOther>& b) { b.method("ping", &ObjOther::ping); }
    void ping() { ++pings; }
};

class ObjMute : public plat::Component {
    GW_COMPONENT(ObjMute, plat::Component)
};

class ObjHolder : public plat::Component {
    GW_COMPONENT(ObjHolder, plat::Component)
  public:
    std::vector<Ref<SceneObject>> targets;
    Ref<ObjProbe> probe;
    std::function<void(ObjHolder&)> onDestroyed;
    static void describe(plat::ClassBuilder<ObjHolder>& b) { GW_FIELDS(b, targets, probe); }
    void onDestroy() override {
        if (onDestroyed) onDestroyed(*this);
    }
};

struct ObjectsFixture : ::testing::Test {
    plat::TestServices services;
    Events ev;
    World world;
    plat::HeadlessRunner runner{world};

    void SetUp() override {
        plat::registerComponent<ObjProbe>();
        plat::registerComponent<ObjProbeChild>();
        plat::registerComponent<ObjOther>();
        plat::registerComponent<ObjMute>();
        plat::registerComponent<ObjHolder>();
        g_events = &ev;
    }
    void TearDown() override { g_events = nullptr; }
};

// ---------------------------------------------------------------- callback order

TEST_F(ObjectsFixture, CallbackOrderFromInstantiateToDestroy) {
    SceneObject* tmpl = world.templates().loadFromText("test/Unit", R"({
        "name": "Unit",
        "components": [ { "type": "ObjProbe", "label": "root", "buddy": "/Arm" } ],
        "children": [ { "name": "Arm", "components": [ { "type": "ObjProbe", "label": "arm", "buddy": "/" } ] } ]
    })");
    SceneObject* unit = world.instantiate(*tmpl);
    // Awake and onEnable only once the whole tree exists and its references point into it.
    EXPECT_EQ(ev, (Events{"awake:root@0", "enable:root@0", "awake:arm@0", "enable:arm@0"}));
    ev.clear();
    unit->getComponent<ObjProbe>()->onUpdate = [&](ObjProbe&) {
        if (world.frameCount() == 3) world.destroy(unit);
    };
    runner.step(3);
    EXPECT_EQ(
        ev,
        (Events{"start:root@1", "start:arm@1", "update:root@1", "update:arm@1", "late:root@1", "late:arm@1",
                // frame 2: the routine started in start() resumes after the updates
                "update:root@2", "update:arm@2", "routine:root@2", "late:root@2", "late:arm@2",
                "endOfFrame:root@2",
                // frame 3: destroyed during update; children go first
                "update:root@3", "disable:arm@3", "destroy:arm@3", "disable:root@3", "destroy:root@3"}));
    ev.clear();
    runner.step(2);
    EXPECT_TRUE(ev.empty());
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(ObjectsFixture, InactiveObjectsAndDisabledComponentsGetNoCallbacks) {
    SceneObject* tmpl = world.templates().loadFromText("test/Quiet", R"({
        "components": [ { "type": "ObjProbe", "label": "off", "enabled": false } ],
        "children": [ { "name": "Hidden", "active": false,
                        "components": [ { "type": "ObjProbe", "label": "hidden" } ] } ]
    })");
    SceneObject* o = world.instantiate(*tmpl);
    runner.step(2);
    // A disabled component is awoken (its object is active) but never enabled, started or updated.
    EXPECT_EQ(ev, (Events{"awake(broken tree):off@0"}));
    ev.clear();

    o->getComponent<ObjProbe>()->enabled = true;
    o->findChild("Hidden")->setActive(true);  // awake and onEnable at once, start next frame
    EXPECT_EQ(ev, (Events{"awake(broken tree):hidden@2", "enable:hidden@2"}));
    runner.step();
    EXPECT_EQ(ev, (Events{"awake(broken tree):hidden@2", "enable:hidden@2", "start:off@3", "start:hidden@3",
                          "update:off@3", "update:hidden@3", "late:off@3", "late:hidden@3"}));
    ev.clear();
    o->setActive(false);
    EXPECT_NE(std::find(ev.begin(), ev.end(), "disable:hidden@3"), ev.end());
    ev.clear();
    runner.step(2);
    EXPECT_TRUE(ev.empty());
}

TEST_F(ObjectsFixture, AnObjectCreatedInUpdateStartsNextFrame) {
    SceneObject* spawner = world.create("Spawner");
    auto* p = spawner->addComponent<ObjProbe>();
    p->label = "spawner";
    p->onUpdate = [&](ObjProbe&) {
        if (world.frameCount() != 2) return;
        auto* made = world.create("Made")->addComponent<ObjProbe>();
        made->label = "made";  // set after awake; awake already ran inside addComponent
    };
    runner.step(3);
    const Events expected{"awake(broken tree):@0", "enable:@0",        "start:spawner@1",
                          "update:spawner@1",      "late:spawner@1",   "update:spawner@2",
                          "awake(broken tree):@2", "enable:@2",        "late:spawner@2",
                          "start:made@3",          "update:spawner@3", "update:made@3",
                          "late:spawner@3",        "late:made@3"};
    EXPECT_EQ(ev, expected);
}

// A start that shows a later object lets that object's components start in the same pass, as a
// walk over the objects would reach them; what a start makes waits for the next frame.
TEST_F(ObjectsFixture, AnObjectShownByAnEarlierStartStartsInTheSamePass) {
    SceneObject* first = world.create("First");
    SceneObject* later = world.create("Later");
    later->setActive(false);
    later->addComponent<ObjProbe>()->label = "later";
    struct Shower : ObjMute {
        SceneObject* show = nullptr;
        void start() override {
            show->setActive(true);
            world().create("Made")->addComponent<ObjProbe>()->label = "made";
        }
    };
    first->addComponent<Shower>()->show = later;
    ev.clear();
    runner.step();
    EXPECT_NE(std::find(ev.begin(), ev.end(), "start:later@1"), ev.end());
    EXPECT_EQ(std::find(ev.begin(), ev.end(), "start:made@1"), ev.end());
    runner.step();
    EXPECT_NE(std::find(ev.begin(), ev.end(), "start:made@2"), ev.end());
}

// Hidden before its first start pass, shown again and destroyed before it starts: the start pass
// must not keep the destroyed component (it did, past the hole its first listing left).
TEST_F(ObjectsFixture, AComponentShownAgainAndDestroyedBeforeItStartsLeavesTheStartPass) {
    SceneObject* o = world.create("Flicker");
    o->addComponent<ObjProbe>()->label = "flicker";
    o->setActive(false);
    runner.step();  // the start pass drops it while hidden
    o->setActive(true);
    world.destroy(o);
    ev.clear();
    runner.step(3);
    auto noted = [&](const std::string& what) {
        return std::any_of(ev.begin(), ev.end(), [&](const std::string& e) { return e.rfind(what, 0) == 0; });
    };
    EXPECT_FALSE(noted("start:flicker"));
    EXPECT_TRUE(noted("destroy:flicker"));
    EXPECT_EQ(world.find("Flicker"), nullptr);
}

// The frame walks the components whose class has the callback: a subclass without a class
// declaration of its own (a test double) is still called, and found by its own type.
TEST_F(ObjectsFixture, UndeclaredSubclassesGetTheirCallbacksAndAreFoundByTheirType) {
    struct Ticker : ObjMute {
        int updates = 0, lateUpdates = 0;
        void update() override { ++updates; }
        void lateUpdate() override { ++lateUpdates; }
    };
    SceneObject* o = world.create("Ticking");
    Ticker* t = o->addComponent<Ticker>();
    o->addComponent<ObjOther>();
    runner.step(3);
    EXPECT_EQ(t->updates, 3);
    EXPECT_EQ(t->lateUpdates, 3);
    EXPECT_EQ(o->getComponent<Ticker>(), t);
    EXPECT_EQ(o->getComponent<ObjMute>(), t);
    EXPECT_EQ(o->getComponent<ObjProbe>(), nullptr);
    EXPECT_EQ(o->getComponents<plat::Component>().size(), 2u);
    // Class identity sees through a declared hierarchy.
    auto* child = world.create("Child")->addComponent<ObjProbeChild>();
    EXPECT_EQ(child->gameObject().getComponent<ObjProbe>(), child);
}

// Activity and pending destruction are kept on each object and follow every move of the tree.
TEST_F(ObjectsFixture, ActivityAndPendingDestroyFollowTheTree) {
    struct Ticker : ObjMute {
        int updates = 0;
        void update() override { ++updates; }
    };
    SceneObject* a = world.create("A");
    SceneObject* b = world.create("B", a);
    SceneObject* c = world.create("C", b);
    SceneObject* other = world.create("Other");
    // The frame's walk keeps its own copy of whether the owner is live: it must follow the tree.
    Ticker* t = c->addComponent<Ticker>();
    auto updatedInAFrame = [&] {
        const int before = t->updates;
        runner.step();
        return t->updates > before;
    };
    EXPECT_TRUE(updatedInAFrame());
    a->setActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_FALSE(updatedInAFrame());
    c->setParent(other);
    EXPECT_TRUE(c->activeInHierarchy());
    EXPECT_TRUE(updatedInAFrame());
    b->setActive(false);
    a->setActive(true);
    c->setParent(b);
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_FALSE(updatedInAFrame());
    b->setActive(true);
    EXPECT_TRUE(c->activeInHierarchy());
    EXPECT_TRUE(updatedInAFrame());
    // A component added under a hidden parent waits until the parent is shown.
    b->setActive(false);
    Ticker* late = world.create("Late", b)->addComponent<Ticker>();
    runner.step();
    EXPECT_EQ(late->updates, 0);
    b->setActive(true);
    runner.step(2);
    EXPECT_GT(late->updates, 0);

    world.destroy(a);
    EXPECT_TRUE(b->pendingDestroy());
    EXPECT_TRUE(c->pendingDestroy());
    EXPECT_FALSE(other->pendingDestroy());
    c->setParent(other);  // taken out before the end of the frame: it stays
    EXPECT_FALSE(c->pendingDestroy());
    Ref<SceneObject> kept = c, gone = b;
    runner.step();
    EXPECT_TRUE(kept);
    EXPECT_FALSE(gone);
    EXPECT_EQ(world.find("Other/C"), c);
}

// ---------------------------------------------------------------- handles and destroy

TEST_F(ObjectsFixture, EveryKindOfHandleReadsNoneAfterDestroy) {
    SceneObject* o = world.create("Doomed");
    SceneObject* child = world.create("Kid", o);
    auto* probe = o->addComponent<ObjProbe>();
    auto* holder = world.create("Holder")->addComponent<ObjHolder>();
    holder->targets = {Ref<SceneObject>(o), Ref<SceneObject>(child), Ref<SceneObject>(holder->gameObject())};
    holder->probe = probe;

    Ref<SceneObject> obj = o;
    Ref<SceneObject> kid = child;
    Ref<ObjProbe> comp = probe;
    Ref<plat::Component> base = comp;  // converted to the base class
    Ref<SceneObject> copied = obj;     // copied before the destroy

    bool usableInFrame = false;
    auto* driver = world.create("Driver")->addComponent<ObjProbe>();
    driver->onUpdate = [&](ObjProbe&) {
        if (world.frameCount() != 2) return;
        world.destroy(obj.get());
        // Deferred: everything still works until the end of this frame.
        usableInFrame = obj && kid && comp && base && comp->label.empty() && obj->findChild("Kid") == child &&
                        obj->pendingDestroy() && kid->pendingDestroy() && world.find("Doomed") == nullptr;
    };
    runner.step();
    ASSERT_TRUE(obj && comp && base);
    runner.step();
    EXPECT_TRUE(usableInFrame);

    EXPECT_FALSE(obj);
    EXPECT_FALSE(kid);
    EXPECT_FALSE(comp);
    EXPECT_FALSE(base);
    EXPECT_FALSE(copied);
    EXPECT_FALSE(holder->probe);
    EXPECT_FALSE(holder->targets[0]);
    EXPECT_FALSE(holder->targets[1]);
    EXPECT_TRUE(holder->targets[2]);  // the holder itself lives on
    EXPECT_EQ(obj.get(), nullptr);
    EXPECT_EQ(base.get(), nullptr);
    EXPECT_TRUE(obj == nullptr);
    EXPECT_THROW((void)obj->name, plat::MissingReference);
    EXPECT_THROW((void)comp->label, plat::MissingReference);
    EXPECT_THROW((void)*base, plat::MissingReference);
    EXPECT_FALSE(plat::refCast<ObjProbe>(base));
    // Identity survives, so dead handles can still be found in and removed from lists.
    EXPECT_TRUE(copied == obj);
    EXPECT_TRUE(holder->targets[0] == obj);
    EXPECT_FALSE(holder->targets[0] == kid);
    EXPECT_EQ(world.find("Kid"), nullptr);
}

TEST_F(ObjectsFixture, DestroyWithDelayHappensAtTheEndOfTheFirstFrameAfterIt) {
    for (double delay : {0.5, 1.0, 0.3}) {
        World w;
        plat::HeadlessRunner r(w);
        SceneObject* o = w.create("Later");
        Ref<SceneObject> ref = o;
        r.step(3);
        w.destroy(o, delay);
        const std::int64_t due = w.timeNanos() + World::secondsToNanos(delay);
        long long goneAfter = -1;
        for (int i = 0; i < 200 && goneAfter < 0; ++i) {
            r.step();
            if (!ref) goneAfter = w.frameCount();
        }
        EXPECT_EQ(goneAfter, (due + r.stepNanos() - 1) / r.stepNanos()) << delay;
        // A delayed destroy is something the runner can jump to.
        SceneObject* o2 = w.create("Jump");
        Ref<SceneObject> ref2 = o2;
        w.destroy(o2, 7.0);
        EXPECT_TRUE(r.jumpToNextRoutine());
        EXPECT_FALSE(ref2) << delay;
    }
}

TEST_F(ObjectsFixture, DestroyingOneComponentKeepsTheObjectAndTheOthers) {
    SceneObject* o = world.create("Both");
    auto* probe = o->addComponent<ObjProbe>();
    probe->label = "gone";
    auto* other = o->addComponent<ObjOther>();
    Ref<ObjProbe> ref = probe;
    runner.step();
    ev.clear();
    world.destroy(probe);
    EXPECT_EQ(o->getComponent<ObjProbe>(), nullptr);  // hidden from lookups at once
    EXPECT_TRUE(ref);                                 // but alive until the end of the frame
    runner.step();
    EXPECT_EQ(ev, (Events{"disable:gone@2", "destroy:gone@2"}));  // no update in the frame it went
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->components().size(), 1u);
    EXPECT_EQ(o->getComponent<ObjOther>(), other);
    EXPECT_EQ(world.find("Both"), o);
}

TEST_F(ObjectsFixture, ComponentDestroyedFromOnDestroyOfAnObjectGoingInTheSameFrame) {
    // A's onDestroy destroys a component of B while B itself is being destroyed in the same
    // frame: the queued component must not be touched after B is freed (the sanitizer build
    // would report it).
    SceneObject* a = world.create("A");
    SceneObject* b = world.create("B");
    auto* victim = b->addComponent<ObjProbe>();
    victim->label = "victim";
    auto* killer = a->addComponent<ObjHolder>();
    killer->onDestroyed = [&, victim](ObjHolder&) { world.destroy(victim); };
    runner.step();
    ev.clear();
    world.destroy(a);
    world.destroy(b);
    runner.step(2);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "destroy:victim@2"), 1);
    EXPECT_EQ(world.objectCount(), 0u);
}

// ---------------------------------------------------------------- lookups

TEST_F(ObjectsFixture, FindsByNamePathTagAndChild) {
    SceneObject* ui = world.create("UI");
    SceneObject* panel = world.create("Panel", ui);
    SceneObject* bar = world.create("HealthBar", panel);
    SceneObject* text = world.create("Text", bar);
    SceneObject* hero1 = world.create("Hero");
    hero1->tag = "Glyphwright";
    SceneObject* hero2 = world.create("Hero2", ui);
    hero2->tag = "Glyphwright";
    SceneObject* benched = world.create("Benched");
    benched->tag = "Glyphwright";
    benched->setActive(false);
    SceneObject* hiddenKid = world.create("HiddenKid", benched);
    hiddenKid->tag = "Glyphwright";

    EXPECT_EQ(plat::find("HealthBar"), bar);  // by name at any depth
    EXPECT_EQ(plat::find("UI/Panel"), panel);
    EXPECT_EQ(plat::find("UI/Panel/HealthBar/Text"), text);
    EXPECT_EQ(plat::find("Panel/HealthBar"), nullptr);  // a path starts at a root
    EXPECT_EQ(plat::find("UI/Nope"), nullptr);
    EXPECT_EQ(plat::find("Benched"), nullptr);  // inactive objects are not found by name

    EXPECT_EQ(plat::findWithTag("Glyphwright"), hero1);
    EXPECT_EQ(plat::findWithTag("Nobody"), nullptr);
    EXPECT_EQ(plat::findAllWithTag("Glyphwright"), (std::vector<SceneObject*>{hero1, hero2}));
    EXPECT_EQ(plat::findAllWithTag("Glyphwright", true),
              (std::vector<SceneObject*>{hero1, hero2, benched, hiddenKid}));

    EXPECT_EQ(ui->findChild("Panel"), panel);
    EXPECT_EQ(ui->findChild("Panel/HealthBar/Text"), text);
    EXPECT_EQ(ui->findChild("HealthBar"), nullptr);  // not a direct child
    EXPECT_EQ(ui->findChild(""), nullptr);
    EXPECT_EQ(benched->findChild("HiddenKid"), hiddenKid);  // children are found while inactive
    EXPECT_EQ(ui->findDescendant("Text"), text);
    EXPECT_EQ(text->hierarchyPath(), "UI/Panel/HealthBar/Text");

    // Objects marked for destroy drop out of every lookup at once.
    world.destroy(panel);
    EXPECT_EQ(plat::find("Text"), nullptr);
    EXPECT_EQ(ui->findChild("Panel"), nullptr);
    world.destroy(hero1);
    EXPECT_EQ(plat::findWithTag("Glyphwright"), hero2);
}

TEST_F(ObjectsFixture, SendMessageReachesEveryComponentThatDeclaresTheMethod) {
    SceneObject* o = world.create("Receiver");
    auto* p = o->addComponent<ObjProbe>();
    auto* other = o->addComponent<ObjOther>();
    o->addComponent<ObjMute>();
    auto* inherited = o->addComponent<ObjProbeChild>();
    other->enabled = false;  // messages reach disabled components too

    EXPECT_TRUE(o->sendMessage("ping"));
    EXPECT_EQ(p->pings, 1);
    EXPECT_EQ(other->pings, 1);
    EXPECT_EQ(inherited->pings, 1);  // declared by its base class
    EXPECT_FALSE(services.captureLog().contains("has no receiver"));

    EXPECT_FALSE(o->sendMessage("pong"));
    EXPECT_EQ(services.captureLog().count("SendMessage pong has no receiver!"), 1u);
    SceneObject* mute = world.create("Mute");
    mute->addComponent<ObjMute>();
    EXPECT_FALSE(mute->sendMessage("ping"));
    EXPECT_EQ(services.captureLog().count("SendMessage ping has no receiver!"), 1u);
}

}  // namespace
