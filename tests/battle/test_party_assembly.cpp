// Building both parties: the player's stored party in party order, an arena opponent's stored
// party, the units a campaign level or the tutorial places, three random heroes for practice,
// horde waves and an arena opponent without a party, and stored numbers out of range.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle_scene_fixture.h"
#include "model/ability.h"
#include "model/glyphwright_skin.h"
#include "platform/sprite.h"
#include "platform/ui.h"

using namespace battle_test;

namespace {

class PartyAssembly : public BattleScene {
  protected:
    static bool mirrored(const plat::SceneObject& unit) {
        const auto sprites = unit.getComponentsInChildren<plat::SpriteRenderer>(true);
        return !sprites.empty() && sprites.front()->flipX;
    }
    // A random opposing party as every computer battle gets it: three distinct heroes on the
    // spawn points of team 2.
    void expectRandomParty(int level) {
        const auto& units = side("Opponent");
        ASSERT_EQ(units.size(), 3u);
        const auto n = names(units);
        EXPECT_EQ(std::set<std::string>(n.begin(), n.end()).size(), 3u);
        for (std::size_t i = 0; i < units.size(); ++i) {
            const Glyphwright& g = unitOf(units[i]);
            EXPECT_EQ(units[i]->parent(), &spawn(3 + static_cast<int>(i)));
            EXPECT_EQ(g.teamNumber, 2);
            EXPECT_EQ(g.level, level);
            EXPECT_EQ(g.nextActivationNumber, battle->activationTurnCount + g.initiative);
            EXPECT_TRUE(mirrored(*units[i]));
            EXPECT_FALSE(g.selectedAbilities.empty());
        }
    }
};

TEST_F(PartyAssembly, PlayerPartyStandsInPartyOrderWithItsStoredLevelRuneSkinAndTalents) {
    makeScene();
    auto& stored = PlayerStatus::allGlyphwrightData.allGlyphwrightData;
    stored = {record("Priest", 3, true, 4), record("Assassin", 0, false), record("Blood Knight", 1, true, 6),
              record("Nobody We Know", 2), record("Sword Master", 2, true, 3)};
    stored[0].runeRarity = 3;
    stored[2].skinId = 1;
    stored[2].talents = {"Bolster", "Resilience"};

    assembleParties();

    const auto& team = side("Player");
    ASSERT_EQ(names(team), (std::vector<std::string>{"Blood Knight", "Sword Master", "Priest"}));
    EXPECT_EQ(w.find("Player")->getComponent<Deck>()->userName, "Tester");
    for (int k = 0; k < 3; ++k) {
        const Glyphwright& g = unitOf(team[k]);
        EXPECT_EQ(team[k]->parent(), &spawn(k));
        // Ten units to the left of the spawn point, from where the countdown walks it in.
        EXPECT_FLOAT_EQ(team[k]->position().x, spawn(k).position().x - 10);
        EXPECT_FLOAT_EQ(team[k]->position().y, spawn(k).position().y);
        EXPECT_EQ(g.teamNumber, 1);
        EXPECT_EQ(g.nextActivationNumber, g.initiative);
        EXPECT_FALSE(mirrored(*team[k]));
    }
    EXPECT_EQ(unitOf(team[0]).level, 6);
    EXPECT_EQ(unitOf(team[2]).level, 4);

    // Rarity 3 is the third rune template; rarity 0 keeps the template's rune object.
    EXPECT_EQ(unitOf(team[2]).runeGO, battle->runes[2]);
    EXPECT_EQ(unitOf(team[1]).runeGO, heroTemplate("Sword Master")->getComponent<Glyphwright>()->runeGO);

    const Glyphwright& knight = unitOf(team[0]);
    EXPECT_EQ(knight.skinId, 1);
    EXPECT_EQ(knight.skinName, knight.skins[1]->getComponent<GlyphwrightSkin>()->skinName);
    EXPECT_EQ(knight.allTalents, (std::vector<std::string>{"Bolster", "Resilience"}));
    EXPECT_FALSE(knight.selectedAbilities.empty());
    EXPECT_EQ(knight.abilityDeck.size(), 3 * knight.selectedAbilities.size());
}

TEST_F(PartyAssembly, APlayerWithoutStoredHeroesFieldsNoUnit) {
    makeScene();
    LevelManager::level = 0;
    assembleParties();
    EXPECT_TRUE(side("Player").empty());
    EXPECT_EQ(side("Opponent").size(), 3u);
}

// A stored party can hold more members than a side has spawn points, and a skin index or rune
// rarity no hero has: the party keeps its first three, the others use the base skin and no rune.
TEST_F(PartyAssembly, StoredNumbersOutOfRangeIndexNothing) {
    makeScene();
    auto& stored = PlayerStatus::allGlyphwrightData.allGlyphwrightData;
    stored = {record("Assassin", 1), record("Priest", 2), record("Blood Knight", 3),
              record("Sword Master", 4), record("Mage Hunter", 5)};
    stored[0].skinId = 7;
    stored[1].skinId = -1;
    stored[2].runeRarity = 9;
    stored[0].level = 1000000;
    stored[1].level = -3;

    assembleParties();

    const auto& team = side("Player");
    ASSERT_EQ(names(team), (std::vector<std::string>{"Assassin", "Priest", "Blood Knight"}));
    for (int k = 0; k < 2; ++k) {
        const Glyphwright& g = unitOf(team[k]);
        EXPECT_EQ(g.skinId, 0);
        EXPECT_EQ(g.skinName, g.skins[0]->getComponent<GlyphwrightSkin>()->skinName);
    }
    EXPECT_EQ(unitOf(team[2]).runeGO, heroTemplate("Blood Knight")->getComponent<Glyphwright>()->runeGO);
    EXPECT_TRUE(services.captureLog().contains("more than three heroes; Sword Master stays out"));
    EXPECT_TRUE(services.captureLog().contains("runeRarity 9 is outside"));
    // A level outside 1..20 never reaches the battle's health and damage formulas.
    EXPECT_EQ(unitOf(team[0]).level, 1);
    EXPECT_EQ(unitOf(team[1]).level, 1);
    EXPECT_EQ(unitOf(team[2]).level, 5);
    EXPECT_TRUE(services.captureLog().contains("level 1000000 is outside 1..20; using 1"));
    EXPECT_TRUE(services.captureLog().contains("level -3 is outside 1..20; using 1"));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(spawn(k).childCount(), 1u);
}

TEST_F(PartyAssembly, PracticeDrawsThreeDistinctHeroesAtTheProfileLevelWithoutRunes) {
    makeScene();
    LevelManager::level = 0;
    PlayerStatus::level = 7;
    PlayerStatus::matchmakingRating = 2500;  // practice ignores the rating
    OpponentStatus::userName = "Practice Opponent";
    OpponentStatus::level = 1;

    assembleParties();

    expectRandomParty(7);
    for (const auto& u : side("Opponent")) {
        const Glyphwright& g = unitOf(u);
        EXPECT_FALSE(g.runeGO);
        EXPECT_FLOAT_EQ(u->position().x, u->parent()->position().x);  // placed exactly at the spawn point
        EXPECT_EQ(g.allTalents, battle->getGlyphwrightDefaultTalentTree(g.role, 7));
    }
    EXPECT_EQ(battle->opponentName->text, "Practice Opponent");
    EXPECT_EQ(battle->opponentLevel->text, "1");
    EXPECT_EQ(w.find("Opponent")->getComponent<Deck>()->userName, "Practice Opponent");
}

TEST_F(PartyAssembly, ArenaOpponentWithAStoredPartyStandsOnTeamTwoInItsOrder) {
    makeScene();
    AllGlyphwrightData theirs;
    theirs.allGlyphwrightData = {record("Mage Hunter", 2, true, 12), record("Priest", 1, true, 9),
                                 record("Assassin", 0, false, 3), record("Flame Bearer", 3, true, 15)};
    theirs.allGlyphwrightData[3].runeRarity = 5;
    OpponentStatus::allGlyphwrightData = theirs;
    OpponentStatus::userName = "Rival";
    OpponentStatus::level = 14;

    assembleParties();

    const auto& units = side("Opponent");
    ASSERT_EQ(names(units), (std::vector<std::string>{"Priest", "Mage Hunter", "Flame Bearer"}));
    const std::vector<int> levels{9, 12, 15};
    for (int i = 0; i < 3; ++i) {
        const Glyphwright& g = unitOf(units[i]);
        EXPECT_EQ(units[i]->parent(), &spawn(3 + i));
        EXPECT_FLOAT_EQ(units[i]->position().x, spawn(3 + i).position().x);
        EXPECT_EQ(g.teamNumber, 2);
        EXPECT_EQ(g.level, levels[i]);
        EXPECT_TRUE(mirrored(*units[i]));
    }
    EXPECT_EQ(unitOf(units[2]).runeGO, battle->runes[4]);
    EXPECT_EQ(battle->opponentName->text, "Rival");
    EXPECT_EQ(battle->opponentLevel->text, "14");
}

// An opponent without heroes to field (no collection, an empty one, one without a party, or
// one of unknown heroes) gets a composed party, by the player's level and rating: never an empty
// side and a free win.
struct NoPartyCase {
    const char* what;
    std::optional<AllGlyphwrightData> collection;
};

std::vector<NoPartyCase> noPartyCases() {
    AllGlyphwrightData outOfParty;
    outOfParty.allGlyphwrightData = {record("Priest", 0, false), record("Assassin", 0, false)};
    AllGlyphwrightData unknownHeroes;
    unknownHeroes.allGlyphwrightData = {record("Nobody We Know", 1)};
    return {{"NoCollection", std::nullopt},
            {"EmptyCollection", AllGlyphwrightData{}},
            {"NoHeroInTheParty", outOfParty},
            {"NoHeroTheGameKnows", unknownHeroes}};
}

void PrintTo(const NoPartyCase& c, std::ostream* os) {
    *os << c.what;
}

class ArenaWithoutParty : public PartyAssembly, public ::testing::WithParamInterface<NoPartyCase> {};

TEST_P(ArenaWithoutParty, GetsThreeRandomHeroesAtTheProfileLevelAndRatingTier) {
    makeScene();
    PlayerStatus::level = 11;
    PlayerStatus::matchmakingRating = 1700;
    OpponentStatus::allGlyphwrightData = GetParam().collection;
    assembleParties();
    expectRandomParty(11);
    for (const auto& u : side("Opponent")) EXPECT_EQ(unitOf(u).runeGO, battle->runes[1]);
}

INSTANTIATE_TEST_SUITE_P(Collections, ArenaWithoutParty, ::testing::ValuesIn(noPartyCases()),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(PartyAssembly, CampaignLevelTakesItsPlacedUnitsRaisedByThePrestigeStep) {
    makeScene("Campaign");
    LevelManager::level = 3;
    LevelManager::difficultyMultiplier = 3.7;  // the whole step counts
    plat::SceneObject* container = w.find("LevelContainer");
    // A "Tutorial" child of the same container is taken too.
    plat::SceneObject* tutorial = w.create("Tutorial", container);
    tutorial->setActive(false);
    plat::SceneObject* extra = w.instantiate(*w.templates().get("heroes/Assassin"), tutorial);
    extra->getComponent<Glyphwright>()->level = 1;
    std::vector<plat::Vec3> placedAt;
    std::vector<int> sceneLevels;
    for (plat::SceneObject* u : container->findChild("Level3")->children()) {
        placedAt.push_back(u->position());
        sceneLevels.push_back(u->getComponent<Glyphwright>()->level);
    }
    ASSERT_EQ(placedAt.size(), 3u);  // the scene's own units, besides the tutorial one
    sceneLevels.push_back(1);

    assembleParties();

    const auto& units = side("Opponent");
    ASSERT_EQ(units.size(), 4u);
    EXPECT_TRUE(container->findChild("Level3")->activeSelf());
    EXPECT_TRUE(tutorial->activeSelf());
    EXPECT_FALSE(container->findChild("Level1")->activeSelf());
    EXPECT_FALSE(container->findChild("Level2")->activeSelf());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Glyphwright& g = unitOf(units[i]);
        EXPECT_EQ(g.teamNumber, 2);
        EXPECT_EQ(g.level, sceneLevels[i] + 3);
        EXPECT_EQ(g.nextActivationNumber, g.initiative);
        EXPECT_EQ(g.allTalents, battle->getGlyphwrightDefaultTalentTree(g.role, g.level));
        EXPECT_FALSE(g.selectedAbilities.empty());
        if (i < placedAt.size()) {
            EXPECT_FLOAT_EQ(units[i]->position().x, placedAt[i].x);  // where the scene put it
        }
    }
    EXPECT_EQ(units[3], plat::Ref<plat::SceneObject>(extra));
}

TEST_F(PartyAssembly, TutorialBattleTakesTheTutorialUnits) {
    makeScene("TutorialBattle");
    LevelManager::tutorial = true;
    PlayerStatus::allGlyphwrightData.allGlyphwrightData = {record("Assassin", 1, true, 1)};
    const std::size_t placed = w.find("LevelContainer")->findChild("Tutorial")->childCount();

    assembleParties();

    EXPECT_EQ(names(side("Player")), std::vector<std::string>{"Assassin"});
    const auto& units = side("Opponent");
    ASSERT_EQ(units.size(), placed);
    ASSERT_FALSE(units.empty());
    for (const auto& u : units) {
        EXPECT_EQ(u->parent()->name, "Tutorial");
        EXPECT_EQ(unitOf(u).teamNumber, 2);
        EXPECT_EQ(unitOf(u).level, 1);
    }
}

TEST_F(PartyAssembly, CampaignSceneWithoutItsLevelFieldsNoOpponent) {
    makeScene("Campaign");
    LevelManager::level = 21;  // the scene holds levels 1 to 20
    assembleParties();
    EXPECT_TRUE(side("Opponent").empty());
}

TEST_F(PartyAssembly, ThreeDistinctHeroesFromFewerDistinctTemplatesFailsWithAClearError) {
    makeScene();
    LevelManager::level = 0;
    battle->loadAllGlyphwrightsFromLocalData();
    const plat::Ref<plat::SceneObject> assassin(const_cast<plat::SceneObject*>(heroTemplate("Assassin")));
    const plat::Ref<plat::SceneObject> priest(const_cast<plat::SceneObject*>(heroTemplate("Priest")));
    battle->allGlyphwrights = {assassin, priest, assassin, priest};
    try {
        battle->createNewRandomDeck();
        FAIL() << "a random party was drawn from two heroes";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("three heroes of distinct names"), std::string::npos)
            << e.what();
    }
}

// Each horde wave brings three new heroes at the wave's level, booked from the current tick and
// walking in from the right, with the rune tier and reward multiplier of the wave.
TEST_F(PartyAssembly, HordeWavesChainWithTheirLevelsRunesAndMultiplier) {
    makeScene();
    LevelManager::gameType = "horde";
    PlayerStatus::allGlyphwrightData.allGlyphwrightData = {record("Assassin", 1, true, 10)};
    run.step();  // the start sequence
    ASSERT_EQ(battle->waveNumber, 1);
    {
        const auto& first = side("Opponent");
        ASSERT_EQ(first.size(), 3u);
        for (const auto& u : first) {
            EXPECT_EQ(unitOf(u).level, 1);
            EXPECT_FALSE(unitOf(u).runeGO);
        }
    }

    battle->waveNumber = 3;  // jump ahead so the chain crosses the first multiplier step
    const std::vector<float> multipliers{1.0f, 1.5f, 1.5f};
    const std::vector<const char*> labels{"Reward Multiplier: 1x", "Reward Multiplier: 1.5x",
                                          "Reward Multiplier: 1.5x"};
    for (int wave = 4; wave <= 6; ++wave) {
        SCOPED_TRACE(wave);
        const std::vector<plat::Ref<plat::SceneObject>> fallen = side("Opponent");
        for (const auto& u : fallen) {
            unitOf(u).currentHealth = 0;
            unitOf(u).inactive = true;
        }
        battle->activationTurnCount = 40 * wave;
        battle->checkForVictoryConditions();

        EXPECT_FALSE(battle->gameOver);
        EXPECT_TRUE(battle->waveDefeated);
        EXPECT_EQ(battle->waveNumber, wave);
        EXPECT_FLOAT_EQ(battle->hordeWaveMultiplier, multipliers[wave - 4]);
        EXPECT_EQ(battle->waveText->text, "Wave " + std::to_string(wave));
        EXPECT_EQ(battle->waveMultiplierText->text, labels[wave - 4]);

        const auto& units = side("Opponent");
        ASSERT_EQ(units.size(), 3u);
        const auto n = names(units);
        EXPECT_EQ(std::set<std::string>(n.begin(), n.end()).size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            const Glyphwright& g = unitOf(units[i]);
            EXPECT_EQ(g.level, wave);
            EXPECT_EQ(g.nextActivationNumber, 40 * wave + g.initiative);
            EXPECT_FLOAT_EQ(units[i]->position().x, spawn(3 + static_cast<int>(i)).position().x + 10);
            EXPECT_EQ(g.runeGO, wave >= 5 ? battle->runes[0] : plat::Ref<plat::SceneObject>());
        }
        // The fallen wave is hidden and out of the unit list; the player's unit stays.
        for (const auto& u : fallen) EXPECT_FALSE(u->activeInHierarchy());
        EXPECT_EQ(battle->activeGlyphwrights.size(), 4u);
        for (const auto& u : fallen) {
            EXPECT_EQ(std::count(battle->activeGlyphwrights.begin(), battle->activeGlyphwrights.end(), u), 0);
        }
    }
    EXPECT_EQ(results().timesStarted(), 0);
}

}  // namespace

// The party screen's ability swap is the hero's loadout: a record that equips abilities brings
// exactly those, in slot order; one that equips none brings the template's defaults.
TEST_F(PartyAssembly, AStoredHeroBringsTheAbilitiesItsRecordEquipsInSlotOrder) {
    makeScene();
    auto& stored = PlayerStatus::allGlyphwrightData.allGlyphwrightData;
    stored = {record("Blood Knight", 1), record("Priest", 2)};
    stored[0].allAbilities = {
        AbilityData{"Blood Knight Attack", 0, 2, false, true}, AbilityData{"Stalwart", 0, 0, false, false},
        AbilityData{"Battle Veteran", 0, 1, false, true}, AbilityData{"Not An Ability", 0, 3, false, true}};

    assembleParties();

    const auto& team = side("Player");
    ASSERT_EQ(team.size(), 2u);
    std::vector<std::string> knight;
    for (const auto& a : unitOf(team[0]).selectedAbilities) knight.push_back(abilityOf(a)->abilityName);
    EXPECT_EQ(knight, (std::vector<std::string>{"Battle Veteran", "Blood Knight Attack"}));
    const Glyphwright* priest = heroTemplate("Priest")->getComponent<Glyphwright>();
    EXPECT_EQ(unitOf(team[1]).selectedAbilities.size(), priest->defaultAbilities.size());
}
