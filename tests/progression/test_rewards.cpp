// Experience, level-ups, the long-battle roll and the daily quests after a battle, on the real
// battle scene and the real experience tables and quest catalogue.
#include "progression/quest_manager.h"
#include "results_fixture.h"
#include "support/hero_level_rewards.h"

namespace results_test {
namespace {

using Role = Glyphwright::ROLETYPE;

// The arena and the campaign at prestige 0 give turns + 25: 12 turns make 37. Horde goes by waves
// instead, 25 + 15 a wave: wave 10 gives 175. Only the heroes' share takes the wave multiplier,
// and only the profile is capped: wave 70 gives 1075, cut to 999 for the profile, while heroes get
// 1075 x 3.5 = 3762.5, cut to 3762.
TEST_F(Results, ExperienceOfABattle) {
    struct Case {
        const char* name;
        std::optional<int> level;
        const char* gameType;
        double prestige;
        int turns, wave;
        float multiplier;
        int profile, hero;
    };
    const Case cases[] = {
        {"campaign level 5, prestige 3", 5, "", 3, 10, 0, 1, 56, 56},
        {"campaign at prestige 0", 5, "", 0, 10, 0, 1, 35, 35},
        {"arena", std::nullopt, "", 0, 12, 0, 1, 37, 37},
        {"horde to wave 10", std::nullopt, "horde", 0, 40, 10, 2, 175, 350},
        {"horde past the profile cap", std::nullopt, "horde", 0, 40, 70, 3.5f, 999, 3762},
    };
    for (const Case& c : cases) {
        LevelManager::level = c.level;
        LevelManager::gameType = c.gameType;
        LevelManager::difficultyMultiplier = c.prestige;
        battle->waveNumber = c.wave;
        battle->hordeWaveMultiplier = c.multiplier;
        pbm().turnCount = c.turns;
        // The argument picks the share: true for the profile, false for a hero. Neither call needs
        // a finished battle, only the fields set above.
        EXPECT_EQ(pbm().calculateExperienceGain(true), c.profile) << c.name;
        EXPECT_EQ(pbm().calculateExperienceGain(false), c.hero) << c.name;
    }
}

// The table holds total experience, and t[n] is the total at which level n is reached. The profile
// stops after one level even when the total is already past the next threshold.
TEST_F(Results, TheProfileRisesOneLevelABattleWithItsReward) {
    const ExperienceTable& t = PlayerStatus::profileLevelArray;
    PlayerStatus::level = 2;
    PlayerStatus::experience = t[3] - 10;
    LevelManager::level.reset();
    // A gain past two thresholds: one level now, the next one at the next battle.
    const int turns = t[4] - t[3] + 20 - 25;
    pbm().turnCount = turns;
    pbm().adjustProfileExperience();
    EXPECT_EQ(PlayerStatus::level, 3);
    EXPECT_EQ(PlayerStatus::runeData.uncommonRunes, 5);
    EXPECT_NE(rewardText().find("\n- Profile XP: " + std::to_string(turns + 25) +
                                "\n- Profile Level: +1\n- uncommon rune: +5"),
              std::string::npos)
        << rewardText();
    // The level-up sign is a sibling of the bar, not a child, so it is reached through the parent.
    EXPECT_TRUE(pbm().profileXPBar->parent()->findChild("LevelUpContainer")->activeSelf());
    EXPECT_EQ(plat::textAt(*pbm().profileXPBar, "Image/Text")->text, "3");

    // Exactly at the next threshold: level 4 and a hero unlock token.
    remakeScene();
    // Two turns give 2 + 25 = 27, which lands exactly on the threshold. Reaching it must be
    // enough; the total need not pass it.
    PlayerStatus::experience = t[4] - 27;
    pbm().turnCount = 2;
    pbm().adjustProfileExperience();
    EXPECT_EQ(PlayerStatus::level, 4);
    EXPECT_EQ(PlayerStatus::glyphwrightUnlockTokens, 1);
    EXPECT_NE(rewardText().find("\n- Glyphwright Unlock Token"), std::string::npos);
}

TEST_F(Results, ProfileLevelRewardsComeFromTheLoadedTable) {
    // A row of our own: level 3 pays two tokens and a legendary rune together.
    PlayerStatus::profileLevelRewards = {{.level = 3, .unlockTokens = 2, .legendaryRunes = 1}};
    PlayerStatus::level = 2;
    PlayerStatus::experience = PlayerStatus::profileLevelArray[3] - 27;
    PlayerStatus::glyphwrightUnlockTokens = 0;
    PlayerStatus::runeData = {};
    LevelManager::level.reset();
    pbm().turnCount = 2;
    pbm().adjustProfileExperience();
    EXPECT_EQ(PlayerStatus::level, 3);
    EXPECT_EQ(PlayerStatus::glyphwrightUnlockTokens, 2);
    // The total counts tokens, not reward rows: one row with two tokens adds 2.
    EXPECT_EQ(pbm().totalUnlockTokensEarned, 2);
    EXPECT_EQ(PlayerStatus::runeData.legendaryRunes, 1);
    EXPECT_EQ(PlayerStatus::runeData.uncommonRunes, 0);
    // The full text is compared, which fixes the order of the lines, tokens before runes, and
    // rules out an extra one.
    EXPECT_EQ(rewardText(),
              "Rewards\n- Profile XP: 27\n- Profile Level: +1\n- Glyphwright Unlock Token x2"
              "\n- legendary rune: +1");
}

// Unlike the profile, a hero takes each level reached in one battle, with the rewards of each
// added together. From 900 a gain of 860 makes 1760 and lifts level 4 to 6. A level higher than
// the experience would justify is never lowered.
TEST_F(Results, HeroesGainEveryLevelTheyReachAndItsRewards) {
    const ExperienceTable& t = PlayerStatus::glyphwrightLevelArray;
    LevelManager::level.reset();  // arena: the gain is turns + 25
    struct Case {
        const char* name;
        int level, experience, gain;
        int newLevel;
        int gold, uncommon, talentPoints;
        const char* levelsShown;  // "" when one level or none
        const char* talentText;
    };
    const Case cases[] = {
        {"level 4 past two thresholds", 4, 900, 860, 6, 3000, 6, 1, "x2", "+1 Talent Points"},
        {"exactly at a threshold", 2, t[3] - 30, 30, 3, 2000, 0, 0, "", ""},
        {"below the next threshold", 5, t[6] - 100, 40, 5, 0, 0, 0, "", ""},
        {"a level above its experience is kept", 5, 0, 30, 5, 0, 0, 0, "", ""},
        {"to level 8", 7, t[8] - 10, 30, 8, 0, 8, 1, "", "Level 8 Ability Unlocked!\n+1 Talent Points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remakeScene();
        heroes().clear();
        PlayerStatus::currency = 0;
        PlayerStatus::runeData = {};
        PlayerStatus::level = 20;  // the profile at the top gains nothing
        // The hero is a reference into the stored list, so later changes to it reach the account.
        // The result is read back from the list after the battle.
        GlyphwrightData& hero = partyHero("Assassin", c.level, c.experience);
        hero.talentPoints = 0;
        unit("Assassin", 1);
        // The arena gain is turned back into turns: a gain of 30 needs 5 turns.
        pbm().turnCount = c.gain - 25;
        pbm().adjustGlyphwrightExperience();
        const GlyphwrightData& after = heroes()[0];
        EXPECT_EQ(after.level, c.newLevel);
        // Experience is a running total; a level-up takes nothing off it.
        EXPECT_EQ(after.experience, c.experience + c.gain);
        EXPECT_EQ(after.talentPoints, c.talentPoints);
        EXPECT_EQ(PlayerStatus::currency, c.gold);
        EXPECT_EQ(PlayerStatus::runeData.uncommonRunes, c.uncommon);
        EXPECT_NE(rewardText().find("\n- Assassin XP: " + std::to_string(c.gain)), std::string::npos);
        plat::SceneObject& card = *pbm().glyphwrightRewardContainer->children().at(0);
        EXPECT_EQ(card.findChild("LevelUpContainer")->activeSelf(), c.newLevel > c.level);
        // The multiplier sign is used only for more than one level at once. Its text is read only
        // while it is active, because a hidden sign may hold any text.
        plat::SceneObject* times = card.findChild("LevelUpContainer/LevelUpImage/NumberOfLevelsGained");
        EXPECT_EQ(times->activeSelf()
                      ? plat::textAt(card, "LevelUpContainer/LevelUpImage/NumberOfLevelsGained")->text
                      : std::string(),
                  c.levelsShown);
        EXPECT_EQ(plat::textAt(card, "LevelUpContainer/TalentPoint")->text, c.talentText);
        EXPECT_EQ(plat::textAt(card, "XPBar/Image/Text")->text, std::to_string(c.newLevel));
    }
}

// Runs the crossings listed in the support header, so the expected rewards are kept apart from the
// code that pays them.
TEST_F(Results, AHeroIsPaidTheRewardTableForEveryLevelItCrosses) {
    const ExperienceTable& t = PlayerStatus::glyphwrightLevelArray;
    LevelManager::level.reset();  // arena: the gain is turns + 25
    for (const level_rewards::Crossing& c : level_rewards::crossings()) {
        SCOPED_TRACE(c.name);
        remakeScene();
        heroes().clear();
        PlayerStatus::currency = 0;
        PlayerStatus::runeData = {};
        PlayerStatus::level = 20;
        // The hero starts exactly at the threshold of its level, and the gain set below takes it
        // exactly to that of the target level, so no level beyond it is touched.
        GlyphwrightData& hero = partyHero("Assassin", c.from, t[c.from]);
        hero.talentPoints = 0;
        unit("Assassin", 1);
        pbm().turnCount = t[c.to] - t[c.from] - 25;
        pbm().adjustGlyphwrightExperience();
        EXPECT_EQ(heroes()[0].level, c.to);
        EXPECT_EQ(PlayerStatus::currency, c.gold);
        const RuneData& r = PlayerStatus::runeData;
        EXPECT_EQ((std::vector<int>{r.uncommonRunes, r.rareRunes, r.epicRunes, r.legendaryRunes}),
                  (std::vector<int>{c.uncommon, c.rare, c.epic, c.legendary}));
        EXPECT_EQ(heroes()[0].talentPoints, c.talentPoints);
        // The balance began at 0, so the total shown on the screen must equal what was really
        // paid.
        EXPECT_EQ(pbm().totalCurrencyEarned, c.gold);
    }
}

// Going from level 1 to 3 crosses level 2, which has no row here: a missing row pays nothing and
// does not stop the climb to the next level.
TEST_F(Results, HeroLevelRewardsComeFromTheLoadedTable) {
    // A table of our own: level 2 pays nothing, level 3 only rare runes and two talent points.
    LevelReward three;
    three.level = 3;
    three.rareRunes = 5;
    three.talentPoints = 2;
    PlayerStatus::glyphwrightLevelRewards = {three};
    LevelManager::level.reset();
    PlayerStatus::level = 20;
    PlayerStatus::currency = 0;
    PlayerStatus::runeData = {};
    const ExperienceTable& t = PlayerStatus::glyphwrightLevelArray;
    GlyphwrightData& hero = partyHero("Assassin", 1, 0);
    hero.talentPoints = 0;
    unit("Assassin", 1);
    pbm().turnCount = t[3] - 25;
    pbm().adjustGlyphwrightExperience();
    EXPECT_EQ(heroes()[0].level, 3);
    EXPECT_EQ(PlayerStatus::currency, 0);
    EXPECT_EQ(PlayerStatus::runeData.uncommonRunes, 0);
    EXPECT_EQ(PlayerStatus::runeData.rareRunes, 5);
    EXPECT_EQ(heroes()[0].talentPoints, 2);
    // Talent points have no line in this text; they appear on the hero's card, checked below.
    EXPECT_EQ(rewardText(), "Rewards\n- Assassin XP: " + std::to_string(t[3]) + "\n- rare rune: +5");
    plat::SceneObject& card = *pbm().glyphwrightRewardContainer->children().at(0);
    EXPECT_EQ(plat::textAt(card, "LevelUpContainer/TalentPoint")->text, "+2 Talent Points");
}

// Level 20 is the top. The experience stays at 99999, no gain is listed and the bar is shown full
// instead of as a fraction of a next level that does not exist.
TEST_F(Results, AHeroAtTheTopLevelShowsMaxXp) {
    partyHero("Priest", 20, 99999);
    unit("Priest", 1);
    finish(true, 10);
    plat::SceneObject& card = *pbm().glyphwrightRewardContainer->children().at(0);
    EXPECT_EQ(plat::textAt(card, "XPBar/Text")->text, "MAX XP");
    EXPECT_TRUE(card.findChild("GlyphwrightName")->activeSelf());
    EXPECT_EQ(plat::textAt(card, "GlyphwrightName/Name")->text, "Priest");
    EXPECT_FLOAT_EQ(plat::imageAt(card, "XPBar/Fill")->fillAmount(), 1.0f);
    EXPECT_EQ(heroes()[0].experience, 99999);
    EXPECT_EQ(rewardText().find("Priest XP"), std::string::npos);
}

// Thirty turns would normally be worth experience, gold and a save. At level 0 the hero's card is
// still built, but the account stays as it was and no request goes out.
TEST_F(Results, PracticeShowsTheBarsAndGivesNothing) {
    LevelManager::level = 0;
    partyHero("Priest", 3, 600);
    unit("Priest", 1);
    const int before = PlayerStatus::experience;
    finish(true, 30);
    EXPECT_EQ(PlayerStatus::experience, before);
    EXPECT_EQ(heroes()[0].experience, 600);
    EXPECT_EQ(pbm().glyphwrightRewardContainer->children().size(), 1u);
    EXPECT_TRUE(services.fakeWeb().sent().empty()) << "no save, no quest";
}

// Gold is 5 a turn times the wave multiplier: 21 turns give 105, and 40 turns at 3.5 give 700. The
// draw decides the rune, with higher draws giving better ones, and the limits drop as the
// multiplier rises: 500 gives nothing in a plain battle but an epic rune at 3.5.
TEST_F(Results, LongBattlesRollGoldAndARune) {
    struct Case {
        const char* name;
        const char* gameType;
        float multiplier;
        int turns;
        int draw;
        std::vector<int> extras;  // horde: epic, rare, uncommon, common
        int gold;
        RuneData runes;
        const char* line;
    };
    const Case cases[] = {
        {"21 turns, no rune", "", 1, 21, 500, {}, 105, {}, ""},
        {"a common rune", "", 1, 21, 501, {}, 105, {1, 0, 0, 0, 0, 0}, "\n- Common Rune x1"},
        {"an uncommon rune", "", 1, 30, 701, {}, 150, {0, 1, 0, 0, 0, 0}, "\n- Uncommon Rune x1"},
        {"a rare rune", "", 1, 30, 999, {}, 150, {0, 0, 1, 0, 0, 0}, "\n- Rare Rune x1"},
        {"horde 3.5: the top band is an epic rune",
         "horde",
         3.5f,
         40,
         500,
         {4, 9, 14, 19},
         700,
         {19, 14, 9, 5, 0, 0},
         "\n- Epic Rune x1"},
        {"horde 1.5 shares the limits of 2", "horde", 1.5f, 40, 100, {4, 3}, 300, {3, 4, 0, 0, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remakeScene();
        LevelManager::gameType = c.gameType;
        battle->hordeWaveMultiplier = c.multiplier;
        PlayerStatus::currency = 0;
        PlayerStatus::runeData = {};
        // The stream is scripted, so numbers must be queued in the order the code draws them: the
        // rune roll first, then the extra horde runes from the best kind down. At 1.5 there are
        // only two extra draws, uncommon and common.
        auto& stream = services.randomService().script("rewards");
        stream.pushInts({c.draw});
        for (int extra : c.extras) stream.pushInts({extra});
        pbm().turnCount = c.turns;
        pbm().adjustCurrencyAndRunes();
        EXPECT_EQ(PlayerStatus::currency, c.gold);
        // Comparing the whole record catches a rune of a kind nobody expected. In the epic case
        // the count of 5 is 4 extra runes plus the 1 rolled.
        EXPECT_EQ(plat::toJson(PlayerStatus::runeData), plat::toJson(c.runes));
        // No rune line may appear when the table leaves it empty. The capital R matters, since
        // level-up rewards are written in lower case.
        if (std::string(c.line).empty()) {
            EXPECT_EQ(rewardText().find("Rune x1"), std::string::npos) << rewardText();
        } else {
            EXPECT_NE(rewardText().find(c.line), std::string::npos) << rewardText();
        }
    }
}

// ---------------------------------------------------------------- quests

class QuestsAfterABattle : public Results {
  protected:
    // Looked up on each call, because rebuilding the scene replaces the manager it belongs to.
    QuestManager& quests() { return *pbm().questManager; }
    // Turns a quest's name into its place in the catalogue. An unknown name marks the test as
    // failed but does not stop it, and -1 is returned.
    int indexOf(const std::string& questName) {
        for (std::size_t i = 0; i < quests().allQuests.size(); ++i) {
            if (quests().allQuests[i]->questName == questName) return static_cast<int>(i);
        }
        ADD_FAILURE() << questName;
        return -1;
    }
    // Adds the quest at the end of the active list, so the order of the calls gives the position
    // that progressOf expects.
    void hold(const std::string& questName, int progress) {
        QuestData q;
        q.quest_id = indexOf(questName);
        q.progress = progress;
        PlayerStatus::activeQuests().push_back(q);
    }
    // The position is in the active list, not in the catalogue; at() throws if no such quest is
    // held.
    int progressOf(std::size_t k) { return PlayerStatus::activeQuests().at(k).progress; }
};

// Winning counts only for the first quest, and a horde run adds its whole wave number to the last:
// wave 7 gives 7. The Assassin quest stays at 0 in each case because no Assassin takes part.
TEST_F(QuestsAfterABattle, EachKindAdvancesByItsOwnTest) {
    struct Case {
        const char* name;
        const char* gameType;
        bool won;
        int wave;
        std::vector<int> expected;  // Win 3, Games 5, Tank 3, Without Healer 2, Assassin 3, Waves 15
    };
    const Case cases[] = {
        {"a won battle", "", true, 0, {1, 1, 1, 1, 0, 0}},
        {"a lost battle", "", false, 0, {0, 1, 1, 1, 0, 0}},
        {"a horde run to wave 7", "horde", false, 7, {0, 1, 1, 1, 0, 7}},
        {"a horde run to wave 1", "horde", false, 1, {0, 1, 1, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remakeScene();
        // Active quests belong to the account and survive the rebuild. Without clearing them, the
        // new ones would not start at position 0.
        PlayerStatus::activeQuests().clear();
        for (const char* q : {"Win 3 battles", "Play 5 battles", "Play 3 battles with a Tank in your party",
                              "Play 2 battles without a Healer", "Play 3 battles with the Assassin",
                              "Reach 15 waves in Horde"})
            hold(q, 0);
        LevelManager::gameType = c.gameType;
        battle->waveNumber = c.wave;
        unit("Blood Knight", 1, true, Role::Tank);  // fallen, still counted
        unit("Priest", 2, false, Role::Healer);     // the other side's healer does not count
        finish(c.won, 4);
        std::vector<int> progress;
        for (std::size_t k = 0; k < 6; ++k) progress.push_back(progressOf(k));
        EXPECT_EQ(progress, c.expected);
        // Six requests for six quests, including the one that made no progress.
        EXPECT_EQ(sentTo("/quest-data/").size(), 6u) << "every record is sent";
    }
}

// Wave 9 on top of 12 would be 21, and the progress is held at the goal of 15. A battle of one
// turn sends nothing and changes nothing, while two turns are already enough.
TEST_F(QuestsAfterABattle, AQuestStopsAtItsGoalAndShortBattlesLeaveQuestsAlone) {
    hold("Win 3 battles", 3);
    hold("Reach 15 waves in Horde", 12);
    LevelManager::gameType = "horde";
    battle->waveNumber = 9;
    finish(false, 1);
    EXPECT_TRUE(sentTo("/quest-data/").empty()) << "a battle of one turn";
    // The active quests are kept through the rebuild, so the second battle continues from the
    // progress the first one left.
    remakeScene();
    LevelManager::gameType = "horde";
    battle->waveNumber = 9;
    finish(false, 2);
    EXPECT_EQ(progressOf(0), 3);
    EXPECT_EQ(progressOf(1), 15);
    const auto sent = sentTo("/quest-data/");
    // The requests follow the order of the active list, which is why the first one belongs to the
    // quest held first.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(field(sent[0], "progress"), "3") << "a quest at its goal is still sent";
    EXPECT_EQ(field(sent[1], "progress"), "15");
}

}  // namespace
}  // namespace results_test
