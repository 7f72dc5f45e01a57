// The battle screen (one component on the object "UIManager" of every battle scene): the turn
// label, the runic-charge bar, the discard-area highlight, the unit frames, the initiative track,
// the acting unit's card row, the End Turn controls and the handlers of the options panel and of
// the end-of-battle buttons.
//
// The screen reads the controller's and the combat resolver's state and changes no combat state
// itself, except that surrender ends the battle. Its layout and every template it makes frames
// and cards from are content (content/ui/BattleScreen.json and the templates it names).
#pragma once

#include <cstddef>
#include <vector>

#include "model/battle_screen.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

class BattleManager;
class CombatLog;
class CombatManager;

namespace plat {
class Camera;
}

class UIManager : public BattleScreen {
    GW_COMPONENT(UIManager, BattleScreen)
  public:
    // A battle played without its screen (the headless runner): only what the rules read is
    // kept, the unit frames with their effect icons; no card rows (outside the first battle,
    // whose card row holds two cards back) and no initiative frames are made.
    bool headless = false;
    bool showSecondaryAbilities = false;
    plat::Color32 redColor;  // background of an opposing unit's initiative frame
    plat::Color32 offensiveColor;
    plat::Color32 defensiveColor;
    plat::Color32 supportColor;
    plat::Color32 disabledIconColor;  // icon of a card that cannot be played now
    plat::Ref<CombatManager> combatManager;
    plat::Ref<BattleManager> battleManager;
    plat::Ref<CombatLog> combatLog;
    plat::Ref<plat::SceneObject> abilityButton;  // the card template
    plat::Ref<plat::SceneObject> UICanvas;       // new unit frames take its rotation
    plat::Ref<plat::SceneObject> glyphwrightPortrait;
    plat::Ref<plat::SceneObject> glyphwrightName;
    plat::Ref<plat::SceneObject> glyphwrightHealthBar;
    plat::Ref<plat::SceneObject> battleClarityBar;  // a text and a progress bar on it or below it
    plat::Ref<plat::SceneObject> turnCounter;       // a text on it or below it
    // The countdown text with its animator; its parent is the countdown panel, which may hold
    // a child "ClashingSwords".
    plat::Ref<plat::SceneObject> startingCountdown;
    plat::Ref<plat::SceneObject> matchTimer;  // the match clock (a text on it or below it)
    plat::Ref<plat::SceneObject> glyphwrightSmallHealthBar;
    plat::Ref<plat::SceneObject> initiativeFrameSmall;  // template: a unit not acting, and every future frame
    plat::Ref<plat::SceneObject> initiativeFrameCurrent;         // template: the acting unit's larger frame
    plat::Ref<plat::SceneObject> primaryAbilityButtonContainer;  // the card row
    plat::Ref<plat::SceneObject> secondaryAbilityButtonContainer;
    plat::Ref<plat::SceneObject> gameEndContainer;  // the end panel; its child "Header" holds texts
    plat::Ref<plat::SceneObject> victoryMessage;
    plat::Ref<plat::SceneObject> defeatMessage;
    plat::Ref<plat::SceneObject> playerGlyphwrightUnitFrame;    // template for team 1
    plat::Ref<plat::SceneObject> opponentGlyphwrightUnitFrame;  // template for every other team
    plat::Ref<plat::SceneObject> playerGlyphwrightUnitFrameContainer;
    plat::Ref<plat::SceneObject> opponentGlyphwrightUnitFrameContainer;
    plat::Ref<plat::SceneObject>
        initiativeFrameContainer;  // the initiative track; its children are the tick slots
    plat::Ref<plat::SceneObject> tryAgainButton;
    plat::Ref<plat::SceneObject> mainMenuButton;
    plat::Ref<plat::SceneObject> endTurnButton;
    plat::Ref<plat::SceneObject> autoCombatButton;
    plat::Ref<plat::SceneObject> optionContainer;      // the options panel
    plat::Ref<plat::SceneObject> deckHolderContainer;  // the hand panel; its child "DiscardAreaGraphic"
    plat::Ref<plat::SceneObject> inputBlocker;         // found by name at creation; may be absent
    std::vector<plat::Ref<plat::SceneObject>> primaryAbilityButtons;
    std::vector<plat::Ref<plat::SceneObject>> initiativeOrderFrames;  // the frames of the current drawing
    plat::Ref<plat::Camera> cam;
    plat::Vec2 screenPos;

    // Defined with the screen so the field types need not be complete for every includer.
    static void describe(plat::ClassBuilder<UIManager>& b);

    // ---- engine callbacks
    // Takes the main camera and the scene's "InputBlocker", and the controller and resolver by
    // name when the scene left them unset.
    void awake() override;
    void start() override;
    // The turn label, the charge bar and the discard-area highlight.
    void update() override;

    // ---- turn controls: the End Turn button, the auto-combat button and the hand panel together;
    // the auto-combat button only for an acting unit that carries a decision list
    virtual void showEndTurnButton() { setTurnControls(true); }
    virtual void hideEndTurnButton() { setTurnControls(false); }

    // ---- unit frames
    // One frame per unit of BattleManager::activeGlyphwrights; the player's frames stay when
    // skipTeamOne (a new horde wave), and earlier opponent frames of a horde battle are hidden.
    virtual void createSmallGlyphwrightHealthBars(bool skipTeamOne);
    // One unit's frame, as above (a summon's, too).
    plat::SceneObject* createUnitFrame(plat::SceneObject& glyphwrightGO) override;
    void setRoleIcon(plat::SceneObject& glyphwrightGO, plat::SceneObject& glyphwrightUnitFrame);
    void setAvatarImage(plat::SceneObject& glyphwrightGO, plat::SceneObject& glyphwrightUnitFrame);

    // ---- the initiative track
    // Destroys the previous drawing, makes a future and a current frame per living unit of the
    // preview order and places the six soonest into the tick slots.
    void updateInitiativeOrderFrames() override;
    void updateFutureRoundOrder();
    void orderAndDisplayInitiativeFrames();
    // Where orderAndDisplayInitiativeFrames puts frames: for frames whose ticks are
    // `nextActiveTurns` (in the order they were made), slot k of `slotCount` gets the indexes of
    // the frames due at `tick` + k, in the order they become the slot's last child. Only the six
    // soonest frames are placed at all.
    static std::vector<std::vector<std::size_t>> placeInitiativeFrames(
        const std::vector<int>& nextActiveTurns, int tick, std::size_t slotCount);
    static constexpr std::size_t kShownInitiativeFrames = 6;

    // ---- the card row
    // Builds the acting unit's row from its hand; the newest (fourth) card flies in over 1.5 s
    // with input blocked. Only one row is ever being built: a newer row, or removing the row,
    // ends an older build and takes its flying card with it.
    virtual plat::Routine createAbilityButtons();
    // Destroys every card of both rows (at the end of the frame).
    virtual void removeAbilityButtons();
    void toggleShowSecondaryAbilities() { showSecondaryAbilities = !showSecondaryAbilities; }

    // ---- options panel and end-of-battle handlers (bound to buttons in the scene)
    void surrenderButton();  // closes the options panel and ends the battle as a defeat
    void exitGame();
    void loadMainMenu();
    void loadManageDeck();
    void loadCampaignMap();
    // Marks the forge's rune tutorial for the results screen, then opens the forge.
    void loadForge();
    // The same battle scene again, built from the static state as it now stands.
    void tryAgain();

  private:
    void setTurnControls(bool shown);
    // One initiative frame for a unit, appended to initiativeOrderFrames.
    void addInitiativeFrame(const plat::SceneObject& frameTemplate, const plat::SceneObject& unitGO,
                            int nextActiveTurn);
    plat::Routine hideCardBack(plat::Ref<plat::SceneObject> abilityButtonInstance);
    void togglePrimaryAbilities(bool flag);
    void toggleSecondaryAbilities(bool flag);

    unsigned rowBuild_ = 0;                    // the latest row build; older builds stop at their wait
    plat::Ref<plat::SceneObject> flyingCard_;  // the newest card while it flies in outside the row
};
