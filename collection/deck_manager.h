// The party screen's controller (one component on the object "DeckManager", scene "ManageDeck").
//
// While an object of that name exists the ability display amounts take their level from the
// hero whose information window is open here; its presence is how they tell the party screen
// from a battle.
//
// The screen works on a live collection: one inactive hero object per hero template of the hero
// folder, each with its own ability objects, carrying the player's progress merged in from the
// stored records of PlayerStatus::allGlyphwrightData. Every change is saved at once through the
// game's SaveQueue: the whole hero collection, then the rune inventory.
//
// The class is split by panel:
//   deck_collection.cpp  start, building the collection, the merge, serialising and saving
//   deck_party.cpp       profile panel, hero list and role filter, party row, add, swap and
//                        remove, hero unlocks, the banner, the frame update, the tutorial reward
//   deck_hero_window.cpp the hero information window and skins
//   deck_abilities.cpp   the ability lists, the description card, the swap and ability unlocks
//   deck_runes.cpp       the apply-rune windows and their stat preview
//   deck_talents.cpp     the talent tree
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontend/tutorial_screens.h"
#include "model/ability.h"
#include "model/glyphwright.h"
#include "model/glyphwright_skin.h"
#include "model/records.h"
#include "model/talent.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui.h"

class RuneManager;

class DeckManager : public plat::Component, public PartyScreenSelection {
    GW_COMPONENT(DeckManager, plat::Component)
  public:
    // ---------------------------------------------------------------- the collection
    std::string heroFolder = "heroes";                          // the hero template folder
    std::vector<plat::Ref<plat::SceneObject>> allGlyphwrights;  // in the folder's order
    std::vector<plat::Ref<plat::SceneObject>> runes;            // the five rune templates, rarity 1 first
    plat::Ref<RuneManager> runeManager;
    plat::Ref<plat::SceneObject> glyphwrightCharacterButton;  // template of a hero list button
    plat::Ref<plat::SceneObject> glyphwrightCharacterButtonsContainer;
    plat::Ref<plat::SceneObject> saveButton;
    plat::Ref<plat::SceneObject> playButton;
    plat::Ref<plat::SceneObject> loadingAnimation;
    plat::Ref<plat::SceneObject> notificationBanner;

    // Tutorial flags of this visit, read from the device settings at start (0 when unset).
    int manageDeckMainTutorial = 0;
    int manageDeckGlyphwrightWindowTutorial = 0;
    int manageDeckAbilityTutorial = 0;
    int manageDeckAddSuccessTutorial = 0;
    int applyRuneToGlyphwrightTutorial = 0;
    int applyRuneToAbilityTutorial = 0;
    int manageDeckFinalTutorialScreen = 0;

    plat::Ref<TutorialScreens> MainTutorial;
    plat::Ref<TutorialScreens> GlyphwrightWindowTutorial;
    plat::Ref<TutorialScreens> AddSuccessTutorialScreen;
    plat::Ref<TutorialScreens> AbilityTutorial;
    plat::Ref<TutorialScreens> ApplyRuneTutorialScreen;
    plat::Ref<TutorialScreens> ApplyRuneAbilityTutorialScreen;
    plat::Ref<TutorialScreens> FinalTutorialScreen;

    // The first-visit tutorial's reward, a one-time reward of the account (scene values).
    std::string tutorialRewardName = "ManageDeckTutorialReward";
    int tutorialRewardUnlockTokens = 1;
    int tutorialRewardArenaPoints = 200;
    int tutorialRewardCurrency = 5000;

    // ---------------------------------------------------------------- picks
    plat::Ref<Glyphwright> selectedGlyphwright;        // hero whose information window is open
    plat::Ref<Glyphwright> selectedGlyphwrightInDeck;  // party member last picked, added or removed
    plat::Ref<Ability> selectedAbility;                // picked in the spare list
    plat::Ref<Ability> selectedAbilityInGlyphwright;   // picked in the hero's list: the one described
    plat::Ref<plat::SceneObject> selectedRune;         // rune template of the picked tile
    plat::Ref<GlyphwrightSkin> selectedSkin;
    int selectedSkinId = 0;
    plat::Ref<Talent> selectedTalent;

    // ---------------------------------------------------------------- party screen
    std::vector<plat::Ref<plat::SceneObject>> deck;  // the party, ascending orderInDeck
    plat::Ref<plat::SceneObject> glyphwrightDeckParent;
    plat::Ref<plat::SceneObject> glyphwrightDeckFrameUI;  // template of a party card
    plat::Ref<plat::SceneObject> glyphwrightAnimator1;
    plat::Ref<plat::SceneObject> glyphwrightAnimator2;
    plat::Ref<plat::SceneObject> glyphwrightAnimator3;
    int startingXPosition = 0;
    int cardSpacing = 200;  // between party cards; the row is centred on the second card
    int cardRowFromBottom = 80;
    plat::Ref<plat::Text> profileName, profileLevel, profileXP, matchmakingRating, arenaPoints, currency,
        abilityUnlockTokenCount, glyphwrightUnlockTokenCount, compGamesCount;
    plat::Ref<plat::SceneObject> profileExperience;  // children "Text" and "Fill"
    plat::Ref<plat::SceneObject> addGlyphwrightButton, removeGlyphwrightButton, unlockGlyphwrightButton;
    plat::Ref<plat::SceneObject> empowerGlyphwrightButton;
    plat::Ref<plat::SceneObject> purchseGlyphwrightWindow;
    plat::Ref<plat::Image> purchaseGlyphwrightPreviewImage;
    plat::Ref<plat::SceneObject> backButton;
    plat::Ref<plat::SceneObject> abilityTab;
    bool tutorialMode = false;
    bool applyingRuneActive = false;

    // ---------------------------------------------------------------- hero window and skins
    plat::Ref<plat::Text> levelText, glyphwrightName, glyphwrightNameInnerShadow, glyphwrightNameOuterOutline,
        glyphwrightHealth, glyphwrightRole, glyphwrightSpeed, glyphwrightRune;
    plat::Ref<plat::Image> runeType;
    plat::Ref<plat::SceneObject> glyphwrightXPBar;  // children "Text" and "Fill"
    plat::Ref<plat::SceneObject> roleIconType;      // children "Damage", "Tank", "Healer"
    plat::Ref<plat::SceneObject> talentPointNotification;
    plat::Ref<plat::Image> glyphwrightImage, glyphwrightImageBackground, glyphwrightSkinPreviewImage,
        avatarImage;
    plat::Ref<plat::SceneObject> glyphwrightInfoWindow, glyphwrightListContainer, tabMenu;
    plat::Ref<plat::SceneObject> levelRewardsContainer;  // rows of levels 2, 3, ... with "Text (2)"
    plat::Ref<plat::SceneObject> skinsContainer;
    plat::Ref<plat::SceneObject> skinButton;  // template of a skin tile
    plat::Ref<plat::Text> skinCost, skinNormalCost;
    plat::Ref<plat::SceneObject> unlockSkinButton, equipSkinButton;
    plat::Ref<plat::SceneObject> purchseGlyphwrightSkinWindow;
    plat::Ref<plat::Image> purchaseGlyphwrightSkinPreviewImage;

    // ---------------------------------------------------------------- abilities
    plat::Ref<plat::SceneObject> assignedAbilityListParent, allAbilitiesListParent,
        selectedAbilityDescriptionContainer;
    plat::Ref<plat::SceneObject> selectedAbilityButton;  // template of a hero's list item
    plat::Ref<plat::SceneObject> allAbilityButton;       // template of a spare item and of the card
    plat::Ref<plat::Image> abilityRuneType;
    plat::Ref<plat::SceneObject> replaceAbilityButton, unlockAbilityButton;

    // ---------------------------------------------------------------- runes
    plat::Ref<plat::SceneObject> applyRuneToGlyphwrightWindow, applyRuneToAbilityWindow;
    plat::Ref<plat::SceneObject> overwriteGlyphwrightRuneWarningWindow, overwriteAbilityRuneWarningWindow;
    std::vector<plat::Ref<plat::SceneObject>> applyRuneButtons;  // each with a child "Text"
    plat::Ref<plat::SceneObject> addRuneToGlyphwrightButton, addRuneToAbilityButton;
    plat::Ref<plat::Text> originalHealth, newHealth, originalDamage, newDamage, originalDamageLabel,
        newDamageLabel, originalAdditionalChanges, newAdditionalChanges;
    plat::Ref<plat::SceneObject> additionalChangesContainer;
    plat::Color uncommonRuneColor{0.12f, 1, 0, 1};
    plat::Color lowerStatColor{1, 0.25f, 0.25f, 1};
    plat::Color baseColor{1, 1, 1, 1};

    // ---------------------------------------------------------------- talents
    plat::Ref<plat::SceneObject> tOneContainer, tTwoContainer, tThreeContainer, tFourContainer,
        tFiveContainer;
    plat::Ref<plat::Text> talentPoints;  // "available: " + unspent points
    plat::Ref<plat::SceneObject> reSpecButton, talentDescriptionContainer, learnTalentButton;
    plat::Ref<plat::Text> talentName, talentCost, talentDescription, talentRequirements;
    plat::Ref<plat::SceneObject> talentButton;  // button template of a talent that names none

    static void describe(plat::ClassBuilder<DeckManager>& b);

    const Glyphwright* selectedHero() const override { return selectedGlyphwright.get(); }

    // ---- start, collection, merge and save (deck_collection.cpp)
    void start() override;
    bool allTutorialsFinished() const;
    void loadAllGlyphwrightsFromPlayerData();
    void loadAllGlyphwrightsFromLocalData();
    void setAllGlyphwrightDefaults();
    void resetGlyphwrightAbilities(plat::SceneObject& hero);
    void setGlyphwrightSkins(plat::SceneObject& hero, const std::vector<SkinData>& skins);
    plat::SceneObject& setGlyphwrightAbilities(plat::SceneObject& hero,
                                               const std::vector<AbilityData>& abilities);
    void setGlyphwrightAbilityDefaults(plat::SceneObject& hero);
    void serializeGlyphwrightData();
    // Saves the whole collection, then the rune inventory (in the SaveQueue, behind any earlier
    // save); the banner tells the outcome when the chain ends.
    void saveDeck();
    // The stored records: the player state's own list, rebuilt by every save.
    static std::vector<GlyphwrightData>& playerSavedGlyphwrights();
    // The end of one save chain: restores the buttons once no save of the screen is under way and
    // shows "save successful" or "please try again".
    void saveFinished(bool saved);

    // ---- party screen (deck_party.cpp)
    void update() override;
    void setProfileData();
    void filterGlyphwrightsToRole(const std::string& role);
    void getDeck();
    void createGlyphwrightDeckFrames();
    void createGlyphwrightDeckFrame(plat::SceneObject& hero, int slot);
    void clearDeckFrames();
    void prepareToChooseDeck();
    void replaceGlyphwright();
    void removeGlyphwright();
    void resetGlyphwrightSelection();
    void showUnlockGlyphwrightWindow();
    void unlockGlyphwrightWithToken();
    void unlockGlyphwrightWithRunePower();
    void showNotificationBanner(const std::string& message);
    void giveFinishedTutorialReward(const std::string& key);
    void loadGameTypeSelector();
    void playGame();
    void back();

    // ---- hero information window and skins (deck_hero_window.cpp)
    void renderGlyphwrightInfo();
    void closeGlyphwrightInfoWindow();
    void highlightReceivedRewards();
    void createSkinsList();
    void equipSkin();
    void showUnlockSkinWindow();
    void unlockSkin();
    void unlockSkinNormalCurrency();
    void saveSkinToGlyphwright();
    void setGlyphwrightSkinDefaults(plat::SceneObject& hero);

    // ---- abilities (deck_abilities.cpp)
    void createSelectedAbilityLists();
    void clearAbilityLists();
    void createAbilityListItems(Glyphwright& hero);
    void createSelectedAbilityDescription();
    void createAllAbilitiesList();
    void replaceAbility();
    void unlockAbility();
    // The card line and the scaled amount, for the screen and its tests.
    static std::string abilityListLine(const Ability& ability);
    std::string abilityDescriptionText(const Ability& ability, const Glyphwright& hero);

    // ---- runes (deck_runes.cpp)
    void showApplyRuneToGlyphwrightWindow();
    void hideApplyRuneToGlyphwrightWindow();
    void showApplyRuneToAbilityWindow();
    void hideApplyRuneToAbilityWindow();
    void setApplyRuneButtonStatus();
    void resetApplyRuneButtons();
    void setRuneStats();
    void setAbilityEffectStats();
    void setPassiveAbilityEffectStats();
    void applyRuneToGlyphwright(bool overwrite);
    void applyRuneToAbility(bool overwrite);
    void finishApplyRuneToAbilityTutorial(const std::string& key);

    // ---- talents (deck_talents.cpp)
    void createTalentTree();
    void checkForTalent(plat::SceneObject& button, const Talent& talent);
    bool glyphwrightHasRequiredTalents(const std::vector<plat::Ref<Talent>>& requiredTalents) const;
    // The learn rule shared by the tree's look, the info panel and learnTalent: level 6 or more,
    // and for tiers 2 to 5 no required talents or one of them known.
    bool talentIsOpen(const Talent& talent, int tier) const;
    void showTalentInfo(Talent& talent);
    void learnTalent();
    void relearnTalentTree();

    // ---- lookups shared by the panels
    // The first hero of the collection with that display name, or null.
    Glyphwright* heroNamed(std::string_view displayName) const;
    // The heroes marked in the party, ascending orderInDeck (equal orders in collection order).
    std::vector<Glyphwright*> partyMembers() const;
    bool partyHasHeroNamed(std::string_view displayName) const;
    // The first stored record of that name, or null.
    static const GlyphwrightData* savedRecord(std::string_view displayName);
    // Runs a button's operation by name, with its argument (DeckAction).
    void runAction(const std::string& action, const std::string& argument);

  private:
    // After the collection was rebuilt: every pick and the party follow the new hero objects,
    // found by name, and the row is redrawn.
    void findPicksAgain();
    // deck := the heroes marked in the party, in party order.
    void takeParty();
    // Makes the hero's ability objects its own (copies under the hero), so nothing the screen
    // changes on an ability reaches the shared ability templates.
    void ownAbilities(Glyphwright& hero);
    void updateButtons();
    void clearPicks(bool keepRune = false);
    int tierOf(const Talent& talent) const;

    plat::Ref<plat::SceneObject> collectionRoot_;  // inactive holder of the hero objects
    std::string listedHero_;                       // whose ability lists are drawn
    int savesUnderWay_ = 0;
};
