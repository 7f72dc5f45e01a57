// Whole battles on the virtual clock: the scene "Battle" loaded by name, both parties built, the
// countdown, turns played on both sides by a scripted decision list, and the outcome handed to
// the results exactly once, also after a surrender while a strike is still playing out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "battle/scenes.h"
#include "battle/ui_manager.h"
#include "battle_scene_fixture.h"
#include "model/ability.h"
#include "model/ai_interface.h"
#include "model/combat_manager.h"
#include "platform/input.h"
#include "platform/ui.h"

using namespace battle_test;

namespace {

// A strike that takes its damage straight off the target; the resolver then fells it.
class TestStrike : public Ability {
    GW_COMPONENT(TestStrike, Ability)
  public:
    void useAbility() override {
        CombatManager& cm = *plat::find("CombatManager")->getComponent<CombatManager>();
        if (cm.currentTarget) cm.currentTarget->getComponent<Glyphwright>()->currentHealth -= damage;
    }
    std::string getDescription() override { return "Test strike"; }
};

enum class Decision { Strike, Pass };

// Plays a unit's turn from its team's list of decisions, one per turn, cycling: strike the first
// living enemy with the first offensive card in hand, or end the turn.
class ScriptedTurns : public plat::Component, public AIInterface {
    GW_COMPONENT(ScriptedTurns, plat::Component)
  public:
    static inline std::map<int, std::vector<Decision>> scripts;
    static inline std::map<int, std::size_t> played;

    void startAITurn() override {
        Glyphwright& me = *gameObject().getComponent<Glyphwright>();
        BattleManager& bm = *plat::find("BattleManager")->getComponent<BattleManager>();
        CombatManager& cm = *plat::find("CombatManager")->getComponent<CombatManager>();
        const auto& script = scripts[me.teamNumber];
        const Decision next =
            script.empty() ? Decision::Pass : script[played[me.teamNumber]++ % script.size()];
        plat::SceneObject* target = nullptr;
        for (const auto& o : bm.activeGlyphwrights) {
            const Glyphwright& g = *o->getComponent<Glyphwright>();
            if (!g.inactive && g.teamNumber != me.teamNumber) {
                target = o.get();
                break;
            }
        }
        plat::Ref<plat::SceneObject> card;
        for (const auto& c : me.abilitiesInHand) {
            if (c->getComponent<Ability>()->type == "offense") {
                card = c;
                break;
            }
        }
        if (next == Decision::Pass || !target || !card) {
            cm.resetCombatState();
            bm.endTurn();
            return;
        }
        cm.prepareAbility(card);
        cm.currentTarget = target;
        startRoutine(cm.executeAbility());
    }
};

// Test heroes in place of every hero of the folder (same keys, so the roster loads them): melee
// units whose strike takes its two seconds to play out, with a guard card so a hand can fill.
std::string testHero(const std::string& stem, int initiative) {
    return R"({"name": ")" + stem + R"(", "tag": "Glyphwright",
      "components": [
        {"type": "Glyphwright", "displayName": "Test )" +
           stem + R"(", "initiative": )" + std::to_string(initiative) +
           R"(, "originalHealth": 100, "maxHealth": 100, "currentHealth": 100, "evasion": 0, "level": 1,
         "isMelee": true, "animator": "/Sprite", "spriteRenderer": "/Sprite", "skins": ["/Skins/Default"],
         "defaultAbilities": ["@test/Strike", "@test/Guard"], "allAbilities": ["@test/Strike", "@test/Guard"]},
        {"type": "ScriptedTurns"}],
      "children": [
        {"name": "Sprite", "components": [{"type": "SpriteRenderer"}, {"type": "Animator"}]},
        {"name": "Skins", "children": [{"name": "Default", "components": [
          {"type": "GlyphwrightSkin", "displayName": "Default", "skinName": "Default"}]}]}]})";
}

class BattleFlow : public BattleScene {
  protected:
    BattleFlow() {
        plat::registerComponent<TestStrike>();
        plat::registerComponent<ScriptedTurns>();
        ScriptedTurns::scripts.clear();
        ScriptedTurns::played.clear();
        auto& templates = w.templates();
        templates.loadFromText("test/Strike", R"({"name": "Strike", "components": [{"component": "TestStrike",
            "abilityName": "Strike", "type": "offense", "damage": 60, "levelUnlock": 1, "immuneToDodge": true}]})");
        templates.loadFromText("test/Guard", R"({"name": "Guard", "components": [{"component": "TestStrike",
            "abilityName": "Guard", "type": "selfcast", "damage": 0, "levelUnlock": 1}]})");
        int initiative = 10;
        std::vector<std::string> stems;
        for (const auto& e : std::filesystem::directory_iterator(templates.contentRoot() + "/heroes")) {
            if (e.path().extension() == ".json") stems.push_back(e.path().stem().string());
        }
        std::sort(stems.begin(), stems.end());
        for (const std::string& stem : stems)
            templates.loadFromText("heroes/" + stem, testHero(stem, initiative++));
        party = {"Test " + stems[0], "Test " + stems[1], "Test " + stems[2]};
        registerBattleScenes(w);
    }

    // A practice battle against three random test heroes.
    void loadPractice() {
        LevelManager::level = 0;
        PlayerStatus::level = 1;
        PlayerStatus::allGlyphwrightData.allGlyphwrightData = {
            record(party[0], 1, true, 1), record(party[1], 2, true, 1), record(party[2], 3, true, 1)};
        w.loadScene("Battle");
        battle = w.find("BattleManager")->getComponent<BattleManager>();
    }
    bool playerActs() const {
        return battle->currentCharacter &&
               battle->currentCharacter->getComponent<Glyphwright>()->teamNumber == 1;
    }
    // The player's turns go through the auto-combat button, which hands them to the same list.
    void playUntilOver(double maxSeconds = 900) {
        const bool over = run.runUntil(
            [&] {
                if (playerActs()) battle->autoTurn();
                return battle->gameOver;
            },
            maxSeconds);
        ASSERT_TRUE(over) << "the battle did not end; turn " << battle->turnCount;
    }
    int living(int teamNumber) const {
        int n = 0;
        for (const auto& o : battle->activeGlyphwrights) {
            const Glyphwright& g = *o->getComponent<Glyphwright>();
            n += !g.inactive && g.teamNumber == teamNumber;
        }
        return n;
    }

    void endPanelIsTheWayOn(const char* outcome);
    // A click through the pointer routing on the middle of a screen object.
    void click(const plat::SceneObject& o) {
        const plat::Vec2 at = o.getComponent<plat::RectTransform>()->screenRect().center();
        input.pointerDown(at);
        input.pointerUp(at);
        run.step();
    }

    std::vector<std::string> party;
    plat::EventSystem& input = plat::EventSystem::install(w);
};

TEST_F(BattleFlow, PracticeBattleToVictory) {
    ScriptedTurns::scripts = {{1, {Decision::Strike}}, {2, {Decision::Pass}}};
    loadPractice();
    playUntilOver();
    const int turns = battle->turnCount;
    run.runFor(10);  // nothing more happens once it is over

    EXPECT_EQ(living(2), 0);
    EXPECT_EQ(living(1), 3);
    EXPECT_EQ(results().timesStarted(), 1);
    EXPECT_TRUE(results().victory);
    EXPECT_EQ(results().turnCount, turns);
    EXPECT_EQ(battle->turnCount, turns);
    EXPECT_GT(turns, 3);
    EXPECT_TRUE(battle->uiManager->gameEndContainer->activeSelf());
}

TEST_F(BattleFlow, PracticeBattleToDefeat) {
    ScriptedTurns::scripts = {{1, {Decision::Pass}}, {2, {Decision::Strike, Decision::Pass}}};
    loadPractice();
    playUntilOver();
    run.runFor(10);

    EXPECT_EQ(living(1), 0);
    EXPECT_EQ(living(2), 3);
    EXPECT_EQ(results().timesStarted(), 1);
    EXPECT_FALSE(results().victory);
    EXPECT_EQ(results().turnCount, battle->turnCount);
    EXPECT_EQ(services.captureLog().count("Post battle: Defeat"), 1u);
}

// After either outcome the end panel is the way on: the clock has stopped, the options panel still
// opens over the end panel and closes again, and Try Again builds the practice battle afresh (the
// results tests follow the main-menu button).
void BattleFlow::endPanelIsTheWayOn(const char* outcome) {
    playUntilOver();
    UIManager& screen = *battle->uiManager;
    const plat::SceneObject* header = screen.gameEndContainer->findChild("Header/Title");
    EXPECT_EQ(header->getComponent<plat::Text>()->text, outcome);
    ASSERT_TRUE(screen.tryAgainButton->activeInHierarchy());
    ASSERT_TRUE(screen.mainMenuButton->activeInHierarchy());
    EXPECT_EQ(screen.mainMenuButton->findChild("Text")->getComponent<plat::Text>()->text, "Main Menu");
    EXPECT_FALSE(screen.endTurnButton->activeSelf());

    const float stoppedAt = battle->startTime;
    const std::string clock = screen.matchTimer->getComponent<plat::Text>()->text;
    run.runFor(5);
    EXPECT_EQ(battle->startTime, stoppedAt);
    EXPECT_EQ(screen.matchTimer->getComponent<plat::Text>()->text, clock);

    input.keyDown(plat::Key::Escape);
    run.step();
    ASSERT_TRUE(screen.optionContainer->activeSelf());
    click(*screen.optionContainer->findChild("Resume"));
    EXPECT_FALSE(screen.optionContainer->activeSelf());

    const plat::Ref<BattleManager> ended = battle;
    click(*screen.tryAgainButton);
    EXPECT_FALSE(ended);
    BattleManager* again = w.find("BattleManager")->getComponent<BattleManager>();
    EXPECT_FALSE(again->gameOver);
    EXPECT_FALSE(again->uiManager->gameEndContainer->activeSelf());
    EXPECT_TRUE(run.runUntil([&] { return again->turnCount >= 1; }, 10)) << "the new battle plays";
}

TEST_F(BattleFlow, AfterAVictoryTheEndPanelIsTheWayOn) {
    ScriptedTurns::scripts = {{1, {Decision::Strike}}, {2, {Decision::Pass}}};
    loadPractice();
    endPanelIsTheWayOn("Victory");
}

TEST_F(BattleFlow, AfterADefeatTheEndPanelIsTheWayOn) {
    ScriptedTurns::scripts = {{1, {Decision::Pass}}, {2, {Decision::Strike}}};
    loadPractice();
    endPanelIsTheWayOn("Defeat");
}

// The surrender comes while the strike that fells the last opponent is still playing out: that
// strike ends its turn, and the victory check after it must not hand a victory over on top of the
// surrender, nor start another turn.
TEST_F(BattleFlow, SurrenderWhileTheWinningStrikeIsPlayingOutHandsOverOnce) {
    ScriptedTurns::scripts = {{1, {Decision::Strike}}, {2, {Decision::Pass}}};
    loadPractice();
    auto lastOpponentFallsToOneStrike = [&] {
        if (living(2) != 1) return false;
        for (const auto& o : battle->activeGlyphwrights) {
            const Glyphwright& g = *o->getComponent<Glyphwright>();
            if (!g.inactive && g.teamNumber == 2) return g.currentHealth <= 60;
        }
        return false;
    };
    int drivenTurn = 0;  // the player's turn last handed to the list
    ASSERT_TRUE(run.runUntil(
        [&] {
            if (!playerActs() || battle->turnCount == drivenTurn) return false;
            if (lastOpponentFallsToOneStrike()) return true;
            drivenTurn = battle->turnCount;
            battle->autoTurn();
            return false;
        },
        600));
    battle->autoTurn();
    ASSERT_TRUE(battle->currentCharacter) << "the strike should still be playing out";
    const int turns = battle->turnCount;

    battle->botWins();  // the options panel's surrender
    EXPECT_EQ(results().timesStarted(), 1);
    EXPECT_FALSE(results().victory);

    run.runFor(20);
    EXPECT_EQ(living(2), 0);                 // the strike landed after the surrender
    EXPECT_FALSE(battle->currentCharacter);  // and its turn ended
    EXPECT_EQ(battle->turnCount, turns);
    EXPECT_EQ(results().timesStarted(), 1);
    EXPECT_FALSE(results().victory);
    EXPECT_EQ(results().turnCount, turns);
}

}  // namespace
