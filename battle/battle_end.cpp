// The battle around the turn loop: the start sequence, the 3-2-1 countdown with the walk-in,
// the match clock and the options key, the victory check after every turn, the chain of horde
// waves, and the hand-over of the outcome to the results controller.
#include <algorithm>
#include <cmath>
#include <string>

#include "battle/battle_manager.h"
#include "battle/battle_results.h"
#include "battle/ui_manager.h"
#include "model/ability.h"
#include "model/combat_manager.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/opponent_status.h"
#include "model/player_status.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/sprite.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

constexpr float kWalkSpeed = 4.5f;  // world units per second
constexpr float kArrivedDistance = 0.001f;

bool isHorde() {
    return LevelManager::gameType == "horde";
}

void setActive(const plat::Ref<plat::SceneObject>& o, bool active) {
    if (o) o->setActive(active);
}

// The text on an object or below it, hidden ones included.
plat::Text* textOf(const plat::Ref<plat::SceneObject>& o) {
    return o ? o->getComponentInChildren<plat::Text>(true) : nullptr;
}

void setAnimState(Glyphwright& g, int state) {
    if (g.animator) g.animator->setInteger("AnimState", state);
}

// The starting countdown's label, the panel it stands on and the clashing swords shown as it
// ends; the battle start and every horde wave count down on it.
struct CountdownPanel {
    plat::Ref<plat::SceneObject> panel;
    plat::Ref<plat::SceneObject> swords;
    plat::Ref<plat::Text> label;
    plat::Ref<plat::Animator> animation;

    explicit CountdownPanel(plat::SceneObject* countdown)
        : panel(countdown ? countdown->parent() : nullptr),
          swords(panel ? panel->findChild("ClashingSwords") : nullptr),
          label(countdown ? countdown->getComponent<plat::Text>() : nullptr),
          animation(countdown ? countdown->getComponent<plat::Animator>() : nullptr) {}

    void show(const std::string& text) const {
        if (label) label->text = text;
        if (animation) animation->play("StartingCountdownTimerAnimation");
    }
};

}  // namespace

// ---------------------------------------------------------------- the start sequence

void BattleManager::start() {
    if (plat::SceneObject* o = plat::find("UIManager")) uiManager = o->getComponent<UIManager>();
    try {
        chooseLevel();
        nextTutorialStep = 1;
        if (isHorde()) {
            waveNumber = 1;
            setHordeWaveMultiplier();
        }
        loadAllGlyphwrightsFromPlayerData();
        loadAllGlyphwrightsFromLocalData();
        initializeBattle();
        setCharacters(false);
        addOpponentToHistory();
        setBattle();
        startCountdownTimer();
    } catch (const std::exception& e) {
        failToStart(e.what());
    }
}

void BattleManager::failToStart(const std::string& reason) {
    // No countdown and no turn: the battle is over before it began, and says why.
    startError = reason.empty() ? "unknown error" : reason;
    gameOver = true;
    startTimer = false;
    plat::debugLog("The battle cannot start: " + startError);
    showStartError();
}

void BattleManager::showStartError() {
    if (!uiManager) return;
    uiManager->hideEndTurnButton();
    if (!uiManager->gameEndContainer) return;
    plat::SceneObject& panel = *uiManager->gameEndContainer;
    // Only the title, the reason and the way back: there are no results to show.
    for (plat::SceneObject* part : panel.children())
        part->setActive(part->name == "Header" || part->name == "Buttons");
    if (plat::SceneObject* header = panel.findChild("Header")) {
        for (plat::Text* t : header->getComponentsInChildren<plat::Text>(true)) t->text = "Cannot Start";
    }
    if (plat::Text* reasonText = textOf(panel.findChild("Reason"))) {
        reasonText->text = startError;
        reasonText->gameObject().setActive(true);
    }
    // The way back: the main menu where the game has one, else out of the game.
    const bool menu = plat::world().hasScene("MainMenu");
    if (plat::SceneObject* buttons = panel.findChild("Buttons")) {
        for (plat::SceneObject* button : buttons->children())
            button->setActive(button->name == (menu ? "MainMenu" : "Quit"));
    }
    panel.setActive(true);
}

void BattleManager::chooseLevel() {
    if (levels.empty()) {
        plat::debugLog("The battle scene has no backdrop");
        return;
    }
    const plat::Ref<plat::SceneObject>& backdrop =
        levels[plat::random("cosmetic").range(0, static_cast<int>(levels.size()))];
    setActive(backdrop, true);
    if (plat::random("cosmetic").range(0, 100) >= 50) setActive(rainEffect, true);
    // The snow backdrop always snows and never rains.
    if (backdrop && backdrop->name == "Snow") {
        setActive(rainEffect, false);
        setActive(snowEffect, true);
    }
}

void BattleManager::setHordeWaveMultiplier() {
    hordeWaveMultiplier = waveNumber >= 25   ? 3.5f
                          : waveNumber >= 20 ? 3.0f
                          : waveNumber >= 15 ? 2.5f
                          : waveNumber >= 10 ? 2.0f
                          : waveNumber >= 5  ? 1.5f
                                             : 1.0f;
    if (waveText) {
        waveText->text = "Wave " + plat::formatInt(waveNumber);
        waveText->gameObject().setActive(true);
    }
    if (waveMultiplierText) {
        waveMultiplierText->text = "Reward Multiplier: " + plat::formatFloat(hordeWaveMultiplier) + "x";
        waveMultiplierText->gameObject().setActive(true);
    }
}

void BattleManager::initializeBattle() {
    turnCount = 0;
    if (plat::SceneObject* o = plat::find("CombatManager")) combatManager = o->getComponent<CombatManager>();
    createPlayerDeck();
    createOpponentDeck();
}

void BattleManager::setCharacters(bool skipTeamOne) {
    activeGlyphwrights.clear();
    for (plat::SceneObject* o : plat::findAllWithTag("Glyphwright")) activeGlyphwrights.emplace_back(o);
    initiativePreviewGlyphwrights = activeGlyphwrights;
    sortCharacterOrder();
    if (uiManager) uiManager->createSmallGlyphwrightHealthBars(skipTeamOne);
}

void BattleManager::sortCharacterOrder() {
    auto byActivationDescending = [](const plat::Ref<plat::SceneObject>& a,
                                     const plat::Ref<plat::SceneObject>& b) {
        const Glyphwright* ga = glyphwrightOf(a);
        const Glyphwright* gb = glyphwrightOf(b);
        return (ga ? ga->nextActivationNumber : 0) > (gb ? gb->nextActivationNumber : 0);
    };
    std::stable_sort(activeGlyphwrights.begin(), activeGlyphwrights.end(), byActivationDescending);
    initiativePreviewGlyphwrights = activeGlyphwrights;
}

void BattleManager::addOpponentToHistory() {
    PlayerStatus::addPreviousOpponent(OpponentStatus::opponentId);
}

void BattleManager::setBattle() {
    if ((LevelManager::level && *LevelManager::level >= 0) || LevelManager::tutorial || isHorde()) {
        plat::debugLog("PVE GAME");
        return;
    }
    // An arena battle: the main menu reports it as abandoned if the game ends before the results
    // clear the marker, so it must reach the device store now.
    plat::settings().setInt("battleStarted", PlayerStatus::playerId);
    plat::settings().save();
}

// ---------------------------------------------------------------- the countdowns

void BattleManager::startCountdownTimer() {
    if (uiManager) uiManager->hideEndTurnButton();
    startRoutine(CountdownToStart());
}

plat::Routine BattleManager::CountdownToStart() {
    const CountdownPanel countdown(uiManager ? uiManager->startingCountdown.get() : nullptr);

    // Kept so the same frames are shown again once the countdown is over.
    std::vector<plat::Ref<plat::SceneObject>> frames;
    for (plat::SceneObject* frame : plat::findAllWithTag("GlyphwrightHealthBarSmall"))
        frames.emplace_back(frame);
    if (combatManager) combatManager->setHealthBarsVisibility(frames, false);
    for (const auto& o : activeGlyphwrights) {
        if (Glyphwright* g = glyphwrightOf(o); g && g->teamNumber == 1) setAnimState(*g, 1);
    }
    isRunning = true;
    setActive(countdown.swords, false);

    for (const char* step : {"3", "2", "1"}) {
        countdown.show(step);
        co_await plat::waitSeconds(1);
    }
    countdown.show("");
    setActive(countdown.swords, true);
    co_await plat::waitSeconds(1);

    setActive(countdown.panel, false);
    if (uiManager) setActive(uiManager->initiativeFrameContainer, true);
    if (combatManager) combatManager->setHealthBarsVisibility(frames, true);
    startTimer = true;
    isRunning = false;
    startNextTurn();
}

void BattleManager::startNextWaveTimer() {
    if (uiManager) uiManager->hideEndTurnButton();
    startRoutine(nextWaveCountdown());
}

plat::Routine BattleManager::nextWaveCountdown() {
    const CountdownPanel countdown(uiManager ? uiManager->startingCountdown.get() : nullptr);

    for (const auto& o : activeGlyphwrights) {
        if (Glyphwright* g = glyphwrightOf(o); g && g->teamNumber == 2) setAnimState(*g, 1);
    }
    isRunning = true;
    setActive(countdown.swords, false);
    countdown.show("Wave " + plat::formatInt(waveNumber));
    co_await plat::waitSeconds(3);
    countdown.show("");
    setActive(countdown.swords, true);
    co_await plat::waitSeconds(1);
    setActive(countdown.panel, false);
    startTimer = !gameOver;  // a battle lost during the wave's countdown keeps its clock stopped
    isRunning = false;
}

// ---------------------------------------------------------------- every frame

void BattleManager::update() {
    // The screen's other parts start after the battle and set up their panels; the panel of a
    // battle that could not start is shown again over whatever they did.
    if (!startError.empty()) {
        showStartError();
        return;
    }
    // The options panel opens on the back key.
    if (plat::EventSystem* events = plat::EventSystem::current();
        events && events->keyPressedThisFrame(plat::Key::Escape) && uiManager) {
        setActive(uiManager->optionContainer, true);
    }

    if (startTimer) {
        startTime += plat::deltaTime();
        const int minutes = static_cast<int>(std::floor(startTime / 60)) % 60;
        const int seconds = static_cast<int>(std::floor(startTime)) % 60;
        auto twoDigits = [](int v) { return (v < 10 ? "0" : "") + plat::formatInt(v); };
        if (plat::Text* clock = uiManager ? textOf(uiManager->matchTimer) : nullptr) {
            clock->text = twoDigits(minutes) + ":" + twoDigits(seconds);
        }
    }

    if (isRunning) {
        // Practice and horde opponents walk in too; arena and campaign opponents stand where
        // they were placed.
        const bool opponentsWalk = (LevelManager::level && *LevelManager::level <= 0) || isHorde();
        const float step = kWalkSpeed * plat::deltaTime();
        for (plat::SceneObject* o : plat::findAllWithTag("Glyphwright")) {
            Glyphwright* g = o->getComponent<Glyphwright>();
            plat::SceneObject* spawn = o->parent();
            if (!g || !spawn || (g->teamNumber != 1 && !opponentsWalk)) continue;
            const plat::Vec3 from = o->position();
            const plat::Vec3 to = spawn->position();
            const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
            const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (distance <= kArrivedDistance) {
                setAnimState(*g, 0);
                continue;
            }
            setAnimState(*g, 1);
            const float share = std::min(1.0f, step / distance);
            o->setPosition({from.x + dx * share, from.y + dy * share, from.z + dz * share});
        }
    }
}

// ---------------------------------------------------------------- victory, defeat and waves

void BattleManager::checkForVictoryConditions() {
    // The outcome is handed over once: a check that follows a surrender, or a second check of
    // the same turn, finds the battle already over.
    if (gameOver) return;
    int teamOne = 0, teamTwo = 0;
    for (const auto& o : activeGlyphwrights) {
        const Glyphwright* g = glyphwrightOf(o);
        if (!g || g->inactive) continue;
        if (g->teamNumber == 1) ++teamOne;
        if (g->teamNumber == 2) ++teamTwo;
    }
    if (teamOne == 0) {
        botWins();
    } else if (teamTwo > 0) {
        return;
    } else if (isHorde()) {
        waveDefeated = true;
        startNextWave();
    } else {
        playerWins();
    }
}

namespace {

void endBattle(BattleManager& bm, bool victory) {
    bm.gameOver = true;
    bm.startTimer = false;  // the clock shows how long the battle took
    // No turn follows: the end panel's buttons are the way on.
    if (bm.uiManager) bm.uiManager->hideEndTurnButton();
    if (bm.uiManager && bm.uiManager->gameEndContainer) {
        plat::SceneObject& panel = *bm.uiManager->gameEndContainer;
        if (plat::SceneObject* header = panel.findChild("Header")) {
            for (plat::Text* t : header->getComponentsInChildren<plat::Text>(true))
                t->text = victory ? "Victory" : "Defeat";
        }
        panel.setActive(true);
    }
    if (!bm.postBattleManager) {
        plat::debugLog("The battle scene has no results controller; the outcome is not handed over");
        return;
    }
    bm.postBattleManager->turnCount = bm.turnCount;
    bm.postBattleManager->victory = victory;
    bm.postBattleManager->startPostBattleRoutine();
}

}  // namespace

void BattleManager::playerWins() {
    if (!gameOver) endBattle(*this, true);
}

void BattleManager::botWins() {
    // The surrender button can be pressed after the battle has ended.
    if (!gameOver) endBattle(*this, false);
}

void BattleManager::startNextWave() {
    ++waveNumber;
    setHordeWaveMultiplier();
    cleanUpPreviousWave();
    createOpponentDeck();
    setCharacters(true);
    if (uiManager && uiManager->startingCountdown) setActive(uiManager->startingCountdown->parent(), true);
    startNextWaveTimer();
}

void BattleManager::cleanUpPreviousWave() {
    if (!isHorde()) return;
    for (const auto& o : activeGlyphwrights) {
        Glyphwright* g = glyphwrightOf(o);
        if (!g || g->inactive) continue;
        g->castingAbility.reset();
        g->savedTargetGlyphwright.reset();
        g->casting = false;
    }
    // Hiding the fallen wave takes it off the field and out of the next tag search.
    for (std::size_t k = 3; k < 6 && k < spawnLocations2D.size(); ++k) {
        if (!spawnLocations2D[k]) continue;
        const std::vector<plat::SceneObject*> placed = spawnLocations2D[k]->children();
        for (plat::SceneObject* child : placed) {
            if (child->tag == "Glyphwright") child->setActive(false);
        }
    }
}
