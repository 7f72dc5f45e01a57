// The party screen's rules: the profile panel, the hero list's frames and role filter, adding,
// swapping and removing party members with the row's numbering, the buttons the frame update
// shows, hero unlocks with tokens and arena points (and the rebuild after one), the hero window's
// lines, and skins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/deck_buttons.h"
#include "collection_fixture.h"
#include "frontend/game_status.h"
#include "platform/ui.h"

using namespace collection_test;

namespace {

// Checks the party screen's rules by wiring a DeckManager to handmade texts, bars and buttons and
// calling the actions a player would trigger. A test usually fills PlayerStatus with records,
// calls start() to build the heroes from them, picks a hero, acts, and then compares the hero
// objects, the deck, the banner and the purse. settle() is run before saves are counted or read,
// so that refused actions can be shown to send nothing and accepted ones to send one collection
// save. The profile and list tests build their own DeckManager instead of using start().
class PartyScreen : public CollectionFixture {
  protected:
    // A text of the screen, made by hand.
    plat::Ref<plat::Text> text(const std::string& name) {
        return plat::Ref<plat::Text>(w.create(name)->addComponent<plat::Text>());
    }
    // Hidden by default, so that a test which later finds the object shown knows that the screen
    // switched it on.
    plat::Ref<plat::SceneObject> object(const std::string& name, bool active = false) {
        plat::SceneObject* o = w.create(name);
        o->setActive(active);
        return plat::Ref<plat::SceneObject>(o);
    }
    // A bar with the children "Text" and "Fill".
    plat::Ref<plat::SceneObject> bar(const std::string& name) {
        // The child names matter: barText() and barFill() look up "Text" and "Fill" by name.
        plat::SceneObject* o = w.create(name);
        w.create("Text", o)->addComponent<plat::Text>();
        w.create("Fill", o)->addComponent<plat::Image>();
        return plat::Ref<plat::SceneObject>(o);
    }
    static std::string barText(const plat::Ref<plat::SceneObject>& b) {
        return b->findChild("Text")->getComponent<plat::Text>()->text;
    }
    static float barFill(const plat::Ref<plat::SceneObject>& b) {
        return b->findChild("Fill")->getComponent<plat::Image>()->fillAmount();
    }
    // An empty reference counts as not shown, so the caller needs no check of its own.
    static bool shown(const plat::Ref<plat::SceneObject>& o) { return o && o->activeSelf(); }

    // Puts the first inParty heroes in the party, so 2 means Bulwark and Cleric with Rogue
    // outside. The tests rely on the record order: index 0 is Bulwark, 1 Cleric, 2 Rogue. It
    // changes the stored records alone, so it has to run before start(), and further edits to the
    // records belong between the two.
    void threeUnlocked(int inParty) {
        auto& stored = PlayerStatus::allGlyphwrightData.allGlyphwrightData;
        stored = {record("Bulwark", 10, inParty >= 1, 1), record("Cleric", 3, inParty >= 2, 2),
                  record("Rogue", 5, inParty >= 3, 3)};
    }
    // Counts the requests that carry the hero collection; call settle() first, or a save still
    // waiting is missed.
    int collectionSaves() { return sentWith("all_glyphwright_data"); }
};

TEST_F(PartyScreen, TheProfilePanelShowsRatingAndArenaGamesFromLevelThreeAndMaxAtTheTop) {
    struct Case {
        int level, experience, games;
        bool ranked;
        std::string games_text, bar, xp;
        bool xpShown = true;
    };
    // The experience line is the whole experience over the next threshold; at the top it is left;
    // at level 1 it would say what the bar says and is hidden.
    const std::vector<Case> cases = {
        {1, 120, 0, false, "0/5", "120/300", "120/300", false},
        {2, 350, 1, false, "1/5", "50/600", "350/900"},
        {3, 920, 7, true, "5/5", "20/700", "920/1600"},
        {20, 99999, 3, true, "3/5", "MAX", "as it was"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        PlayerStatus::level = c.level;
        PlayerStatus::experience = c.experience;
        PlayerStatus::dailyCompetitiveGames = c.games;
        GameStatus::numberOfCompGamesAllowedPerDay = 5;
        plat::SceneObject* o = w.create("Panel");
        o->setActive(false);  // the panel alone: no collection is built
        auto* panel = o->addComponent<DeckManager>();
        panel->matchmakingRating = text("Rating");
        panel->compGamesCount = text("Games");
        panel->profileExperience = bar("Bar");
        panel->profileXP = text("XP");
        // A marker text: finding it unchanged at level 20 shows that the experience line is left
        // alone there and not merely written with the same value.
        panel->profileXP->text = "as it was";
        // Called directly, because the inactive panel does not run its own start.
        panel->setProfileData();
        EXPECT_EQ(panel->profileXP->text, c.xp);
        EXPECT_EQ(panel->profileXP->gameObject().activeSelf(), c.xpShown);
        EXPECT_EQ(panel->matchmakingRating->gameObject().activeSelf(), c.ranked);
        EXPECT_EQ(panel->compGamesCount->gameObject().activeSelf(), c.ranked);
        EXPECT_EQ(panel->compGamesCount->text, c.games_text);
        const ExperienceTable& t = PlayerStatus::profileLevelArray;
        // The bar counts from the start of the current level. Level 3 starts at 900 and level 4 at
        // 1600, so 920 experience gives 920 - 900 = 20 out of 1600 - 900 = 700. Level 20 takes the
        // first branch, so the table is not read past the top level.
        const std::string expected = c.level == 20 ? "MAX"
                                                   : std::to_string(c.experience - t[c.level]) + "/" +
                                                         std::to_string(t[c.level + 1] - t[c.level]);
        EXPECT_EQ(barText(panel->profileExperience), expected);
        if (c.level == 20) {
            EXPECT_EQ(barFill(panel->profileExperience), 1.0f);
        }
        plat::destroy(o);
        runner.step();
    }
}

TEST_F(PartyScreen, ListButtonsShowTheStoredLevelAsAFrameAndTheFilterMatchesRoleNamesExactly) {
    // Levels 16 and 17 lie on either side of the border between the gold and the diamond frame,
    // and level 4 is too low for a frame.
    PlayerStatus::allGlyphwrightData.allGlyphwrightData = {record("Bulwark", 16, true, 1),
                                                           record("Cleric", 17), record("Rogue", 4)};
    PlayerStatus::allGlyphwrightData.allGlyphwrightData[2].glyphwrightLocked = true;
    // A list button template: portrait and frame.
    plat::SceneObject* button = w.templates().loadFromText(
        "ctui/HeroButton",
        R"({"name":"HeroButton","components":[{"type":"RectTransform"},{"type":"Button"},)"
        R"({"type":"GlyphwrightButton","frame":"/Frame","noFrame":"#00000000","bronzeFrame":"ui/bronze.png",)"
        R"("silverFrame":"ui/silver.png","goldFrame":"ui/gold.png","diamondFrame":"ui/diamond.png"}],)"
        R"("children":[{"name":"GlyphwrightHeadShot","children":[{"name":"GlyphWrightImage","components":[)"
        R"({"type":"RectTransform"},{"type":"Image","color":"#808080ff"}]}]},)"
        R"({"name":"Frame","components":[{"type":"RectTransform"},{"type":"Image"}]}]})");
    // This test does not call start(): the button template and the list container must be set
    // before the screen becomes active and builds its list, and no rune inventory is made.
    inventory = nullptr;
    plat::SceneObject* o = w.create("DeckManager");
    o->setActive(false);
    screen = o->addComponent<DeckManager>();
    screen->heroFolder = kFolder;
    screen->glyphwrightCharacterButton = plat::Ref<plat::SceneObject>(button);
    screen->glyphwrightCharacterButtonsContainer = object("List", true);
    o->setActive(true);
    runner.step();

    // Taken once and used again after every filter below, which works because filtering shows and
    // hides the same buttons and does not rebuild the list.
    const auto buttons = screen->glyphwrightCharacterButtonsContainer->children();
    ASSERT_EQ(buttons.size(), 3u);
    auto frame = [&](std::size_t i) { return buttons[i]->findChild("Frame")->getComponent<plat::Image>(); };
    auto portrait = [&](std::size_t i) {
        return buttons[i]->findChild("GlyphwrightHeadShot/GlyphWrightImage")->getComponent<plat::Image>();
    };
    EXPECT_EQ(frame(0)->sprite.path, "ui/gold.png");
    EXPECT_EQ(frame(1)->sprite.path, "ui/diamond.png");
    EXPECT_EQ(frame(2)->sprite.path, "");
    // No frame means an empty sprite and the template's noFrame colour with alpha 0, so that a
    // bare image does not show as a plain box.
    EXPECT_EQ(frame(2)->color.a, 0.0f);
    EXPECT_EQ(portrait(0)->color.r, 1.0f);           // an unlocked hero is tinted white
    // The template's grey is 0x80, and 128 / 255 is about 0.502, hence the tolerance.
    EXPECT_NEAR(portrait(2)->color.r, 0.5f, 0.01f);  // a locked one keeps the template's tint
    EXPECT_EQ(portrait(0)->sprite.path, "heroes/Bulwark.png");

    struct Filter {
        const char* role;
        std::vector<bool> shown;
    };
    // The role must match in upper and lower case too: "tank" matches no hero and hides all three,
    // while "All" shows every button.
    for (const Filter& f : {Filter{"Tank", {true, false, false}}, Filter{"tank", {false, false, false}},
                            Filter{"Healer", {false, true, false}}, Filter{"All", {true, true, true}}}) {
        SCOPED_TRACE(f.role);
        // Goes through the action name with the role as its text argument, not through a direct
        // method call.
        screen->runAction("filterGlyphwrightsToRole", f.role);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(buttons[i]->activeSelf(), f.shown[i]) << i;
    }
}

// ---------------------------------------------------------------- the party

TEST_F(PartyScreen, AddingRemovingAndRefusalsKeepThePartyNumberedAndSaveEachChange) {
    threeUnlocked(2);
    // A saved record with no hero of that name among the test heroes must not disturb the party or
    // its numbering.
    PlayerStatus::allGlyphwrightData.allGlyphwrightData.push_back(record("Nobody", 1));
    start();
    screen->glyphwrightDeckParent = object("Row", true);
    ASSERT_EQ(names(screen->deck), (std::vector<std::string>{"Bulwark", "Cleric"}));

    // Refusals change nothing and save nothing.
    hero("Rogue").glyphwrightLocked = true;
    pick("Rogue");
    screen->replaceGlyphwright();
    EXPECT_EQ(banner(), "glyphwright is locked");
    EXPECT_TRUE(services.captureLog().contains("Glyphwright is Locked"));
    pick("Cleric");
    screen->replaceGlyphwright();
    EXPECT_EQ(banner(), "already in deck");
    settle();
    // Neither the locked hero nor the one already in the party led to a save.
    EXPECT_EQ(collectionSaves(), 0);

    hero("Rogue").glyphwrightLocked = false;
    pick("Rogue");
    screen->replaceGlyphwright();
    // A new member goes to the end, so with two in the party Rogue gets place 3.
    EXPECT_EQ(hero("Rogue").orderInDeck, 3);
    EXPECT_EQ(names(screen->deck), (std::vector<std::string>{"Bulwark", "Cleric", "Rogue"}));
    settle();
    EXPECT_EQ(collectionSaves(), 1);

    // Removing the first of three renumbers the others 1 and 2.
    pick("Bulwark");
    screen->removeGlyphwright();
    EXPECT_EQ(names(screen->deck), (std::vector<std::string>{"Cleric", "Rogue"}));
    EXPECT_EQ(hero("Cleric").orderInDeck, 1);
    EXPECT_EQ(hero("Rogue").orderInDeck, 2);
    // 0 is the place of a hero outside the party; members count from 1.
    EXPECT_EQ(hero("Bulwark").orderInDeck, 0);
    settle();
    const AllGlyphwrightData sent = lastSentCollection();
    // The new numbering is in the saved records as well, not just on the hero objects.
    EXPECT_EQ(sent.allGlyphwrightData[2].orderInDeck, 2);
    EXPECT_FALSE(sent.allGlyphwrightData[0].glyphwrightInDeck);

    // The last member cannot be removed, whatever asks.
    pick("Cleric");
    // Cleric may go, since Rogue remains. Rogue is then alone, and the second removal is refused,
    // which keeps the party from becoming empty.
    screen->removeGlyphwright();
    pick("Rogue");
    screen->removeGlyphwright();
    EXPECT_EQ(screen->deck.size(), 1u);
}

TEST_F(PartyScreen, APressOnAFigureOfAFullPartySwapsThatMemberForTheOpenHero) {
    // The fourth hero needs both a template and a stored record before start(), so that it can be
    // picked.
    addHero("Zealot", "Damage", 90, {"Stab"}, {"Stab"});
    threeUnlocked(3);
    PlayerStatus::allGlyphwrightData.allGlyphwrightData.push_back(record("Zealot", 2));
    start();
    DeckCard* figures[3];
    // Pointers to the three figure fields let the loop fill them by index; figures[0] stands for
    // place 1.
    plat::Ref<plat::SceneObject>* slots[] = {&screen->glyphwrightAnimator1, &screen->glyphwrightAnimator2,
                                             &screen->glyphwrightAnimator3};
    for (int i = 0; i < 3; ++i) {
        plat::SceneObject* f = w.create("Figure" + std::to_string(i));
        figures[i] = f->addComponent<DeckCard>();
        *slots[i] = plat::Ref<plat::SceneObject>(f);
    }
    screen->glyphwrightInfoWindow = object("Window");
    // Run again because the figures were attached after start(); this ties them to the members, so
    // that a press can tell whose place is meant.
    screen->getDeck();
    pick("Zealot");
    EXPECT_TRUE(shown(screen->glyphwrightInfoWindow));
    // The second figure is Cleric's, so Zealot takes over place 2 and Cleric drops to 0, while
    // Bulwark and Rogue keep their places.
    figures[1]->onMouseDown();
    EXPECT_EQ(hero("Zealot").orderInDeck, 2);
    EXPECT_TRUE(hero("Zealot").glyphwrightInDeck);
    EXPECT_EQ(hero("Cleric").orderInDeck, 0);
    EXPECT_FALSE(hero("Cleric").glyphwrightInDeck);
    EXPECT_FALSE(shown(screen->glyphwrightInfoWindow));
    EXPECT_EQ(names(screen->deck), (std::vector<std::string>{"Bulwark", "Zealot", "Rogue"}));
    settle();
    // The swap changes two heroes but goes out as one save.
    EXPECT_EQ(collectionSaves(), 1);
}

TEST_F(PartyScreen, TheFrameUpdateShowsOnlyTheButtonsThatApply) {
    threeUnlocked(1);
    start();
    screen->addGlyphwrightButton = object("Add");
    screen->removeGlyphwrightButton = object("Remove");
    screen->unlockGlyphwrightButton = object("Unlock");
    screen->empowerGlyphwrightButton = object("Empower");
    struct Case {
        const char* hero;
        int party;
        bool locked, add, remove, unlock, empower;
    };
    // A locked hero gets the unlock button alone, even when it is flagged as a party member, as
    // the last case shows. An unlocked hero below level 15 can be empowered whether it is in the
    // party or not.
    const std::vector<Case> cases = {
        {"Bulwark", 1, false, false, false, false, true},  // the only member: no remove
        {"Cleric", 1, false, true, false, false, true},   {"Cleric", 2, false, false, true, false, true},
        {"Rogue", 3, false, false, true, false, true},    {"Rogue", 3, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hero) + " with a party of " + std::to_string(c.party));
        const char* order[] = {"Bulwark", "Cleric", "Rogue"};
        // Sets flags and places on the hero objects directly; getDeck() then rebuilds the deck
        // from them, so it has to come after this loop.
        for (int i = 0; i < 3; ++i) {
            hero(order[i]).glyphwrightInDeck = i < c.party;
            hero(order[i]).orderInDeck = i < c.party ? i + 1 : 0;
        }
        hero(c.hero).glyphwrightLocked = c.locked;
        screen->getDeck();
        // Assigned directly and not through pick(), so that what the buttons show comes from the
        // frame stepped next.
        screen->selectedGlyphwright = plat::Ref<Glyphwright>(&hero(c.hero));
        runner.step();
        EXPECT_EQ(shown(screen->addGlyphwrightButton), c.add);
        EXPECT_EQ(shown(screen->removeGlyphwrightButton), c.remove);
        EXPECT_EQ(shown(screen->unlockGlyphwrightButton), c.unlock);
        EXPECT_EQ(shown(screen->empowerGlyphwrightButton), c.empower);
    }
    // Level 15 is past what the empower window reaches.
    hero("Bulwark").level = 15;
    screen->selectedGlyphwright = plat::Ref<Glyphwright>(&hero("Bulwark"));
    runner.step();
    EXPECT_FALSE(shown(screen->empowerGlyphwrightButton));
}

// ---------------------------------------------------------------- unlocks

TEST_F(PartyScreen, UnlockCostsAreCheckedAndPaidBeforeTheSave) {
    struct Case {
        const char* name;
        bool byToken;
        int tokens, points;
        bool unlocked;
        std::string refusal;
        int tokensAfter, pointsAfter;
    };
    // A token unlock takes one token and leaves the arena points alone; the other way costs 150
    // points and leaves the tokens alone. 149 and 150 test both sides of that price.
    const std::vector<Case> cases = {
        {"no token", true, 0, 500, false, "need more unlock tokens", 0, 500},
        {"a token", true, 2, 500, true, "", 1, 500},
        {"one point short", false, 1, 149, false, "need more rune power", 1, 149},
        {"exactly the cost", false, 1, 150, true, "", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        threeUnlocked(1);
        // Rogue is locked in the stored record before start(), so the hero object is built locked.
        PlayerStatus::allGlyphwrightData.allGlyphwrightData[2].glyphwrightLocked = true;
        PlayerStatus::glyphwrightUnlockTokens = c.tokens;
        PlayerStatus::competitivePoints = c.points;
        for (const char* n : {"DeckManager", "RuneManager", "Banner"}) {
            if (plat::SceneObject* o = plat::find(n)) plat::destroy(o);
        }
        runner.step();
        // Forgets the requests of the case before, so that the save count and the index 0 used
        // below belong to this case.
        web().clearSent();
        start();
        pick("Rogue");
        if (c.byToken) {
            screen->unlockGlyphwrightWithToken();
        } else {
            screen->unlockGlyphwrightWithRunePower();
        }
        settle();
        // Looked up again after the unlock, because the heroes have been rebuilt and a reference
        // taken earlier would point at an object that is gone.
        EXPECT_EQ(!hero("Rogue").glyphwrightLocked, c.unlocked);
        EXPECT_EQ(PlayerStatus::glyphwrightUnlockTokens, c.tokensAfter);
        EXPECT_EQ(PlayerStatus::competitivePoints, c.pointsAfter);
        EXPECT_EQ(collectionSaves(), c.unlocked ? 1 : 0);
        if (!c.unlocked) {
            EXPECT_EQ(banner(), c.refusal);
        }
        if (c.unlocked) {
            EXPECT_FALSE(lastSentCollection().allGlyphwrightData[2].glyphwrightLocked);
            // The first request already carries the reduced points: with the exact price of 150 it
            // sends 0. The cost is therefore taken off before the save is put together.
            EXPECT_EQ(field(web().sent()[0], "competitive_currency"), std::to_string(c.pointsAfter));
        }
    }
}

// After an unlock the collection is made again from the saved records: the picks and the party
// follow the new hero objects by name, so what is done next is saved, and the old ones are gone.
TEST_F(PartyScreen, AfterAnUnlockThePicksFollowTheRebuiltHeroesAndLaterChangesAreSaved) {
    threeUnlocked(2);
    PlayerStatus::allGlyphwrightData.allGlyphwrightData[2].glyphwrightLocked = true;
    PlayerStatus::glyphwrightUnlockTokens = 1;
    PlayerStatus::competitivePoints = 300;
    start();
    pick("Rogue");
    // These references are kept to watch the old objects: a plat::Ref turns false once its object
    // is destroyed, where a plain pointer would dangle.
    const plat::Ref<Glyphwright> before = screen->selectedGlyphwright;
    const plat::Ref<plat::SceneObject> oldMember = screen->deck[0];
    screen->unlockGlyphwrightWithToken();
    runner.step();
    EXPECT_FALSE(before);  // released
    EXPECT_FALSE(oldMember);
    ASSERT_TRUE(screen->selectedGlyphwright);
    // Compares addresses, since an old object with the same name would pass a comparison by name.
    EXPECT_EQ(screen->selectedGlyphwright.get(), &hero("Rogue"));
    EXPECT_EQ(screen->deck[0].get(), &hero("Bulwark").gameObject());

    // A skin bought now lands on the rebuilt hero and in the next save.
    screen->selectedSkin =
        plat::Ref<GlyphwrightSkin>(hero("Rogue").skins[1]->getComponent<GlyphwrightSkin>());
    // The skin and its index are separate fields and have to agree: index 1 is the skin just
    // selected.
    screen->selectedSkinId = 1;
    screen->unlockSkin();
    settle();
    const GlyphwrightData rogue = lastSentCollection().allGlyphwrightData[2];
    EXPECT_FALSE(rogue.glyphwrightLocked);
    EXPECT_EQ(rogue.skinId, 1);
    EXPECT_FALSE(rogue.allSkins[1].skinLocked);
    // The token paid for the hero, so the whole 300 points were left for the skin, and they are
    // its exact price.
    EXPECT_EQ(PlayerStatus::competitivePoints, 0);
}

// ---------------------------------------------------------------- the hero window and skins

TEST_F(PartyScreen, TheHeroWindowShowsHealthSpeedExperienceAndRune) {
    struct Case {
        int health, level, experience, rune;
        std::string shownHealth, bar;
        float fill;
        std::string runeLine;
    };
    // The first two health values fit a factor of 1.5 with halves going to the even number: 83
    // gives 124.5 and shows 124, 85 gives 127.5 and shows 128. Rune 1 lifts 100 to 120. The bar
    // counts within the level: level 10 starts at 4000, so 4100 reads "100/1000" with a fill of
    // 0.1. An empty shownHealth skips the health check.
    const std::vector<Case> cases = {
        {83, 10, 4100, 0, "124", "100/1000", 0.1f, "No Rune Applied"},
        {85, 10, 4000, 0, "128", "0/1000", 0.0f, "No Rune Applied"},
        {100, 1, 0, 0, "100", "0/250", 0.0f, "No Rune Applied"},
        {100, 1, 0, 1, "120", "0/250", 0.0f, ""},
        {83, 3, 700, 4, "", "200/350", 200.0f / 350.0f, ""},
        {83, 20, 60000, 0, "", "MAX", 1.0f, "No Rune Applied"},
    };
    start();
    screen->glyphwrightHealth = text("Health");
    screen->glyphwrightSpeed = text("Speed");
    screen->glyphwrightRune = text("Rune");
    screen->levelText = text("Level");
    screen->glyphwrightXPBar = bar("XP");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.health) + " at level " + std::to_string(c.level));
        Glyphwright& g = hero("Rogue");
        g.glyphwrightLocked = false;
        g.originalHealth = c.health;
        g.level = c.level;
        g.expereince = c.experience;
        // 0 stands for no rune and clears the reference, which also removes the rune of the case
        // before, as all cases reuse the same hero.
        g.runeGO =
            c.rune ? plat::Ref<plat::SceneObject>(runeTemplate(c.rune)) : plat::Ref<plat::SceneObject>();
        // Picking the hero again refreshes the window; the fields were changed directly, so the
        // texts would still show the old values.
        pick("Rogue");
        if (!c.shownHealth.empty()) {
            EXPECT_EQ(screen->glyphwrightHealth->text, c.shownHealth);
        }
        EXPECT_EQ(screen->glyphwrightSpeed->text, "12");
        EXPECT_EQ(screen->levelText->text, "Level " + std::to_string(c.level));
        EXPECT_EQ(barText(screen->glyphwrightXPBar), c.bar);
        EXPECT_NEAR(barFill(screen->glyphwrightXPBar), c.fill, 1e-4);
        // For a hero with a rune the expected line comes from the rune template itself, so the
        // table leaves that column empty.
        const std::string runeLine =
            c.rune ? runeTemplate(c.rune)->getComponent<Rune>()->getTitleAttribute() : c.runeLine;
        EXPECT_EQ(screen->glyphwrightRune->text, runeLine);
    }
}

TEST_F(PartyScreen, SkinsAreEquippedOnlyWhenUnlockedAndBoughtWithTheirExactPrice) {
    threeUnlocked(1);
    start();
    screen->unlockSkinButton = object("UnlockSkin");
    // The screen writes its label into a child named "Text" and greys out the button component, so
    // the handmade button needs both.
    w.create("Text", screen->unlockSkinButton.get())->addComponent<plat::Text>();
    screen->unlockSkinButton->addComponent<plat::Button>();
    pick("Bulwark");
    // A plain pointer is enough, since buying a skin does not rebuild the heroes as a hero unlock
    // does.
    GlyphwrightSkin* gold = hero("Bulwark").skins[1]->getComponent<GlyphwrightSkin>();
    screen->selectedSkin = plat::Ref<GlyphwrightSkin>(gold);
    screen->selectedSkinId = 1;

    screen->equipSkin();
    EXPECT_EQ(banner(), "skin is locked");
    // The refused skin leaves the equipped index at 0.
    EXPECT_EQ(hero("Bulwark").skinId, 0);

    // A season reward cannot be bought.
    gold->seasonReward = 3;
    runner.step();
    EXPECT_TRUE(shown(screen->unlockSkinButton));
    // The button stays visible so that it can say which season gives the skin, but it cannot be
    // pressed.
    EXPECT_FALSE(screen->unlockSkinButton->getComponent<plat::Button>()->interactable);
    EXPECT_EQ(screen->unlockSkinButton->findChild("Text")->getComponent<plat::Text>()->text,
              "Season 3 Reward");
    gold->seasonReward = 0;
    runner.step();
    EXPECT_EQ(screen->unlockSkinButton->findChild("Text")->getComponent<plat::Text>()->text,
              "Unlock & Equip");

    // One point below the price of 300: the purchase is refused and the skin stays locked.
    PlayerStatus::competitivePoints = 299;
    screen->unlockSkin();
    EXPECT_EQ(banner(), "not enough resources");
    EXPECT_TRUE(gold->skinLocked);
    PlayerStatus::currency = 1999;
    // The purchase with normal currency is a separate path with its own check, and 1999 is not
    // enough for it.
    screen->unlockSkinNormalCurrency();
    EXPECT_TRUE(gold->skinLocked);
    EXPECT_TRUE(services.captureLog().contains("Need more currency"));

    PlayerStatus::competitivePoints = 300;
    screen->unlockSkin();
    EXPECT_EQ(PlayerStatus::competitivePoints, 0);
    EXPECT_FALSE(gold->skinLocked);
    // Buying also equips: the index moves to 1 without a call to equipSkin().
    EXPECT_EQ(hero("Bulwark").skinId, 1);
    settle();
    EXPECT_EQ(lastSentCollection().allGlyphwrightData[0].skinId, 1);
    // The refused attempts sent nothing, and the purchase and the equipping went out together in
    // one save.
    EXPECT_EQ(collectionSaves(), 1);
}

}  // namespace
