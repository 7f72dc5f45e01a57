// The battle controller of the battle scene (one component on the object "BattleManager").
//
// It builds both parties, runs the start countdown, the tick-based turn loop with the four-card
// hand, the horde waves and the end of the battle. Its parts live in separate files:
//   battle_manager.cpp  the turn engine (choosing the acting unit, upkeep, the hand, turn end)
//   battle_loadout.cpp  ability loadouts, computer rune tiers, default and battle-start talents
//   battle_setup.cpp    building both parties from stored records, the scene or random heroes
//   battle_end.cpp      start sequence, countdown, match clock, victory check, horde waves
//
// The model, the abilities and the computer players see it only as the BattleController it
// derives from (model/battle_controller.h), which holds the turn state they read.
//
// Everything runs on the scene thread. A turn is in progress from the moment startNextTurn picks
// `currentCharacter` until endTurn empties it; every turn end starts exactly one
// continueToNextTurn, which waits a second before the victory check and the next turn.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/battle_controller.h"
#include "model/glyphwright.h"
#include "model/records.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

class Ability;
class CombatManager;
class BattleResults;
class Deck;
class TutorialOverlay;
class UIManager;

namespace plat {
class Text;
}

class BattleManager : public BattleController {
    GW_COMPONENT(BattleManager, BattleController)
  public:
    // ---- the turn loop (the unit list, the acting unit, the tick counter and the discard flag
    // are BattleController's)
    int turnCount = 0;              // turns begun in this battle
    int abilityInHandSelected = 0;  // hand position 0-3 of the card the player selected last
    bool gameOver = false;
    bool waveDefeated = false;
    // Counted for the headless runner's reports: cards played this battle by ability name, and
    // calls of endTurn that came between turns (a turn someone tried to end twice).
    std::map<std::string, int> abilitiesPlayed;
    int lateTurnEnds = 0;
    // Why the battle could not start, empty when it did: such a battle is over at once and its
    // end panel shows this.
    std::string startError;

    // ---- first-battle tutorial panels (each may be absent)
    int nextTutorialStep = 1;
    plat::Ref<TutorialOverlay> TutorialScreens;
    plat::Ref<TutorialOverlay> StepTwo;
    plat::Ref<TutorialOverlay> StepThree;
    plat::Ref<TutorialOverlay> StepFour;
    plat::Ref<TutorialOverlay> StepFive;

    // ---- scene values of the turn engine
    plat::Ref<plat::SceneObject> currentCharacterIdentifier;  // marker template at the acting unit
    plat::Ref<plat::Text> remainingCardsInDeckCount;
    plat::Ref<CombatManager> combatManager;
    plat::Ref<UIManager> uiManager;
    plat::Ref<BattleResults> postBattleManager;

    // ---- party assembly
    plat::Ref<plat::Text> opponentName;
    plat::Ref<plat::Text> opponentLevel;
    std::vector<plat::Ref<plat::SceneObject>> spawnLocations2D;  // 0-2 team 1, 3-5 team 2
    std::vector<plat::Ref<plat::SceneObject>> allGlyphwrights;   // hero templates, folder order
    std::vector<plat::Ref<plat::SceneObject>> runes;             // the five rune templates, common first
    plat::Ref<plat::SceneObject> player;
    plat::Ref<plat::SceneObject> opponent;
    std::vector<GlyphwrightData> playerSavedGlyphwrights;
    std::vector<GlyphwrightData> opponentSavedGlyphwrights;

    // ---- battle start, clock and horde waves
    int waveNumber = 0;
    float hordeWaveMultiplier = 1;
    bool startTimer = false;
    float startTime = 0;
    bool isRunning = false;
    std::vector<plat::Ref<plat::SceneObject>> levels;  // backdrops, one of which is shown
    plat::Ref<plat::SceneObject> rainEffect;
    plat::Ref<plat::SceneObject> snowEffect;
    plat::Ref<plat::Text> waveText;
    plat::Ref<plat::Text> waveMultiplierText;

    // Defined with the turn engine so the field types need not be complete for every includer.
    static void describe(plat::ClassBuilder<BattleManager>& b);

    // ---- engine callbacks (start sequence; options key, match clock, walk-in)
    void start() override;
    void update() override;

    // ---- turn engine
    // Ends the acting unit's turn: moves it on by its initiative less its haste (not while it
    // casts), empties currentCharacter and starts the pause before the next turn. A call with no
    // turn in progress, or a press while the acting unit's action is still playing out, is
    // refused: each turn ends exactly once.
    void endTurn() override;
    // The played card (CombatManager::selectedAbility) leaves the hand for the discard pile.
    void useAbilityCard() override;
    // Discards the selected card and draws a replacement; the turn goes on.
    void discardAbilityAndDraw() override;
    // Hands the acting unit of either team to its decision list (the auto-combat button).
    void autoTurn();
    // There is an acting unit for autoTurn to hand over.
    bool canAutoTurn() const;
    // Tutorial overlay messages, reached by name.
    void continueTutorialStepThree();
    void enableDragForAbilityCards();
    void showPriamryAbilityContainer();
    void hidePriamryAbilityContainer() override;
    // While the second tutorial panel is shown a played card waits.
    bool tutorialHoldsCards() const override;

    // ---- loadouts, rune tiers and talents
    std::vector<std::string> getGlyphwrightDefaultTalentTree(Glyphwright::ROLETYPE role, int level);
    void addRunesToRandomDeck(Glyphwright& glyphwright);
    void addRunesToRandomAbilityDeck(Ability& ability);
    void setGlyphwrightAbilityDefaults(plat::SceneObject& glyphwrightGO);
    plat::Ref<plat::SceneObject> setGlyphwrightAbilityLoadout(
        plat::SceneObject& glyphwrightGO, const GlyphwrightData& glyphwrightData,
        std::vector<plat::Ref<plat::SceneObject>> abilities);
    void applyBattleTalents(plat::SceneObject& glyphwright) override;

    // ---- party assembly
    void loadAllGlyphwrightsFromPlayerData();
    void loadAllGlyphwrightsFromLocalData();
    void createPlayerDeck();
    void createOpponentDeck();
    void createDeckFromGlyphwrightData(Deck& gameDeck, const std::vector<GlyphwrightData>& savedGlyphwrights,
                                       int teamNumber);
    std::vector<plat::Ref<plat::SceneObject>> createNewRandomDeck();

    // ---- battle end
    void checkForVictoryConditions() override;
    void botWins();

  protected:
    // Steps of the battle's own flow. Protected rather than private so a test can drive one
    // step at a time through a subclass.

    // turn engine
    void startNextTurn();
    plat::Routine continueToNextTurn();
    void drawAbilityHand();
    void executeDebuffs();
    void executeBuffs();
    void checkForBuffResets();
    void reduceBuffsAndDebuffsIcons();
    void setCurrentGlyphwrightMarker();
    void destroyCurrentGlyphwrightMarker();

    // battle start, countdown, waves and end
    void failToStart(const std::string& reason);
    void showStartError();  // the end panel with the reason and the way back; idempotent
    void chooseLevel();
    void setHordeWaveMultiplier();
    void initializeBattle();
    void setCharacters(bool skipTeamOne);
    void sortCharacterOrder();
    void addOpponentToHistory();
    void setBattle();
    void startCountdownTimer();
    plat::Routine CountdownToStart();
    void playerWins();
    void startNextWave();
    void cleanUpPreviousWave();
    void startNextWaveTimer();
    plat::Routine nextWaveCountdown();

  private:
    // One status-effect list's countdown (executeDebuffs and executeBuffs share it).
    void tickEffects(std::vector<plat::Ref<plat::SceneObject>>& effects);
    // Shuffles a draw pile: a fresh random key per card, stable sort ascending.
    static void shuffleCards(std::vector<plat::Ref<plat::SceneObject>>& pile);
    // Calls startAITurn on the unit's decision list; a missing list or an error ends a
    // team-2 turn rather than stalling the battle.
    void handOverToDecisionList(Glyphwright& unit);
    // The hand position of the played or discarded card; -1 when there is none.
    int handIndexOfSelectedCard(const Glyphwright& unit, const plat::Ref<plat::SceneObject>& card) const;

    // By identity, so a turn whose unit object went away can still be ended.
    bool turnInProgress() const { return currentCharacter.rawLife() != nullptr; }

    // Set while the acting unit's chosen ability or cast is playing out, until its turn ends.
    bool actionPlaying_ = false;
};
