// The battle screen: the per-frame labels and the discard-area highlight, the unit frames, the
// initiative track and the handlers of the options panel and the end-of-battle buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/initiative_order_frame.h"
#include "model/ai_interface.h"
#include "platform/camera.h"
#include "screen_fixture.h"

namespace screen_test {
namespace {

// ---------------------------------------------------------------- slot placement

TEST(InitiativePlacement, SlotsHoldTheSixSoonestFramesByTick) {
    using Slots = std::vector<std::vector<std::size_t>>;
    // One row of the placement table. A frame's slot is its tick minus the tick counter, and the
    // expected value lists, slot by slot, the indices of the frames in it. With the counter at 10,
    // ticks {12, 10} put frame 1 in slot 0 and frame 0 in slot 2, leaving slot 1 empty.
    struct Case {
        const char* what;
        std::vector<int> ticks;  // nextActiveTurn of each frame, in the order the frames were made
        int tick;
        std::size_t slots;
        Slots expected;
    };
    // The rows cover both limits of the track, its ordering rule and the cut at six frames. Empty
    // slots stay in the result, so its size equals the slot count, down to an empty list for zero
    // slots.
    const std::vector<Case> cases{
        {"one frame per tick", {2, 0, 1}, 0, 3, {{1}, {2}, {0}}},
        {"the tick counter is slot 0", {12, 10}, 10, 3, {{1}, {}, {0}}},
        // Equal ticks: the later-made frame stands first.
        {"two units due at one tick share a slot", {5, 5, 6}, 5, 2, {{1, 0}, {2}}},
        // Six current frames at ticks 0..5 and their six future frames at 10..15: only the
        // current ones are placed.
        {"twelve frames, six placed",
         {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15},
         0,
         20,
         {{0}, {1}, {2}, {3}, {4}, {5}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
        // Frames 4, 5 and 6 share tick 9 across the cut: the later-made two remain.
        {"equal ticks across the cut keep the later-made",
         {1, 2, 3, 8, 9, 9, 9},
         0,
         10,
         {{}, {0}, {1}, {2}, {}, {}, {}, {}, {3}, {6, 5}}},
        {"a frame beyond the last slot is not shown", {0, 7}, 0, 4, {{0}, {}, {}, {}}},
        {"a frame behind the tick counter is not shown", {3, 4}, 4, 2, {{1}, {}}},
        {"no slots", {0}, 0, 0, {}},
    };
    // The trace adds the row's description to a failure, since the compared index lists alone do
    // not tell which rule broke.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UIManager::placeInitiativeFrames(c.ticks, c.tick, c.slots), c.expected);
    }
}

// ---------------------------------------------------------------- template contracts

TEST(BattleScreenTemplates, CarryTheObjectsTheScreenLooksUp) {
    // Declared before the world, so it exists when the world is built and is destroyed after it.
    plat::TestServices services;
    plat::World w;
    // What code may rely on in one template: the tag of its root and the child objects that must
    // be reachable by path. A slash in a path steps down one level, so renaming or moving an
    // object on the way breaks the lookup.
    struct Contract {
        const char* key;
        const char* tag;
        std::vector<const char*> paths;
    };
    // The two unit frames share a tag but not a layout: the opponent's list is shorter, without
    // the avatar and the buff grids. The small and the current initiative frame must offer the
    // same two paths, so either can be filled in the same way.
    const std::vector<Contract> contracts{
        {"ui/PlayerUnitFrame",
         "GlyphwrightHealthBarSmall",
         {"Name", "HealthBar", "RoleFrame/Damage", "RoleFrame/Tank", "RoleFrame/Healer",
          "Avatar Frame/Mask/Avatar", "BuffsGrid", "DebuffGrid", "Red Border"}},
        {"ui/OpponentUnitFrame",
         "GlyphwrightHealthBarSmall",
         {"Name", "HealthBar", "RoleFrame/Tank", "Red Border"}},
        {"ui/InitiativeFrameSmall",
         "InitiativeOrderFrame",
         {"Avatar Frame/Avatar", "BackgroundFrame/Background"}},
        {"ui/InitiativeFrameCurrent",
         "InitiativeOrderFrame",
         {"Avatar Frame/Avatar", "BackgroundFrame/Background"}},
        {"ui/AbilityCard",
         "",
         {"MaskLayer/Icon", "CardBack", "CardBack/Mask/CharacterPortrait", "AbilityName", "Description",
          "Damage", "AbilityTypeColor", "AbilityTypeColorMirror", "CastTimeText", "RunicChargeCost"}},
        {"ui/BattleScreen",
         "",
         {"TurnCounter", "BattleClarityBar", "InitiativeTrack", "DeckHolder/PrimaryAbilityButtonContainer",
          "DeckHolder/DiscardAreaGraphic", "DeckHolder/Mask/CharacterPortrait", "GameEnd/Header",
          "GameEnd/Buttons/TryAgain", "GameEnd/Buttons/MainMenu", "GameEnd/Forge", "Options/Surrender",
          "InputBlocker", "AbilityDescription/AbilityDescriptionLog/Scroll Rect/Content/Description"}},
    };
    // Paths are checked with EXPECT, so one run reports all the missing objects of a template
    // instead of stopping at the first.
    for (const Contract& c : contracts) {
        SCOPED_TRACE(c.key);
        plat::SceneObject* t = w.templates().get(c.key);
        EXPECT_EQ(t->tag, c.tag);
        for (const char* path : c.paths) EXPECT_NE(t->findChild(path), nullptr) << path;
    }
    // Role icons start hidden; the frame shows the one of its unit.
    for (const char* role : {"Damage", "Tank", "Healer"}) {
        EXPECT_FALSE(w.templates()
                         .get("ui/PlayerUnitFrame")
                         ->findChild(std::string("RoleFrame/") + role)
                         ->activeSelf());
    }
    // The component has to be on the template itself, because the track tests read nextActiveTurn
    // from the frames made for the units.
    EXPECT_NE(w.templates().get("ui/InitiativeFrameSmall")->getComponent<InitiativeOrderFrame>(), nullptr);
    EXPECT_EQ(w.templates().get("ui/AbilityCard")->findChild("SelectedIndicator")->tag,
              "AbilityButtonIndicator");
    EXPECT_EQ(w.templates().get("ui/BattleScreen")->findChild("AbilityDescription")->tag,
              "AbilityDescriptionLog");
    // The marker's own name must match the last part of its key, as units' markers are looked up
    // by that name. They start hidden so that a unit neither casting nor stunned shows none.
    for (const char* marker : {"Timer", "StunnedIcon"}) {
        plat::SceneObject* t = w.templates().get(std::string("ui/") + marker);
        EXPECT_EQ(t->name, marker);
        EXPECT_FALSE(t->activeSelf());
    }
}

// ---------------------------------------------------------------- each frame

TEST_F(ScreenFixture, LabelsShowTheTurnAndThePlayersCharge) {
    // The arguments are name, team, initiative and next activation tick; team 1 is the player's
    // side and team 2 the opponent's.
    Glyphwright& hero = addUnit("Hero", 1, 10, 0);
    Glyphwright& foe = addUnit("Foe", 2, 10, 0);
    battle->turnCount = 1;
    battle->currentCharacter = &hero.gameObject();
    // The two pools differ on purpose: 25 against 80 makes it visible if the label or the bar
    // reads the wrong side.
    combat->playerRunicCharge = 25;
    combat->opponentRunicCharge = 80;
    run.step();

    // These pointers are fetched once and read again after later steps, so the test also relies on
    // the labels being updated in place, not rebuilt.
    const auto* turn = child("TurnCounter").getComponent<plat::Text>();
    const auto* chargeText = child("BattleClarityBar/Text").getComponent<plat::Text>();
    const auto* bar = child("BattleClarityBar").getComponent<plat::ProgressBar>();
    EXPECT_EQ(turn->text, "turn 1");
    EXPECT_EQ(chargeText->text, "25");
    // A charge of 25 giving 0.25 means the fixture's maximum is 100.
    EXPECT_FLOAT_EQ(bar->fill(), 0.25f);

    // On the opponent's turn the bar still shows the player's pool.
    battle->currentCharacter = &foe.gameObject();
    // The turn number changes together with the acting side, so the label proves that the step did
    // refresh the screen while the charge stayed at 25.
    battle->turnCount = 2;
    run.step();
    EXPECT_EQ(turn->text, "turn 2");
    EXPECT_EQ(chargeText->text, "25");
    EXPECT_FLOAT_EQ(bar->fill(), 0.25f);

    // A pool without a maximum reads empty rather than dividing by zero.
    combat->maxRunicCharge = 0;
    // With the maximum at 0 the charge is still 25, so the empty bar comes from the handling of
    // the maximum and not from an empty pool.
    run.step();
    EXPECT_FLOAT_EQ(bar->fill(), 0.0f);
}

// The area needs three things at once: a selected card, no discard made yet and no combat move
// being animated. The test starts with no card, then meets all three, then breaks the last two one
// at a time.
TEST_F(ScreenFixture, DiscardAreaShowsWhileASelectedCardMayStillBeDiscarded) {
    Glyphwright& hero = addUnit("Hero", 1, 10, 0);
    ScreenAbility& strike = addAbility(hero, "Strike");
    plat::SceneObject& area = child("DeckHolder/DiscardAreaGraphic");
    run.step();
    EXPECT_FALSE(area.activeSelf());

    combat->selectedAbility = &strike;
    run.step();
    EXPECT_TRUE(area.activeSelf());

    battle->hasDiscarded = true;
    run.step();
    EXPECT_FALSE(area.activeSelf());

    // Put back first, so that the animation flag alone can account for the area being hidden in
    // the next check.
    battle->hasDiscarded = false;
    combat->animateCombatMove = true;
    run.step();
    EXPECT_FALSE(area.activeSelf());
}

// ---------------------------------------------------------------- unit frames

TEST_F(ScreenFixture, UnitFramesShowNameHealthRoleAndPortraitInListOrder) {
    Glyphwright& tank = addUnit("Knight", 1, 10, 0);
    tank.role = Glyphwright::ROLETYPE::Tank;
    // Health of 87 appears twice below, as the label "87" and as a fill of 0.87, which implies a
    // maximum of 100. The healer keeps its starting health and must show a full bar.
    tank.currentHealth = 87;
    Glyphwright& healer = addUnit("Priest", 1, 10, 0);
    healer.role = Glyphwright::ROLETYPE::Healer;
    Glyphwright& foe = addUnit("Ogre", 2, 10, 0);
    foe.role = Glyphwright::ROLETYPE::Damage;
    // An unusual canvas rotation, so that the check on the frame below shows it was taken over and
    // is not just a default of zero.
    ui->UICanvas->transform.localRotation = 15;

    // False stands for the first drawing of a battle; the horde test passes true for a later wave.
    ui->createSmallGlyphwrightHealthBars(false);

    plat::SceneObject& players = child("PlayerUnitFrames");
    plat::SceneObject& opponents = child("OpponentUnitFrames");
    ASSERT_EQ(players.childCount(), 2u);
    ASSERT_EQ(opponents.childCount(), 1u);
    // Frames are children of their side's container in the order of the unit list, and each unit's
    // healthBar refers to its own frame. Code that reaches a frame through the unit depends on
    // that link.
    EXPECT_EQ(tank.healthBar.get(), players.child(0));
    EXPECT_EQ(healer.healthBar.get(), players.child(1));
    EXPECT_EQ(foe.healthBar.get(), opponents.child(0));

    plat::SceneObject& frame = *tank.healthBar;
    EXPECT_EQ(frame.tag, "GlyphwrightHealthBarSmall");
    EXPECT_EQ(frame.findChild("Name")->getComponent<plat::Text>()->text, "Knight");
    // The label is searched for below the bar, with the flag set to true, and holds the bare
    // number without the maximum.
    EXPECT_EQ(frame.findChild("HealthBar")->getComponentInChildren<plat::Text>(true)->text, "87");
    EXPECT_FLOAT_EQ(frame.findChild("HealthBar")->getComponent<plat::ProgressBar>()->fill(), 0.87f);
    EXPECT_FLOAT_EQ(healer.healthBar->findChild("HealthBar")->getComponent<plat::ProgressBar>()->fill(),
                    1.0f);
    EXPECT_EQ(frame.findChild("Avatar Frame/Mask/Avatar")->getComponent<plat::Image>()->sprite.path,
              "portraits/Knight.png");
    EXPECT_FLOAT_EQ(frame.transform.localRotation, 15);
    // Collects the names of all visible role icons instead of testing one, so a second icon left
    // on makes the comparison fail as well.
    auto shownRoles = [](const plat::SceneObject& f) {
        std::vector<std::string> shown;
        for (const char* role : {"Damage", "Tank", "Healer"}) {
            if (f.findChild(std::string("RoleFrame/") + role)->activeSelf()) shown.push_back(role);
        }
        return shown;
    };
    EXPECT_EQ(shownRoles(*tank.healthBar), std::vector<std::string>{"Tank"});
    EXPECT_EQ(shownRoles(*healer.healthBar), std::vector<std::string>{"Healer"});
    EXPECT_EQ(shownRoles(*foe.healthBar), std::vector<std::string>{"Damage"});
    // The opponent's frame comes from its own template.
    EXPECT_EQ(foe.healthBar->name, "OpponentUnitFrame");
}

// A new wave adds frames without rebuilding the screen: the player's frame must remain the very
// same object, while the old opponents' frames stay in the container but are hidden.
TEST_F(ScreenFixture, HordeWaveHidesEarlierOpponentFramesAndKeepsThePlayers) {
    LevelManager::gameType = "horde";
    Glyphwright& hero = addUnit("Hero", 1, 10, 0);
    for (const char* name : {"Wave1a", "Wave1b", "Wave1c"}) addUnit(name, 2, 10, 0);
    ui->createSmallGlyphwrightHealthBars(false);
    // Kept as a plain pointer for an identity check: a rebuilt frame with the same contents would
    // not pass.
    plat::SceneObject* heroFrame = hero.healthBar.get();

    // Wave 2: the list holds the player's units and the new opponents.
    battle->activeGlyphwrights.resize(1);
    // The list was cut to its first entry, the hero, so these three units follow it and the first
    // wave is no longer listed.
    for (const char* name : {"Wave2a", "Wave2b", "Wave2c"}) addUnit(name, 2, 10, 0);
    ui->createSmallGlyphwrightHealthBars(true);

    plat::SceneObject& players = child("PlayerUnitFrames");
    plat::SceneObject& opponents = child("OpponentUnitFrames");
    EXPECT_EQ(players.childCount(), 1u);
    EXPECT_EQ(hero.healthBar.get(), heroFrame);
    ASSERT_EQ(opponents.childCount(), 6u);
    // Children 0 to 2 belong to the first wave and must be hidden; 3 to 5 belong to the second and
    // must show.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(opponents.child(i)->activeSelf(), i >= 3) << i;
}

// ---------------------------------------------------------------- the initiative track

class InitiativeTrack : public ScreenFixture {
  protected:
    // The frames placed in each slot, as (unit portrait, current?) in child order.
    std::vector<std::vector<std::string>> drawing() const {
        // Turns the track into text that can be compared: one list per slot, one portrait name per
        // frame, with a star for a frame that has a CurrentGlow child. Empty slots between frames
        // are kept because they carry the timing; those after the last frame are dropped, so
        // expectations need not spell out the track's full length.
        std::vector<std::vector<std::string>> slots;
        for (plat::SceneObject* slot : ui->initiativeFrameContainer->children()) {
            std::vector<std::string> frames;
            for (plat::SceneObject* frame : slot->children()) {
                // A replaced frame can still hang in its slot until its destruction is carried
                // out. Counting it would show both the old and the new drawing after a redraw.
                if (frame->pendingDestroy()) continue;
                std::string portrait =
                    frame->findChild("Avatar Frame/Avatar")->getComponent<plat::Image>()->sprite.path;
                // Cuts the folder and the extension: "portraits/F.png" becomes "F.png" and then
                // "F". A path without a slash is left whole here, because npos + 1 wraps to 0.
                portrait = portrait.substr(portrait.find('/') + 1);
                portrait = portrait.substr(0, portrait.find('.'));
                frames.push_back(portrait + (frame->findChild("CurrentGlow") ? "*" : ""));
            }
            slots.push_back(frames);
        }
        while (!slots.empty() && slots.back().empty()) slots.pop_back();
        return slots;
    }
};

TEST_F(InitiativeTrack, BattleStartPlacesTheSixSoonestWithTheActingUnitLargeInSlotZero) {
    // Preview order as the resolver keeps it: latest activation first.
    Glyphwright& a = addUnit("A", 1, 20, 5);
    // The units activate at ticks 5 down to 0, and their following turns fall at 25 down to 20.
    // The six soonest frames are therefore the current ones, one in each of slots 0 to 5.
    addUnit("B", 2, 20, 4);
    addUnit("C", 1, 20, 3);
    addUnit("D", 2, 20, 2);
    addUnit("E", 1, 20, 1);
    Glyphwright& f = addUnit("F", 2, 20, 0);
    // Makes F, due at tick 0, the acting unit, which is why its frame is expected with the star in
    // slot 0.
    battle->currentCharacter = &f.gameObject();
    a.hasteAmount = 7;  // the future frame ignores haste

    ui->updateInitiativeOrderFrames();

    // Six units with a current and a future frame each; frames that find no place on the track
    // stay in this list too.
    EXPECT_EQ(ui->initiativeOrderFrames.size(), 12u);
    EXPECT_EQ(drawing(), (std::vector<std::vector<std::string>>{{"F*"}, {"E"}, {"D"}, {"C"}, {"B"}, {"A"}}));
    // The future frame of A stands at its activation plus its initiative.
    const auto* futureOfA = ui->initiativeOrderFrames[0]->getComponent<InitiativeOrderFrame>();
    // A activates at 5 and has an initiative of 20, so 25. Applying the haste of 7 would give a
    // different number.
    EXPECT_EQ(futureOfA->nextActiveTurn, 25);
    // An opponent's frame has the red background; the player's keep the template's.
    auto background = [](const plat::Ref<plat::SceneObject>& frame) {
        return frame->findChild("BackgroundFrame/Background")->getComponent<plat::Image>()->color;
    };
    // Future frames come first, in preview order: [0] is A's (team 1), [1] is B's (team 2).
    EXPECT_NE(background(ui->initiativeOrderFrames[0]), ui->redColor.toColor());
    EXPECT_EQ(background(ui->initiativeOrderFrames[1]), ui->redColor.toColor());
    // Frames left outside the track are not drawn.
    const auto placed =
        std::count_if(ui->initiativeOrderFrames.begin(), ui->initiativeOrderFrames.end(),
                      [&](const auto& fr) { return fr->isDescendantOf(ui->initiativeFrameContainer.get()); });
    EXPECT_EQ(placed, 6);

    // A redraw replaces the drawing.
    ui->updateInitiativeOrderFrames();
    // Gives the frames of the first drawing a step in which to be destroyed. The tag search then
    // has to find 12 frames, not the 24 of two drawings.
    run.step();
    EXPECT_EQ(plat::findAllWithTag("InitiativeOrderFrame", true).size(), 12u);
}

TEST_F(InitiativeTrack, SharedTicksFallenUnitsAndNoActingUnit) {
    // Both units activate at tick 1 with an initiative of 3, so their future frames share tick 4.
    // With the counter at 1 the pairs land in slots 0 and 3.
    addUnit("Early", 1, 3, 1);
    addUnit("Late", 2, 3, 1);
    Glyphwright& fallen = addUnit("Fallen", 1, 3, 0);
    // The fallen unit would be due at tick 0, yet it must get neither a current nor a future
    // frame. Hence 4 frames in the list and not 6.
    fallen.inactive = true;
    // The tick that stands for slot 0. No acting unit is set here, so no frame may carry the star.
    battle->activationTurnCount = 1;

    ui->updateInitiativeOrderFrames();

    // Between turns every current frame is small; the unit later in the preview stands first.
    EXPECT_EQ(drawing(),
              (std::vector<std::vector<std::string>>{{"Late", "Early"}, {}, {}, {"Late", "Early"}}));
    EXPECT_EQ(ui->initiativeOrderFrames.size(), 4u);
}

TEST_F(InitiativeTrack, MarkersShowCastingAndStunnedUnits) {
    // Adds a unit with its own copies of both markers as children. The name is set explicitly
    // because the markers are found by name.
    auto withMarkers = [&](const char* name) -> Glyphwright& {
        Glyphwright& g = addUnit(name, 1, 10, 0);
        for (const char* marker : {"Timer", "StunnedIcon"}) {
            plat::SceneObject* m =
                w.instantiate(*w.templates().get(std::string("ui/") + marker), &g.gameObject());
            m->name = marker;
        }
        return g;
    };
    Glyphwright& caster = withMarkers("Caster");
    caster.casting = true;
    // Both flags are set to fix the precedence: a unit that is stunned while casting shows the
    // stun icon and not the timer.
    Glyphwright& stunned = withMarkers("Stunned");
    stunned.stunned = true;
    stunned.casting = true;
    // Both markers are switched on beforehand, so the drawing has to hide them actively. Starting
    // from hidden markers would pass even if nothing were done.
    Glyphwright& idle = withMarkers("Idle");
    idle.gameObject().findChild("Timer")->setActive(true);
    idle.gameObject().findChild("StunnedIcon")->setActive(true);
    Glyphwright& bare = addUnit("Bare", 1, 10, 0);  // no markers: left as it is
    bare.stunned = true;

    ui->updateInitiativeOrderFrames();

    // Dereferences the marker without a check, so it must not be called for the bare unit, which
    // has none.
    auto shown = [](Glyphwright& g, const char* marker) {
        return g.gameObject().findChild(marker)->activeSelf();
    };
    EXPECT_TRUE(shown(caster, "Timer"));
    EXPECT_FALSE(shown(caster, "StunnedIcon"));
    EXPECT_FALSE(shown(stunned, "Timer"));
    EXPECT_TRUE(shown(stunned, "StunnedIcon"));
    EXPECT_FALSE(shown(idle, "Timer"));
    EXPECT_FALSE(shown(idle, "StunnedIcon"));
    // Four units with two frames each: the unit without markers did not stop the drawing and got
    // its frames like the others.
    EXPECT_EQ(ui->initiativeOrderFrames.size(), 8u);
}

TEST_F(InitiativeTrack, TurnStartRedrawsFromTheControllersPreview) {
    // The real turn start: the controller asks for the drawing once it has chosen the unit.
    Glyphwright& hero = addUnit("Hero", 1, 10, 0);
    Glyphwright& foe = addUnit("Foe", 2, 12, 3);
    for (int i = 0; i < 4; ++i) hero.abilitiesInHand.emplace_back(&addAbility(hero, "Strike").gameObject());
    for (int i = 0; i < 4; ++i) foe.abilitiesInHand.emplace_back(&addAbility(foe, "Claw").gameObject());
    // Latest activation first, the order the drawing expects: the foe is due at tick 3, the hero
    // at 0.
    battle->initiativePreviewGlyphwrights = {&foe.gameObject(), &hero.gameObject()};

    battle->startNextTurn();

    EXPECT_EQ(battle->currentCharacter.get(), &hero.gameObject());
    // The hero acts at 0 and again at 0 + 10 = 10; the foe is due at 3 and again at 3 + 12 = 15.
    // With four frames in all, the limit of six does not come into play and the future frames are
    // visible.
    EXPECT_EQ(drawing(),
              (std::vector<std::vector<std::string>>{
                  {"Hero*"}, {}, {}, {"Foe"}, {}, {}, {}, {}, {}, {}, {"Hero"}, {}, {}, {}, {}, {"Foe"}}));
}

// ---------------------------------------------------------------- buttons

class ScreenButtons : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        for (const char* scene : {"MainMenu", "ManageRunes", "ManageDeck", "CampaignMap"}) {
            // The scene name is captured by value: the builder runs long after the loop variable
            // is gone, while the literal it points to lives on.
            w.registerScene(scene,
                            [scene](plat::World& world) { world.create(std::string(scene) + "Root"); });
        }
    }
    // Opens the end panel with all five buttons visible, without playing a battle to its end. Call
    // it before taking a button's centre, since positions are settled by the step at its end.
    void showEndPanel() {
        ui->gameEndContainer->setActive(true);
        for (const char* button :
             {"Buttons/TryAgain", "Buttons/MainMenu", "Forge", "ManageDeck", "CampaignMap"}) {
            child((std::string("GameEnd/") + button).c_str()).setActive(true);
        }
        run.step();  // the row of buttons is laid out
    }
};

TEST_F(ScreenButtons, EndPanelButtonsLoadTheirScenes) {
    const std::pair<const char*, std::string> buttons[] = {{"GameEnd/Buttons/MainMenu", "MainMenu"},
                                                           {"GameEnd/ManageDeck", "ManageDeck"},
                                                           {"GameEnd/CampaignMap", "CampaignMap"}};
    for (const auto& [button, scene] : buttons) {
        SCOPED_TRACE(button);
        // The previous click has left the battle, so each round needs a fresh battle scene before
        // the panel can be opened and the button looked up.
        w.loadScene("Battle");
        showEndPanel();
        click(centre(child(button)));
        EXPECT_EQ(w.activeScene(), scene);
        // The active scene's name alone could change without a build; the root object shows that
        // the builder ran.
        EXPECT_NE(w.find(scene + "Root"), nullptr);
    }
}

TEST_F(ScreenButtons, ForgeButtonMarksTheRuneTutorialForThePlayerAndOpensTheForge) {
    // The player's id is part of the settings key, so 42 must turn up at its end. A fixed id also
    // keeps the expected key independent of other tests.
    PlayerStatus::playerId = 42;
    showEndPanel();
    click(centre(child("GameEnd/Forge")));
    EXPECT_EQ(services.memorySettings().getInt("PostBattleRuneTutorial42"), 1);
    // The mark must be saved and not merely set; a lower bound is used, so further saves do no
    // harm.
    EXPECT_GE(services.memorySettings().saveCount(), 1);
    EXPECT_EQ(w.activeScene(), "ManageRunes");
}

TEST_F(ScreenButtons, TryAgainLoadsTheSameBattleSceneAgain) {
    // Held as a Ref because it turns false once its object is destroyed, which a plain pointer
    // could not report.
    const plat::Ref<plat::SceneObject> oldScreen = screen;
    showEndPanel();
    click(centre(*ui->tryAgainButton));
    // One build from the set-up and one from the click. The scene name is the same before and
    // after, so the count is what proves the reload.
    EXPECT_EQ(sceneBuilds, 2);
    EXPECT_EQ(w.activeScene(), "Battle");
    // The old screen is gone; a new one stands, its end panel closed.
    EXPECT_FALSE(oldScreen);
    EXPECT_FALSE(ui->gameEndContainer->activeSelf());
}

TEST_F(ScreenButtons, SurrenderClosesTheOptionsAndEndsTheBattleAsADefeat) {
    // Both sides still have a standing unit, so the end of the battle comes from the button and
    // not from a side without units.
    addUnit("Hero", 1, 10, 0);
    addUnit("Foe", 2, 10, 0);
    ui->optionContainer->setActive(true);
    click(centre(child("Options/Surrender")));
    EXPECT_FALSE(ui->optionContainer->activeSelf());
    EXPECT_TRUE(battle->gameOver);
    EXPECT_TRUE(ui->gameEndContainer->activeSelf());
}

TEST_F(ScreenButtons, ResumeClosesTheOptionsWithoutEndingTheBattle) {
    ui->optionContainer->setActive(true);
    click(centre(child("Options/Resume")));
    EXPECT_FALSE(ui->optionContainer->activeSelf());
    EXPECT_FALSE(battle->gameOver);
}

// A decision list that only counts the turns handed to it.
class CountingList : public plat::Component, public AIInterface {
    GW_COMPONENT(CountingList, plat::Component)
  public:
    int turns = 0;
    // Leaves the turn open, unlike a list that plays cards, so the test can go on with the same
    // acting unit after pressing Auto.
    void startAITurn() override { ++turns; }
};

TEST_F(ScreenButtons, TurnControlsShowTogetherAndEndTurnEndsTheTurn) {
    Glyphwright& hero = addUnit("Hero", 1, 10, 0);
    battle->currentCharacter = &hero.gameObject();
    ui->showEndTurnButton();
    EXPECT_TRUE(ui->endTurnButton->activeSelf());
    // Even a unit without a list of its own: the simple list stands in for it.
    EXPECT_TRUE(ui->autoCombatButton->activeSelf());
    EXPECT_TRUE(ui->deckHolderContainer->activeSelf());
    // Added after the controls were shown, so the click has to find the list at that moment. From
    // here on the unit's own list must be used.
    auto* list = hero.gameObject().addComponent<CountingList>();
    ASSERT_TRUE(ui->autoCombatButton->activeSelf());
    click(centre(*ui->autoCombatButton));
    EXPECT_EQ(list->turns, 1);
    // The input blocker was hidden at creation: nothing stands over the buttons.
    ASSERT_TRUE(ui->inputBlocker);
    EXPECT_FALSE(ui->inputBlocker->activeSelf());

    click(centre(*ui->endTurnButton));
    // Ending the turn clears the acting unit and moves its next activation on by its initiative,
    // from 0 to 10.
    EXPECT_FALSE(battle->currentCharacter);
    EXPECT_EQ(hero.nextActivationNumber, 10);

    ui->hideEndTurnButton();
    EXPECT_FALSE(ui->endTurnButton->activeSelf());
    EXPECT_FALSE(ui->autoCombatButton->activeSelf());
    EXPECT_FALSE(ui->deckHolderContainer->activeSelf());
}

// With a card picked, a click on Auto over an enemy hands the turn to the decision list and does
// not play the card on the enemy behind the button.
TEST_F(ScreenButtons, AutoWithACardPickedReachesTheListNotTheUnitBehindIt) {
    // Camera::main() is used below to convert the click position, so the scene needs a camera
    // carrying the main camera's tag.
    plat::SceneObject* camera = w.create("Main Camera");
    camera->tag = "MainCamera";
    camera->addComponent<plat::Camera>();
    Glyphwright& hero = addUnit("Hero", 1, 10, 0);
    Glyphwright& foe = addUnit("Foe", 2, 12, 5);
    auto* list = hero.gameObject().addComponent<CountingList>();
    ScreenAbility& strike = addAbility(hero, "Strike");
    battle->currentCharacter = &hero.gameObject();
    ui->showEndTurnButton();
    // Taken after the controls are shown, so that the button is in place; the same point serves
    // for placing the foe and for the click.
    const plat::Vec2 onAuto = centre(*ui->autoCombatButton);
    foe.gameObject().setPosition(plat::Camera::main()->screenToWorldPoint(onAuto));
    // Gives the foe a shape that a click in the world can hit. Without it the foe could not
    // compete with the button.
    foe.gameObject().addComponent<plat::Collider2D>();
    combat->prepareAbility(&strike.gameObject());
    // Both preconditions matter: if no target were being chosen, or the foe were not a valid one,
    // the card would stay unplayed anyway and the final check would prove nothing.
    ASSERT_TRUE(combat->selectTarget);
    ASSERT_TRUE(combat->validTarget(foe));

    click(onAuto);
    EXPECT_EQ(list->turns, 1);
    EXPECT_EQ(strike.uses, 0);
}

TEST_F(ScreenButtons, ExitAsksTheApplicationToClose) {
    EXPECT_FALSE(w.quitRequested());
    // The handler is called by its name through a message, so renaming the method or its
    // registration breaks this call at run time, not at compile time.
    ui->gameObject().sendMessage("exitGame");
    EXPECT_TRUE(w.quitRequested());
}

}  // namespace
}  // namespace screen_test
