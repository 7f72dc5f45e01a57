// The profile level-up popup on the real main menu, and the profile header panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/game_status.h"
#include "frontend/main_menu_manager.h"
#include "frontend/menu_fixture.h"
#include "frontend/profile_header.h"
#include "model/player_status.h"
#include "platform/services.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "progression/profile_reward_manager.h"

namespace {

// Signs a player in on the real main menu through canned web answers, then raises the profile
// level by adding experience and checks the popup that follows. The menu's
// adjustProfileExperience() compares the experience total with the level thresholds, grants the
// new level's reward to the static PlayerStatus, and the popup shows a card for each part granted.
// Tests set the experience just before that call and compare the player's counts before and after
// it. The last test needs no menu: it builds a small header panel by hand and lets ProfileManager
// fill it on its first frame.
struct LevelUpPopupOnTheMenu : menutest::MenuFixture {
    ProfileRewardManager& popup() {
        return *world.find("ProfileRewardManager")->getComponent<ProfileRewardManager>();
    }
    // The menu of a signed-in player at profile level 3.
    MainMenuManager* openLevelThreeMenu() {
        // The answers and the remembered login have to be in place before openMenu(), because the
        // menu signs in with the stored token as it opens.
        answers["POST /loginWithToken"] = text(menutest::profileJson(5, "ada"));
        answers["GET /account-data/5"] = text(menutest::accountJson(5, 3, menutest::partyJson({"Priest"})));
        rememberPlayer(5, "old-token");
        return openMenu();
    }
    std::vector<plat::SceneObject*> cards() {
        std::vector<plat::SceneObject*> out;
        for (plat::SceneObject* c : popup().rewardListContainer->children())
            if (!c->pendingDestroy()) out.push_back(c);
        return out;
    }
};

// The menu raises the level and grants the reward; the popup shows exactly what was granted.
TEST_F(LevelUpPopupOnTheMenu, ShowsTheTokenOrTheRunesOfTheNewLevel) {
    MainMenuManager* menu = openLevelThreeMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(popup().ProfileRewardScreen->activeSelf());

    struct Case {
        int from;
        const char* tokenCard;  // its amount, or none
        const char* runeCard;   // its amount, or none
        plat::Color tint;
        int uncommon, rare;  // what the rune counts grow by
    };
    ProfileRewardManager& p = popup();
    // The tints are read from the popup itself, so the cases can only be built once the menu is
    // open. The new level decides the reward: reaching 4 gives one token, 5 gives five uncommon
    // runes and 11 gives three rare ones.
    const Case cases[] = {
        {3, "1", nullptr, {}, 0, 0},
        {4, nullptr, "5", p.uncommonRuneColor, 5, 0},
        {10, nullptr, "3", p.rareRuneColor, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        PlayerStatus::level = c.from;
        // Ten short of the next level. From level 3 this is entry 4 of the array less 10, so the
        // 10 added below lands exactly on the threshold.
        PlayerStatus::experience = PlayerStatus::profileLevelArray[static_cast<std::size_t>(c.from + 1)] - 10;
        const RuneData before = PlayerStatus::runeData;
        const int tokens = PlayerStatus::glyphwrightUnlockTokens;
        const std::size_t earlier = cards().size();
        // The case before left the screen open. Closing it means that the later check can pass
        // only if this level-up opens it.
        p.ProfileRewardScreen->setActive(false);

        menu->adjustProfileExperience(10);  // exactly the threshold
        EXPECT_EQ(PlayerStatus::level, c.from + 1);
        EXPECT_TRUE(p.ProfileRewardScreen->activeSelf());
        EXPECT_EQ(p.previousLevel->text, std::to_string(c.from));
        EXPECT_EQ(p.newLevel->text, std::to_string(c.from + 1));
        EXPECT_EQ(PlayerStatus::glyphwrightUnlockTokens, tokens + (c.tokenCard ? 1 : 0));
        EXPECT_EQ(PlayerStatus::runeData.uncommonRunes, before.uncommonRunes + c.uncommon);
        EXPECT_EQ(PlayerStatus::runeData.rareRunes, before.rareRunes + c.rare);
        // The menu's own counter must be redrawn after the grant, not just the stored count.
        EXPECT_EQ(menu->uncommonRunes->text, std::to_string(PlayerStatus::runeData.uncommonRunes));

        // Cards of an earlier showing stay; this showing adds its own after them.
        const std::vector<plat::SceneObject*> all = cards();
        // Each case grants one kind of reward and so adds one card, which is the last in the
        // container.
        ASSERT_EQ(all.size(), earlier + 1);
        plat::SceneObject& card = *all.back();
        // A card is told apart by its mask: a token card has a Token child there, a rune card has
        // a Rune child to tint.
        const bool isToken = card.findChild("Mask/Token") != nullptr;
        EXPECT_EQ(isToken, c.tokenCard != nullptr);
        // Every case names exactly one of the two amounts, so the one chosen here is not null.
        EXPECT_EQ(plat::textAt(card, "AmountBackground/Amount")->text,
                  c.tokenCard ? c.tokenCard : c.runeCard);
        if (!isToken) {
            EXPECT_EQ(plat::imageAt(card, "Mask/Rune")->color, c.tint);
        }
    }
}

// The rewards are the loaded table's rows: a row of tokens and runes together pays and shows both,
// and a level without a row pays nothing.
TEST_F(LevelUpPopupOnTheMenu, PaysAndShowsTheRowsOfTheLoadedTable) {
    MainMenuManager* menu = openLevelThreeMenu();
    ASSERT_NE(menu, nullptr);
    // Replaces the table only after the menu has opened, so that the rows read at sign-in are not
    // put back over it. Amounts not named in the row are zero.
    PlayerStatus::profileLevelRewards = {{.level = 4, .unlockTokens = 2, .epicRunes = 1}};
    const RuneData before = PlayerStatus::runeData;
    const int tokens = PlayerStatus::glyphwrightUnlockTokens;

    // The total already stands on the threshold, and adding 0 is enough to raise the level: the
    // check looks at the total, not at the amount added.
    PlayerStatus::experience = PlayerStatus::profileLevelArray[4];
    menu->adjustProfileExperience(0);
    EXPECT_EQ(PlayerStatus::level, 4);
    EXPECT_EQ(PlayerStatus::glyphwrightUnlockTokens, tokens + 2);
    EXPECT_EQ(PlayerStatus::runeData.epicRunes, before.epicRunes + 1);
    // Only the parts named in the row are paid.
    EXPECT_EQ(PlayerStatus::runeData.uncommonRunes, before.uncommonRunes);
    const std::vector<plat::SceneObject*> shown = cards();
    ASSERT_EQ(shown.size(), 2u);
    // The token card comes before the rune card when one row pays both.
    EXPECT_NE(shown[0]->findChild("Mask/Token"), nullptr);
    EXPECT_EQ(plat::textAt(*shown[0], "AmountBackground/Amount")->text, "2");
    EXPECT_EQ(plat::textAt(*shown[1], "AmountBackground/Amount")->text, "1");
    EXPECT_EQ(plat::imageAt(*shown[1], "Mask/Rune")->color, popup().epicRuneColor);

    // The profile window's rows read the same table.
    UserProfileDisplay* profile = world.findObjectsOfType<UserProfileDisplay>().at(0);
    profile->profileOnClick();
    // The rows begin at level 2, so index 2 is level 4 and index 3 is level 5, whose text is empty
    // because the table has no row for it.
    const auto rows = profile->levelRewardsContainer->children();
    EXPECT_EQ(plat::textAt(*rows.at(2), "Text (2)")->text, "2 Hero Unlock Tokens, 1 Epic Rune");
    EXPECT_EQ(plat::textAt(*rows.at(3), "Text (2)")->text, "");

    // Level 5 has no row now: no token, no rune, no card.
    PlayerStatus::experience = PlayerStatus::profileLevelArray[5];
    menu->adjustProfileExperience(0);
    EXPECT_EQ(PlayerStatus::level, 5);
    EXPECT_EQ(PlayerStatus::glyphwrightUnlockTokens, tokens + 2);
    EXPECT_EQ(PlayerStatus::runeData.uncommonRunes, before.uncommonRunes);
    // These are the two cards of the level 4 showing; level 5 added none.
    EXPECT_EQ(cards().size(), 2u);
}

TEST_F(LevelUpPopupOnTheMenu, ExperienceShortOfTheNextLevelShowsNoPopup) {
    MainMenuManager* menu = openLevelThreeMenu();
    // Adding 10 leaves the total one point below the threshold of level 4.
    PlayerStatus::experience = PlayerStatus::profileLevelArray[4] - 11;
    menu->adjustProfileExperience(10);
    EXPECT_EQ(PlayerStatus::level, 3);
    EXPECT_FALSE(popup().ProfileRewardScreen->activeSelf());
    EXPECT_TRUE(cards().empty());
}

// A header panel made of its parts, filled by ProfileManager when it starts.
TEST(ProfileHeader, FillsItsPanelFromThePlayerWhenItStarts) {
    struct Case {
        int level;
        int intoLevel;  // experience above the level's threshold
        int gamesToday;
        bool ranked;
        std::string games, bar;
        float fill;
    };
    // At level 2 the bar shows 300 of 600, half full, and the rating and games are hidden. At
    // level 3 they appear. Level 20 has no further step, so the bar is full and reads "MAX".
    const Case cases[] = {
        {2, 300, 1, false, "", "300/600", 0.5f},
        {3, 0, 6, true, "6/5", "0/700", 0.0f},  // the count as stored, not clamped
        {20, 0, 2, true, "2/5", "MAX", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        plat::TestServices services;
        plat::World w;
        PlayerStatus::reset();
        GameStatus::reset();
        // The thresholds must be loaded before the experience is worked out from them below.
        PlayerStatus::loadTables(w.templates());
        PlayerStatus::userName = "ada";
        PlayerStatus::level = c.level;
        PlayerStatus::experience =
            PlayerStatus::profileLevelArray[static_cast<std::size_t>(c.level)] + c.intoLevel;
        PlayerStatus::dailyCompetitiveGames = c.gamesToday;
        PlayerStatus::matchmakingRating = 1620;

        plat::SceneObject* panel = w.create("Profile");
        auto text = [&](const char* name, plat::SceneObject* parent) {
            return w.create(name, parent)->addComponent<plat::Text>();
        };
        // The object names matter, because the header's texts are found by paths such as
        // "LevelBackground/Text" and "XPBar/Text".
        text("Text", w.create("LevelBackground", panel));
        plat::SceneObject* bar = w.create("XPBar", panel);
        text("Text", bar);
        plat::Image* fill = w.create("Fill", bar)->addComponent<plat::Image>();
        plat::SceneObject* holder = w.create("Header");
        // Kept inactive so that the component cannot start before its references are set.
        // Activating the holder and stepping one frame then starts it, and a frame of zero length
        // is enough.
        holder->setActive(false);
        auto* header = holder->addComponent<ProfileManager>();
        header->profile = plat::Ref<plat::SceneObject>(panel);
        header->profileName = plat::Ref<plat::Text>(text("Name", panel));
        header->compGames = plat::Ref<plat::Text>(text("CompGames", panel));
        header->mmr = plat::Ref<plat::Text>(text("Rating", panel));
        holder->setActive(true);
        w.stepFrame(0);

        EXPECT_EQ(header->profileName->text, "ada");
        EXPECT_EQ(plat::textAt(*panel, "LevelBackground/Text")->text, std::to_string(c.level));
        EXPECT_EQ(plat::textAt(*panel, "XPBar/Text")->text, c.bar);
        // The fill is the same fraction as the text: 300/600 gives 0.5, while "MAX" stands for 1.
        EXPECT_FLOAT_EQ(fill->fillAmount(), c.fill);
        EXPECT_EQ(header->compGames->gameObject().activeSelf(), c.ranked);
        EXPECT_EQ(header->mmr->gameObject().activeSelf(), c.ranked);
        if (c.ranked) {
            EXPECT_EQ(header->compGames->text, c.games);
            EXPECT_EQ(header->mmr->text, "1620");
        }
    }
    // The state is static and this test has no fixture to clear it, so it is reset by hand after
    // the last case.
    PlayerStatus::reset();
    GameStatus::reset();
}

}  // namespace
