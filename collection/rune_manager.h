// The rune inventory and the forge (one component on the object "RuneManager").
//
// In the forge scene "ManageRunes" it is the forge: five recipes, common to legendary; a recipe
// opens the forge panel of its rarity, which crafts one rune of it from runes of the rarity below
// plus gold (common to rare) or arena points (epic, legendary), or salvages one for a random
// amount of gold. On the party screen it is the inventory the apply-rune windows count and
// consume from and the empower window adds to.
//
// The counts, the gold and the arena points are the player state's own (PlayerStatus::runeData,
// ::currency, ::competitivePoints): every change lands there at once, so a save that fails can
// neither duplicate nor lose a rune, and a spend made elsewhere is never written back over.
#pragma once

#include <string>
#include <vector>

#include "frontend/tutorial_screens.h"
#include "model/rune.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui.h"

class DeckManager;

class RuneManager : public plat::Component {
    GW_COMPONENT(RuneManager, plat::Component)
  public:
    // Forge state: the picked recipe (0 none, else its rarity) and the runes crafted since.
    int createRuneRarityLevel = 0;
    int craftedRunes = 0;

    // Recipes (scene values). Rarity r is made from the runes of rarity r - 1.
    int requiredCurrencyCommon = 0;
    int requiredNumberOfRunesUncommon = 0, requiredCurrencyUncommon = 0, requiredLevelUncommon = 0;
    int requiredNumberOfRunesRare = 0, requiredCurrencyRare = 0, requiredLevelRare = 0;
    int requiredNumberOfRunesEpic = 0, requiredCurrencyEpic = 0, requiredLevelEpic = 0;
    int requiredNumberOfRunesLegendary = 0, requiredCurrencyLegendary = 0, requiredLevelLegendary = 0;
    // Salvage yields by rarity 1 to 5: gold drawn from [min, max).
    std::vector<int> salvageGoldMin{10, 200, 600, 1500, 3000};
    std::vector<int> salvageGoldMax{100, 300, 800, 2000, 4000};
    // Their requiredGlyphwrightLevel is the profile level a craft of that rarity needs.
    plat::Ref<Rune> commonRune, uncommonRune, rareRune, epicRune, legendaryRune;

    // Counters (any may be absent) and the forge panel.
    plat::Ref<plat::Text> commonRuneCount, uncommonRuneCount, rareRuneCount, epicRuneCount,
        legendaryRuneCount, currencyCount, compCurrencyCount;
    plat::Ref<plat::Text> forgeRuneType, ownedRuneCount, requiredRuneCount, requiredCurrencyCount,
        createdRune, forgeRuneFailedText, salvageRuneAmount;
    plat::Ref<plat::Image> runeImage, requiredRunesImage, currencyImage, successRuneImage;
    plat::Color commonRuneColor, uncommonRuneColor, rareRuneColor, epicRuneColor, legendaryRuneColor;
    plat::Color currencyColor, compCurrencyColor;
    plat::Ref<plat::SceneObject> craftingPlansContainer, runeRecipeContainer, forgeRunesContainer,
        successContainer, failedContainer, salvageSuccessContainer, coinHolder, runeHolder, backButton;
    plat::Ref<TutorialScreens> MainTutorialScreens, CreateRuneTutorialScreen, FinalRuneTutorialScreen;
    plat::Ref<DeckManager> deckManager;  // set only on the party screen's inventory

    // Tutorials: the device settings read at start, and whether the main one runs.
    int mainRuneTutorial = 0, createRuneTutorial = 0, finalRuneTutorial = 0;
    bool runeTutorialActive = false;
    // The gold the main tutorial gives, once per account (a one-time reward of the account).
    std::string tutorialGoldRewardName = "ForgeTutorialGold";
    int tutorialGold = 1000;

    static void describe(plat::ClassBuilder<RuneManager>& b);

    void start() override;

    // The player's count of rarity 1 to 5 (PlayerStatus::runeData); null for another rarity.
    static int* countOf(int rarity);
    // Gold and arena points: the player state's.
    static int currency();
    static int compCurrency();

    // ---- the party screen's uses
    int runeCount(const plat::SceneObject* rune) const;
    void consumeRune(const plat::SceneObject* rune);
    void saveRunes();
    void setNewValues();
    void loadRunes();
    // Queues the inventory update from the player state. `screen` (the party screen, or none)
    // hears the outcome: saved only when this update and, with earlierSaved false, the save
    // before it in the same chain both succeeded.
    static void queueSave(plat::Ref<DeckManager> screen, bool earlierSaved = true);

    // ---- the forge
    void createCommonRuneButtonClick() { pickRecipe(1); }
    void createUncommonRuneButtonClick() { pickRecipe(2); }
    void createRareRuneButtonClick() { pickRecipe(3); }
    void createEpicRuneButtonClick() { pickRecipe(4); }
    void createLegendaryRuneButtonClick() { pickRecipe(5); }
    void pickRecipe(int rarity);
    void forgeRuneButtonClick();
    void salvageRuneButtonClick();
    void showCraftingPlansContainer();
    void mainMenu();

    // The recipe of a rarity 1 to 5 (the lower rarity 0 for common).
    struct Recipe {
        int lower = 0;
        int runesNeeded = 0;
        int price = 0;
        bool paidInArenaPoints = false;
        int lockLevel = 0;  // the recipe list's lock; 0 for common
        int craftGate = 0;  // the profile level a craft needs
    };
    Recipe recipe(int rarity) const;

  private:
    plat::Color colorOf(int rarity) const;
    int money(const Recipe& r) const;
    void showRecipeLines(int rarity);
    void lockRecipes();
    void claimTutorialGold();
};
