/*
 * Checks two ways of showing combat events: texts that float over the field and lines kept in a
 * log window. The text tests build a camera, a canvas and a manager in a fresh world, then call
 * static functions that find that manager through the current world, and step frames to watch a
 * text move, fade and vanish. Scripted random values make the placement exact. The log tests build
 * tabs by hand, switch their toggles and read the resulting children, labels and scroll position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/combat_text.h"
#include "model/register.h"
#include "platform/camera.h"
#include "platform/register.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// A text counts as a number only if the whole of it parses as a whole number that fits, so "12a",
// "1.5" and "99999999999" (too large for 32 bits) pass through. Otherwise the sign is flipped,
// because healing arrives as negative damage: "12" gives "-12 HP" and "-3" gives "3 HP". With the
// heal flag, "-8" becomes "+ 8 HP". Zero gets no sign.
TEST(CombatTextFormat, NumbersBecomeHitPointsAndWordsStayAsTheyAre) {
    struct Case {
        const char* text;
        bool heal;
        const char* shown;
    } cases[] = {
        {"12", false, "-12 HP"},
        {"-12", true, "+ 12 HP"},
        {"-8", true, "+ 8 HP"},
        {"0", false, "0 HP"},
        {"+5", false, "-5 HP"},
        {"-3", false, "3 HP"},
        {"Dodge", false, "Dodge"},
        {"Stunned", true, "Stunned"},
        {"(8 Absorbed)", false, "(8 Absorbed)"},
        {"12a", false, "12a"},
        {"", false, ""},
        {"-", false, "-"},
        {"1.5", false, "1.5"},
        {"99999999999", false, "99999999999"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombatText::displayText(c.text, c.heal), c.shown) << c.text;
    }
}

// The battle screen's pieces: a main camera over the field, a canvas holding the manager, and
// the real floating-text template.
class CombatTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::SceneObject* camObject = w.create("Main Camera");
        camObject->tag = "MainCamera";
        camera = camObject->addComponent<plat::Camera>();

        plat::SceneObject* canvas = w.create("Canvas");
        canvas->addComponent<plat::Canvas>();
        plat::SceneObject* managerObject =
            plat::instantiate(*w.templates().get("ui/CombatTextManager"), canvas);
        rect = managerObject->getComponent<plat::RectTransform>();
        manager = managerObject->getComponent<CombatTextManager>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // pointers unchecked.
        ASSERT_NE(rect, nullptr);
        ASSERT_NE(manager, nullptr);
        // Four colours that differ, so each text shows which one it took.
        const plat::Color32 colours[] = {manager->damageColor, manager->damageCritColor, manager->healColor,
                                         manager->healCritColor};
        for (int i = 0; i < 4; ++i) {
            for (int j = i + 1; j < 4; ++j) ASSERT_FALSE(colours[i] == colours[j]);
        }
    }

    // Where a text for world point p lands inside the manager's rectangle.
    plat::Vec2 expectedPlacement(plat::Vec3 p) {
        // Going through the camera lets a test state its offsets in world units instead of fixed
        // pixel positions.
        return rect->localPointFromScreen(camera->worldToScreenPoint(p));
    }

    // Members are built in this order and destroyed in reverse, so the world exists before the
    // runner that takes it and is gone before the services are.
    plat::TestServices services;
    plat::World w;
    plat::HeadlessRunner runner{w};  // 1/64 s frames
    plat::Camera* camera = nullptr;
    plat::RectTransform* rect = nullptr;
    CombatTextManager* manager = nullptr;
};

TEST_F(CombatTextTest, TextsTakeTheirColourFormatAndPlaceFromCosmeticDraws) {
    plat::ScriptedRandomStream& combat = services.randomService().script("combat");
    plat::ScriptedRandomStream& cosmetic = services.randomService().script("cosmetic");
    // A number draws its height first, then its side offset; a word has a fixed height of 2.5.
    // From p = (1, -2), "12" takes 3.25 and -0.5 and lands at (0.5, 1.25). "Dodge" takes 0.75 and
    // lands at (1.75, 0.5). The two later numbers use up the other four values, so a changed draw
    // order or count breaks the expected places.
    cosmetic.pushFloats({3.25f, -0.5f, 0.75f, 2.75f, 1.0f, 2.75f, 0.0f});
    const plat::Vec3 p{1, -2, 0};

    plat::SceneObject* damage = CombatTextManager::CreateText(p, "12", false);
    plat::SceneObject* word = CombatTextManager::CreateText(p, "Dodge", false);  // draws only the side offset
    plat::SceneObject* crit = CombatTextManager::CreateCritText(p, "30", false);
    plat::SceneObject* heal = CombatTextManager::CreateText(p, "-8", true);
    EXPECT_TRUE(cosmetic.errors().empty());
    EXPECT_EQ(cosmetic.floatsLeft(), 0u);
    // No values were scripted for the combat stream, so a single draw from it would count as a
    // fallback. Showing a text must not shift the random sequence that decides the fight.
    EXPECT_EQ(combat.fallbackDraws(), 0);

    struct Expect {
        plat::SceneObject* o;
        const char* shown;
        plat::Color32 colour;
        plat::Vec3 at;
    } expected[] = {
        {damage, "-12 HP", manager->damageColor, {0.5f, 1.25f, 0}},
        {word, "Dodge", manager->damageColor, {1.75f, 0.5f, 0}},
        {crit, "-30 HP", manager->damageCritColor, {2, 0.75f, 0}},
        {heal, "+ 8 HP", manager->healColor, {1, 0.75f, 0}},
    };
    for (const Expect& x : expected) {
        ASSERT_NE(x.o, nullptr);
        EXPECT_EQ(x.o->parent(), &manager->gameObject());
        auto* floating = x.o->getComponent<CombatText>();
        EXPECT_EQ(floating->text->text, x.shown);
        EXPECT_EQ(floating->text->color, x.colour.toColor()) << x.shown;
        EXPECT_EQ(x.o->getComponent<plat::RectTransform>()->anchoredPosition, expectedPlacement(x.at))
            << x.shown;
    }
    EXPECT_EQ(damage->getComponent<CombatText>()->originalText, "12");
    EXPECT_EQ(heal->getComponent<CombatText>()->originalText, "-8");
    // The scripted floats are used up by now, so this last text is checked for its colour only.
    EXPECT_EQ(CombatTextManager::CreateCritText(p, "Divinity", true)->getComponent<CombatText>()->text->color,
              manager->healCritColor.toColor());
}

TEST_F(CombatTextTest, SceneWithoutAManagerShowsNothing) {
    // The fixture's manager is looked up first, so the cache holds it when the other world runs.
    ASSERT_EQ(CombatTextManager::MyInstance(), manager);
    // Creating a second world makes it the current one, and a manager cached from the first must
    // not be returned for it.
    plat::World other;
    EXPECT_EQ(CombatTextManager::MyInstance(), nullptr);
    EXPECT_EQ(CombatTextManager::CreateText({0, 0, 0}, "12", false), nullptr);
}

TEST_F(CombatTextTest, NumbersRiseWordsSinkAndBothFadeOverTheirLifetime) {
    plat::SceneObject* number = CombatTextManager::CreateText({0, 0, 0}, "12", false);
    plat::SceneObject* word = CombatTextManager::CreateText({0, 0, 0}, "Stunned", false);
    auto* numberText = number->getComponent<CombatText>();
    auto* wordText = word->getComponent<CombatText>();
    ASSERT_EQ(numberText->lifetime, 1.0f);  // the template's: 64 frames of 1/64 s
    const float speed = numberText->speed;
    const float numberY = number->getComponent<plat::RectTransform>()->anchoredPosition.y;
    const float wordY = word->getComponent<plat::RectTransform>()->anchoredPosition.y;
    // These references turn false once their objects are destroyed. The raw pointers above do not,
    // so they must not be followed after the last step.
    plat::Ref<plat::SceneObject> numberRef = number, wordRef = word;

    // Movement counts from the first frame, but the fade only starts there with progress 0. After
    // 33 frames the texts have moved 33/64 of their speed, while the alpha is 1 - 32/64 = 0.5.
    runner.step(33);  // half of the fade has passed after the first frame
    EXPECT_TRUE(numberText->isNumber);
    EXPECT_FALSE(wordText->isNumber);
    // Up on screen is a smaller y.
    EXPECT_FLOAT_EQ(number->getComponent<plat::RectTransform>()->anchoredPosition.y,
                    numberY - speed * 33 / 64);
    EXPECT_FLOAT_EQ(word->getComponent<plat::RectTransform>()->anchoredPosition.y, wordY + speed * 33 / 64);
    EXPECT_FLOAT_EQ(numberText->text->color.a, 0.5f);
    EXPECT_FLOAT_EQ(wordText->text->color.a, 0.5f);

    // 64 frames in all, 63 of them after the fade began, which leaves an alpha of 1/64.
    runner.step(31);
    ASSERT_TRUE(numberRef);
    EXPECT_FLOAT_EQ(numberText->text->color.a, 1.0f / 64);
    runner.step();  // progress reaches 1: gone on this frame
    EXPECT_FALSE(numberRef);
    EXPECT_FALSE(wordRef);
}

// The fade follows the clock rather than counting frames: a run that jumps over idle frames ends
// the text on the first frame at or after its lifetime, with the alpha of that moment before.
TEST_F(CombatTextTest, AJumpingRunEndsTheTextAtItsLifetime) {
    plat::Ref<plat::SceneObject> text = CombatTextManager::CreateText({0, 0, 0}, "7", false);
    auto* floating = text->getComponent<CombatText>();
    runner.step();  // the fade begins
    const std::int64_t start = w.timeNanos();
    // One long frame of 0.75 s must count in full: alpha 1 - 0.75 = 0.25. At 1/64 s a frame, the
    // last quarter second would take 16 more frames, so the frame count below 6 shows that the
    // runner skipped ahead.
    w.stepFrame(plat::World::secondsToNanos(0.75));
    EXPECT_FLOAT_EQ(floating->text->color.a, 0.25f);
    ASSERT_TRUE(runner.runUntil([&] { return !text; }, 5));
    EXPECT_EQ(w.timeNanos() - start, plat::World::secondsToNanos(1.0));  // the template's lifetime
    EXPECT_LT(w.frameCount(), 6);
}

TEST_F(CombatTextTest, TheFadeStartsFromTheTextsOwnAlpha) {
    plat::SceneObject* o = CombatTextManager::CreateText({0, 0, 0}, "5", false);
    auto* floating = o->getComponent<CombatText>();
    // Set before the first frame, because the fade takes its starting alpha then. The 16 frames
    // after it remove a quarter: 0.5 x 0.75 = 0.375.
    floating->text->color.a = 0.5f;
    runner.step(17);
    EXPECT_FLOAT_EQ(floating->text->color.a, 0.5f * (1 - 16.0f / 64));
}

// ---------------------------------------------------------------- the combat log

class CombatLogTest : public ::testing::Test {
  protected:
    void SetUp() override {}

    // A tab: its toggle, its entry list (with `entries` entries already) and its scroll view.
    CombatLog::TabInfo makeTab(int id, std::size_t entries, bool on) {
        CombatLog::TabInfo tab;
        tab.id = id;
        plat::SceneObject* toggle = w.create("Tab " + std::to_string(id));
        tab.button = toggle->addComponent<plat::Toggle>();
        // No event is sent, so the log can learn of a tab that starts on only by reading its
        // toggle when it is enabled.
        tab.button->setIsOnWithoutNotify(on);
        plat::SceneObject* view = w.create("Scroll " + std::to_string(id));
        tab.scrollRect = view->addComponent<plat::ScrollView>();
        tab.content = w.create("Content", view);
        tab.content->addComponent<plat::RectTransform>();
        tab.content->addComponent<plat::LayoutGroup>();
        for (std::size_t i = 0; i < entries; ++i) w.create("Old " + std::to_string(i), tab.content.get());
        return tab;
    }

    // The window is made inactive, filled, then shown, as a scene sets it up.
    CombatLog* makeLog(std::vector<CombatLog::TabInfo> tabs) {
        plat::SceneObject* o = w.create("CombatLog");
        o->setActive(false);
        auto* log = o->addComponent<CombatLog>();
        log->combatText = w.create("Text", o)->addComponent<plat::Text>();
        // The tabs must be in place before the window is activated, since that is when the log
        // picks the active tab and subscribes to the toggles.
        log->m_Tabs = std::move(tabs);
        log->m_TextColor = {0.1f, 0.2f, 0.3f, 1};
        o->setActive(true);
        return log;
    }

    plat::TestServices services;
    plat::World w;
    plat::HeadlessRunner runner{w};
};

TEST_F(CombatLogTest, LinesAccumulateInThePlainText) {
    plat::SceneObject* window = plat::instantiate(*w.templates().get("ui/CombatLog"));
    EXPECT_EQ(plat::findWithTag("CombatLog"), window);  // how the ability core finds it
    CombatLog* log = window->getComponent<CombatLog>();
    ASSERT_TRUE(log->combatText);
    EXPECT_EQ(log->combatText->text, "");
    // The ids 1 and 7 do not separate the lines here: both go to the same text, in call order,
    // each ended by a line break.
    log->inputCombatLogEntryString(1, "A");
    log->inputCombatLogEntryString(7, "B");
    EXPECT_EQ(log->combatText->text, "A\nB\n");
}

TEST_F(CombatLogTest, EntriesAreNumberedByTheirPlaceAndScrollTheActiveTabDown) {
    CombatLog* log = makeLog({makeTab(4, 3, true), makeTab(9, 0, false)});
    // A copy of the tab, but its handles refer to the same scene objects, so it sees the entries
    // added later.
    CombatLog::TabInfo tab = log->m_Tabs[0];
    ASSERT_TRUE(log->m_ActiveTabInfo);
    EXPECT_EQ(log->m_ActiveTabInfo->id, 4);
    // Starts at the top, so that a position of 1 afterwards proves the new entries moved the view
    // to the bottom.
    tab.scrollRect->setScrollPosition({0, 0});

    log->inputCombatLogEntry(4, "first");
    log->inputCombatLogEntry(4, "second");

    // The name takes the number of children present before the entry is added: after "Old 0" to
    // "Old 2" come "Text 3" and "Text 4".
    ASSERT_EQ(tab.content->childCount(), 5u);
    plat::SceneObject* entry = tab.content->child(3);
    EXPECT_EQ(entry->name, "Text 3");
    EXPECT_EQ(tab.content->child(4)->name, "Text 4");
    auto* label = entry->getComponent<plat::Text>();
    EXPECT_EQ(label->text, "first");
    EXPECT_EQ(label->fontSize, 36);
    EXPECT_EQ(label->color, log->m_TextColor);
    auto* entryRect = entry->getComponent<plat::RectTransform>();
    // The top-left corner of the list.
    EXPECT_EQ(entryRect->pivot, (plat::Vec2{0, 0}));
    EXPECT_EQ(entryRect->anchorMin, (plat::Vec2{0, 0}));
    EXPECT_EQ(entryRect->anchorMax, (plat::Vec2{0, 0}));
    EXPECT_EQ(tab.scrollRect->scrollPosition().y, 1.0f);

    // Unknown tab ids and tabs without an entry list are ignored.
    log->inputCombatLogEntry(5, "lost");
    log->m_Tabs[1].content.reset();
    log->inputCombatLogEntry(9, "lost");
    EXPECT_EQ(tab.content->childCount(), 5u);
}

TEST_F(CombatLogTest, ClearWindowEmptiesTheTabAtThatPlaceWhateverItsId) {
    CombatLog* log = makeLog({makeTab(5, 2, true), makeTab(0, 2, false)});
    // The argument is an index into the list. The tab with id 0 sits at index 1 and must keep its
    // two entries, while the tab at index 0 has id 5.
    log->clearWindow(0);
    // The entries are counted after a full frame, which leaves room for removal that completes at
    // the end of a frame.
    runner.step();
    EXPECT_EQ(log->m_Tabs[0].content->childCount(), 0u);
    EXPECT_EQ(log->m_Tabs[1].content->childCount(), 2u);
}

TEST_F(CombatLogTest, TheActiveTabFollowsTogglesTurningOnWhileTheLogIsEnabled) {
    CombatLog* log = makeLog({makeTab(1, 0, false), makeTab(2, 0, false)});
    EXPECT_FALSE(log->m_ActiveTabInfo);
    log->OnScrollToBottomClick();  // no active tab: nothing to scroll

    log->m_Tabs[1].button->setIsOn(true);
    ASSERT_TRUE(log->m_ActiveTabInfo);
    EXPECT_EQ(log->m_ActiveTabInfo->id, 2);

    log->m_Tabs[1].button->setIsOn(false);  // turning off changes nothing
    EXPECT_EQ(log->m_ActiveTabInfo->id, 2);

    // An inactive log does not listen, so the first toggle turning on leaves the active tab at id
    // 2.
    log->gameObject().setActive(false);
    log->m_Tabs[0].button->setIsOn(true);
    EXPECT_EQ(log->m_ActiveTabInfo->id, 2);

    log->gameObject().setActive(true);  // enabling again does not subscribe twice
    EXPECT_EQ(log->m_Tabs[0].button->onValueChanged.listenerCount(), 1u);
    // The first toggle is still on, as nothing here makes the toggles exclusive. The change on the
    // second tab therefore starts a search that stops at the first one.
    log->m_Tabs[1].button->setIsOn(false);
    log->m_Tabs[1].button->setIsOn(true);
    EXPECT_EQ(log->m_ActiveTabInfo->id, 1);  // the first tab in list order whose toggle is on
}

}  // namespace
