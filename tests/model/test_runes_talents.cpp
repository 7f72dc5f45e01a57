/*
 * Checks the rune and talent components, both on objects built by hand and on the templates loaded
 * through the world. Rune tests read the attributes that follow from rarityLevel, then the path
 * from Rune::loadTemplates to Rune::templateForRarity. Talent tests follow a stored name to its
 * kind and on to an amount in a TalentTree. Tree lookups search allTalents, which is empty in the
 * role trees until setAllTalents joins the tiers, so a test either calls that first or fills the
 * list by hand.
 */
#include <gtest/gtest.h>

#include "model/register.h"
#include "model/rune.h"
#include "model/talent.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/world.h"

namespace {

class RunesAndTalents : public ::testing::Test {
  protected:
    // Runs before each test body, so the component types are registered before a template is asked
    // for. When several tests share a process this is called repeatedly and has to tolerate it.
    void SetUp() override { registerModelComponents(); }

    // Sets the name and the amount but not the kind, so lookups on these talents have to work
    // through talentName. Names may repeat.
    Talent* makeTalent(const std::string& name, int amount) {
        Talent* t = w.create(name)->addComponent<Talent>();
        t->talentName = name;
        t->amount = amount;
        return t;
    }

    // Members are constructed in this order and destroyed in reverse, so the services exist before
    // the world and outlive it.
    plat::TestServices services;
    plat::World w;
};

// Keeps list order and duplicates, so one comparison checks both content and sequence.
std::vector<std::string> namesOf(const std::vector<plat::Ref<Talent>>& talents) {
    std::vector<std::string> out;
    for (const auto& t : talents) out.push_back(t->talentName);
    return out;
}

}  // namespace

// ---------------------------------------------------------------- runes

TEST_F(RunesAndTalents, RuneTemplatesGiveTitleMultiplierRankAndColour) {
    struct Row {
        const char* key;
        int rarity;
        const char* title;
        double multiplier;
        const char* rank;
    };
    // The rank shown is one above the rarity: rarity 3 reads "Rank 4". The multiplier grows by 0.2
    // per rarity, from 1.2 to 2.0.
    const Row rows[] = {
        {"runes/Common", 1, "Common", 1.2, "Rank 2"},       {"runes/Uncommon", 2, "Uncommon", 1.4, "Rank 3"},
        {"runes/Rare", 3, "Rare", 1.6, "Rank 4"},           {"runes/Epic", 4, "Epic", 1.8, "Rank 5"},
        {"runes/Legendary", 5, "Legendary", 2.0, "Rank 6"},
    };
    std::vector<plat::Color32> colours;
    for (const Row& r : rows) {
        const Rune* rune = w.templates().get(r.key)->getComponent<Rune>();
        ASSERT_NE(rune, nullptr) << r.key;
        EXPECT_EQ(rune->rarityLevel, r.rarity) << r.key;
        EXPECT_EQ(rune->getTitleAttribute(), r.title) << r.key;
        EXPECT_EQ(rune->getMultiplierAttribute(), r.multiplier) << r.key;  // the double literal, exactly
        EXPECT_EQ(rune->getRankValueStringAttribute(), r.rank) << r.key;
        // Guards the index below, where rarities 1 to 5 map to positions 0 to 4.
        ASSERT_EQ(rune->rarityColors.size(), 5u) << r.key;
        EXPECT_EQ(rune->getColorAttribute(), rune->rarityColors[static_cast<std::size_t>(r.rarity - 1)])
            << r.key;
        colours.push_back(rune->getColorAttribute());
        EXPECT_GE(rune->requiredGlyphwrightLevel, 1) << r.key;
        EXPECT_LE(rune->requiredGlyphwrightLevel, 20) << r.key;
    }
    // Each rarity shows its own colour.
    for (std::size_t i = 0; i < colours.size(); ++i)
        for (std::size_t j = i + 1; j < colours.size(); ++j)
            EXPECT_FALSE(colours[i] == colours[j]) << i << " " << j;
    // Reading the attributes of a valid rarity must not log anything.
    EXPECT_TRUE(services.captureLog().lines.empty());
}

TEST_F(RunesAndTalents, RuneOutsideTheFiveRaritiesNeverIndexes) {
    Rune* rune = w.create("Odd")->addComponent<Rune>();
    // Five real colours are present, so the default colour expected below has to come from the
    // rarity check and not from an empty list.
    rune->rarityColors.assign(5, plat::Color32{10, 20, 30, 255});
    // 0 and 6 lie just outside 1..5, and -3 would be a negative index. Each falls back to "Rank
    // 2", a multiplier of 1.0, which changes nothing, and an empty title.
    for (int rarity : {0, 6, -3}) {
        // Cleared on each pass, so the message has to come from this rarity.
        services.captureLog().clear();
        rune->rarityLevel = rarity;
        EXPECT_EQ(rune->getRankValueStringAttribute(), "Rank 2") << rarity;
        EXPECT_EQ(rune->getMultiplierAttribute(), 1.0) << rarity;
        EXPECT_EQ(rune->getTitleAttribute(), "") << rarity;
        EXPECT_EQ(rune->getColorAttribute(), plat::Color32{}) << rarity;
        EXPECT_TRUE(services.captureLog().contains("Rune: no multiplier for rarity")) << rarity;
    }
    // A rune whose template forgot its colours reads white instead of running off the list.
    rune->rarityLevel = 3;
    rune->rarityColors.clear();
    EXPECT_EQ(rune->getColorAttribute(), plat::Color32{});
}

TEST_F(RunesAndTalents, RuneTemplatesLoadInRarityOrder) {
    // The position is the rarity less one, whatever order the files are found in. Sorted by name,
    // the list would start with Common, Epic, Legendary.
    const std::vector<plat::SceneObject*> runes = Rune::loadTemplates(w.templates());
    ASSERT_EQ(runes.size(), 5u);
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(runes[static_cast<std::size_t>(r - 1)]->getComponent<Rune>()->rarityLevel, r);

    // Rarity 0 means no rune, so the null result is not an error and logs nothing, unlike 6 and -1
    // below.
    EXPECT_EQ(Rune::templateForRarity(runes, 0), nullptr);
    // Compares pointers: the result is the template itself, not a copy.
    EXPECT_EQ(Rune::templateForRarity(runes, 3), w.templates().get("runes/Rare"));
    // Has to come before the two refused calls, which log one line each.
    EXPECT_TRUE(services.captureLog().lines.empty());
    EXPECT_EQ(Rune::templateForRarity(runes, 6), nullptr);
    EXPECT_EQ(Rune::templateForRarity(runes, -1), nullptr);
    EXPECT_EQ(services.captureLog().count("Rune: no rune template of rarity"), 2u);
}

TEST_F(RunesAndTalents, RuneFolderWithATwiceHeldRarityIsRefused) {
    // The folder loads lazily, so a text template of the same key replaces the file.
    w.templates().loadFromText("runes/Rare",
                               R"({"name":"Rare Rune","components":[{"type":"Rune","rarityLevel":2,)"
                               R"("rarityColors":["#000000","#000000","#000000","#000000","#000000"]}]})");
    // Caught by hand because the message is examined as well as the type. The replaced Rare rune
    // claims rarity 2, which Uncommon already holds.
    try {
        Rune::loadTemplates(w.templates());
        ADD_FAILURE() << "accepted two runes of rarity 2";
    } catch (const plat::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("rarityLevel: rarity 2 is already held"), std::string::npos)
            << e.what();
    }
}

TEST_F(RunesAndTalents, RuneCopiesKeepTheirTables) {
    Rune* rune = w.templates().get("runes/Epic")->getComponent<Rune>();
    // The checks below read through the copy, so a table filled on loading but not carried over by
    // instantiate would show up here.
    plat::SceneObject* copy = w.instantiate(rune->gameObject());
    const Rune* live = copy->getComponent<Rune>();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->getMultiplierAttribute(), 1.8);
    EXPECT_EQ(live->getTitleAttribute(), "Epic");
    EXPECT_EQ(live->getColorAttribute(), rune->getColorAttribute());
}

// ---------------------------------------------------------------- talent names

TEST_F(RunesAndTalents, TalentNameMatchesItsKindWithBlanksRemoved) {
    using K = Talent::TALENT;
    struct Case {
        const char* name;
        K kind;
        bool matches;
    };
    // Blanks are ignored wherever they stand, but letter case counts and the whole name has to
    // match, so neither a shortened nor a lengthened name passes. An empty name matches nothing
    // here.
    const Case cases[] = {
        {"Runic Blessing", K::RunicBlessing, true},
        {"RunicBlessing", K::RunicBlessing, true},
        {" Runic  Bless ing ", K::RunicBlessing, true},
        {"runic blessing", K::RunicBlessing, false},
        {"Runic Blessings", K::RunicBlessing, false},
        {"Runic Blesing", K::RunicBlessing, false},
        {"Runic", K::RunicBlessing, false},
        {"Savage Strikes", K::SavageStrikes, true},
        {"Savage Strikes", K::Divinity, false},
        {"Divinity", K::Divinity, true},
        {"", K::Blessed, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Talent::nameMatchesKind(c.name, c.kind), c.matches) << '"' << c.name << '"';

    // Each kind's own name has to lead back to it.
    for (int v = 0; v <= 15; ++v) {
        const auto kind = static_cast<K>(v);
        EXPECT_TRUE(Talent::nameMatchesKind(Talent::kindName(kind), kind)) << v;
    }
    EXPECT_EQ(Talent::kindName(K::RunicFury), "RunicFury");
    // Pins the last kind to 15. The loop above and the table of 16 in
    // EveryKindHasATalentTemplateInSomeTree depend on that count.
    EXPECT_EQ(static_cast<int>(K::Divinity), 15);
}

TEST_F(RunesAndTalents, TalentLookupTakesTheFirstMatchingNameAndTheTreesFirstTalent) {
    TalentTree* tree = w.create("Tree")->addComponent<TalentTree>();
    // Filled directly, without setAllTalents. The two Savage Strikes differ in amount, 4 and 9, so
    // the result tells which one was found.
    tree->allTalents = {makeTalent("Runic Blessing", 3), makeTalent("Savage Strikes", 4),
                        makeTalent("Savage Strikes", 9)};
    using K = Talent::TALENT;

    // "Precision" is passed over because it is another kind, although the tree does not hold it
    // either.
    EXPECT_EQ(talentAmount({"Precision", "Runic Blessing"}, tree, K::RunicBlessing), 3);
    // The first matching name wins, even when the tree lacks it.
    EXPECT_EQ(talentAmount({"Runic  Blessing", "Runic Blessing"}, tree, K::RunicBlessing), std::nullopt);
    EXPECT_EQ(talentAmount({"Savage Strikes"}, tree, K::SavageStrikes), 4);
    // The stored name matches the kind, but the tree has no such talent, so there is no amount,
    // which is different from an amount of 0.
    EXPECT_EQ(talentAmount({"Divinity"}, tree, K::Divinity), std::nullopt);
    // A null tree is accepted and gives no amount.
    EXPECT_EQ(talentAmount({"Runic Blessing"}, nullptr, K::RunicBlessing), std::nullopt);
    // Returns the name as stored, blank included, because the tree is then searched by that exact
    // text.
    EXPECT_EQ(Talent::findStoredName({"Savage Strikes", "Runic Blessing"}, K::RunicBlessing),
              "Runic Blessing");
    EXPECT_EQ(Talent::findStoredName({}, K::RunicBlessing), std::nullopt);

    const Talent* t = tree->findByName("Savage Strikes");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->addTalentAmount(), 4);
}

// ---------------------------------------------------------------- trees

TEST_F(RunesAndTalents, FlatteningAppendsTheTiersInOrderWithoutClearing) {
    TalentTree* tree = w.create("Tree")->addComponent<TalentTree>();
    // Tiers two, four and five stay empty and add nothing.
    tree->tOneTalents = {makeTalent("A", 1), makeTalent("B", 2)};
    tree->tThreeTalents = {makeTalent("C", 3)};

    tree->setAllTalents();
    EXPECT_EQ(namesOf(tree->allTalents), (std::vector<std::string>{"A", "B", "C"}));

    // A second call doubles the list, so code that wants each talent once has to call this once
    // per tree.
    tree->setAllTalents();
    EXPECT_EQ(namesOf(tree->allTalents), (std::vector<std::string>{"A", "B", "C", "A", "B", "C"}));

    TalentTree* full = w.create("Full")->addComponent<TalentTree>();
    // The tiers are filled out of order, so the expected sequence can only come from the tier
    // numbers.
    full->tFiveTalents = {makeTalent("E", 5)};
    full->tTwoTalents = {makeTalent("B2", 2)};
    full->tFourTalents = {makeTalent("D", 4)};
    full->tOneTalents = {makeTalent("A1", 1)};
    full->tThreeTalents = {makeTalent("C3", 3)};
    full->setAllTalents();
    EXPECT_EQ(namesOf(full->allTalents), (std::vector<std::string>{"A1", "B2", "C3", "D", "E"}));
}

TEST_F(RunesAndTalents, RoleTreesHoldTheDefaultTalentsOfTheirRole) {
    struct Role {
        const char* key;
        std::vector<std::string> defaults;  // the names a computer-built hero of the role gets, in order
    };
    // Each list has five names, one per tier. A sixth would index past the tiers array below.
    const Role roles[] = {
        {"talents/trees/Damage", {"Savage Strikes", "Precision", "Opportunist", "Rampage", "Runic Fury"}},
        {"talents/trees/Tank", {"Bolster", "Resilience", "Momentum", "Protector", "Provoke"}},
        {"talents/trees/Healer", {"Invigorate", "Flourish", "Runic Blessing", "Swiftness", "Divinity"}},
    };
    for (const Role& role : roles) {
        // Works on a copy because setAllTalents appends to the tree it is called on, and the
        // template's own list should stay empty.
        plat::SceneObject* copy = w.instantiate(*w.templates().get(role.key));
        TalentTree* tree = copy->getComponent<TalentTree>();
        ASSERT_NE(tree, nullptr) << role.key;
        // If the template already carried a flattened list, setAllTalents would add every talent a
        // second time.
        EXPECT_TRUE(tree->allTalents.empty()) << role.key;
        tree->setAllTalents();
        for (std::size_t i = 0; i < role.defaults.size(); ++i) {
            const Talent* t = tree->findByName(role.defaults[i]);
            ASSERT_NE(t, nullptr) << role.key << " lacks " << role.defaults[i];
            // The name a hero stores leads back to the kind the template declares.
            EXPECT_TRUE(Talent::nameMatchesKind(t->talentName, t->talent)) << t->talentName;
            EXPECT_GT(t->talentCost, 0) << t->talentName;
            EXPECT_FALSE(t->description.empty()) << t->talentName;
            // Tier i + 1 holds the i-th default talent, and it requires the one before it.
            const std::vector<plat::Ref<Talent>>* tiers[] = {&tree->tOneTalents, &tree->tTwoTalents,
                                                             &tree->tThreeTalents, &tree->tFourTalents,
                                                             &tree->tFiveTalents};
            // The default talent has to come first in its tier; others may follow it.
            EXPECT_EQ(namesOf(*tiers[i]).front(), role.defaults[i]) << role.key;
            if (i == 0) {
                EXPECT_TRUE(t->requiredTalents.empty()) << t->talentName;
            } else {
                ASSERT_EQ(t->requiredTalents.size(), 1u) << t->talentName;
                // For the Damage tree at i = 1, Precision requires Savage Strikes, so the defaults
                // form a chain that can be taken in order.
                EXPECT_EQ(t->requiredTalents[0]->talentName, role.defaults[i - 1]) << t->talentName;
            }
        }
    }
}

TEST_F(RunesAndTalents, EveryKindHasATalentTemplateInSomeTree) {
    // Indexed by the kind's number. The role lists above name 15 talents for 16 kinds, so the
    // trees have to hold at least one more.
    std::vector<bool> seen(16, false);
    for (const char* key : {"talents/trees/Damage", "talents/trees/Tank", "talents/trees/Healer"}) {
        TalentTree* tree = w.instantiate(*w.templates().get(key))->getComponent<TalentTree>();
        tree->setAllTalents();
        for (const auto& t : tree->allTalents) seen[static_cast<std::size_t>(t->talent)] = true;
    }
    for (int v = 0; v < 16; ++v)
        EXPECT_TRUE(seen[static_cast<std::size_t>(v)]) << Talent::kindName(static_cast<Talent::TALENT>(v));
}

TEST_F(RunesAndTalents, TalentKindReadsByNameAndRefusesUnknownNames) {
    plat::SceneObject* o = w.templates().loadFromText(
        "talents/TestKind",
        R"({"name":"X","components":[{"type":"Talent","talent":"RunicFury","talentName":"Runic Fury"}]})");
    EXPECT_EQ(o->getComponent<Talent>()->talent, Talent::TALENT::RunicFury);
    // A template's kind is stricter than a stored name: the blank that nameMatchesKind ignores
    // makes "Runic Fury" an unknown kind here.
    EXPECT_THROW(
        w.templates().loadFromText("talents/TestBad",
                                   R"({"name":"X","components":[{"type":"Talent","talent":"Runic Fury"}]})"),
        plat::ContentError);
}
