/*
 * Exercises the UI components in a small simulated world and checks the resulting screen
 * rectangles, values and notifications. Each test builds its own UiWorld, hangs objects below its
 * canvas, and then either calls a component directly or feeds pointer, wheel and key input through
 * u.input. Such input is followed by u.runner.step() before results are read, while u.click needs
 * no extra step. Rectangles are in screen pixels with the origin at the top left and y growing
 * downwards; on a 1280x720 screen one canvas unit is one pixel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/register.h"
#include "platform/templates.h"
#include "ui_fixture.h"

namespace {

using plat::Rect;
using plat::Vec2;

void expectRect(const Rect& got, const Rect& want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.w, want.w);
    EXPECT_FLOAT_EQ(got.h, want.h);
}

struct AnchorCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;
};

TEST(RectTransform, AnchorsPivotAndOffsetsOnAFullScreenCanvas) {
    // Size is the anchor span plus sizeDelta, and the pivot lands on its point between the anchors
    // plus anchoredPosition. For the margins row that is 1280 - 20 = 1260 by 720 - 40 = 680,
    // centred on (640, 360), so it starts at (10, 20). For the bottom-right row the pivot is at
    // (1270, 700), and taking off 100 by 50 gives (1170, 650).
    const AnchorCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        {"top-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"bottom-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {1170, 650, 100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 1260, 680}},
        {"stretched across, pivot on its top",
         {0, 0.5f},
         {1, 0.5f},
         {0.5f, 0},
         {0, 5},
         {0, 30},
         {0, 365, 1280, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uitest::UiWorld u;
        auto* rt = u.world.create("R", u.canvas())->addComponent<plat::RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        expectRect(rt->screenRect(), c.expected);
    }
}

TEST(RectTransform, ParentChainScaleAndCanvasScaleFactor) {
    uitest::UiWorld u;
    u.world.screen = {2560, 1440};  // twice the reference resolution
    plat::SceneObject* canvas = u.canvas();
    plat::SceneObject* panel = u.rect("Panel", canvas, {100, 50, 400, 200});
    // Anchors and pivot are left at their defaults, which the expected rectangles show to be the
    // centre: the panel's centre on screen is (600, 300), the offset adds 10 * 2, and a 200 px
    // square around (620, 300) starts at (520, 200).
    auto* child = u.world.create("Child", panel)->addComponent<plat::RectTransform>();
    child->anchoredPosition = {10, 0};
    child->sizeDelta = {100, 100};

    EXPECT_FLOAT_EQ(canvas->getComponent<plat::Canvas>()->scaleFactor(), 2.0f);
    expectRect(panel->getComponent<plat::RectTransform>()->screenRect(), {200, 100, 800, 400});
    expectRect(child->screenRect(), {520, 200, 200, 200});

    // Scaling the panel scales its children about the panel's pivot (its top-left here).
    panel->transform.localScale = {0.5f, 0.5f, 1};
    // The panel now covers 400 by 200 px from (200, 100), so its centre is (400, 200). The child's
    // offset shrinks to 10 px and its side to 100 px, giving 410 - 50 = 360 and 200 - 50 = 150.
    expectRect(child->screenRect(), {360, 150, 100, 100});
    panel->transform.localScale = {1, 1, 1};

    Vec2 p = canvas->getComponent<plat::Canvas>()->canvasPointFromScreen({620, 300});
    EXPECT_FLOAT_EQ(p.x, 310);
    EXPECT_FLOAT_EQ(p.y, 150);
    Vec2 local = child->localPointFromScreen({620, 300});  // the child's centre
    EXPECT_FLOAT_EQ(local.x, 0);
    EXPECT_FLOAT_EQ(local.y, 0);

    // Dragging code puts an element's pivot on a screen point.
    child->setScreenPosition({1000, 700});
    EXPECT_FLOAT_EQ(child->screenPivot().x, 1000);
    EXPECT_FLOAT_EQ(child->screenPivot().y, 700);
}

TEST(Canvas, ScaleFactorBlendsWidthAndHeightRatios) {
    struct Case {
        int w, h;
        // A 2560x720 screen has ratios 2 and 1 to the reference size. Match 0 takes the width
        // ratio, 1 the height ratio, and 0.5 the geometric mean, sqrt(2 * 1), not the average 1.5.
        float match, expected;
    } cases[] = {
        {1280, 720, 0.5f, 1.0f}, {1920, 1080, 0.5f, 1.5f},           {2560, 720, 0.0f, 2.0f},
        {2560, 720, 1.0f, 1.0f}, {2560, 720, 0.5f, std::sqrt(2.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match));
        uitest::UiWorld u;
        u.world.screen = {c.w, c.h};
        auto* canvas = u.canvas()->getComponent<plat::Canvas>();
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-6);
    }
}

TEST(LayoutGroup, PlacesActiveChildrenAndFitsContent) {
    uitest::UiWorld u;
    plat::SceneObject* list = u.rect("List", u.canvas(), {0, 0, 300, 10});
    auto* layout = list->addComponent<plat::LayoutGroup>();
    layout->layout = plat::LayoutType::Vertical;
    layout->spacing = {0, 5};
    layout->padding = {10, 20};
    layout->fitContent = true;
    plat::SceneObject* a = u.rect("A", list, {0, 0, 100, 30});
    plat::SceneObject* hidden = u.rect("Hidden", list, {0, 0, 100, 30});
    plat::SceneObject* b = u.rect("B", list, {0, 0, 120, 40});
    hidden->setActive(false);

    layout->rebuildLayout();
    expectRect(a->getComponent<plat::RectTransform>()->screenRect(), {10, 20, 100, 30});
    // 20 of padding + 30 for A + 5 of spacing = 55; the hidden child takes neither room nor
    // spacing.
    expectRect(b->getComponent<plat::RectTransform>()->screenRect(), {10, 55, 120, 40});
    EXPECT_FLOAT_EQ(list->getComponent<plat::RectTransform>()->screenRect().h, 20 + 30 + 5 + 40 + 20);

    // A grid fits as many cells per row as the width allows: (300 - 20 + 10) / (80 + 10) = 3.
    layout->layout = plat::LayoutType::Grid;
    layout->cellSize = {80, 50};
    layout->spacing = {10, 10};
    // Shown again, this child takes the second cell and pushes B to the third, at x = 10 + 2 * (80
    // + 10) = 190. D is the fourth and wraps to y = 20 + 50 + 10 = 80. Cells also override the
    // children's own sizes, such as D's 1 by 1.
    hidden->setActive(true);
    plat::SceneObject* d = u.rect("D", list, {0, 0, 1, 1});
    u.runner.step();  // late update rebuilds too
    expectRect(b->getComponent<plat::RectTransform>()->screenRect(), {190, 20, 80, 50});
    expectRect(d->getComponent<plat::RectTransform>()->screenRect(), {10, 80, 80, 50});
    EXPECT_FLOAT_EQ(list->getComponent<plat::RectTransform>()->screenRect().h, 20 + 50 + 10 + 50 + 20);
}

// A layout is rebuilt only after something it reads changed; each change below marks it dirty,
// and once rebuilt it is clean again until the next one.
TEST(LayoutGroup, RebuildsOnlyAfterWhatItReadsChanged) {
    uitest::UiWorld u;
    plat::SceneObject* canvas = u.canvas();
    plat::SceneObject* row = u.rect("Row", canvas, {0, 0, 300, 40});
    auto* layout = row->addComponent<plat::LayoutGroup>();
    layout->layout = plat::LayoutType::Horizontal;
    plat::SceneObject* a = u.rect("A", row, {0, 0, 50, 40});
    plat::SceneObject* b = u.rect("B", row, {0, 0, 60, 40});
    plat::SceneObject* spare = u.rect("Spare", canvas, {0, 0, 70, 40});
    u.runner.step();
    // An ASSERT, since the checks below prove nothing if the layout is dirty from the start.
    ASSERT_FALSE(layout->isDirty());
    expectRect(b->getComponent<plat::RectTransform>()->screenRect(), {50, 0, 60, 40});

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The order matters, as each change works on what the earlier ones left: spare has to join the
    // row before it can be moved within it, and is destroyed only after its last use. The new
    // width of B and the spacing of 5 also feed the rectangles checked after the loop.
    const Change changes[] = {
        {"a child hidden", [&] { a->setActive(false); }},
        {"a child shown again", [&] { a->setActive(true); }},
        {"a child added", [&] { spare->setParent(row); }},
        {"a child moved among its siblings", [&] { spare->setAsFirstSibling(); }},
        {"a child resized", [&] { b->getComponent<plat::RectTransform>()->sizeDelta.x = 80; }},
        {"a child moved by hand", [&] { a->getComponent<plat::RectTransform>()->anchoredPosition.x += 3; }},
        {"a child destroyed", [&] { u.world.destroy(spare); }},
        {"the spacing",
         [&] {
             layout->spacing = {5, 0};
         }},
        {"asked for", [&] { layout->markDirty(); }},
    };
    for (const Change& c : changes) {
        c.apply();
        EXPECT_TRUE(layout->isDirty()) << c.name;
        u.runner.step();
        EXPECT_FALSE(layout->isDirty()) << c.name;
    }
    // A row is placed from its corner: moving or resizing the row itself changes nothing in it.
    plat::RectTransform& own = *row->getComponent<plat::RectTransform>();
    own.anchoredPosition.x += 40;
    own.sizeDelta.x = 500;
    EXPECT_FALSE(layout->isDirty());
    // No step is taken: the row's shift of 40 reaches B through the parent chain. Inside the row B
    // sits at 50 for A plus 5 of spacing, so moving A by hand left no trace in it.
    expectRect(b->getComponent<plat::RectTransform>()->screenRect(), {40 + 55, 0, 80, 40});
    // A grid of as many columns as fit reads its width: 120 holds one 100-wide cell a row.
    layout->layout = plat::LayoutType::Grid;
    // Clears the mark left by switching the type, so that the next dirty check can be put down to
    // the width alone.
    u.runner.step();
    own.sizeDelta.x = 120;
    EXPECT_TRUE(layout->isDirty());
    u.runner.step();
    // (120 + 5) / (100 + 5) leaves one whole column, so B drops to the second row at y = 100.
    expectRect(b->getComponent<plat::RectTransform>()->screenRect(), {40, 100, 100, 100});
}

TEST(ProgressBar, FillStaysWithinZeroAndOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares false with every number, so a clamp made of plain comparisons may let it
    // through. Its row follows 1.7, which leaves 1, so the expected 0 cannot be a leftover.
    const struct { float set, expected; } cases[] = {{-0.5f, 0}, {0.25f, 0.25f}, {1.7f, 1}, {nan, 0}, {1, 1}};
    uitest::UiWorld u;
    plat::SceneObject* o = u.image("Bar", u.canvas(), {0, 0, 100, 10});
    auto* bar = o->addComponent<plat::ProgressBar>();
    bar->fillImage = o->getComponent<plat::Image>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        bar->setFill(c.set);
        EXPECT_EQ(bar->fill(), c.expected);
        EXPECT_EQ(o->getComponent<plat::Image>()->fillAmount(), c.expected);
    }
}

TEST(ProgressBar, ValuesFromContentAreClampedToo) {
    plat::registerPlatformComponents();
    plat::registerPlatformComponents();  // a second call changes nothing
    uitest::UiWorld u;
    // Both numbers are out of range on purpose and reach the components without a setFill call
    // here. The "/" makes fillImage the Image on the same object, as the last check shows.
    plat::SceneObject* t = u.world.templates().loadFromText("ui/Bar", R"({"name": "Bar", "components": [
        {"type": "Image", "fillAmount": 2.5, "fillMethod": "Vertical"},
        {"type": "ProgressBar", "fill": -3, "fillImage": "/"}]})");
    plat::SceneObject* o = u.world.instantiate(*t);
    // Before the first step the image still holds its own 2.5 clamped to 1; the bar's 0 replaces
    // it only once start has run.
    EXPECT_EQ(o->getComponent<plat::Image>()->fillAmount(), 1.0f);
    EXPECT_EQ(o->getComponent<plat::Image>()->fillMethod, plat::FillMethod::Vertical);
    EXPECT_EQ(o->getComponent<plat::ProgressBar>()->fill(), 0.0f);
    u.runner.step();  // start shows the fill on the image
    EXPECT_EQ(o->getComponent<plat::Image>()->fillAmount(), 0.0f);
}

TEST(Slider, ValueIsClampedAndWholeNumbersRoundHalfToEven) {
    uitest::UiWorld u;
    auto* s = u.rect("Slider", u.canvas(), {0, 0, 100, 10})->addComponent<plat::Slider>();
    s->minValue = 0;
    s->maxValue = 10;
    std::vector<float> seen;
    s->onValueChanged.addListener([&](float v) { seen.push_back(v); });
    const struct {
        bool whole;
        float set, expected;
    } cases[] = {{false, 12.7f, 10}, {false, -3, 0},  {false, 2.25f, 2.25f},
                 {true, 3.5f, 4},    {true, 2.5f, 2}, {true, 99, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        s->wholeNumbers = c.whole;
        s->setValue(c.set);
        EXPECT_EQ(s->value(), c.expected);
    }
    // Listeners get the value after clamping and rounding, one call per change; switching
    // wholeNumbers on while the value is 2.25 adds no entry.
    EXPECT_EQ(seen, (std::vector<float>{10, 0, 2.25f, 4, 2, 10}));
    s->setValue(10);  // unchanged: no notification
    EXPECT_EQ(seen.size(), 6u);
    s->maxValue = 5;  // a narrower range clamps what is read
    EXPECT_EQ(s->value(), 5);
}

TEST(Slider, PressAndDragSetTheValueUnderThePointer) {
    uitest::UiWorld u;
    plat::SceneObject* o = u.image("Slider", u.canvas(), {100, 100, 200, 20});
    auto* s = o->addComponent<plat::Slider>();
    s->maxValue = 100;
    s->wholeNumbers = true;
    auto* fill = u.rect("Fill", o, {0, 0, 0, 0})->getComponent<plat::RectTransform>();
    fill->sizeDelta = {};
    s->fillRect = fill;

    u.input.pointerDown({150, 110});
    u.runner.step();
    // The track runs from x = 100 to 300, so the press gives (150 - 100) / 200 of 100, which is
    // 25.
    EXPECT_EQ(s->value(), 25);
    u.input.pointerMove({250, 110});
    u.input.pointerMove({400, 110});  // past the end of the track
    u.runner.step();
    EXPECT_EQ(s->value(), 100);
    u.input.pointerMove({200, 110});
    u.input.pointerUp({200, 110});
    u.runner.step();
    EXPECT_EQ(s->value(), 50);
    expectRect(fill->screenRect(), {100, 100, 100, 20});
}

TEST(ScrollView, DragMovesContentWithinItsRange) {
    uitest::UiWorld u;
    plat::SceneObject* view = u.image("View", u.canvas(), {0, 0, 300, 200});
    view->addComponent<plat::RectMask2D>();
    auto* scroll = view->addComponent<plat::ScrollView>();
    plat::SceneObject* content = u.rect("Content", view, {0, 0, 300, 1000});
    scroll->content = content->getComponent<plat::RectTransform>();
    plat::SceneObject* far = u.image("FarItem", content, {0, 900, 300, 100});
    // FarItem covers this point, so a hit test that ignored the mask would return it.
    EXPECT_EQ(plat::raycastUI(u.world, {150, 950}), nullptr);  // below the viewport: masked

    u.input.pointerDown({150, 150});
    u.input.pointerMove({150, 100});
    u.input.pointerMove({150, 50});  // 100 px up: 100 of the 800 px range
    u.runner.step();
    // The position is a fraction of the content that does not fit: 1000 - 200 = 800 px, and 100 /
    // 800 = 0.125.
    EXPECT_FLOAT_EQ(scroll->scrollPosition().y, 0.125f);
    EXPECT_FLOAT_EQ(content->getComponent<plat::RectTransform>()->screenRect().y, -100);
    u.input.pointerMove({150, -5000});
    u.input.pointerUp({150, -5000});
    u.runner.step();
    EXPECT_FLOAT_EQ(scroll->scrollPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(content->getComponent<plat::RectTransform>()->screenRect().y, -800);
    EXPECT_EQ(plat::raycastUI(u.world, {150, 150}), far);  // scrolled into view
}

// A wheel notch moves scrollSensitivity pixels of the view under the pointer, also over one of
// its items; up goes back towards the start; a view that only scrolls sideways takes the wheel's
// up and down; nothing scrolls a view the pointer is not over.
TEST(ScrollView, AMouseWheelScrollsTheViewUnderThePointer) {
    uitest::UiWorld u;
    plat::SceneObject* view = u.image("View", u.canvas(), {0, 0, 300, 200});
    auto* scroll = view->addComponent<plat::ScrollView>();
    plat::SceneObject* content = u.rect("Content", view, {0, 0, 300, 1000});
    scroll->content = content->getComponent<plat::RectTransform>();
    u.image("Item", content, {0, 0, 300, 100});
    plat::SceneObject* side = u.image("Side", u.canvas(), {400, 0, 300, 100});
    auto* sideways = side->addComponent<plat::ScrollView>();
    sideways->horizontal = true;
    sideways->vertical = false;
    // 700 px of content in a 300 px view leaves 400 px to scroll, so one notch of 40 px is 0.1 of
    // it.
    sideways->content = u.rect("Row", side, {0, 0, 700, 100})->getComponent<plat::RectTransform>();
    u.runner.step();

    struct Step {
        plat::Vec2 at, notches;
        float down, across;
    };
    // Rows build on each other: 0.1, then the end, then one notch back, 1 - 40 / 800 = 0.95. Both
    // views are checked each time, so a wheel over one must leave the other where it was. Negative
    // y and positive x both move forward.
    const Step steps[] = {
        {{150, 50}, {0, -2}, 0.1f, 0},    // over the item: 80 of the 800 px range
        {{150, 50}, {0, -100}, 1, 0},     // kept within the range
        {{150, 150}, {0, 1}, 0.95f, 0},   // up: back towards the start
        {{900, 500}, {0, -1}, 0.95f, 0},  // over nothing
        {{500, 50}, {0, -1}, 0.95f, 0.1f}, {{500, 50}, {1, 0}, 0.95f, 0.2f},
    };
    for (const Step& s : steps) {
        u.input.pointerMove(s.at);
        u.input.scroll(s.notches);
        u.runner.step();
        EXPECT_FLOAT_EQ(scroll->scrollPosition().y, s.down) << s.at.x << "," << s.at.y;
        EXPECT_FLOAT_EQ(sideways->scrollPosition().x, s.across) << s.at.x << "," << s.at.y;
    }
}

TEST(InputField, ClickFocusesTypingEditsAndPasswordsAreMasked) {
    uitest::UiWorld u;
    plat::SceneObject* o = u.image("Password", u.canvas(), {0, 0, 200, 30});
    auto* field = o->addComponent<plat::InputField>();
    field->contentType = plat::ContentType::Password;
    // The limit counts characters, not bytes: the first input is four characters in five UTF-8
    // bytes, so one more still fits. The mask below likewise shows four stars.
    field->characterLimit = 5;
    plat::SceneObject* label = u.rect("Text", o, {0, 0, 200, 30});
    field->textComponent = label->addComponent<plat::Text>();
    std::vector<std::string> changes, ends;
    field->onValueChanged.addListener([&](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.addListener([&](const std::string& t) { ends.push_back(t); });

    u.input.textInput("ignored");  // not focused yet
    u.click({10, 10});
    EXPECT_TRUE(field->isFocused());
    u.input.textInput("p\xC3\xA4ss");
    u.input.textInput("word");  // over the limit of 5 characters
    u.input.keyDown(plat::Key::Backspace);
    u.runner.step();
    EXPECT_EQ(field->text(), "p\xC3\xA4ss");
    EXPECT_EQ(field->textComponent->text, "****");
    // Of "word" only the w fits and is reported once; Backspace then reports the shortened text.
    EXPECT_EQ(changes, (std::vector<std::string>{"p\xC3\xA4ss", "p\xC3\xA4ssw", "p\xC3\xA4ss"}));

    u.click({600, 600});  // elsewhere: the edit ends
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"p\xC3\xA4ss"}));
    u.input.textInput("x");
    u.runner.step();
    EXPECT_EQ(field->text(), "p\xC3\xA4ss");
}

TEST(Toggle, GroupKeepsExactlyOneOn) {
    uitest::UiWorld u;
    plat::SceneObject* canvas = u.canvas();
    auto* group = canvas->addComponent<plat::ToggleGroup>();
    std::vector<plat::Toggle*> tabs;
    for (int i = 0; i < 3; ++i) {
        // Tabs lie side by side, 100 px wide, so x = 150 falls on the second one.
        auto* t = u.image("Tab", canvas, {i * 100.0f, 0, 100, 40})->addComponent<plat::Toggle>();
        t->group = group;
        tabs.push_back(t);
    }
    // Set from code without a click, and it has to count for the group just the same: the click on
    // the second tab turns it off.
    tabs[0]->setIsOn(true);
    u.click({150, 20});
    EXPECT_FALSE(tabs[0]->isOn());
    EXPECT_TRUE(tabs[1]->isOn());
    u.click({150, 20});  // the only one on stays on
    EXPECT_TRUE(tabs[1]->isOn());
    EXPECT_EQ(group->activeToggle(), tabs[1]);
}

}  // namespace
