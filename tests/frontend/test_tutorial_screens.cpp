/*
 * Runs TutorialScreens overlays in a headless world and checks what the player would meet: step
 * counts, letter-by-letter text, stored flags, camera glides and closing. The fixture builds each
 * overlay inactive and fills its screens list, then a test activates it, which shows the first
 * step. Advancing is refused while a step is still typing, so tests let time run through the
 * runner before they press again. The static PlayerStatus fields and the exchanged services
 * outlive a test's world, so they are put back at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "battle/battle_manager.h"
#include "frontend/tutorial_screens.h"
#include "frontend/widgets.h"
#include "model/player_status.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/templates.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// Keeps the last scroll-button call in a flag. The overlay is handed only the SceneObject that
// holds this component, so it has to reach the flag through the MenuScrollButtons interface.
struct FakeMenu : plat::Component, MenuScrollButtons {
    GW_COMPONENT(FakeMenu, plat::Component)
  public:
    bool scrolling = true;
    void disableScrollButtons() override { scrolling = false; }
    void enableScrollButtons() override { scrolling = true; }
};

struct Overlay : ::testing::Test {
    // Members are built in this order and destroyed in reverse: the services are in place before
    // the world exists and outlast it, and the runner needs a world that is already built.
    plat::TestServices services;
    plat::World world;
    plat::HeadlessRunner runner{world};
    plat::SceneObject* camera = nullptr;

    Overlay() {
        // The id becomes the suffix of every settings key checked below, as in GameTypeTutorial42.
        PlayerStatus::playerId = 42;
        camera = world.create("Main Camera");
        camera->tag = "MainCamera";
        camera->transform.localPosition = {0, 0, -10};
        camera->addComponent<plat::Camera>();
        // loadForge and loadManageDeck need these scenes to go to. The lambdas keep only the
        // pointer, which stays valid after the loop because string literals live as long as the
        // program.
        for (const char* name : {"ManageRunes", "ManageDeck"})
            world.registerScene(name, [name](plat::World& w) { w.create(std::string("In") + name); });
    }
    // Both fields are static, and loadManageDeck sets the second, so without this a later test
    // would start with this test's player and flag.
    ~Overlay() override {
        PlayerStatus::playerId = 0;
        PlayerStatus::applyRuneTutorial = false;
    }

    // An overlay of steps with these texts, typing a letter every two frames.
    TutorialScreens* overlay(std::vector<std::string> texts) {
        plat::SceneObject* root = world.create("Overlay");
        // Kept inactive while it is put together, so that nothing is shown or typed before the
        // texts and the screens list are complete.
        root->setActive(false);
        root->addComponent<plat::Canvas>();
        root->addComponent<plat::Image>();  // the backdrop
        auto* t = root->addComponent<TutorialScreens>();
        // A frame lasts 1/64 second, so a pause of 1/32 is exactly two frames, and both are exact
        // in binary floating point.
        t->typeSpeed = 1.0f / 32;
        for (const std::string& text : texts) {
            plat::SceneObject* step =
                world.instantiate(*world.templates().get("widgets/TutorialScreen"), root);
            step->findChild("TextContainer/Description")->getComponent<plat::Text>()->text = text;
            t->screens.emplace_back(step);
        }
        return t;
    }
    // The path must lead to a child that has a Text, since both lookups are dereferenced directly.
    static std::string text(const plat::SceneObject& step, const char* path) {
        return step.findChild(path)->getComponent<plat::Text>()->text;
    }
    // Shows the overlay and lets its first text type out.
    void show(TutorialScreens& t) {
        t.gameObject().setActive(true);
        // One second is 64 frames or 32 pauses. With the first letter shown at once, that is
        // enough for texts of up to 33 letters.
        runner.runFor(1);
    }
};

TEST_F(Overlay, StepsCountUpTheLastSaysFinishAndAFurtherAdvanceCloses) {
    TutorialScreens* t = overlay({"One", "Two", "Three"});
    show(*t);
    plat::SceneObject* first = t->screens[0].get();
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(text(*first, "TextContainer/Steps"), "1/3");
    EXPECT_EQ(text(*first, "TextContainer/Next/Text"), "NEXT");
    t->nextScreenButton();
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(text(*t->screens[1], "TextContainer/Steps"), "2/3");
    // The second step began typing when it was shown. Without this wait the next press would only
    // finish its text and the count would stay at 2/3.
    runner.runFor(1);
    t->nextScreenButton();
    EXPECT_EQ(text(*t->screens[2], "TextContainer/Steps"), "3/3");
    EXPECT_EQ(text(*t->screens[2], "TextContainer/Next/Text"), "FINISH");
    runner.runFor(1);
    t->nextScreenButton();
    EXPECT_FALSE(t->gameObject().activeSelf());
    // Back at 0, so the next activation begins with the first step again.
    EXPECT_EQ(t->activeScreenIndex, 0);
    EXPECT_FALSE(t->screens[2]->activeSelf());
    EXPECT_FALSE(t->gameObject().getComponent<plat::Image>()->enabled);

    // A one-step overlay never says FINISH: showing does not set it, and its first advance closes.
    TutorialScreens* one = overlay({"Only"});
    show(*one);
    EXPECT_EQ(text(*one->screens[0], "TextContainer/Next/Text"), "NEXT");
    one->nextScreenButton();
    EXPECT_FALSE(one->gameObject().activeSelf());
}

TEST_F(Overlay, TextsTypeLetterByLetterAndAPressWhileTypingOnlyFinishesThem) {
    TutorialScreens* t = overlay({"Hello", "Next step"});
    // Activated directly instead of through show(), which would run past the typing this test
    // looks at.
    t->gameObject().setActive(true);
    plat::SceneObject* first = t->screens[0].get();
    EXPECT_EQ(text(*first, "TextContainer/Description"), "H");  // the first letter at once
    EXPECT_TRUE(t->isTyping);
    runner.step(2);
    EXPECT_EQ(text(*first, "TextContainer/Description"), "He");
    runner.step(6);  // four pauses in all: the whole text with its last letter
    EXPECT_EQ(text(*first, "TextContainer/Description"), "Hello");
    EXPECT_FALSE(t->isTyping);

    t->nextScreenButton();
    plat::SceneObject* second = t->screens[1].get();
    EXPECT_EQ(text(*second, "TextContainer/Description"), "N");
    t->nextScreenButton();  // typing: finish at the next letter, do not advance
    t->nextScreenButton();  // already asked: nothing more
    // The request stays pending until the typing reaches its next pause, so the text is still "N"
    // here.
    EXPECT_TRUE(t->cancelTyping);
    runner.step(2);
    EXPECT_EQ(text(*second, "TextContainer/Description"), "Next step");
    EXPECT_FALSE(t->isTyping);
    // The index counts the steps shown so far: 2 means that both presses during typing left the
    // second step in place.
    EXPECT_EQ(t->activeScreenIndex, 2);
    EXPECT_TRUE(second->activeSelf());
    t->nextScreenButton();  // now it advances (and closes)
    EXPECT_FALSE(t->gameObject().activeSelf());

    // Shown again, a step closed mid-typing still has its whole text.
    t->gameObject().setActive(true);
    // Only "H" has been typed when the overlay closes. If that partial text were taken as the
    // step's text, the next showing would end at "H" instead of "Hello".
    t->skipButtonClick();
    t->gameObject().setActive(true);
    runner.runFor(1);
    EXPECT_EQ(text(*first, "TextContainer/Description"), "Hello");
}

TEST_F(Overlay, ABattleOverlaySendsItsMessageOnEveryAdvanceThatShowsAStep) {
    plat::SceneObject* bm = world.create("BattleManager");
    // The component is disabled and must still receive the overlay's message.
    bm->addComponent<BattleManager>()->enabled = false;  // a controller that runs no battle
    TutorialScreens* t = overlay({"a", "b", "c"});
    // The message is named by a string, so a renamed handler would show up here only as a missing
    // log line.
    t->endScreenFunction = "enableDragForAbilityCards";
    show(*t);
    const char* line = "enabble drag now for PrimaryAbilityButtonContainer";
    EXPECT_EQ(services.captureLog().count(line), 0u);  // not when shown
    t->nextScreenButton();
    t->nextScreenButton();
    // Three steps give two messages: opening shows "a" without one, and the two advances show "b"
    // and "c".
    EXPECT_EQ(services.captureLog().count(line), 2u);
    t->nextScreenButton();  // closes: no message
    EXPECT_EQ(services.captureLog().count(line), 2u);
}

TEST_F(Overlay, KeyTakingButtonsStoreTheFlagForThePlayer) {
    TutorialScreens* t = overlay({"A long first text", "Second"});
    t->gameObject().setActive(true);
    ASSERT_TRUE(t->isTyping);
    t->finalScreenButton("GameTypeTutorial");  // during typing: done at once, still on step 1
    // The key is the given name followed by the player id, here 42.
    EXPECT_EQ(plat::settings().getInt("GameTypeTutorial42"), 1);
    EXPECT_EQ(t->activeScreenIndex, 1);

    t->finishApplyRuneToGlyphwrightTutorial("ApplyRuneToGlyphwrightTutorial");  // typing: finish only
    // While typing, this button must not store its flag, or a player could be marked as done
    // without having advanced.
    EXPECT_FALSE(plat::settings().hasKey("ApplyRuneToGlyphwrightTutorial42"));
    runner.runFor(1);
    t->finishApplyRuneToGlyphwrightTutorial("ApplyRuneToGlyphwrightTutorial");
    EXPECT_EQ(plat::settings().getInt("ApplyRuneToGlyphwrightTutorial42"), 1);
    EXPECT_EQ(t->activeScreenIndex, 2);

    // The press above advanced to "Second", which is typing again, so loadForge meets the same
    // refusal first.
    ASSERT_TRUE(t->isTyping);
    t->loadForge();  // typing: finish only
    EXPECT_FALSE(plat::settings().hasKey("PostBattleRuneTutorial42"));
    runner.runFor(1);
    t->loadForge();
    // loadForge takes no key and stores under its own name, while loadManageDeck below is given
    // one.
    EXPECT_EQ(plat::settings().getInt("PostBattleRuneTutorial42"), 1);
    // The new scene is checked after a frame has run, not straight after the call.
    runner.step();
    EXPECT_EQ(world.activeScene(), "ManageRunes");
    // Three flags have been stored by now, and each needs a save to last. More saves than that are
    // allowed.
    EXPECT_GE(services.memorySettings().saveCount(), 3);

    // Built after the scene change, so nothing below relies on the first overlay still being
    // there.
    TutorialScreens* deck = overlay({"x"});
    show(*deck);
    deck->loadManageDeck("PostBattleTutorial");
    EXPECT_TRUE(PlayerStatus::applyRuneTutorial);
    EXPECT_EQ(plat::settings().getInt("PostBattleTutorial42"), 1);
    runner.step();
    EXPECT_EQ(world.activeScene(), "ManageDeck");
}

TEST_F(Overlay, ShownOncePerPlayerEvenAfterTheSettingsStoreRestarts) {
    // The process id keeps test processes that run at the same time out of each other's file.
    const auto file = std::filesystem::temp_directory_path() / ("gw_tutorial_" + std::to_string(::getpid())) /
                      "settings.json";
    std::filesystem::remove_all(file.parent_path());
    // Puts a new store on the same file in place and hands back the services it replaced, so the
    // caller decides how long those live.
    auto useFile = [&] {
        plat::Services s;
        s.settings = std::make_unique<plat::FileSettings>(file);
        return plat::exchangeServices(std::move(s));
    };
    // Holds the fixture's own services until the end of the test, where they are put back.
    plat::Services before = useFile();
    TutorialScreens* t = overlay({"Pick a mode"});
    ASSERT_TRUE(t->showUnlessDone("GameTypeTutorial"));
    runner.runFor(1);
    t->finalScreenButton("GameTypeTutorial");
    EXPECT_FALSE(t->gameObject().activeSelf());
    // Once the flag is stored the call returns false and leaves the overlay inactive.
    EXPECT_FALSE(t->showUnlessDone("GameTypeTutorial"));

    useFile();  // the device store read again from its file, as at the next start
    EXPECT_TRUE(TutorialScreens::tutorialDone("GameTypeTutorial"));
    EXPECT_FALSE(t->showUnlessDone("GameTypeTutorial"));
    EXPECT_FALSE(t->gameObject().activeSelf());
    PlayerStatus::playerId = 43;  // another player on the same device has not seen it
    EXPECT_TRUE(t->showUnlessDone("GameTypeTutorial"));
    // Comes before the directory is removed: the services returned here are dropped at once, which
    // destroys the file store while its directory still exists.
    plat::exchangeServices(std::move(before));
    std::filesystem::remove_all(file.parent_path());
}

TEST_F(Overlay, StepsGlideTheCameraAndClosingGivesBackDragAndScrolling) {
    auto* pan = camera->addComponent<PanCamera>();
    plat::SceneObject* menuObject = world.create("MainMenuManager");
    auto* menu = menuObject->addComponent<FakeMenu>();
    TutorialScreens* t = overlay({"a", "b"});
    t->moveCamera = true;
    t->mainMenuManager = menuObject;
    // The second step gets a target 45 degrees round from the start at (0, 0, -10), and farther
    // out: its length is the root of 200, about 14.14, against 10.
    t->screens[1]->addComponent<TutorialScreen>()->cameraPosition = {10, 0, -10};
    show(*t);
    EXPECT_TRUE(pan->disableDrag);
    EXPECT_FALSE(menu->scrolling);
    EXPECT_EQ(t->originalCameraPos, (plat::Vec3{0, 0, -10}));

    t->nextScreenButton();
    // Long enough to be under way and too short to arrive. The further 0.3 seconds below complete
    // the glide.
    runner.runFor(0.15);
    // On the sphere path: the length grows with the turn, in step.
    const plat::Vec3 mid = camera->transform.localPosition;
    // The share of the 45 degree turn done so far, 0 at the start and 1 at the target.
    const float turned = std::atan2(mid.x, -mid.z) / (3.14159265f / 4);
    EXPECT_GT(turned, 0.2f);
    EXPECT_LT(turned, 0.9f);
    // Tells the sphere path from a straight one. Halfway along a straight line the camera would be
    // at (5, 0, -10), with length 11.18, but its turn of 0.59 calls for about 12.45.
    EXPECT_NEAR(mid.length(), 10 + (std::sqrt(200.0f) - 10) * turned, 1e-3);
    EXPECT_FLOAT_EQ(mid.y, 0);
    runner.runFor(0.3);
    EXPECT_NEAR(camera->transform.localPosition.x, 10, 1e-4);
    EXPECT_NEAR(camera->transform.localPosition.z, -10, 1e-4);

    t->nextScreenButton();  // past the last step: back to where it started, and closed
    EXPECT_FALSE(t->gameObject().activeSelf());
    EXPECT_FALSE(pan->disableDrag);
    EXPECT_TRUE(menu->scrolling);
    // Drag and scrolling are back at once, while the camera gets half a second to arrive, with the
    // overlay already inactive.
    runner.runFor(0.5);
    EXPECT_NEAR(camera->transform.localPosition.x, 0, 1e-4);
    EXPECT_NEAR(camera->transform.localPosition.z, -10, 1e-4);
}

TEST_F(Overlay, APressOnAStepsNextButtonAdvancesWithoutASceneWiringIt) {
    // The first battle's steps are the bare widget: its own NEXT must advance them.
    TutorialScreens* t = overlay({"a", "b"});
    show(*t);
    t->screens[0]->findChild("TextContainer/Next")->getComponent<plat::Button>()->onClick.invoke();
    EXPECT_FALSE(t->screens[0]->activeSelf());
    EXPECT_TRUE(t->screens[1]->activeSelf());
}

TEST_F(Overlay, TheTemplateOverlayRunsItsButtons) {
    plat::SceneObject* root = world.instantiate(*world.templates().get("ui/TutorialOverlay"));
    auto* t = root->getComponent<TutorialScreens>();
    ASSERT_NE(t, nullptr);
    // Fatal, because screens[0] is read below.
    ASSERT_FALSE(t->screens.empty());
    show(*t);
    plat::SceneObject* next = t->screens[0]->findChild("TextContainer/Next");
    next->getComponent<plat::Button>()->onClick.invoke();
    EXPECT_FALSE(root->activeSelf());  // a one-step template: its first advance closes it
}

TEST_F(Overlay, SkipSitsInTheStepBoxAndTakesAPressOnAStepAScenePutAfterIt) {
    plat::EventSystem& input = plat::EventSystem::install(world);
    plat::SceneObject* root = world.instantiate(*world.templates().get("ui/TutorialOverlay"));
    auto* t = root->getComponent<TutorialScreens>();
    // A scene's own second step comes after the template's children, as "new" entries do.
    plat::SceneObject* second = world.instantiate(*world.templates().get("widgets/TutorialScreen"), root);
    // Being a child is not enough: the overlay steps through this list, in its order.
    t->screens.emplace_back(second);
    show(*t);
    t->nextScreenButton();
    runner.runFor(1);
    ASSERT_TRUE(second->activeSelf());

    auto rectOf = [](const plat::SceneObject& o) {
        return o.getComponent<plat::RectTransform>()->screenRect();
    };
    // Measured while the second step is showing, since the skip button has to sit in the box of
    // the current step.
    const plat::Rect box = rectOf(*second), skip = rectOf(*t->skipButton),
                     next = rectOf(*second->findChild("TextContainer/Next"));
    // Inside the box, which covers the screen there anyway, and clear of NEXT.
    EXPECT_TRUE(box.contains({skip.x, skip.y}) && box.contains({skip.x + skip.w, skip.y + skip.h}));
    // NEXT would close the overlay from this last step too, so the two must be apart for the press
    // below to prove that skip took it.
    EXPECT_LT(skip.x + skip.w, next.x);
    input.pointerDown({skip.x + skip.w / 2, skip.y + skip.h / 2});
    input.pointerUp({skip.x + skip.w / 2, skip.y + skip.h / 2});
    runner.step();
    EXPECT_FALSE(root->activeSelf());
}

}  // namespace
