/*
 * Feeds synthetic pointer and key events to a small UI world and checks which objects hear them
 * and in what order. Input calls only queue events; the next runner step delivers them, so a test
 * queues, steps and then compares. The handler components append to a string log owned by the
 * fixture, which makes the order of callbacks across several objects one comparison. Rectangles
 * are x, y, width and height in screen units, and the coordinates are chosen so that a point falls
 * inside exactly the controls a test needs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/sprite.h"
#include "ui_fixture.h"

namespace {

using plat::PointerEvent;
using plat::SceneObject;

// Records every pointer callback it gets as "<object>.<event>".
class Recorder : public plat::Component,
                 public plat::PointerDownHandler,
                 public plat::PointerUpHandler,
                 public plat::PointerClickHandler,
                 public plat::LongPressHandler,
                 public plat::DropHandler,
                 public plat::MouseHandler {
    GW_COMPONENT(Recorder, plat::Component)
  public:
    // Must be set before the first event arrives, since note() dereferences it unchecked;
    // InputTest::recorder() does that.
    std::vector<std::string>* log = nullptr;
    void note(const char* what) { log->push_back(objectName() + "." + what); }
    void onPointerDown(PointerEvent&) override { note("down"); }
    void onPointerUp(PointerEvent&) override { note("up"); }
    void onPointerClick(PointerEvent&) override { note("click"); }
    void onLongPress(PointerEvent&) override { note("long"); }
    void onDrop(PointerEvent& e) override {
        note("drop");
        // Held as a Ref, so it reads as none if the dropped object is destroyed later.
        dropped = e.pointerDrag;
    }
    void onMouseEnter() override { note("mouseEnter"); }
    void onMouseExit() override { note("mouseExit"); }
    void onMouseDown() override { note("mouseDown"); }
    void onMouseUp() override { note("mouseUp"); }
    plat::Ref<SceneObject> dropped;
};

// A card that follows the pointer and lets presses through to what lies under it while dragged.
class Draggable : public plat::Component,
                  public plat::BeginDragHandler,
                  public plat::DragHandler,
                  public plat::EndDragHandler,
                  public plat::PointerClickHandler {
    GW_COMPONENT(Draggable, plat::Component)
  public:
    std::vector<std::string>* log = nullptr;
    void onBeginDrag(PointerEvent&) override {
        log->push_back("begin");
        // The card stays under the pointer during the drag. If it still blocked raycasts, it would
        // hide the drop target beneath it. The object must therefore carry a CanvasGroup, as the
        // result is not checked here.
        gameObject().getComponent<plat::CanvasGroup>()->blocksRaycasts = false;
    }
    void onDrag(PointerEvent& e) override {
        gameObject().getComponent<plat::RectTransform>()->setScreenPosition(e.position);
    }
    void onEndDrag(PointerEvent&) override {
        log->push_back("end");
        // Without this the card could not be pressed again, and the second drag in
        // DragDroppedOnATargetReachesIt would never begin.
        gameObject().getComponent<plat::CanvasGroup>()->blocksRaycasts = true;
    }
    void onPointerClick(PointerEvent&) override { log->push_back("card.click"); }
};

// A drop target over a world object: hovered in drags, but presses go through it.
class Overlay : public plat::Component, public plat::PointerEnterHandler, public plat::WorldOverlay {
    GW_COMPONENT(Overlay, plat::Component)
  public:
    std::vector<std::string>* log = nullptr;
    void onPointerEnter(PointerEvent&) override { log->push_back(objectName() + ".enter"); }
};

struct InputTest : ::testing::Test {
    uitest::UiWorld u;
    std::vector<std::string> log;
    // Adds a recorder already wired to the shared log. The returned pointer lets a test switch it
    // off or read what was dropped on it.
    Recorder* recorder(SceneObject* o) {
        auto* r = o->addComponent<Recorder>();
        r->log = &log;
        return r;
    }
    using Strings = std::vector<std::string>;
};

TEST_F(InputTest, ClickReachesTheTopmostControl) {
    struct Case {
        const char* what;
        std::function<void(uitest::UiWorld&, SceneObject* canvas)> build;  // the winner is named "Top"
    };
    // The point (75, 75) used below lies inside every image of every case, so only the stacking
    // rules decide the winner. In the third case, for example, PanelChild spans 50 to 100 and Top
    // spans 60 to 110 on both axes.
    const Case cases[] = {
        {"later sibling",
         [](uitest::UiWorld& w, SceneObject* c) {
             w.image("Under", c, {0, 0, 100, 100});
             w.image("Top", c, {50, 50, 100, 100});
         }},
        {"deeper child over its parent",
         [](uitest::UiWorld& w, SceneObject* c) {
             SceneObject* panel = w.image("Under", c, {0, 0, 200, 200});
             w.image("Top", panel, {50, 50, 50, 50});
         }},
        {"later sibling over an earlier sibling's child",
         [](uitest::UiWorld& w, SceneObject* c) {
             SceneObject* panel = w.image("Panel", c, {0, 0, 200, 200});
             w.image("PanelChild", panel, {50, 50, 50, 50});
             w.image("Top", c, {60, 60, 50, 50});
         }},
        {"higher canvas sorting order over a canvas made later",
         [](uitest::UiWorld& w, SceneObject* c) {
             w.image("Top", c, {0, 0, 100, 100});
             // Made after the default canvas but sorted at -1, so creation order and sorting order
             // disagree and sorting has to win.
             w.image("Under", w.canvas("Back", -1), {0, 0, 100, 100});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh world instead of the fixture's, so images from an earlier case
        // cannot cover this one.
        uitest::UiWorld w;
        Strings clicks;
        c.build(w, w.canvas());
        // Every image gets a button, so a wrong winner shows up by name rather than as a missing
        // click.
        for (auto* o : w.world.findObjectsOfType<plat::Image>()) {
            auto* b = o->gameObject().addComponent<plat::Button>();
            // Captured by value below, because this local is gone by the time the click runs.
            std::string name = o->objectName();
            b->onClick.addListener([&clicks, name] { clicks.push_back(name); });
        }
        w.input.pointerDown({75, 75});
        w.input.pointerUp({75, 75});
        EXPECT_TRUE(clicks.empty());  // queued until the next frame's input phase
        w.runner.step();
        EXPECT_EQ(clicks, Strings{"Top"});
    }
}

TEST_F(InputTest, InactiveDisabledAndPassThroughControlsGetNothing) {
    SceneObject* canvas = u.canvas();
    SceneObject* under = u.image("Under", canvas, {0, 0, 100, 100});
    SceneObject* top = u.image("Top", canvas, {0, 0, 100, 100});
    recorder(under);
    Recorder* topRec = recorder(top);

    top->setActive(false);
    u.click({10, 10});
    top->setActive(true);
    topRec->enabled = false;  // still covers Under, but takes nothing
    u.click({10, 10});
    topRec->enabled = true;
    auto* group = top->addComponent<plat::CanvasGroup>();
    // The object stays active and visible to lookups, but the pointer now falls through to Under.
    group->blocksRaycasts = false;
    u.click({10, 10});
    group->blocksRaycasts = true;
    top->getComponent<plat::Image>()->raycastTarget = false;
    u.click({10, 10});
    top->getComponent<plat::Image>()->raycastTarget = true;
    u.click({10, 10});
    // Five clicks give four groups: the first, third and fourth reach Under, the fifth reaches
    // Top, and the second leaves nothing because the disabled recorder's image still covers Under.
    EXPECT_EQ(log, (Strings{"Under.down", "Under.up", "Under.click", "Under.down", "Under.up", "Under.click",
                            "Under.down", "Under.up", "Under.click", "Top.down", "Top.up", "Top.click"}));
}

TEST_F(InputTest, EventsBubbleToTheFirstParentWithAHandler) {
    SceneObject* canvas = u.canvas();
    SceneObject* button = u.image("Button", canvas, {0, 0, 200, 50});
    recorder(canvas);  // takes the press: the button only handles clicks
    int clicks = 0;
    button->addComponent<plat::Button>()->onClick.addListener([&] { ++clicks; });
    // Fills the whole button, so the pointer hits the label and the events have to climb from
    // there.
    SceneObject* label = u.rect("Label", button, {0, 0, 200, 50});
    label->addComponent<plat::Text>()->text = "Play";

    u.click({20, 20});
    EXPECT_EQ(clicks, 1);
    // The press and release climb past the button to the canvas, but the click stops at the
    // button, so there is no "Canvas.click".
    EXPECT_EQ(log, (Strings{"Canvas.down", "Canvas.up"}));

    button->getComponent<plat::Button>()->interactable = false;
    u.click({20, 20});
    EXPECT_EQ(clicks, 1);
}

// Notes the buttons pressed below it as "<observer>:<button>".
class PressObserver : public plat::Component, public plat::ButtonPressObserver {
    GW_COMPONENT(PressObserver, plat::Component)
  public:
    std::vector<std::string>* log = nullptr;
    void onButtonPressed(plat::Button& b) override { log->push_back(objectName() + ":" + b.objectName()); }
};

TEST_F(InputTest, APressedButtonIsHeardByTheNearestObserverAboveItHoweverLateItWasMade) {
    SceneObject* canvas = u.canvas();
    canvas->addComponent<PressObserver>()->log = &log;
    SceneObject* panel = u.rect("Panel", canvas, {0, 0, 400, 400});
    panel->addComponent<PressObserver>()->log = &log;
    // Lets both observers start before any button exists; the buttons below must still find them.
    u.runner.step();
    // Made after the observers started, as a list row is.
    auto button = [&](const char* name, SceneObject* parent, plat::Rect r) {
        SceneObject* o = u.image(name, parent, r);
        return o->addComponent<plat::Button>();
    };
    plat::Button* row = button("Row", panel, {0, 0, 100, 50});
    plat::Button* close = button("Close", panel, {0, 100, 100, 50});
    close->onClick.addListener([&] { panel->setActive(false); });  // hides its observer as it is pressed
    plat::Button* greyed = button("Greyed", canvas, {200, 0, 100, 50});
    greyed->interactable = false;
    button("Back", canvas, {0, 500, 100, 50});
    u.runner.step();

    // The points hit Row, Greyed, Close and Back in that order. Row has to come before Close,
    // which hides the panel holding both. Greyed adds no entry because it is not interactable, and
    // Back sits outside the panel, so the canvas observer hears it.
    for (plat::Vec2 at : {plat::Vec2{20, 20}, plat::Vec2{250, 20}, plat::Vec2{20, 120}, plat::Vec2{20, 520}})
        u.click(at);
    row->onClick.invoke();  // no press: nothing to hear
    EXPECT_EQ(log, (Strings{"Panel:Row", "Panel:Close", "Canvas:Back"}));
}

TEST_F(InputTest, DragDroppedOnATargetReachesIt) {
    SceneObject* canvas = u.canvas();
    SceneObject* target = u.image("Target", canvas, {500, 300, 200, 200});
    Recorder* targetRec = recorder(target);
    // Made after the target, so it lies on top when the two overlap.
    SceneObject* card = u.image("Card", canvas, {0, 0, 100, 150});
    // Needed before the drag starts, because Draggable uses the group without checking for it.
    card->addComponent<plat::CanvasGroup>();
    card->addComponent<Draggable>()->log = &log;

    u.input.pointerDown({50, 50});
    // A move of (5, 2), about 5.4 units from the press.
    u.input.pointerMove({55, 52});  // within the threshold: no drag yet
    u.runner.step();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(u.input.dragging());
    // Six moves in one frame still start only one drag. The last, at (600, 400), is inside the
    // target, which spans 500 to 700 across and 300 to 500 down.
    for (float x = 100; x <= 600; x += 100) u.input.pointerMove({x, 400});
    u.runner.step();
    EXPECT_TRUE(u.input.dragging());
    u.input.pointerUp({600, 400});
    u.runner.step();
    // The drop comes before the end of the drag, so the card is still letting raycasts through
    // when the target is looked for.
    EXPECT_EQ(log, (Strings{"begin", "Target.drop", "end"}));  // no click after a drag
    EXPECT_EQ(targetRec->dropped.get(), card);
    EXPECT_FLOAT_EQ(card->getComponent<plat::RectTransform>()->screenPivot().x, 600);

    // Released away from any drop target: the drag just ends.
    log.clear();
    // The first drag left the card's pivot here, so this press picks the card up again even though
    // the target lies underneath.
    u.input.pointerDown({600, 400});
    // One jump is enough to pass the threshold, and begin and end both arrive in a single step.
    u.input.pointerMove({1000, 100});
    u.input.pointerUp({1000, 100});
    u.runner.step();
    EXPECT_EQ(log, (Strings{"begin", "end"}));
}

TEST_F(InputTest, LongPressFiresOnTheVirtualClockAndSuppressesTheClick) {
    SceneObject* card = u.image("Card", u.canvas(), {0, 0, 100, 100});
    recorder(card);
    u.input.pointerDown({10, 10});
    u.runner.step();  // the press lands at this frame's time
    // Stops 0.484375 seconds after the press, 1/64 short of the half second, to show that the long
    // press does not fire early.
    u.runner.runFor(0.5 - 1.0 / 64);
    EXPECT_EQ(log, (Strings{"Card.down"}));
    u.runner.step();
    EXPECT_EQ(log, (Strings{"Card.down", "Card.long"}));
    u.input.pointerUp({10, 10});
    u.runner.step();
    EXPECT_EQ(log, (Strings{"Card.down", "Card.long", "Card.up"}));

    // A short press clicks; moving past the threshold while held cancels the long press.
    log.clear();
    u.click({10, 10});
    u.input.pointerDown({10, 10});
    // Moves 30 units but stays on the card. It has no drag handler, so releasing still clicks;
    // only the long press is lost during the full second that follows.
    u.input.pointerMove({40, 10});
    u.runner.runFor(1);
    u.input.pointerUp({10, 10});
    u.runner.step();
    EXPECT_EQ(log, (Strings{"Card.down", "Card.up", "Card.click", "Card.down", "Card.up", "Card.click"}));
}

TEST_F(InputTest, WorldObjectsGetPickedThroughTheMainCameraUnlessTheUiCoversThem) {
    SceneObject* cam = u.world.create("Main Camera");
    cam->tag = "MainCamera";
    cam->addComponent<plat::Camera>();
    SceneObject* unit = u.world.create("Unit");
    unit->transform.localPosition = {0, 0, 0};  // the centre of the screen
    unit->addComponent<plat::Collider2D>();
    recorder(unit);

    // All four events are delivered in one step, yet each is resolved at its own position: the
    // last move leaves the unit only after the release.
    u.input.pointerMove({640, 360});
    u.input.pointerDown({640, 360});
    u.input.pointerUp({640, 360});
    u.input.pointerMove({10, 10});
    u.runner.step();
    // For one event the pointer callback runs before the mouse one, and the click comes between
    // "up" and "mouseUp".
    EXPECT_EQ(log, (Strings{"Unit.mouseEnter", "Unit.down", "Unit.mouseDown", "Unit.up", "Unit.click",
                            "Unit.mouseUp", "Unit.mouseExit"}));

    log.clear();
    // Covers 600 to 700 across and 300 to 400 down, so it includes the unit's point. It has no
    // handlers, and blocking alone keeps even the hover from the unit.
    u.image("Panel", u.canvas(), {600, 300, 100, 100});
    u.click({640, 360});
    EXPECT_TRUE(log.empty());
}

// A press and its release in one frame (a quick tap) is still a press of that frame; what it
// reached is kept with it, and a world overlay does not keep it from the world object below.
TEST_F(InputTest, PressesOfTheFrameKeepWhetherTheUiTookThem) {
    SceneObject* cam = u.world.create("Main Camera");
    cam->tag = "MainCamera";
    cam->addComponent<plat::Camera>();
    SceneObject* unit = u.world.create("Unit");  // at the centre of the screen
    unit->addComponent<plat::Collider2D>();
    recorder(unit);
    SceneObject* canvas = u.canvas();
    SceneObject* button = u.image("Button", canvas, {0, 0, 100, 100});
    int clicks = 0;
    button->addComponent<plat::Button>()->onClick.addListener([&] { ++clicks; });
    SceneObject* overlay = u.image("Overlay", canvas, {600, 300, 100, 100});
    overlay->addComponent<Overlay>()->log = &log;
    // An overlay over a control does not take its presses either.
    u.image("OverButton", canvas, {0, 0, 100, 100})->addComponent<Overlay>()->log = &log;
    // Keeps only the x position and the flag; x alone tells the presses apart, 50 for the button
    // and 640 for the unit.
    auto presses = [&] {
        std::vector<std::pair<float, bool>> out;
        for (const auto& p : u.input.pressesThisFrame()) out.emplace_back(p.position.x, p.takenByUI);
        return out;
    };
    using Presses = std::vector<std::pair<float, bool>>;

    u.click({640, 360});  // down and up in the same frame, through the overlay onto the unit
    EXPECT_FALSE(u.input.pointerHeld());
    EXPECT_EQ(presses(), (Presses{{640.0f, false}}));
    // The overlay hears the pointer enter, while the press goes on to the unit below it.
    EXPECT_EQ(log, (Strings{"Overlay.enter", "Unit.mouseEnter", "Unit.down", "Unit.mouseDown", "Unit.up",
                            "Unit.click", "Unit.mouseUp"}));
    EXPECT_EQ(clicks, 0);
    u.runner.step();
    EXPECT_TRUE(presses().empty());  // only the frame that delivered them

    log.clear();
    u.input.pointerDown({50, 50});
    u.input.pointerUp({50, 50});
    // Left without a release, so the pointer counts as held after the step.
    u.input.pointerDown({640, 360});
    u.runner.step();
    EXPECT_EQ(clicks, 1);
    // Both presses of the frame are listed in order, each with its own flag: the button took the
    // first, and no UI took the second.
    EXPECT_EQ(presses(), (Presses{{50.0f, true}, {640.0f, false}}));
    EXPECT_TRUE(u.input.pointerHeld());
    u.input.pointerUp({640, 360});
    u.runner.step();
    // A release on its own does not count as a press.
    EXPECT_TRUE(presses().empty());
}

TEST_F(InputTest, KeysAreSeenInTheFrameThatDeliversThem) {
    u.input.keyDown(plat::Key::Alpha1);
    u.input.keyDown(plat::Key::Escape);
    EXPECT_FALSE(u.input.keyPressedThisFrame(plat::Key::Alpha1));
    u.runner.step();
    EXPECT_TRUE(u.input.keyPressedThisFrame(plat::Key::Alpha1));
    EXPECT_TRUE(u.input.keyPressedThisFrame(plat::Key::Escape));
    EXPECT_FALSE(u.input.keyPressedThisFrame(plat::Key::Alpha2));
    u.runner.step();
    // No key-up was sent, so this reports the moment of pressing and not whether the key is still
    // down.
    EXPECT_FALSE(u.input.keyPressedThisFrame(plat::Key::Alpha1));
}

}  // namespace
