// The practice battle of the real content, played through the same pointer routing as the window:
// a tap whose press and release come in one frame, presses on controls with a unit behind them,
// and a screen that leaves every unit open to a tap on the player's turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/ability_button.h"
#include "battle/battle_manager.h"
#include "battle/practice_battle.h"
#include "battle/scenes.h"
#include "battle/simple_decision_list.h"
#include "battle/ui_manager.h"
#include "model/ability.h"
#include "model/combat_manager.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/opponent_status.h"
#include "model/player_status.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/ui.h"
#include "platform/ui_fixture.h"
#include "platform/world.h"

namespace {

class BattleInput : public ::testing::Test {
  protected:
    void SetUp() override {
        resetRecords();
        SimpleDecisionList::lists = {{2, {"strike"}}};  // team 2 plays as in the game
        SimpleDecisionList::played.clear();
        preparePracticeBattle(w.templates(), {"Assassin", "Blood Knight", "Sword Master"}, 5);
        registerBattleScenes(w);
        w.loadScene("Battle");
        battle = w.find("BattleManager")->getComponent<BattleManager>();
        combat = w.find("CombatManager")->getComponent<CombatManager>();
    }
    void TearDown() override {
        SimpleDecisionList::lists.clear();
        resetRecords();
    }
    static void resetRecords() {
        PlayerStatus::reset();
        LevelManager::reset();
        OpponentStatus::reset();
    }

    Glyphwright* acting() const { return glyphwrightOf(battle->currentCharacter.get()); }
    UIManager& screen() const { return *battle->uiManager; }

    // Past the countdown to a turn of the player's side, with its hand landed.
    Glyphwright& toPlayersTurn() {
        const bool reached = run.runUntil(
            [&] {
                SimpleDecisionList::equip(w);
                return acting() && acting()->teamNumber == 1;
            },
            300);
        EXPECT_TRUE(reached) << "no turn of the player's side";
        run.runFor(1.6);  // the newest card flies in
        return *acting();
    }
    std::vector<AbilityButton*> cards() const {
        std::vector<AbilityButton*> out;
        for (plat::SceneObject* c : screen().primaryAbilityButtonContainer->children()) {
            if (!c->pendingDestroy()) out.push_back(c->getComponent<AbilityButton>());
        }
        return out;
    }
    // A card of the hand that strikes one enemy and is affordable now.
    AbilityButton* strikeCard() const {
        for (AbilityButton* c : cards()) {
            const Ability& a = *c->ability;
            if (a.type == "offense" && !a.AoE && !a.disabled && a.focusCost <= combat->playerRunicCharge)
                return c;
        }
        return nullptr;
    }
    std::vector<Glyphwright*> living(int team) const {
        std::vector<Glyphwright*> out;
        for (const auto& o : battle->activeGlyphwrights) {
            Glyphwright* g = glyphwrightOf(o.get());
            if (g && !g->inactive && g->teamNumber == team) out.push_back(g);
        }
        return out;
    }
    // The middle of a unit's picture on screen, and of a screen object.
    static plat::Vec2 onUnit(const Glyphwright& g) {
        const auto* collider = g.gameObject().getComponent<plat::Collider2D>();
        const plat::Vec3 p = g.gameObject().position();
        const plat::Vec2 offset = collider ? collider->offset : plat::Vec2{};
        return plat::Camera::main()->worldToScreenPoint({p.x + offset.x, p.y + offset.y, p.z});
    }
    static plat::Vec2 onControl(const plat::SceneObject& o) {
        return o.getComponent<plat::RectTransform>()->screenRect().center();
    }
    // Stands a unit where the screen point is.
    static void standAt(Glyphwright& g, plat::Vec2 screenPoint) {
        const plat::Vec3 p = plat::Camera::main()->screenToWorldPoint(screenPoint);
        g.gameObject().setPosition({p.x, p.y, g.gameObject().position().z});
    }
    // A point of the unit's drop target that no other unit's covers: neighbouring rows overlap.
    plat::Vec2 onlyOnDropAreaOf(const Glyphwright& g) const {
        const auto rectOf = [](const Glyphwright& u) {
            return u.cardDropArea->getComponent<plat::RectTransform>()->screenRect();
        };
        const plat::Rect own = rectOf(g);
        for (float fy = 0.1f; fy < 1; fy += 0.1f) {
            for (float fx = 0.1f; fx < 1; fx += 0.1f) {
                const plat::Vec2 p{own.x + own.w * fx, own.y + own.h * fy};
                bool covered = false;
                for (const auto& o : battle->activeGlyphwrights) {
                    const Glyphwright* other = glyphwrightOf(o.get());
                    if (other && other != &g && other->cardDropArea && rectOf(*other).contains(p))
                        covered = true;
                }
                if (!covered) return p;
            }
        }
        ADD_FAILURE() << g.displayName << "'s drop target is covered everywhere";
        return own.center();
    }
    // Press and release in the same frame.
    void tap(plat::Vec2 at) { u.click(at); }
    std::size_t actionsStarted() { return u.services.captureLog().count("Execute Instant Ability Start"); }

    uitest::UiWorld u;  // services, world, runner and pointer routing
    plat::World& w = u.world;
    plat::HeadlessRunner& run = u.runner;
    plat::EventSystem& input = u.input;
    BattleManager* battle = nullptr;
    CombatManager* combat = nullptr;
};

TEST_F(BattleInput, ATapWithinOneFramePlaysThePickedCardOnTheUnit) {
    Glyphwright& hero = toPlayersTurn();
    AbilityButton* card = strikeCard();
    ASSERT_NE(card, nullptr);
    const plat::Ref<Ability> picked = card->ability;  // the card itself goes with the row it leaves
    tap(onControl(card->gameObject()));
    ASSERT_EQ(combat->selectedAbility, picked);
    ASSERT_TRUE(combat->selectTarget);

    const std::size_t discards = hero.discardDeck.size();
    const std::size_t started = actionsStarted();
    Glyphwright& enemy = *living(2).front();
    tap(onUnit(enemy));
    EXPECT_EQ(actionsStarted(), started + 1);
    EXPECT_EQ(hero.discardDeck.size(), discards + 1);
    EXPECT_EQ(hero.castingAbility, picked);
    EXPECT_EQ(hero.savedTargetGlyphwright.get(), &enemy.gameObject());
}

// A card dragged onto a unit: its drop target, over the hand's cards, aims the card at the unit as
// the pointer enters it, and the release plays it.
TEST_F(BattleInput, ACardDraggedOntoAUnitIsAimedAtItAndPlayed) {
    Glyphwright& hero = toPlayersTurn();
    AbilityButton* card = strikeCard();
    ASSERT_NE(card, nullptr);
    const plat::Ref<Ability> picked = card->ability;
    Glyphwright& enemy = *living(2).front();
    const plat::Vec2 from = onControl(card->gameObject());
    const plat::Vec2 to = onlyOnDropAreaOf(enemy);
    input.pointerDown(from);
    run.step();
    for (int step = 1; step <= 10; ++step) {
        const float t = static_cast<float>(step) / 10;
        input.pointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        run.step();
    }
    EXPECT_EQ(combat->currentTarget.get(), &enemy.gameObject()) << "aimed by the drop target";
    const std::size_t started = actionsStarted();
    input.pointerUp(to);
    run.step();
    EXPECT_EQ(actionsStarted(), started + 1);
    EXPECT_EQ(hero.castingAbility, picked);
    EXPECT_EQ(hero.savedTargetGlyphwright.get(), &enemy.gameObject());
}

// Drop targets are larger than the pictures and overlap where the rows do: wherever the card is
// held over the middle of a unit's picture, it aims at that unit, not at the one behind it.
TEST_F(BattleInput, ACardHeldOverAUnitsPictureAimsAtThatUnit) {
    Glyphwright& hero = toPlayersTurn();
    AbilityButton* card = strikeCard();
    ASSERT_NE(card, nullptr);
    const std::vector<Glyphwright*> enemies = living(2);
    ASSERT_EQ(enemies.size(), 3u);
    const plat::Vec2 from = onControl(card->gameObject());
    input.pointerDown(from);
    run.step();
    input.pointerMove({from.x, from.y - 40});
    run.step();
    run.step();  // the drag has selected the card: the targets show
    // Back and forth, so each target is entered from either side.
    for (Glyphwright* g : {enemies[0], enemies[1], enemies[2], enemies[1], enemies[0]}) {
        SCOPED_TRACE(g->displayName + " at z " + std::to_string(g->gameObject().position().z));
        input.pointerMove(onUnit(*g));
        run.step();
        EXPECT_EQ(combat->currentTarget.get(), &g->gameObject());
    }
    input.pointerUp(onUnit(*enemies[0]));
    run.step();
    EXPECT_EQ(hero.savedTargetGlyphwright.get(), &enemies[0]->gameObject());
}

// While the player aims a card, every unit on the field is under no control or panel: a tap on
// the middle of its picture, or on its head, reaches it (its drop target lets the press through).
TEST_F(BattleInput, EveryUnitIsOpenToATapWhileACardIsAimed) {
    toPlayersTurn();
    AbilityButton* card = strikeCard();
    ASSERT_NE(card, nullptr);
    tap(onControl(card->gameObject()));
    run.step();  // the drop targets of the valid targets show
    for (int team : {1, 2}) {
        for (Glyphwright* g : living(team)) {
            SCOPED_TRACE(g->displayName);
            const plat::Vec2 middle = onUnit(*g);
            const plat::Vec2 head{middle.x, middle.y - 30};
            for (plat::Vec2 at : {middle, head}) {
                const plat::EventSystem::Hit hit = input.raycast(at);
                EXPECT_FALSE(hit.takenByUI) << "covered at " << at.x << ", " << at.y;
                EXPECT_EQ(hit.world, &g->gameObject());
            }
        }
    }
}

// A press that a control takes stays with it, though a unit stands behind it and a card is
// picked: the options panel's Resume only closes the panel, End Turn only ends the turn, and the
// pick does not survive the turn's end.
TEST_F(BattleInput, APressOnAControlNeverReachesTheUnitBehindIt) {
    Glyphwright& hero = toPlayersTurn();
    AbilityButton* card = strikeCard();
    ASSERT_NE(card, nullptr);
    tap(onControl(card->gameObject()));
    ASSERT_TRUE(combat->selectTarget);
    Glyphwright& enemy = *living(2).front();
    const int health = enemy.currentHealth;
    const std::size_t started = actionsStarted();

    input.keyDown(plat::Key::Escape);
    run.step();
    plat::SceneObject& resume = *screen().optionContainer->findChild("Resume");
    standAt(enemy, onControl(resume));
    tap(onControl(resume));
    EXPECT_FALSE(screen().optionContainer->activeSelf());
    EXPECT_EQ(actionsStarted(), started);
    EXPECT_EQ(acting(), &hero);
    EXPECT_TRUE(combat->selectTarget) << "the pick stays for the turn that goes on";

    standAt(enemy, onControl(*screen().endTurnButton));
    ASSERT_TRUE(input.raycast(onControl(*screen().endTurnButton)).takenByUI);
    tap(onControl(*screen().endTurnButton));
    EXPECT_EQ(actionsStarted(), started);
    EXPECT_EQ(enemy.currentHealth, health);
    EXPECT_NE(acting(), &hero);
    EXPECT_FALSE(combat->selectedAbility);
    EXPECT_FALSE(combat->selectTarget);
}

// Everything the battle shows around the units is wired in the scene: the acting unit's marker,
// the target marker and the hit-chance tooltip, the side panels of the cast banner, the miss sound
// (a copy plays it and goes), and the "Timer" and "StunnedIcon" markers on every unit.
TEST_F(BattleInput, TheSceneWiresTheMarkersPanelsAndTheMissSound) {
    plat::TestAudio audio;
    toPlayersTurn();
    EXPECT_TRUE(battle->currentCharacterIdentifier);
    EXPECT_EQ(w.findAllWithTag("CurrentCharacterIdentifier").size(), 1u);
    EXPECT_TRUE(combat->currentTargetIdentifier);
    EXPECT_TRUE(combat->tooltipComponent);
    ASSERT_TRUE(combat->playerContainer);
    ASSERT_TRUE(combat->enemyContainer);
    EXPECT_FALSE(combat->playerContainer->activeSelf());
    ASSERT_TRUE(combat->UICanvas);
    for (const auto& o : battle->activeGlyphwrights) {
        SCOPED_TRACE(o->name);
        ASSERT_NE(o->findChild("Timer"), nullptr);
        ASSERT_NE(o->findChild("StunnedIcon"), nullptr);
        // Each unit's drop target lies on the field layer, under every panel and control.
        EXPECT_EQ(glyphwrightOf(o.get())->cardDropArea->parent(), combat->UICanvas.get());
    }

    combat->playMissSoundEffect();
    run.step();
    ASSERT_FALSE(audio.backend().voices().empty());
    EXPECT_EQ(audio.backend().voices().back().clip, "audio/sfx/Miss.wav");
    auto missSounds = [&] {
        std::size_t n = 0;
        for (const plat::AudioSource* a : w.findObjectsOfType<plat::AudioSource>(true))
            n += a->clip.path == "audio/sfx/Miss.wav";
        return n;
    };
    EXPECT_EQ(missSounds(), 1u);
    run.runFor(6);
    EXPECT_EQ(missSounds(), 0u) << "the copy removes itself";
}

}  // namespace
