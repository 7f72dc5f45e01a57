// The campaign map on its real scene: which levels are open, what choosing a level publishes,
// when the battle button can be used, and the prestige difficulty steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/register.h"
#include "frontend/register.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "model/register.h"
#include "platform/register.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "progression/campaign_map.h"
#include "progression/register.h"

namespace {

// Runs the campaign map scene in a headless world and checks what it shows and what it publishes.
// The player's progress and party live in the static PlayerStatus, and the chosen level and its
// difficulty step are published to the static LevelManager. A test therefore fills in the level
// records, calls open() to build the scene, acts through choose() or setStep(), and reads the
// result from the scene objects or from LevelManager. Some tests change PlayerStatus after open()
// to show that the next choice or step reads the values of that moment.
class CampaignMap : public ::testing::Test {
  protected:
    // The members are built before this body runs, so the world's templates are there for
    // loadTables, which comes after the reset so that the tables are not wiped again. The single
    // hero in the deck gives every test a party, which leaves the level rules to decide whether a
    // battle can start.
    CampaignMap() {
        PlayerStatus::reset();
        LevelManager::reset();
        PlayerStatus::loadTables(w.templates());
        PlayerStatus::playerId = 42;
        PlayerStatus::level = 4;
        PlayerStatus::userName = "Tester";
        GlyphwrightData hero;
        hero.glyphwrightName = "Assassin";
        hero.glyphwrightInDeck = true;
        hero.orderInDeck = 1;
        PlayerStatus::allGlyphwrightData.allGlyphwrightData = {hero};
    }
    // The player and level state is static and outlives the fixture, so without this a later test
    // would start with these records.
    ~CampaignMap() override {
        PlayerStatus::reset();
        LevelManager::reset();
    }

    // Builds the scene from its template and lets it run. The first step starts the components,
    // and the further second is long enough for the covering transition screen to fade to alpha 0.
    // Level records must be in PlayerStatus before this call if the buttons are to be drawn from
    // them, and map stays null until it has run.
    void open() {
        w.instantiate(*w.templates().get("scenes/CampaignMap"));
        run.step();
        run.runFor(1);
        map = w.find("CampaignLevelManager")->getComponent<CampaignLevelManager>();
    }
    // Finds the button by its object name, such as "Level 7". The result is dereferenced at once,
    // so the number must be one that the scene has, 1 to 20.
    plat::SceneObject& button(int level) { return *w.find("Level " + std::to_string(level)); }
    LevelButton& level(int id) { return *button(id).getComponent<LevelButton>(); }
    bool locked(int id) { return button(id).findChild("Lock Icon")->activeSelf(); }
    int litStars(int id) {
        int lit = 0;
        // A star counts as lit only in opaque white, and each comparison adds 0 or 1 to the sum.
        for (plat::SceneObject* s : button(id).findChild("Stars")->children())
            lit += s->getComponent<plat::Image>()->color == plat::Color{1, 1, 1, 1};
        return lit;
    }
    // Reads the battle button through level 1 whichever level was chosen, so it relies on the
    // level buttons sharing one battle button. The same holds for panel().
    bool canBattle() { return level(1).battleButton->interactable; }
    RunePowerLevelUI& panel() { return *level(1).runePowerLevelUI; }
    void choose(int id) { level(id).onClick(); }
    void setStep(int step) {
        // The handler takes the step from this text, so the text has to be written before the
        // call.
        panel().difficultyMultiplierText->text = std::to_string(step);
        panel().onDifficultyLevelChange();
    }
    // Gives each preview card as "name:amount", with "-" for a card that has no amount text, such
    // as "HeroCard:-". Cards waiting to be destroyed are still children and would be listed too,
    // so a test that chooses a second time steps a frame before calling this.
    std::vector<std::string> previewAmounts() {
        std::vector<std::string> out;
        for (plat::SceneObject* item : panel().rewardsContainer->children()) {
            plat::Text* amount = plat::textAt(*item, "AmountBackground/Amount");
            out.push_back(item->name + ":" + (amount ? amount->text : "-"));
        }
        return out;
    }

    plat::TestServices services;
    plat::World w;
    plat::HeadlessRunner run{w};
    CampaignLevelManager* map = nullptr;
};

TEST_F(CampaignMap, TheRealCampaignHasTwoWindowsOfTenLevelsWithBosses) {
    open();
    ASSERT_EQ(map->levelContainer->children().size(), 2u);
    // Counts on across both windows, so the second grid must begin at level 11.
    int id = 1;
    // Each window is one area: its levels play in the area's battle scene, before its backdrop.
    const std::pair<const char*, const char*> areas[] = {{"WhisperingWood", "Forest"},
                                                         {"SunkenRuins", "Ruins"}};
    const auto* area = std::begin(areas);
    for (plat::SceneObject* window : map->levelContainer->children()) {
        const auto& scene =
            *w.templates().get(std::string("scenes/") + area->first)->getComponent<BattleManager>();
        ASSERT_EQ(scene.levels.size(), 1u);
        EXPECT_EQ(scene.levels[0]->name, area->second);
        // Moves on before the grid is walked, which is why the inner loop reads the current area
        // as (area - 1).
        ++area;
        EXPECT_TRUE(window->activeSelf());
        plat::SceneObject* grid = window->findChild("Content/Levels Grid");
        ASSERT_EQ(grid->children().size(), 10u);
        for (plat::SceneObject* b : grid->children()) {
            const LevelButton& l = *b->getComponent<LevelButton>();
            EXPECT_EQ(l.levelId, id);
            EXPECT_EQ(l.area, (area - 1)->first) << id;
            EXPECT_FALSE(l.opponenets.empty());
            EXPECT_FALSE(l.description.empty());
            // Bosses stand at levels 5, 10, 15 and 20.
            EXPECT_EQ(b->findChild("BossIcon")->activeSelf(), id % 5 == 0) << id;
            // Every level has its battle among the campaign's levels, and the panel's portraits are
            // the units that battle places, in order.
            const plat::SceneObject* battle =
                w.templates().get("levels/Campaign")->findChild("Level" + std::to_string(id));
            // The battle is dereferenced below, so a missing one has to end the test here.
            ASSERT_NE(battle, nullptr) << id;
            std::vector<std::string> portraits, placed;
            for (const auto& o : l.opponenets)
                portraits.push_back(o->getComponent<Glyphwright>()->displayName);
            for (const plat::SceneObject* u : battle->children())
                placed.push_back(u->getComponent<Glyphwright>()->displayName);
            // Compares the two lists whole, so a missing unit, an extra one or a different order
            // fails.
            EXPECT_EQ(portraits, placed) << id;
            ++id;
        }
    }
    // Only the two ends are compared; the levels between them may rise or dip.
    EXPECT_LT(level(1).difficultyLevel, level(20).difficultyLevel);
}

TEST_F(CampaignMap, LevelsOpenByTheStarsOfTheLevelBefore) {
    struct Case {
        const char* name;
        std::vector<LevelData> records;
        std::vector<bool> lockedLevels;  // levels 1 to 4
        std::vector<int> stars;
    };
    // A record reads as level, stars, completed difficulty. Level 1 is open without any record,
    // and a later level needs two stars on the one before it. With {1, 3, 2} and {2, 2, 0}, levels
    // 2 and 3 are open, and 4 stays locked because level 3 has no record. In the last case level 1
    // has three stars, yet level 2 is drawn locked because its own record holds none.
    const Case cases[] = {
        {"a new player", {}, {false, true, true, true}, {0, 0, 0, 0}},
        {"one star keeps the next locked", {{1, 1, 0}}, {false, true, true, true}, {1, 0, 0, 0}},
        {"two stars open the next", {{1, 3, 2}, {2, 2, 0}}, {false, false, false, true}, {3, 2, 0, 0}},
        {"a record of no stars draws locked",
         {{1, 3, 0}, {2, 0, 0}},
         {false, true, true, true},
         {3, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's scene must be gone before open() looks objects up by name, and the
        // step carries out the destroys.
        for (plat::SceneObject* o : w.roots()) w.destroy(o);
        run.step();
        PlayerStatus::allLevelData.allLevelData = c.records;
        open();
        for (int id = 1; id <= 4; ++id) {
            // The expectation lists begin at index 0 for level 1.
            EXPECT_EQ(locked(id), c.lockedLevels[static_cast<std::size_t>(id - 1)]) << id;
            EXPECT_EQ(litStars(id), c.stars[static_cast<std::size_t>(id - 1)]) << id;
        }
        // The completed difficulty is checked only where level 1 has stars: "0/10" in the second
        // case, "2/10" in the third.
        if (!c.records.empty() && c.records[0].starRating > 0) {
            EXPECT_EQ(plat::textAt(button(1), "DifficultyRating/CompletedDifficulty")->text,
                      std::to_string(c.records[0].difficultyRating) + "/10");
        }
    }
}

TEST_F(CampaignMap, ChoosingALevelPublishesItAndTheBattleButtonFollowsTheRules) {
    // Level 1 is well cleared and level 2 has a single star, so level 2 can be replayed while
    // level 3 is next in line but one star short.
    PlayerStatus::allLevelData.allLevelData = {{1, 3, 0}, {2, 1, 0}};
    open();
    choose(2);
    EXPECT_EQ(LevelManager::level, 2);
    EXPECT_EQ(LevelManager::area, "WhisperingWood");
    EXPECT_EQ(LevelManager::currencyReward, level(2).currencyReward);
    EXPECT_FALSE(LevelManager::glyphwrightReward) << "a cleared level offers no hero";
    EXPECT_TRUE(canBattle()) << "level 2 may be replayed";
    EXPECT_TRUE(level(2).prestigeDifficultyContainer->activeSelf());
    EXPECT_FALSE(level(2).lockedPrestigeDifficultyContainer->activeSelf());
    EXPECT_EQ(level(2).titleText->text, "The Imp Returns");
    EXPECT_EQ(level(2).opponentsContainer->children().size(), 2u);
    choose(3);
    EXPECT_FALSE(canBattle()) << "level 2 has one star";
    EXPECT_FALSE(level(3).prestigeDifficultyContainer->activeSelf());
    EXPECT_TRUE(level(3).lockedPrestigeDifficultyContainer->activeSelf());
    choose(5);
    EXPECT_FALSE(canBattle()) << "beyond the next level";

    // Level 1 has three stars and no level before it, so the empty party is the only thing left
    // that can disable the button. The change is made after open(), so the choice has to look at
    // the party anew.
    PlayerStatus::allGlyphwrightData.allGlyphwrightData[0].glyphwrightInDeck = false;
    choose(1);
    EXPECT_FALSE(canBattle()) << "no hero in the party";
}

TEST_F(CampaignMap, PrestigeStepsReachOneAboveTheRecordWithTheSameConditions) {
    // Level 1 was completed at difficulty 2, so step 3 is the highest that can be fought.
    PlayerStatus::allLevelData.allLevelData = {{1, 3, 2}, {2, 3, 0}};
    open();
    choose(1);
    EXPECT_EQ(LevelManager::difficultyMultiplier, 0);
    // Counts the skulls that are not in the dim colour, black at alpha 190/255. No frame passes
    // between the steps, so skulls replaced by a newer step are still children and have to be
    // skipped.
    const auto skulls = [&] {
        int lit = 0;
        for (plat::SceneObject* s : panel().prestigeLevelSkullContainer->children()) {
            if (!s->pendingDestroy())
                lit +=
                    s->getComponentInChildren<plat::Image>(true)->color != plat::Color{0, 0, 0, 190 / 255.0f};
        }
        return lit;
    };
    for (int step = 0; step <= 10; ++step) {
        setStep(step);
        // The step is published even when it is too high to fight: step 7 sets the multiplier to 7
        // and disables the button.
        EXPECT_EQ(LevelManager::difficultyMultiplier, step);
        EXPECT_EQ(canBattle(), step <= 3) << step;
        EXPECT_EQ(skulls(), step);
    }
    setStep(2);
    EXPECT_TRUE(canBattle()) << "stepping back enables it again";
    // The step checks the party too, as choosing the level does.
    PlayerStatus::allGlyphwrightData.allGlyphwrightData[0].glyphwrightInDeck = false;
    setStep(1);
    EXPECT_FALSE(canBattle());
    // A new choice starts at step 0.
    PlayerStatus::allGlyphwrightData.allGlyphwrightData[0].glyphwrightInDeck = true;
    // The step still stands at 1 here, so the zeros below come from the new choice.
    choose(2);
    EXPECT_EQ(LevelManager::difficultyMultiplier, 0);
    EXPECT_EQ(panel().difficultyMultiplierText->text, "0");
}

TEST_F(CampaignMap, TheDifficultyLabelFollowsTheBands) {
    open();
    choose(1);
    // Written after choose(), which publishes the level's own values and would replace these.
    LevelManager::difficultyLevel = 20;
    LevelManager::difficultyMultiplier = 0;
    // Both sides of several limits are tried against a difficulty of 20. A party of 26 is still
    // Easy and 25 is Normal; 8 is Very Hard and 7.9 falls to Impossible.
    const std::pair<double, const char*> cases[] = {{32, "Very Easy"}, {31, "Easy"},       {26, "Easy"},
                                                    {25, "Normal"},    {20, "Normal"},     {14, "Hard"},
                                                    {8, "Very Hard"},  {7.9, "Impossible"}};
    for (const auto& [party, label] : cases) {
        PlayerStatus::partyStrength = party;
        EXPECT_EQ(panel().getDifficultyTextBasedOnPartyStrength(), label) << party;
    }
    // The party of 20 that was Normal above drops to Very Hard, because the prestige step raises
    // the difficulty it is measured against.
    PlayerStatus::partyStrength = 20;
    LevelManager::difficultyMultiplier = 5;  // S = 30
    EXPECT_EQ(panel().getDifficultyTextBasedOnPartyStrength(), "Very Hard");
}

TEST_F(CampaignMap, TheRewardPreviewShowsWhatAFirstClearPays) {
    open();
    choose(2);  // not cleared: hero, gold, runes
    EXPECT_EQ(previewAmounts(), (std::vector<std::string>{
                                    "HeroCard:-", "CurrencyReward:" + std::to_string(level(2).currencyReward),
                                    "RuneReward:" + std::to_string(level(2).numberOfRunesReward)}));
    // Both sides are compared as pointers, so it must be the very same reward object.
    EXPECT_EQ(LevelManager::glyphwrightReward.get(), level(2).glyphwrightReward.get());
    // Owning the hero unlocked drops it from the preview.
    GlyphwrightData priest;
    priest.glyphwrightName = "Priest";
    PlayerStatus::allGlyphwrightData.allGlyphwrightData.push_back(priest);
    choose(2);
    // Lets the cards of the earlier choice go, or the old hero card would still be at the front.
    run.step();
    EXPECT_EQ(previewAmounts().front(), "CurrencyReward:" + std::to_string(level(2).currencyReward));
    // A cleared level: random gold and a random rune.
    PlayerStatus::allLevelData.allLevelData = {{1, 3, 0}};
    choose(1);
    run.step();
    EXPECT_EQ(previewAmounts(),
              (std::vector<std::string>{"CurrencyReward:Random", "RandomRuneReward:Random"}));
}

TEST_F(CampaignMap, TheHeaderShowsTheProfileAndCounters) {
    PlayerStatus::level = 3;
    // The array entry at the player's level is the experience at which that level begins. Ten
    // points above it makes the bar read 10 out of the distance from entry 3 to entry 4.
    PlayerStatus::experience = PlayerStatus::profileLevelArray[3] + 10;
    PlayerStatus::dailyCompetitiveGames = 6;
    PlayerStatus::matchmakingRating = 1620;
    PlayerStatus::runeData.rareRunes = 7;
    PlayerStatus::currency = 900;
    open();
    // Six games are stored, but this header stops the count at the limit of five.
    EXPECT_EQ(map->compGames->text, "5/5");
    EXPECT_TRUE(map->mmr->gameObject().activeSelf());
    EXPECT_EQ(map->mmr->text, "1620");
    EXPECT_EQ(map->rareRunes->text, "7");
    EXPECT_EQ(map->currency->text, "900");
    EXPECT_EQ(
        plat::textAt(*map->profile, "XPBar/Text")->text,
        "10/" + std::to_string(PlayerStatus::profileLevelArray[4] - PlayerStatus::profileLevelArray[3]));
    EXPECT_FLOAT_EQ(map->transitionScreen->color.a, 0.0f) << "the cover has faded";
    // At level 2 the rating and the games counter are hidden. The scene is not rebuilt;
    // setProfileData() applies the changed values to the open one.
    PlayerStatus::level = 2;
    PlayerStatus::userName.clear();  // a guest
    map->setProfileData();
    EXPECT_EQ(map->profileName->text, "Guest");
    EXPECT_FALSE(map->mmr->gameObject().activeSelf());
    EXPECT_FALSE(map->compGames->gameObject().activeSelf());
    map->previousLevel();
    EXPECT_EQ(map->activeLevel, 1);
    // Two steps forward from window 1 end at 2, the number of windows, so going forward stops at
    // the last one.
    map->nextLevel();
    map->nextLevel();
    EXPECT_EQ(map->activeLevel, 2);
}

}  // namespace
