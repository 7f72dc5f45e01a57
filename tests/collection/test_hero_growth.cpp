// A hero's growth on the party screen: the empower window (arena points into experience, the
// rewards of every level reached, the cap, whole amounts, a refused multiplier) and the talent
// tree (what the tree shows, the learn and reset rules).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/empower_glyphwright.h"
#include "collection_fixture.h"
#include "platform/ui.h"
#include "support/hero_level_rewards.h"

using namespace collection_test;

namespace {

// Drives a hero's growth in two ways: arena points turned into experience, and talent points spent
// in a tree. Both fixtures store a hero record first, call start() to have the heroes built from
// it, wire the window or panel by hand and pick the hero last. The empower tests move the slider,
// read the running tally, confirm, and check the hero, the player's purse and the saved data. The
// talent tests read the drawn buttons and the panel, then learn or reset. settle() has to run
// before the sent requests are read.
class Empower : public CollectionFixture {
  protected:
    EmpowerGlyphwright* window = nullptr;
    plat::Slider* slider = nullptr;

    void SetUp() override {
        CollectionFixture::SetUp();
        GlyphwrightData r = record("Bulwark", 12, true, 1);
        r.experience = 6000;
        // The record and the arena points must be in PlayerStatus before start(), because the
        // heroes are made from the stored records.
        PlayerStatus::allGlyphwrightData.allGlyphwrightData = {r};
        PlayerStatus::competitivePoints = 1000;
        start();
        window = makeWindow(10);
        pick("Bulwark");
    }
    // Makes a further window on the same screen and rune inventory. It also points the slider
    // member at the new window's slider, but leaves the window member alone, so a caller that
    // switches windows assigns that itself.
    EmpowerGlyphwright* makeWindow(int multiplier) {
        plat::SceneObject* o = w.create("Empower");
        // Inactive until the multiplier and all references are set, because the multiplier is
        // checked at load and a window that started earlier would be judged on an unset one.
        o->setActive(false);
        auto* e = o->addComponent<EmpowerGlyphwright>();
        e->xpMultiplier = multiplier;
        e->deckManager = plat::Ref<DeckManager>(screen);
        e->runeManger = plat::Ref<RuneManager>(inventory);
        e->finalLevel = plat::Ref<plat::Text>(w.create("Final")->addComponent<plat::Text>());
        e->maxRunePower = plat::Ref<plat::Text>(w.create("Max")->addComponent<plat::Text>());
        slider = w.create("Slider")->addComponent<plat::Slider>();
        e->slider = plat::Ref<plat::Slider>(slider);
        o->setActive(true);
        return e;
    }

  public:
    // Public because the free function PrintTo has to name it. The field order is the order of the
    // expected values in the step table, so {14, 7000, 0, 4, 2} means level 14, 7000 gold, no
    // uncommon runes, 4 rare ones and 2 talent points.
    struct Tally {
        int level, gold, uncommon, rare, talentPoints;
        bool operator==(const Tally&) const = default;
    };

  protected:
    Tally tally() const {
        return {window->tempLevel, window->totalCurrencyEarned, window->totalUncommonEarned,
                window->totalRareEarned, window->totalTalentPointsEarned};
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace that
// holds Empower. Without it a failed comparison would print the raw bytes of the struct.
void PrintTo(const Empower::Tally& t, std::ostream* os) {
    *os << "level " << t.level << ", gold " << t.gold << ", uncommon " << t.uncommon << ", rare " << t.rare
        << ", talent points " << t.talentPoints;
}

TEST_F(Empower, TheSliderTalliesTheRewardsOfExactlyTheLevelsItReaches) {
    window->renderGlyphwrightInfo();
    // Level 15 starts at 10500 experience and the hero has 6000. The gap of 4500 at 10 experience
    // a point takes 450 arena points, fewer than the 1000 held, so the need sets the slider's
    // maximum.
    EXPECT_EQ(window->maxRunePowerRequired, 450);
    EXPECT_EQ(window->maxRunePower->text, "450");
    EXPECT_EQ(slider->maxValue, 450);
    struct Step {
        float value;
        Tally expected;
    };
    // The steps go down as well as up, which shows that the tally is worked out anew for each
    // slider value and not added to the last one. At 100 points the hero has 6000 + 1000 = 7000
    // experience and is still level 12; at 151 it has 7510 and is level 13.
    const std::vector<Step> steps = {
        {300, {14, 7000, 0, 4, 2}},   // levels 13 and 14
        {450, {15, 15000, 0, 4, 3}},  // and 15
        {100, {12, 0, 0, 0, 0}},      // straight back below level 13
        {151, {13, 7000, 0, 0, 1}},  {0, {12, 0, 0, 0, 0}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        slider->setValue(s.value);
        EXPECT_EQ(tally(), s.expected);
        EXPECT_EQ(window->finalLevel->text, std::to_string(s.expected.level));
    }
    // Whole arena points only.
    slider->setValue(12.6f);
    // 12.6 is rounded to the nearest whole point, not cut down to 12.
    EXPECT_EQ(window->selectedAmountOfRunePower, 13);
}

TEST_F(Empower, TheConfirmGrantsTheTallyTakesThePointsAndSavesEverything) {
    PlayerStatus::currency = 100;
    // Rendering sets the slider's range from the picked hero and the points held, so it comes
    // before the slider is moved.
    window->renderGlyphwrightInfo();
    slider->setValue(450);
    window->applyAdditionalExperience();
    const Glyphwright& g = hero("Bulwark");
    EXPECT_EQ(g.level, 15);
    EXPECT_EQ(g.expereince, 10500);
    EXPECT_EQ(g.talentPoints, 10);  // stored 0 at level 12 with no talents: repaired to 7, then +3
    // 1000 points less the 450 spent. The gold is the 100 held before plus the tallied 15000.
    EXPECT_EQ(PlayerStatus::competitivePoints, 550);
    EXPECT_EQ(PlayerStatus::currency, 15100);
    EXPECT_EQ(PlayerStatus::runeData.rareRunes, 4);
    // The slider is back at 0 after the confirm, so the amount just spent is not still selected.
    EXPECT_EQ(slider->value(), 0);
    settle();
    const GlyphwrightData sent = lastSentCollection().allGlyphwrightData[0];
    EXPECT_EQ(sent.level, 15);
    EXPECT_EQ(sent.experience, 10500);
    // The runes and the currency travel together in the second request, after settle() has let the
    // saves go out.
    EXPECT_EQ(field(web().sent()[1], "rune_data").find("\"rareRunes\":4") != std::string::npos, true);
    EXPECT_EQ(field(web().sent()[1], "currency"), "15100");
}

TEST_F(Empower, TheConfirmPaysTheRewardTableForEveryLevelCrossed) {
    const ExperienceTable& t = PlayerStatus::glyphwrightLevelArray;
    for (const level_rewards::Crossing& c : level_rewards::crossings()) {
        if (c.to > EmpowerGlyphwright::kTopLevel) continue;  // the window stops there
        SCOPED_TRACE(c.name);
        Glyphwright& g = hero("Bulwark");
        g.level = c.from;
        // The table is indexed by level, so the hero starts exactly on the threshold of the level
        // it leaves, with no experience left over to shorten the way.
        g.expereince = t[c.from];
        // Set after start(), so the repair of a stored 0, which turned it into 7 for level 12,
        // plays no part and the final count is the reward alone.
        g.talentPoints = 0;
        PlayerStatus::currency = 0;
        PlayerStatus::runeData = {};
        // Large enough that the cap should come from the experience needed and not from the points
        // held.
        PlayerStatus::competitivePoints = 10000;
        // Has to follow the changes to the hero and the points: the slider would otherwise keep
        // the maximum of the crossing before.
        window->renderGlyphwrightInfo();
        // Turns the experience between the two thresholds into arena points; a gap of 4500 at a
        // multiplier of 10 gives 450. A value that fell short of the upper threshold would leave
        // the hero below c.to.
        slider->setValue(static_cast<float>((t[c.to] - t[c.from]) / window->xpMultiplier));
        window->applyAdditionalExperience();
        EXPECT_EQ(g.level, c.to);
        EXPECT_EQ(PlayerStatus::currency, c.gold);
        const RuneData& r = PlayerStatus::runeData;
        EXPECT_EQ((std::vector<int>{r.uncommonRunes, r.rareRunes, r.epicRunes, r.legendaryRunes}),
                  (std::vector<int>{c.uncommon, c.rare, c.epic, c.legendary}));
        EXPECT_EQ(g.talentPoints, c.talentPoints);
        // Lets the saves of this crossing finish before the next one overwrites the hero and the
        // player state.
        settle();
    }
}

TEST_F(Empower, TheCapIsTheArenaPointsOrWhatLevelFifteenNeeds) {
    // 200 points are fewer than the 450 that level 15 needs, so here the points held are the cap.
    PlayerStatus::competitivePoints = 200;
    window->renderGlyphwrightInfo();
    EXPECT_EQ(slider->maxValue, 200);

    // 7 experience a point, 100 to go: 14 points reach 98, and level 15 stays out of reach.
    hero("Bulwark").level = 14;
    hero("Bulwark").expereince = 10400;
    EmpowerGlyphwright* seven = makeWindow(7);
    window = seven;
    seven->renderGlyphwrightInfo();
    // The 200 points held would allow far more, but a 15th point would bring 105 experience where
    // 100 are missing. The cap rounds down, so the hero ends at 10498 and stays level 14.
    EXPECT_EQ(slider->maxValue, 14);
    slider->setValue(14);
    EXPECT_EQ(seven->tempLevel, 14);
}

TEST_F(Empower, AMultiplierOfZeroIsRefusedAtLoad) {
    EmpowerGlyphwright* broken = makeWindow(0);
    EXPECT_FALSE(broken->usable());
    EXPECT_TRUE(services.captureLog().contains("xpMultiplier 0"));
    // The panel starts hidden and is attached only after the load check, so a panel still hidden
    // after the render shows that the call ended before opening the window.
    plat::SceneObject* panel = w.create("Panel");
    panel->setActive(false);
    broken->window = plat::Ref<plat::SceneObject>(panel);
    broken->renderGlyphwrightInfo();  // no division by 0, no window
    EXPECT_FALSE(panel->activeSelf());
}

// ---------------------------------------------------------------- talents

class Talents : public CollectionFixture {
  protected:
    plat::Ref<plat::SceneObject> tier1, tier2;
    plat::Ref<plat::Text> points, requirement, cost;
    plat::Ref<plat::SceneObject> learn, respec;

    // Starts the screen with one hero of the given level, talents and stored points, and gives it
    // the containers, texts and buttons that the talent tree and panel write to. The test keeps
    // its own references to the same objects. The hero is picked last, once there is somewhere to
    // draw.
    void open(int level, std::vector<std::string> known = {}, int storedPoints = 0) {
        GlyphwrightData r = record("Bulwark", level, true, 1);
        r.talents = std::move(known);
        r.talentPoints = storedPoints;
        PlayerStatus::allGlyphwrightData.allGlyphwrightData = {r};
        start();
        // A talent button: icon, locked backdrop with its lock, and the "1/1" text.
        screen->talentButton = plat::Ref<plat::SceneObject>(w.templates().loadFromText(
            "ctui/Talent",
            R"({"name":"Talent","components":[{"type":"RectTransform"},{"type":"Image"}],"children":[)"
            R"({"name":"TalentImage","components":[{"type":"Image"}]},)"
            R"({"name":"LockedImageBackground","children":[{"name":"LockedImage"}]},)"
            R"({"name":"PurchasedText","components":[{"type":"Text","text":"0/1"}]}]})"));
        auto holder = [&](const char* name) { return plat::Ref<plat::SceneObject>(w.create(name)); };
        tier1 = screen->tOneContainer = holder("Tier1");
        tier2 = screen->tTwoContainer = holder("Tier2");
        points = screen->talentPoints = plat::Ref<plat::Text>(w.create("Points")->addComponent<plat::Text>());
        requirement = screen->talentRequirements =
            plat::Ref<plat::Text>(w.create("Req")->addComponent<plat::Text>());
        cost = screen->talentCost = plat::Ref<plat::Text>(w.create("Cost")->addComponent<plat::Text>());
        learn = screen->learnTalentButton = holder("Learn");
        respec = screen->reSpecButton = holder("Respec");
        pick("Bulwark");
    }
    // The look of the drawn button of a talent (tier container, index).
    std::string look(const plat::Ref<plat::SceneObject>& tier, std::size_t i) {
        plat::SceneObject* node = tier->children()[i];
        // The hidden backdrop has to be tested first: it marks a known talent, and the lock lies
        // inside it, so the lock's own flag tells something only while the backdrop is shown.
        if (!node->findChild("LockedImageBackground")->activeSelf()) return "known";
        return node->findChild("LockedImageBackground/LockedImage")->activeSelf() ? "locked" : "open";
    }
    // Returns the component on the talent's template, which is what showTalentInfo() takes, not
    // the button drawn in the tree.
    Talent& talent(const char* key) { return *w.templates().get(key)->getComponent<Talent>(); }
};

TEST_F(Talents, TheTreeShowsLockedOpenAndKnownTalentsByTheLearnRule) {
    struct Case {
        const char* name;
        int level;
        std::vector<std::string> known;
        std::vector<std::string> tier1, tier2;  // Grit, Edge; Bond (needs Grit or Edge), Free (needs none)
    };
    const std::vector<Case> cases = {
        {"below level 6 everything is locked", 5, {}, {"locked", "locked"}, {"locked", "locked"}},
        {"level 6: tier 1 and a tier-2 talent without requirements open",
         6,
         {},
         {"open", "open"},
         {"locked", "open"}},
        {"one of two required talents is enough", 8, {"Keen Edge"}, {"open", "known"}, {"open", "open"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the screen of the case before, since open() starts a new one, and steps a frame
        // so that the old objects are gone by then.
        for (const char* n : {"DeckManager", "RuneManager", "Banner"}) {
            if (plat::SceneObject* o = plat::find(n)) plat::destroy(o);
        }
        runner.step();
        open(c.level, c.known);
        runner.step();  // the buttons of an earlier drawing are gone
        ASSERT_EQ(tier1->childCount(), 2u);
        ASSERT_EQ(tier2->childCount(), 2u);
        EXPECT_EQ(look(tier1, 0), c.tier1[0]);
        EXPECT_EQ(look(tier1, 1), c.tier1[1]);
        EXPECT_EQ(look(tier2, 0), c.tier2[0]);
        EXPECT_EQ(look(tier2, 1), c.tier2[1]);
        // The panel agrees with the tree: learnable exactly when open and not known.
        screen->showTalentInfo(talent("cttalents/Free"));
        // The level alone decides here, because Free needs no other talent and no case lists it as
        // known.
        EXPECT_EQ(learn->activeSelf(), c.level >= 6);
    }
}

TEST_F(Talents, LearningChecksLevelRequirementsAndPointsAndSaves) {
    open(5);
    screen->showTalentInfo(talent("cttalents/Grit"));
    EXPECT_EQ(requirement->text, "Reach level 6 to unlock Talents");
    EXPECT_FALSE(learn->activeSelf());
    // A learn that no button offers is refused all the same.
    hero("Bulwark").talentPoints = 5;
    // The hero has 5 points and Grit is selected, so level 5 is the one thing that stands in the
    // way.
    screen->learnTalent();
    EXPECT_TRUE(hero("Bulwark").allTalents.empty());

    hero("Bulwark").level = 6;
    hero("Bulwark").talentPoints = 1;
    screen->showTalentInfo(talent("cttalents/Bond"));
    EXPECT_EQ(requirement->text, "Requirement Iron Grit or Keen Edge");
    EXPECT_TRUE(requirement->gameObject().activeSelf());
    // Level and a point are there now, but neither Iron Grit nor Keen Edge is known, so Bond is
    // refused on its requirement.
    screen->learnTalent();
    EXPECT_TRUE(hero("Bulwark").allTalents.empty());

    screen->showTalentInfo(talent("cttalents/Grit"));
    EXPECT_TRUE(learn->activeSelf());
    screen->learnTalent();
    EXPECT_EQ(hero("Bulwark").allTalents, (std::vector<std::string>{"Iron Grit"}));
    EXPECT_EQ(points->text, "available: 0");
    EXPECT_EQ(cost->text, "Points: 1");
    EXPECT_FALSE(learn->activeSelf());
    EXPECT_TRUE(respec->activeSelf());
    // The tree is drawn again after a learn; the frame lets the old buttons go, so that index 0 is
    // the new Grit button.
    runner.step();
    EXPECT_EQ(look(tier1, 0), "known");
    EXPECT_EQ(tier1->children()[0]->findChild("PurchasedText")->getComponent<plat::Text>()->text, "1/1");

    screen->learnTalent();
    EXPECT_EQ(banner(), "talent already known");
    screen->showTalentInfo(talent("cttalents/Bond"));  // now open: Iron Grit is known
    // The button follows the level and the required talents, not the points: it is shown with 0
    // points left, and the refusal comes on the press.
    EXPECT_TRUE(learn->activeSelf());
    screen->learnTalent();  // costs 2, no points left
    EXPECT_EQ(banner(), "need more resources");
    EXPECT_EQ(hero("Bulwark").allTalents.size(), 1u);
    settle();
    EXPECT_EQ(lastSentCollection().allGlyphwrightData[0].talents, (std::vector<std::string>{"Iron Grit"}));
    // learnTalent() was called five times and succeeded once, so a single collection save shows
    // that refusals send nothing.
    EXPECT_EQ(sentWith("all_glyphwright_data"), 1);
}

TEST_F(Talents, AResetGivesBackThePointsOfTheLevelAndNeverFewerThanNone) {
    struct Case {
        int level, points;
    };
    // A reset gives level minus 5 points: 12 gives 7 and 6 gives 1. Level 3 would give -2 and is
    // held at 0.
    for (const Case& c : {Case{12, 7}, Case{6, 1}, Case{3, 0}}) {
        SCOPED_TRACE(c.level);
        for (const char* n : {"DeckManager", "RuneManager", "Banner"}) {
            if (plat::SceneObject* o = plat::find(n)) plat::destroy(o);
        }
        runner.step();
        open(c.level, {"Iron Grit"}, 0);
        screen->relearnTalentTree();
        EXPECT_EQ(hero("Bulwark").talentPoints, c.points);
        EXPECT_TRUE(hero("Bulwark").allTalents.empty());
        EXPECT_EQ(banner(), "Talent Tree Reset");
        settle();
        // The record sent carries the restored points, so the reset is saved without a further
        // action.
        EXPECT_EQ(lastSentCollection().allGlyphwrightData[0].talentPoints, c.points);
    }
}

}  // namespace
