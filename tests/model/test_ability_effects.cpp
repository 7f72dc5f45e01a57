/*
 * Checks what effects placed on a combat unit do to its health, running totals, log, floating
 * numbers and icons, using the real effect templates. The fixture builds a small scene afresh for
 * each test, and its place() puts an effect under a unit and into one of the unit's two lists.
 * Tick and end tests then call the effect's hooks directly, without running a frame, and read the
 * results from the unit, the log and the texts in the world. Icon tests must step the runner,
 * because icons appear only after the effects have started and are removed only when a frame ends.
 * Several tests rely on amounts stored in the templates, so changing those files can change
 * expected numbers here.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/ability_effect.h"
#include "model/ability_effect_icon.h"
#include "model/combat_manager.h"
#include "model/combat_text.h"
#include "model/glyphwright.h"
#include "model/register.h"
#include "model/rune.h"
#include "platform/register.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/sprite.h"
#include "platform/templates.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// A unit with a frame (its two icon grids), the resolver with a combat log, and a floating-text
// manager, all made the way the battle scene makes them, with the real effect templates.
class EffectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::SceneObject* logObject = w.create("CombatLog");
        log = logObject->addComponent<CombatLog>();
        log->combatText = w.create("Text", logObject)->addComponent<plat::Text>();
        // No test hands the log to an effect; a tick has to reach it through the objects set up
        // here.
        w.create("CombatManager")->addComponent<CombatManager>()->combatLog = log;

        plat::SceneObject* canvas = w.create("Canvas");
        canvas->addComponent<plat::Canvas>();
        plat::SceneObject* managerObject = w.create("CombatTextManager", canvas);
        managerObject->addComponent<plat::RectTransform>();
        auto* manager = managerObject->addComponent<CombatTextManager>();
        manager->damageColor = {255, 0, 0, 255};
        manager->healColor = {0, 255, 0, 255};
        // The floating numbers are made from this template; shownTexts() later finds them by their
        // CombatText component.
        manager->combatTextTemplate = w.templates().get("ui/CombatText");

        // Team 1 is the side whose name the log writes in #fff; a test that needs the other colour
        // makes a second unit on team 2.
        unit = makeUnit("Assassin", 1);
    }

    // Makes a unit at 100 of 100 health. The frame is a separate root object reached only through
    // healthBar, and its two children are found by name, so "BuffsGrid" and "DebuffGrid" must keep
    // exactly these spellings.
    Glyphwright* makeUnit(const std::string& name, int team) {
        plat::SceneObject* o = w.create(name);
        o->transform.localPosition = {2, -1, 0};
        auto* g = o->addComponent<Glyphwright>();
        g->displayName = name;
        g->teamNumber = team;
        g->maxHealth = 100;
        g->currentHealth = 100;
        plat::SceneObject* frame = w.create("Frame");
        w.create("BuffsGrid", frame);
        w.create("DebuffGrid", frame);
        g->healthBar = frame;
        return g;
    }

    // Places an effect the way an ability does: made under the unit, then listed.
    template <class Kind = AbilityEffect>
    Kind* place(const std::string& effect, Glyphwright* on, bool asBuff) {
        plat::SceneObject* o = plat::instantiate(*w.templates().get("effects/" + effect), &on->gameObject());
        (asBuff ? on->buffs : on->debuffs).push_back(o);
        auto* e = o->getComponent<Kind>();
        // Not an ASSERT, because gtest allows those only in functions returning void.
        EXPECT_NE(e, nullptr) << effect;
        return e;
    }

    // Collects the texts of the whole world, not of one unit, and nothing here clears them. A test
    // that ticks twice should read them after the first tick if it wants that tick alone.
    std::vector<std::string> shownTexts() {
        std::vector<std::string> out;
        for (CombatText* t : w.findObjectsOfType<CombatText>()) out.push_back(t->text->text);
        return out;
    }

    plat::SceneObject* grid(Glyphwright* g, const char* name) { return g->healthBar->findChild(name); }

    // Declaration order matters: the services exist before the world, and the runner refers to the
    // world, so it comes last and is destroyed first.
    plat::TestServices services;
    plat::World w;
    plat::HeadlessRunner runner{w};
    CombatLog* log = nullptr;
    Glyphwright* unit = nullptr;
};

TEST_F(EffectTest, EffectKnowsItsHolderFromTheObjectItWasMadeUnder) {
    auto* e = place("Poison", unit, false);
    // No frame has run yet. The holder must be known as soon as the effect is instantiated,
    // because the tick tests call a hook right after placing it.
    EXPECT_EQ(e->effectedGlyphwright.get(), unit);
}

// One tick and its expected result. Positive damage hurts and negative damage heals. An empty
// `logLine` or `shown` means that the tick must write nothing there.
struct TickCase {
    const char* effect;
    int damage;
    // Otherwise 1 to 5, an index into kRunes from Common to Legendary.
    int runeRarity;  // 0: no rune
    int casterLevel;
    int startHealth;
    int healthAfter;
    const char* logLine;
    const char* shown;
};

// gtest finds this by argument lookup and uses it to describe a failing row, for example "Poison
// 10 rune 0 level 1", instead of dumping the struct's bytes.
void PrintTo(const TickCase& c, std::ostream* os) {
    *os << c.effect << " " << c.damage << " rune " << c.runeRarity << " level " << c.casterLevel;
}

// Adds only the parameter interface, because EffectTest already derives from ::testing::Test and
// TestWithParam would bring in that base a second time.
class TickTable : public EffectTest, public ::testing::WithParamInterface<TickCase> {};

// Damage ticks scale by the level factor in single precision, heal ticks in double: 10 at level 3
// is 11.5 in single precision (rounded to 12) but 11.4999997... in double (rounded to 11).
TEST_P(TickTable, OneTickChangesHealthLogsAndShowsTheNumber) {
    const TickCase& c = GetParam();
    // Heals go into the debuff list here as well; the tick must not depend on the list.
    auto* e = place(c.effect, unit, false);
    // Replaces the template's own amount, so the rows do not depend on the numbers in the effect
    // files.
    e->damage = c.damage;
    e->casterLevel = c.casterLevel;
    if (c.runeRarity > 0) {
        static const char* kRunes[] = {"", "Common", "Uncommon", "Rare", "Epic", "Legendary"};
        // The rune component is taken straight from the shared template, without making an
        // instance. With rarity 0 the effect's rune is left as the template has it.
        e->rune = w.templates().get(std::string("runes/") + kRunes[c.runeRarity])->getComponent<Rune>();
    }
    unit->currentHealth = c.startHealth;

    // `e` has the type of the base kind, whose own hooks throw, so this call must dispatch to the
    // kind the template really holds.
    static_cast<AbilityEffectInterface*>(e)->applyAbilityEffectTurn();

    EXPECT_EQ(unit->currentHealth, c.healthAfter);
    EXPECT_EQ(log->combatText->text, c.logLine);
    std::vector<std::string> expectedShown;
    if (*c.shown) expectedShown.push_back(c.shown);
    // Compares the whole list, so a second or stray number fails as well as a missing one.
    EXPECT_EQ(shownTexts(), expectedShown);
}

// The rows fix the scaling. Level 1 leaves the amount as it is, level 3 multiplies it by 1.15,
// level 4 by 1.2, level 5 by 1.25 and level 10 by 1.5. A Common rune multiplies by 1.2 and a Rare
// one by 1.6, before the level does: 10 becomes 16, then 24. The log and the floating text give
// the scaled amount, not the change in health: Strong Bleed reports 30 although only 20 health was
// left to lose.
INSTANTIATE_TEST_SUITE_P(
    Effects, TickTable,
    ::testing::Values(
        TickCase{"Poison", 10, 0, 1, 100, 90,
                 "<b><color=#fff>Assassin</color></b> recieved 10 damage from Poison.\n", "-10 HP"},
        TickCase{"Poison", 10, 0, 2, 100, 89,
                 "<b><color=#fff>Assassin</color></b> recieved 11 damage from Poison.\n", "-11 HP"},
        TickCase{"Bleed", 10, 0, 3, 100, 88,
                 "<b><color=#fff>Assassin</color></b> recieved 12 damage from Bleed.\n", "-12 HP"},
        // 12.5 rounds to the even 12
        TickCase{"Curse", 10, 0, 5, 100, 88,
                 "<b><color=#fff>Assassin</color></b> recieved 12 damage from Curse.\n", "-12 HP"},
        // rune first (16), then the level (24)
        TickCase{"Burning", 10, 3, 10, 100, 76,
                 "<b><color=#fff>Assassin</color></b> recieved 24 damage from Burning.\n", "-24 HP"},
        // never below 0
        TickCase{"Strong Bleed", 30, 0, 1, 20, 0,
                 "<b><color=#fff>Assassin</color></b> recieved 30 damage from Strong Bleed.\n", "-30 HP"},
        // a tick of nothing subtracts nothing and says nothing
        TickCase{"Poison", 0, 5, 20, 100, 100, "", ""},
        TickCase{"Rejuvenation", -10, 0, 3, 50, 61,
                 "<b><color=#fff>Assassin</color></b> healed 11 from Rejuvenation.\n", "+ 11 HP"},
        // -12 by the rune, then -14.4 by the level
        TickCase{"Rejuvenation", -10, 1, 4, 50, 64,
                 "<b><color=#fff>Assassin</color></b> healed 14 from Rejuvenation.\n", "+ 14 HP"},
        TickCase{"Renew", -10, 0, 1, 50, 60, "<b><color=#fff>Assassin</color></b> healed 10 from Renew.\n",
                 "+ 10 HP"},
        // at full health the tick changes nothing but still logs and shows its number
        TickCase{"Rejuvenation", -8, 0, 1, 100, 100,
                 "<b><color=#fff>Assassin</color></b> healed 8 from Rejuvenation.\n", "+ 8 HP"}));

TEST_F(EffectTest, LogLinesColourTheNameByTeam) {
    // A unit on team 2, whose name gets the other colour. The amounts 6 and 8 come from the
    // templates, and the log appends the second line to the first.
    Glyphwright* enemy = makeUnit("Griffin", 2);
    place("Poison", enemy, false)->applyAbilityEffectTurn();
    place("Rejuvenation", enemy, true)->applyAbilityEffectTurn();
    EXPECT_EQ(log->combatText->text,
              "<b><color=#ce4627ff>Griffin</color></b> recieved 6 damage from Poison.\n"
              "<b><color=#ce4627ff>Griffin</color></b> healed 8 from Rejuvenation.\n");
}

TEST_F(EffectTest, ShieldsAbsorbATickInListOrderAndAreSpent) {
    auto* small = place("Damage Shield", unit, true);
    auto* big = place("Damage Shield", unit, true);
    // Traced for a tick of 8: the first shield gives its 3 and drops to 0, the second gives the
    // remaining 5 and keeps 5, and health stays at 100. The floating text shows the total
    // absorbed, 8, not one number per shield, and the log stays empty because nothing reached
    // health.
    small->shieldAmount = 3;
    big->shieldAmount = 10;
    auto* bleed = place("Bleed", unit, false);
    bleed->damage = 8;

    bleed->applyAbilityEffectTurn();

    EXPECT_EQ(small->shieldAmount, 0);
    EXPECT_EQ(big->shieldAmount, 5);
    EXPECT_EQ(unit->currentHealth, 100);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"(8 Absorbed)"});
    EXPECT_EQ(log->combatText->text, "");

    // What the shields cannot hold reaches health.
    bleed->damage = 9;
    // Now 9 meets an empty shield and one holding 5, so 4 goes through: health drops to 96 and the
    // log names 4, not 9.
    bleed->applyAbilityEffectTurn();
    EXPECT_EQ(big->shieldAmount, 0);
    EXPECT_EQ(unit->currentHealth, 96);
    EXPECT_EQ(log->combatText->text, "<b><color=#fff>Assassin</color></b> recieved 4 damage from Bleed.\n");
}

TEST_F(EffectTest, AShieldedTickStillBreaksStealth) {
    // The sprite and the animator share one child object, and the unit is given only the animator,
    // so the sprite has to be found from there.
    plat::SceneObject* body = w.create("Sprite", &unit->gameObject());
    unit->animator = body->addComponent<plat::Animator>();
    auto* sprite = body->addComponent<plat::SpriteRenderer>();
    sprite->color = {0.2f, 0.4f, 0.6f, 0.6f};
    unit->isStealthed = true;
    unit->stealthedTurns = 2;
    place("Damage Shield", unit, true)->shieldAmount = 10;
    auto* poison = place("Poison", unit, false);
    poison->damage = 5;

    poison->applyAbilityEffectTurn();

    // The shield takes all 5 of its 10, so no health is lost, yet the tick still counts as a hit
    // that ends stealth.
    EXPECT_EQ(AbilityEffect::of(unit->buffs[0])->shieldAmount, 5);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"(5 Absorbed)"});
    EXPECT_EQ(log->combatText->text, "");
    EXPECT_FALSE(unit->isStealthed);
    EXPECT_EQ(unit->stealthedTurns, 0);
    // Only the alpha goes back to 1; the colour channels must keep the values they had.
    EXPECT_EQ(sprite->color, (plat::Color{0.2f, 0.4f, 0.6f, 1.0f}));
}

TEST_F(EffectTest, ATickOfNothingLeavesShieldsAloneAndShowsNoAbsorbedText) {
    auto* shield = place("Damage Shield", unit, true);
    shield->shieldAmount = 10;
    auto* poison = place("Poison", unit, false);
    // With nothing to absorb, the shield must not be touched and no "(0 Absorbed)" may appear.
    poison->damage = 0;
    poison->applyAbilityEffectTurn();
    EXPECT_EQ(shield->shieldAmount, 10);
    EXPECT_TRUE(shownTexts().empty());
}

TEST_F(EffectTest, HealTicksIgnoreShieldsAndStealth) {
    auto* shield = place("Damage Shield", unit, true);
    shield->shieldAmount = 10;
    unit->isStealthed = true;
    // Starts below the maximum so that the template's heal of 8 is visible; at 100 it would be
    // capped.
    unit->currentHealth = 80;
    place("Rejuvenation", unit, true)->applyAbilityEffectTurn();
    EXPECT_EQ(unit->currentHealth, 88);
    EXPECT_EQ(shield->shieldAmount, 10);
    EXPECT_TRUE(unit->isStealthed);
}

TEST_F(EffectTest, EndStepsTakeBackTheRunningTotalsTheyAdded) {
    // As the placing abilities do: the effect carries the amount, the unit the running total.
    auto* cry = place<BonusDamage>("Bonus Damage", unit, true);
    cry->damage = 6;
    // The end step subtracts what the effect carries, so a test that sets an effect's damage must
    // add the same amount to the unit's total.
    unit->bonusDamage += 6;
    auto* leech1 = place<HealAttackerOnHit>("Life Leech", unit, false);
    auto* leech2 = place<HealAttackerOnHit>("Life Leech", unit, false);
    leech1->damage = -12;
    leech2->damage = -5;
    // Both leeches share one total, held as a negative number: -12 and -5 make -17.
    unit->healAttackerOnHitAmount += -17;
    auto* spikes = place<DamageAttackerOnHit>("Retaliation", unit, true);
    spikes->damage = 7;
    unit->damageAttackerOnHitAmount += 7;
    auto* evasion = place<Evasion>("Evasion", unit, true);
    // Evasion differs from the other three: its start hook adds to the unit's total itself, so
    // nothing is added by hand.
    evasion->applyAbilityEffectStart();
    EXPECT_EQ(unit->bonusEvasion, evasion->bonusEvasion);
    EXPECT_GT(evasion->bonusEvasion, 0);

    // Turns pass without touching any total.
    for (auto* e : std::vector<AbilityEffectInterface*>{cry, leech1, spikes, evasion})
        e->applyAbilityEffectTurn();
    EXPECT_EQ(unit->bonusDamage, 6);

    cry->applyAbilityEffectEnd();
    leech1->applyAbilityEffectEnd();
    spikes->applyAbilityEffectEnd();
    evasion->applyAbilityEffectEnd();
    EXPECT_EQ(unit->bonusDamage, 0);
    // Only the first leech has ended, so its -12 is taken back and the second one's -5 must
    // remain. Clearing the total to zero would be wrong here.
    EXPECT_EQ(unit->healAttackerOnHitAmount, -5);
    EXPECT_EQ(unit->damageAttackerOnHitAmount, 0);
    EXPECT_EQ(unit->bonusEvasion, 0);

    // A dispel that reaches an effect that already ended (its hidden icon is still in the grid)
    // takes nothing back a second time.
    cry->applyAbilityEffectEnd();
    leech1->applyAbilityEffectEnd();
    evasion->applyAbilityEffectEnd();
    // Subtracting twice would leave -6 here, and 7 in the leech total below.
    EXPECT_EQ(unit->bonusDamage, 0);
    EXPECT_EQ(unit->healAttackerOnHitAmount, -5);
    EXPECT_EQ(unit->bonusEvasion, 0);
}

TEST_F(EffectTest, TheBaseKindFailsInEveryHook) {
    // A plain AbilityEffect added by hand, since the templates hold derived kinds.
    plat::SceneObject* o = w.create("Bare", &unit->gameObject());
    AbilityEffectInterface* bare = o->addComponent<AbilityEffect>();
    for (auto hook :
         {&AbilityEffectInterface::applyAbilityEffectTurn, &AbilityEffectInterface::applyAbilityEffectEnd,
          &AbilityEffectInterface::applyAbilityEffectStart}) {
        try {
            (bare->*hook)();
            // Not fatal, so the loop still tries the remaining hooks.
            ADD_FAILURE() << "a hook of the base kind returned";
        } catch (const std::logic_error& e) {
            // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
            EXPECT_STREQ(e.what(), "not implemented");
        }
    }
}

TEST_F(EffectTest, EveryNamedTemplateLoadsAsTheKindTheCodeExpects) {
    struct Expect {
        const char* name;
        // A reference to the class's own static record, which isA() is then asked about; a class
        // derived from the expected kind would pass too.
        const plat::ClassInfo& kind;
    };
    const Expect expected[] = {
        {"Poison", DamageOverTime::staticClassInfo()},
        {"Bleed", DamageOverTime::staticClassInfo()},
        {"Strong Bleed", DamageOverTime::staticClassInfo()},
        {"Burning", DamageOverTime::staticClassInfo()},
        {"Curse", DamageOverTime::staticClassInfo()},
        {"Rejuvenation", HealOverTime::staticClassInfo()},
        {"Life Leech", HealAttackerOnHit::staticClassInfo()},
        {"Retaliation", DamageAttackerOnHit::staticClassInfo()},
    };
    for (const Expect& x : expected) {
        auto* e = w.templates().get(std::string("effects/") + x.name)->getComponent<AbilityEffect>();
        ASSERT_NE(e, nullptr) << x.name;
        // The name inside the template must equal its file name, because the log prints it ("from
        // Poison.") while the code loads by file name.
        EXPECT_EQ(e->abilityEffectName, x.name);
        EXPECT_TRUE(e->classInfo().isA(x.kind)) << x.name;
        // Icons copy this count and go away when it reaches zero, so it has to start above zero.
        EXPECT_GT(e->activeTurnCount, 0) << x.name;
        EXPECT_TRUE(e->uiIcon) << x.name;
    }
    EXPECT_TRUE(w.templates().get("effects/Damage Shield")->getComponent<DamageShield>()->isShield);
}

// ---------------------------------------------------------------- icons

TEST_F(EffectTest, AnEffectShowsItsIconInTheGridOfItsLook) {
    auto* poison = place("Poison", unit, false);
    auto* rejuvenation =
        place("Rejuvenation", unit, false);  // a heal in the debuff list still looks like a buff
    runner.step(2);                          // the effects start, then their icons

    // Fatal, because child(0) is read from both grids below.
    ASSERT_EQ(grid(unit, "DebuffGrid")->childCount(), 1u);
    ASSERT_EQ(grid(unit, "BuffsGrid")->childCount(), 1u);
    plat::SceneObject* debuffIcon = grid(unit, "DebuffGrid")->child(0);
    auto* icon = debuffIcon->getComponent<AbilityEffectIcon>();
    EXPECT_EQ(icon->abilityEffect.get(), poison);
    // The icon takes its own copy of the count when it starts and counts down on that copy.
    EXPECT_EQ(icon->turnCount, poison->activeTurnCount);
    EXPECT_EQ(icon->turnCountString->text, std::to_string(poison->activeTurnCount));
    EXPECT_EQ(debuffIcon->transform.localScale, (plat::Vec3{1, 1, 1}));
    // An icon has two images: the picture on its child "Icon" and a background on the icon object
    // itself, which the next line checks for the effect's buffColor. For the heal that background
    // is plain white.
    EXPECT_EQ(debuffIcon->findChild("Icon")->getComponent<plat::Image>()->sprite, poison->iconImage);
    EXPECT_EQ(debuffIcon->getComponent<plat::Image>()->color, poison->buffColor.toColor());

    plat::SceneObject* buffIcon = grid(unit, "BuffsGrid")->child(0);
    EXPECT_EQ(buffIcon->getComponent<AbilityEffectIcon>()->abilityEffect.get(), rejuvenation);
    EXPECT_EQ(buffIcon->getComponent<plat::Image>()->color, (plat::Color{1, 1, 1, 1}));
}

TEST_F(EffectTest, IconsCountDownAndGoAtZeroWhileTheirGridIsWalked) {
    // The counts are set before the first frame, because the icon copies them when it starts.
    place("Poison", unit, false)->activeTurnCount = 1;
    place("Bleed", unit, false)->activeTurnCount = 2;
    runner.step(2);
    plat::SceneObject* debuffs = grid(unit, "DebuffGrid");
    ASSERT_EQ(debuffs->childCount(), 2u);
    // A Ref turns false once its object is destroyed, so it can be tested afterwards, when a raw
    // pointer would dangle.
    plat::Ref<plat::SceneObject> first = debuffs->child(0);
    plat::Ref<plat::SceneObject> second = debuffs->child(1);

    // The turn engine's walk: every icon of the grid, one of them reaching zero on the way.
    std::vector<plat::SceneObject*> icons = debuffs->children();
    // Poison's icon goes from 1 to 0 and is marked for removal, while Bleed's goes from 2 to 1.
    // The removal waits for the end of the frame, so the walk does not meet a destroyed object.
    for (plat::SceneObject* o : icons) o->getComponent<AbilityEffectIcon>()->reduceTurnCount();
    EXPECT_TRUE(first);  // still there until the frame ends
    runner.step();
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getComponent<AbilityEffectIcon>()->turnCountString->text, "1");
    // The effects are untouched: the icon lives apart from them.
    EXPECT_EQ(unit->debuffs.size(), 2u);
    // Removing an icon must not end its effect or take it out of the unit's list.
    EXPECT_TRUE(unit->debuffs[0]);

    // Walks a copy of the child list; Bleed's icon reaches 0 this time.
    for (plat::SceneObject* o : std::vector<plat::SceneObject*>(debuffs->children())) {
        o->getComponent<AbilityEffectIcon>()->reduceTurnCount();
    }
    runner.step();
    EXPECT_EQ(debuffs->childCount(), 0u);
}

TEST_F(EffectTest, ASpentShieldLosesItsIconButKeepsItsEffect) {
    auto* shield = place("Damage Shield", unit, true);
    shield->shieldAmount = 4;
    runner.step(2);
    ASSERT_EQ(grid(unit, "BuffsGrid")->childCount(), 1u);
    plat::Ref<plat::SceneObject> icon = grid(unit, "BuffsGrid")->child(0);
    // The icon must outlast several frames while the shield still has something left.
    runner.step(3);
    EXPECT_TRUE(icon);  // a shield with something left keeps its icon

    auto* bleed = place("Bleed", unit, false);
    // Exactly the shield's 4, so it is spent with nothing left over. The icon then goes on the
    // next frame although no turn was counted down.
    bleed->damage = 4;
    bleed->applyAbilityEffectTurn();
    EXPECT_EQ(shield->shieldAmount, 0);
    runner.step();
    EXPECT_FALSE(icon);
    // The effect object stays alive in the buff list, empty, after its icon has gone.
    EXPECT_TRUE(unit->buffs[0]);
}

TEST_F(EffectTest, AFlagIconCountsDownWithoutAnEffect) {
    plat::SceneObject* o = plat::instantiate(*w.templates().get("ui/EffectIcon"), grid(unit, "BuffsGrid"));
    auto* icon = o->getComponent<AbilityEffectIcon>();
    // With no effect to copy a count from, the count is given by hand. The frame that follows must
    // neither overwrite it nor remove the icon for lack of an effect.
    icon->setTurnCount(2);
    runner.step();
    EXPECT_EQ(icon->turnCountString->text, "2");
    icon->reduceTurnCount();
    // The text changes at once, without a frame; only the removal at zero needs one.
    EXPECT_EQ(icon->turnCountString->text, "1");
    icon->reduceTurnCount();
    runner.step();
    EXPECT_EQ(grid(unit, "BuffsGrid")->childCount(), 0u);
}

}  // namespace
