// Battle loadouts: the cards a unit carries, the computer rune tiers, default talents by role and
// level, and the talents that act when a unit starts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "model/ability.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "model/records.h"
#include "model/register.h"
#include "model/talent.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/world.h"
#include "support/stepped_battle.h"

using test_support::SteppedBattle;

namespace {

// Fixture for tests that call the battle's loadout, rune and talent methods directly on hand-built
// units, without playing a battle. A test fills the shared LevelManager, PlayerStatus and battle
// fields first, because the methods read their game mode, level, rating and wave from there, then
// calls one method and checks the unit it changed. No frame runs unless a test steps a runner
// itself, so a unit holds just what the helpers and the test gave it.
class Loadout : public ::testing::Test {
  protected:
    void SetUp() override {
        // These two keep their values in static fields that outlive a test, so they are reset
        // before and after each one. Otherwise a game type or level set here would pick another
        // test's rune tier.
        PlayerStatus::reset();
        LevelManager::reset();
        battle = w.create("BattleManager")->addComponent<SteppedBattle>();
        // The order matters: the tests take index 0 as the lowest tier and 4 as the highest, while
        // a stored rarity counts from 1, so rarity 3 is index 2.
        for (const char* key :
             {"runes/Common", "runes/Uncommon", "runes/Rare", "runes/Epic", "runes/Legendary"}) {
            battle->runes.emplace_back(w.templates().get(key));
        }
    }
    void TearDown() override {
        PlayerStatus::reset();
        LevelManager::reset();
    }

    // An ability template with its name, unlock level and cost.
    plat::SceneObject* abilityTemplate(const std::string& name, int levelUnlock, int focusCost) {
        const std::string json = R"({"name": ")" + name +
                                 R"(", "components": [{"type": "Ability", "abilityName": ")" + name +
                                 R"(", "levelUnlock": )" + std::to_string(levelUnlock) +
                                 R"(, "focusCost": )" + std::to_string(focusCost) + "}]}";
        // The serial number keeps the keys apart, so one test can hold two templates with the same
        // ability name but different costs, as the computer loadout test does with "Strike".
        return w.templates().loadFromText("test/" + name + std::to_string(serial++), json);
    }

    // Health is left for the test to set. The level decides which abilities are unlocked, and the
    // initiative of 10 holds unless a test overrides it.
    Glyphwright& unit(int level, int team = 1) {
        plat::SceneObject* o = w.create("Unit" + std::to_string(serial++));
        o->tag = "Glyphwright";
        // A position away from the origin, so a card that failed to take over its unit's place
        // would show.
        o->transform.localPosition = {4, 2, 0};
        auto* g = o->addComponent<Glyphwright>();
        g->level = level;
        g->teamNumber = team;
        g->initiative = 10;
        return *g;
    }

    // A talent tree holding talents of the given names and amounts, attached to the unit.
    void giveTalentTree(Glyphwright& g, const std::vector<std::pair<std::string, int>>& talents) {
        auto* tree = g.gameObject().addComponent<TalentTree>();
        for (const auto& [name, amount] : talents) {
            auto* t = w.create(name)->addComponent<Talent>();
            t->talentName = name;
            t->amount = amount;
            tree->allTalents.emplace_back(t);
        }
        g.talentTree = tree;
    }

    // Each card must be set and carry an Ability, since both are dereferenced unchecked. Order and
    // repeats are kept, so the result also shows how many copies a deck holds.
    static std::vector<std::string> cardNames(const std::vector<plat::Ref<plat::SceneObject>>& cards) {
        std::vector<std::string> out;
        for (const auto& c : cards) out.push_back(c->getComponent<Ability>()->abilityName);
        return out;
    }

    // Declared before the world so that it is built first and destroyed last; the world never
    // outlives its services.
    plat::TestServices services;
    plat::World w;
    // Not owned here: the component belongs to an object in the world and is valid as long as the
    // world is.
    SteppedBattle* battle = nullptr;
    int serial = 0;
};

}  // namespace

// ---------------------------------------------------------------- default talents

TEST_F(Loadout, DefaultTalentsFollowRoleAndLevel) {
    using R = Glyphwright::ROLETYPE;
    struct Row {
        R role;
        int level;
        std::vector<std::string> talents;
    };
    // The rows sit on both sides of each step: the first talent comes at level 6, then one more at
    // 8, 11, 15 and 20. Level 35 still gives five, so the list stops growing there.
    const std::vector<Row> rows = {
        {R::Tank, 11, {"Bolster", "Resilience", "Momentum"}},
        {R::Tank, 5, {}},
        {R::Tank, 6, {"Bolster"}},
        {R::Damage, 7, {"Savage Strikes"}},
        {R::Damage, 8, {"Savage Strikes", "Precision"}},
        {R::Damage, 10, {"Savage Strikes", "Precision"}},
        {R::Damage, 14, {"Savage Strikes", "Precision", "Opportunist"}},
        {R::Damage, 15, {"Savage Strikes", "Precision", "Opportunist", "Rampage"}},
        {R::Damage, 19, {"Savage Strikes", "Precision", "Opportunist", "Rampage"}},
        {R::Healer, 20, {"Invigorate", "Flourish", "Runic Blessing", "Swiftness", "Divinity"}},
        {R::Tank, 35, {"Bolster", "Resilience", "Momentum", "Protector", "Provoke"}},
        {static_cast<R>(7), 8, {"Savage Strikes", "Precision"}},  // an unknown role takes the damage row
    };
    for (const Row& r : rows) {
        EXPECT_EQ(battle->getGlyphwrightDefaultTalentTree(r.role, r.level), r.talents)
            << "role " << static_cast<int>(r.role) << " level " << r.level;
    }
}

// ---------------------------------------------------------------- computer rune tiers

TEST_F(Loadout, ComputerRuneTierByWaveLevelOrRating) {
    // A marker rune put on the hero and the ability before each row. It tells a rune that was left
    // alone from one that was cleared, which a null start could not do.
    const plat::Ref<plat::SceneObject> asBuilt(w.create("TemplateRune"));
    // Both are negative so that they can't be mistaken for an index into the runes.
    constexpr int kUnchanged = -2, kNone = -1;
    struct Row {
        const char* what;
        std::string gameType;
        std::optional<int> level;
        int wave;
        int rating;
        int expected;  // index into runes, kNone or kUnchanged
    };
    // The source is chosen in order: horde uses the wave even when a level is set, then a level is
    // used if there is one, and the rating counts only without a level. Practice is level 0, so
    // its rating of 2500 is ignored. The steps differ by one: wave 5 reaches index 0, but a
    // campaign needs level 6. A rating of 1500 or less leaves the rune alone, where a low wave or
    // level removes it.
    const Row rows[] = {
        {"horde wave 4", "horde", std::nullopt, 4, 2500, kNone},
        {"horde wave 5", "horde", std::nullopt, 5, 0, 0},
        {"horde wave 14", "horde", std::nullopt, 14, 0, 1},
        {"horde wave 24", "horde", std::nullopt, 24, 0, 3},
        {"horde wave 25", "horde", std::nullopt, 25, 0, 4},
        {"horde wave 60", "horde", std::nullopt, 60, 0, 4},
        {"horde before a level", "horde", 30, 4, 0, kNone},
        {"campaign 5", "", 5, 0, 2500, kNone},
        {"campaign 6", "", 6, 0, 0, 0},
        {"campaign 20", "", 20, 0, 0, 2},
        {"campaign 26", "", 26, 0, 0, 4},
        {"practice", "", 0, 0, 2500, kNone},
        {"no level, rating 1500", "", std::nullopt, 0, 1500, kUnchanged},
        {"no level, rating 1501", "", std::nullopt, 0, 1501, 0},
        {"no level, rating 1651", "", std::nullopt, 0, 1651, 1},
        {"no level, rating 2100", "", std::nullopt, 0, 2100, 3},
        {"no level, rating 2101", "", std::nullopt, 0, 2101, 4},
    };
    Glyphwright& hero = unit(10, 2);
    Ability* ability = abilityTemplate("Strike", 1, 0)->getComponent<Ability>();
    for (const Row& r : rows) {
        LevelManager::gameType = r.gameType;
        LevelManager::level = r.level;
        PlayerStatus::matchmakingRating = r.rating;
        battle->waveNumber = r.wave;
        // Put back for every row, as the same hero and ability serve them all and would otherwise
        // carry the previous row's rune.
        hero.runeGO = asBuilt;
        ability->runeGO = asBuilt;
        battle->addRunesToRandomDeck(hero);
        battle->addRunesToRandomAbilityDeck(*ability);
        // The list is indexed only in the last branch, after both negative markers are ruled out.
        const plat::Ref<plat::SceneObject> want = r.expected == kUnchanged ? asBuilt
                                                  : r.expected == kNone    ? plat::Ref<plat::SceneObject>()
                                                                           : battle->runes[r.expected];
        EXPECT_TRUE(hero.runeGO == want) << r.what;
        EXPECT_TRUE(ability->runeGO == want) << r.what;
    }
}

TEST_F(Loadout, RuneTierBeyondTheSceneRunesGivesNoRune) {
    battle->runes.resize(2);  // a scene that lists only two rune templates
    LevelManager::gameType = "horde";
    // Wave 30 asks for index 4, past the two runes left. The result is no rune, not the best one
    // available.
    battle->waveNumber = 30;
    Glyphwright& hero = unit(10, 2);
    // Starts with a rune, so the final check proves that it was removed.
    hero.runeGO = battle->runes[0];
    battle->addRunesToRandomDeck(hero);
    EXPECT_FALSE(hero.runeGO);
}

// ---------------------------------------------------------------- stored-record loadout

TEST_F(Loadout, StoredRecordLoadoutTakesUnlockedDefaultsWithStoredRunes) {
    // Level 3 unlocks "Slash" and "Guard", which need level 1, but not "Finisher", which needs 5.
    Glyphwright& hero = unit(3);
    // The stored-record loadout replaces the list, so this entry must be gone afterwards. The
    // computer loadout further down adds to the list instead.
    hero.selectedAbilities.emplace_back(w.create("Leftover"));
    std::vector<plat::Ref<plat::SceneObject>> defaults = {
        abilityTemplate("Slash", 1, 10), abilityTemplate("Guard", 1, 0), abilityTemplate("Finisher", 5, 30)};

    GlyphwrightData record;
    record.glyphwrightName = "Knight";
    AbilityData slash;
    slash.abilityName = "Slash";
    slash.runeRarity = 3;
    slash.abilityLocked = true;  // neither the lock nor the equipped flag chooses the loadout
    slash.selectedAbility = false;
    record.allAbilities = {slash};  // "Guard" has no stored record

    const plat::Ref<plat::SceneObject> returned =
        battle->setGlyphwrightAbilityLoadout(hero.gameObject(), record, defaults);
    EXPECT_TRUE(returned == plat::Ref<plat::SceneObject>(&hero.gameObject()));

    EXPECT_EQ(cardNames(hero.selectedAbilities), (std::vector<std::string>{"Slash", "Guard"}));
    // Each selected ability goes into the deck three times in a row, so two abilities make six
    // cards.
    EXPECT_EQ(cardNames(hero.abilityDeck),
              (std::vector<std::string>{"Slash", "Slash", "Slash", "Guard", "Guard", "Guard"}));
    for (const auto& card : hero.selectedAbilities) {
        // New objects under the unit, not the templates themselves.
        EXPECT_FALSE(card->isTemplate());
        EXPECT_EQ(card->parent(), &hero.gameObject());
        EXPECT_EQ(card->position(), (plat::Vec3{4, 2, 0}));
    }
    // Since the copies share one object, a change to the cost or rune of one card shows on all
    // three.
    EXPECT_TRUE(hero.abilityDeck[0] == hero.abilityDeck[2]);  // the same ability object three times
    // Stored rarity 3 counts from 1 and so gives index 2. "Guard" has no record and gets no rune.
    EXPECT_TRUE(hero.selectedAbilities[0]->getComponent<Ability>()->runeGO == battle->runes[2]);
    EXPECT_FALSE(hero.selectedAbilities[1]->getComponent<Ability>()->runeGO);
}

// A bad rarity costs the ability only its rune: the card still joins the loadout, and the number
// is logged.
TEST_F(Loadout, StoredRuneRarityOutsideTheFiveRunesGivesNoRune) {
    Glyphwright& hero = unit(10);
    GlyphwrightData record;
    record.glyphwrightName = "Knight";
    AbilityData slash;
    slash.abilityName = "Slash";
    slash.runeRarity = 9;
    record.allAbilities = {slash};
    battle->setGlyphwrightAbilityLoadout(hero.gameObject(), record, {abilityTemplate("Slash", 1, 10)});
    ASSERT_EQ(hero.selectedAbilities.size(), 1u);
    EXPECT_FALSE(hero.selectedAbilities[0]->getComponent<Ability>()->runeGO);
    EXPECT_TRUE(services.captureLog().contains("runeRarity 9"));
}

// The talent's amount is taken off each cost above zero: 20 - 5 = 15 and 3 - 5 = -2, while a free
// ability stays at 0. The records are empty, so the defaults alone make up the loadout.
TEST_F(Loadout, RunicFuryLowersPaidCostsInTheStoredRecordLoadout) {
    Glyphwright& hero = unit(10);
    hero.allTalents = {"Runic Fury"};
    giveTalentTree(hero, {{"Runic Fury", 5}});
    battle->setGlyphwrightAbilityLoadout(
        hero.gameObject(), GlyphwrightData{},
        {abilityTemplate("Blast", 1, 20), abilityTemplate("Free", 1, 0), abilityTemplate("Cheap", 1, 3)});
    ASSERT_EQ(hero.selectedAbilities.size(), 3u);
    EXPECT_EQ(hero.selectedAbilities[0]->getComponent<Ability>()->focusCost, 15);
    EXPECT_EQ(hero.selectedAbilities[1]->getComponent<Ability>()->focusCost, 0);
    EXPECT_EQ(hero.selectedAbilities[2]->getComponent<Ability>()->focusCost, -2);  // no lower bound

    // Without the talent in the tree the learned name does nothing.
    Glyphwright& other = unit(10);
    other.allTalents = {"Runic Fury"};
    giveTalentTree(other, {{"Bolster", 5}});
    battle->setGlyphwrightAbilityLoadout(other.gameObject(), GlyphwrightData{},
                                         {abilityTemplate("Blast", 1, 20)});
    EXPECT_EQ(other.selectedAbilities[0]->getComponent<Ability>()->focusCost, 20);
}

// ---------------------------------------------------------------- computer loadout

TEST_F(Loadout, ComputerLoadoutCopiesTheNamedAbilityWithTheComputerRune) {
    LevelManager::level = 12;  // campaign: tier index 1
    Glyphwright& enemy = unit(6, 2);
    plat::SceneObject* strikeDefault = abilityTemplate("Strike", 1, 10);
    // The two costs differ so that the test can tell which template was copied: 25 means the one
    // in allAbilities, 10 the default.
    plat::SceneObject* strikeOwn = abilityTemplate("Strike", 1, 25);  // the hero's own copy of it
    plat::SceneObject* late = abilityTemplate("Late", 8, 10);
    plat::SceneObject* orphan = abilityTemplate("Orphan", 1, 10);
    enemy.defaultAbilities = {strikeDefault, late, orphan};
    // "Strike" is not first, so it has to be found by name. "Late" has a source that unlocks at
    // level 1, so leaving it out can only come from the default's own unlock level of 8, above the
    // unit's 6.
    enemy.allAbilities = {abilityTemplate("Other", 1, 0), strikeOwn, abilityTemplate("Late", 1, 0)};
    enemy.selectedAbilities.emplace_back(w.create("AlreadyThere"));

    battle->setGlyphwrightAbilityDefaults(enemy.gameObject());

    // Not cleared first; the level-8 default is skipped, the one without a source is left out.
    ASSERT_EQ(enemy.selectedAbilities.size(), 2u);
    const plat::Ref<plat::SceneObject> made = enemy.selectedAbilities[1];
    EXPECT_EQ(made->getComponent<Ability>()->focusCost, 25);
    EXPECT_EQ(made->parent(), &enemy.gameObject());
    EXPECT_TRUE(made->getComponent<Ability>()->runeGO == battle->runes[1]);
    // Three cards for the one new ability; the entry that was already selected gets none.
    EXPECT_EQ(enemy.abilityDeck.size(), 3u);
    EXPECT_TRUE(services.captureLog().contains("no ability named Orphan"));
}

// ---------------------------------------------------------------- battle-start talents

TEST_F(Loadout, BattleStartTalentsSetHealthBookingAndFlags) {
    Glyphwright& tank = unit(20);
    tank.maxHealth = 300;
    tank.currentHealth = 250;
    tank.initiative = 12;
    tank.allTalents = {"Bolster", "Momentum", "Rampage", "Swiftness", "Provoke"};
    giveTalentTree(tank,
                   {{"Bolster", 40}, {"Momentum", 2}, {"Rampage", 3}, {"Swiftness", 4}, {"Provoke", 2}});
    // A count other than zero shows that the first turn is booked from the current tick and not
    // from the start of the battle.
    battle->activationTurnCount = 120;  // a later horde wave

    battle->applyBattleTalents(tank.gameObject());

    EXPECT_EQ(tank.maxHealth, 340);
    // Health is filled to the new maximum; adding 40 to the old 250 would give 290.
    EXPECT_EQ(tank.currentHealth, 340);
    EXPECT_EQ(tank.initiative, 10);
    // The booking uses the initiative after Momentum lowered it from 12 to 10: 120 + 10 = 130.
    // With the old value it would be 132.
    EXPECT_EQ(tank.nextActivationNumber, 130);
    EXPECT_TRUE(tank.isEnhanced);
    EXPECT_EQ(tank.enhancedTurns, 3);
    EXPECT_TRUE(tank.isHasted);
    // Swiftness uses its one amount twice, as the strength of the haste and as its length in
    // turns.
    EXPECT_EQ(tank.hasteAmount, 4);
    EXPECT_EQ(tank.hastedTurns, 4);
    EXPECT_TRUE(tank.taunt);
    EXPECT_EQ(tank.tauntTurns, 2);
    EXPECT_FALSE(tank.isProtected);
}

TEST_F(Loadout, AUnitsFirstFrameAddsItsBattleTalentsOnTopOfItsCampaignHealth) {
    plat::HeadlessRunner run{w};
    Glyphwright& tank = unit(1, 2);
    tank.originalHealth = 100;
    tank.allTalents = {"Bolster"};
    giveTalentTree(tank, {{"Bolster", 30}});
    // Level and multiplier must be set before the step, because the unit works out its campaign
    // health in that frame.
    LevelManager::level = 2;
    LevelManager::DifficultyMultiplier(5);
    // Nothing here calls applyBattleTalents, so the talent can only come from the unit's own
    // start. The multiplier does not scale Bolster's share: (100 + 30) x 1.5 would give 195.
    run.step();
    EXPECT_EQ(tank.maxHealth, 180) << "100 + floor(0.5 x 100), then Bolster's 30";
    EXPECT_EQ(tank.currentHealth, 180);
}

TEST_F(Loadout, TalentsWithoutTheirTreeEntryDoNothing) {
    Glyphwright& tank = unit(20);
    tank.maxHealth = 300;
    tank.currentHealth = 250;
    tank.allTalents = {"Bolster", "Rampage"};
    giveTalentTree(tank, {{"Resilience", 40}});
    battle->applyBattleTalents(tank.gameObject());
    EXPECT_EQ(tank.maxHealth, 300);
    // Health is not refilled either, so the whole Bolster step is skipped and not merely run with
    // an amount of 0.
    EXPECT_EQ(tank.currentHealth, 250);
    EXPECT_FALSE(tank.isEnhanced);

    // This unit has no talent tree at all, which must be handled like a missing entry.
    Glyphwright& noTree = unit(20);
    noTree.allTalents = {"Bolster"};
    noTree.maxHealth = 100;
    battle->applyBattleTalents(noTree.gameObject());
    EXPECT_EQ(noTree.maxHealth, 100);
}

TEST_F(Loadout, ProtectorShieldsLivingTeammatesForTwoTurns) {
    Glyphwright& protector = unit(20);
    Glyphwright& mate = unit(20);
    Glyphwright& fallen = unit(20);
    Glyphwright& enemy = unit(20, 2);
    fallen.inactive = true;
    // The enemy is listed first, so the units to protect have to be picked by team and not by
    // their place in the list.
    for (Glyphwright* g : {&enemy, &protector, &mate, &fallen})
        battle->activeGlyphwrights.emplace_back(&g->gameObject());
    protector.allTalents = {"Protector"};
    giveTalentTree(protector, {{"Protector", 1}});

    battle->applyBattleTalents(protector.gameObject());

    for (Glyphwright* g : {&protector, &mate}) {
        EXPECT_TRUE(g->isProtected);
        // The talent's amount is 1, so the two turns are not simply the amount.
        EXPECT_EQ(g->protectedTurns, 2);
    }
    EXPECT_FALSE(fallen.isProtected);
    EXPECT_FALSE(enemy.isProtected);

    // A unit that starts before it is listed protects itself too.
    Glyphwright& summon = unit(20);
    summon.allTalents = {"Protector"};
    giveTalentTree(summon, {{"Protector", 1}});
    battle->applyBattleTalents(summon.gameObject());
    EXPECT_TRUE(summon.isProtected);
    EXPECT_EQ(summon.protectedTurns, 2);
}
