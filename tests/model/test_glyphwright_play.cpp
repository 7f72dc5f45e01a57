// The battle unit in a battle scene: its first-run set-up, the upkeep of its unit frame, the skin
// swap and picking it as a target with the pointer.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "abilities/register.h"
#include "battle/card_drop_area.h"
#include "model/ability.h"
#include "model/ability_effect_icon.h"
#include "model/combat_manager.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "model/register.h"
#include "model/rune.h"
#include "model/talent.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/register.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/sprite.h"
#include "platform/templates.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "support/battle_units.h"
#include "support/fake_battle.h"

namespace {

// The resolver without its own per-frame work: its tap test would carry a picked ability out at
// once. The tests set the turn on the fake battle.
class StillCombat : public CombatManager {
  public:
    void update() override {}
};

// Each test gets its own world with a camera, a canvas, the fake battle and the resolver. Units
// come from unit(), and nothing of theirs runs until run.step(), so a test can still change fields
// between the two; the first step does the set-up and later steps the upkeep.
class UnitInPlay : public ::testing::Test {
  protected:
    plat::World w;
    plat::TestServices services;
    // Holds a reference to w, so w must stay declared above it: members are constructed in order
    // of declaration and destroyed in reverse.
    plat::HeadlessRunner run{w};
    // These pointers are null until SetUp has created the objects in w, and they are not deleted
    // here.
    test_support::FakeBattle* bm = nullptr;
    StillCombat* cm = nullptr;
    plat::Camera* camera = nullptr;
    plat::SceneObject* canvas = nullptr;
    plat::SceneObject* dropTemplate = nullptr;

    void SetUp() override {
        // The level and the player status are static and outlive a test, so they are reset both
        // before and after. The experience is set after the reset, which would otherwise be free
        // to overwrite it.
        LevelManager::reset();
        PlayerStatus::reset();
        PlayerStatus::experience = 500;

        plat::SceneObject* camObject = w.create("Main Camera");
        camObject->tag = "MainCamera";
        camera = camObject->addComponent<plat::Camera>();
        canvas = w.create("Canvas");
        canvas->addComponent<plat::Canvas>();

        bm = w.create("BattleManager")->addComponent<test_support::FakeBattle>();
        cm = w.create("CombatManager")->addComponent<StillCombat>();
        // The resolver's links are filled in by hand here; the units find the resolver themselves
        // during their set-up.
        cm->battleManager = bm;
        cm->UICanvas = canvas;
        cm->tooltipComponent = w.templates().get("ui/TargetTooltip");
        cm->currentTargetIdentifier = w.templates().get("ui/TargetMarker");

        // The drop target template: a live object that never runs.
        dropTemplate = w.create("DropTarget");
        dropTemplate->addComponent<plat::RectTransform>()->sizeDelta = {120, 160};
        dropTemplate->addComponent<CardDropArea>();
        // A unit's set-up makes its own drop target from this one, so the template itself stays
        // switched off in the scene.
        dropTemplate->setActive(false);
    }
    void TearDown() override {
        LevelManager::reset();
        PlayerStatus::reset();
    }

    // A unit frame as the battle screen makes it.
    plat::SceneObject* frame(const std::string& name) {
        // The child names matter: child() looks them up by path, and the icon tests name the grids
        // in their table. The red border starts hidden, so the hover test sees a real change.
        plat::SceneObject* f = w.create(name + " Frame", canvas);
        f->addComponent<plat::RectTransform>();
        plat::SceneObject* bar = w.create("HealthBar", f);
        bar->addComponent<plat::ProgressBar>();
        w.create("Text", bar)->addComponent<plat::Text>();
        w.create("BuffsGrid", f);
        w.create("DebuffGrid", f);
        w.create("Red Border", f)->setActive(false);
        return f;
    }

    // A unit as the party assembly leaves it, before it first runs.
    Glyphwright& unit(const std::string& name, int team, float x, int originalHealth = 100) {
        // Besides the values passed in, the unit gets level 1, at which its health is not scaled:
        // 240 original health gives 240 at full health.
        Glyphwright* g = &test_support::addUnit(w, *bm, name, team);
        plat::SceneObject* o = &g->gameObject();
        o->transform.localPosition = {x, 0, 0};
        o->addComponent<plat::Collider2D>()->size = {1.2f, 2};
        g->level = 1;
        g->originalHealth = originalHealth;
        g->initiative = 15;
        g->healthBar = frame(name);
        g->cardDropAreaTemplate = dropTemplate;
        g->abilityEffectIcon = w.templates().get("ui/EffectIcon");
        // Every icon has its own path, so comparing a shown sprite with one of these fields tells
        // which picture was used.
        g->immuneIcon.path = "icons/immune.png";
        g->guardIcon.path = "icons/guard.png";
        g->enhanceIcon.path = "icons/enhance.png";
        g->protectIcon.path = "icons/protect.png";
        g->tauntIcon.path = "icons/taunt.png";
        g->hasteIcon.path = "icons/haste.png";
        g->stealthIcon.path = "icons/stealth.png";
        g->healingDebuffIcon.path = "icons/healingDebuff.png";
        g->markedIcon.path = "icons/marked.png";
        g->debuffColor = {200, 50, 50, 255};
        // The five overlay fields share one type, so a pointer to member lets one loop fill them.
        // Each overlay is a child of the unit and starts hidden; a test that needs a unit without
        // one resets the field after this call.
        for (auto [field, child] : {std::pair{&Glyphwright::guardEffect, "GuardEffect"},
                                    {&Glyphwright::enhanceEffect, "EnhanceEffect"},
                                    {&Glyphwright::protectEffect, "ProtectEffect"},
                                    {&Glyphwright::tauntEffect, "TauntEffect"},
                                    {&Glyphwright::immuneToCCEffect, "ImmuneToCCEffect"}}) {
            plat::SceneObject* overlay = w.create(child, o);
            overlay->setActive(false);
            g->*field = overlay;
        }
        plat::SceneObject* sprite = w.create("Sprite", o);
        g->spriteRenderer = sprite->addComponent<plat::SpriteRenderer>();
        // A dark grey the upkeep must replace: were it white from the start, the checks for white
        // would pass even if nothing wrote the colour.
        g->spriteRenderer->color = {0.2f, 0.2f, 0.2f, 1};
        g->animator = sprite->addComponent<plat::Animator>();
        return *g;
    }

    // An ability of the catalogue from its template, on the unit.
    Ability& ability(Glyphwright& owner, const std::string& templateName) {
        return test_support::equipTemplate(w, owner, templateName);
    }

    // The acting unit has chosen an ability and waits for its target.
    void choose(Glyphwright& acting, Ability& a) {
        // Sets the state directly instead of playing a card. Clearing the current target matters
        // when a test chooses more than once, because a press changes nothing while a target is
        // already held.
        bm->currentCharacter = acting.gameObject();
        cm->selectedAbility = a;
        cm->selectTarget = true;
        cm->currentTarget.reset();
    }

    // The path starts at the unit's frame, which hangs under the canvas and not under the unit.
    plat::SceneObject* child(Glyphwright& g, const char* path) const { return g.healthBar->findChild(path); }
    std::string healthText(Glyphwright& g) const {
        return child(g, "HealthBar")->getComponentInChildren<plat::Text>()->text;
    }
    // Uses the world position, so it also holds for a unit parented to a spawn point, where the
    // local position would be wrong.
    plat::Vec2 screenPointOf(const Glyphwright& g) const {
        return camera->worldToScreenPoint(g.gameObject().position());
    }
    // Searches the whole world by tag, because the tooltip hangs on the canvas while the self-cast
    // marker has no parent. Both carry this tag, so an empty result means that neither is shown.
    std::vector<plat::SceneObject*> overlaysShown() const {
        return w.findAllWithTag("CurrentTargetIdentifier");
    }
};

// ---------------------------------------------------------------- first run

struct HealthCase {
    // Also becomes the suffix of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    int originalHealth;
    int level;
    int team;
    // Empty in the arena, 0 in practice and above 0 in the campaign; only the last gives team two
    // extra health.
    std::optional<int> campaignLevel;
    // Tenths of the original health added as the campaign extra: 5 stands for half of it.
    int prestigeStep;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const HealthCase& c, std::ostream* os) {
    *os << c.name;
}

// The parameter comes in through WithParamInterface because UnitInPlay already derives from Test;
// TestWithParam would bring in a second Test base.
class SetUpHealth : public UnitInPlay, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(SetUpHealth, RoundsHalfToEvenAndAddsTheCampaignExtraToTeamTwo) {
    const HealthCase& c = GetParam();
    // Both statics must be set before the first step, since the unit works out its health only
    // then.
    LevelManager::level = c.campaignLevel;
    LevelManager::DifficultyMultiplier(c.prestigeStep);
    Glyphwright& g = unit("Unit", c.team, 0, c.originalHealth);
    g.level = c.level;
    g.currentHealth = 1;  // whatever the assembly left, the unit starts at full health
    run.step();
    EXPECT_EQ(g.maxHealth, c.expected);
    EXPECT_EQ(g.currentHealth, c.expected);
}

// The campaign row for team two gives 240 + floor(0.5 x 240) = 360, and the three rows after it
// change one condition each to show that the extra then stays away. The last row gives 90 + 63 =
// 153; a floor taken in double precision would yield 62 and so 152. Rounding halves upwards would
// turn the first row into 151.
INSTANTIATE_TEST_SUITE_P(Table, SetUpHealth,
                         ::testing::Values(
                             // 86 x 1.75 = 150.5 and 101 x 1.5 = 151.5: halves go to the even neighbour
                             HealthCase{"HalfDown", 86, 15, 1, std::nullopt, 0, 150},
                             HealthCase{"HalfUp", 101, 10, 1, std::nullopt, 0, 152},
                             HealthCase{"CampaignTeamTwo", 240, 1, 2, 3, 5, 360},
                             HealthCase{"CampaignTeamOne", 240, 1, 1, 3, 5, 240},
                             HealthCase{"PracticeTeamTwo", 240, 1, 2, 0, 5, 240},
                             HealthCase{"ArenaTeamTwo", 240, 1, 2, std::nullopt, 5, 240},
                             // 0.7 x 90 is 62.99999999999999 in double precision, 63 once narrowed to single
                             HealthCase{"NarrowedBeforeTheFloor", 90, 1, 2, 1, 7, 153}),
                         [](const ::testing::TestParamInfo<HealthCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(UnitInPlay, SetUpFlattensTheTalentTreeAndAsksForTheBattleTalents) {
    Glyphwright& g = unit("Tank", 2, 0, 100);
    // The tree is a separate object placed under the unit, and the unit only refers to its
    // component. It has to be linked before the first step, which is when it is flattened.
    plat::SceneObject* tree = w.instantiate(*w.templates().get("talents/trees/Tank"), &g.gameObject());
    g.talentTree = tree->getComponent<TalentTree>();
    g.allTalents = {"Bolster"};
    LevelManager::level = 2;
    LevelManager::DifficultyMultiplier(5);
    run.step();
    // This is the tree's own flat list, filled by the set-up, and not the unit's list of talent
    // names, which holds a single entry.
    EXPECT_EQ(g.talentTree->allTalents.size(), 6u);
    EXPECT_EQ(g.maxHealth, 150) << "100 + floor(0.5 x 100)";
    EXPECT_EQ(g.currentHealth, 150);
    // The fake battle logs calls as text with the unit's name. Comparing the whole log shows that
    // the talents were asked for once and that no other logged call was made.
    EXPECT_EQ(bm->calls, (std::vector<std::string>{"applyBattleTalents Tank"}));
    EXPECT_EQ(g.battleManager.get(), bm);
    EXPECT_EQ(g.combatManager.get(), cm);
    EXPECT_EQ(g.cam.get(), camera);
}

TEST_F(UnitInPlay, SetUpMakesTheDropTargetOnTheCanvasAndKeepsItOverTheUnit) {
    Glyphwright& g = unit("Unit", 1, -3);
    // A height other than 0 shows that the drop target's lift is added to the unit's own height
    // and is not a fixed value.
    g.gameObject().transform.localPosition.y = -1;
    run.step();
    ASSERT_TRUE(g.cardDropArea);
    EXPECT_EQ(g.cardDropArea->parent(), canvas);
    EXPECT_EQ(g.cardDropArea->getComponent<CardDropArea>()->glyphwright.get(), &g.gameObject());
    // screenPos is the unit's own point on the screen, without the lift that the drop target gets.
    EXPECT_EQ(g.screenPos, screenPointOf(g));
    const auto* rect = g.cardDropArea->getComponent<plat::RectTransform>();
    // The target sits 1.5 above the unit: -1 + 1.5 = 0.5 here, and 1 + 1.5 = 2.5 after the move
    // below, which shows that it is placed again each frame and not just once.
    EXPECT_EQ(rect->screenPivot(), camera->worldToScreenPoint({-3, 0.5f, 0}));

    g.gameObject().transform.localPosition = {2, 1, 0};
    run.step();
    EXPECT_EQ(rect->screenPivot(), camera->worldToScreenPoint({2, 2.5f, 0}));
    EXPECT_EQ(g.spriteRenderer->color, (plat::Color{1, 1, 1, 1}));
}

TEST_F(UnitInPlay, AHeroOutsideABattleSkipsTheSetUpAndTheFrame) {
    Glyphwright& g = unit("Hero", 1, 0);
    g.isCharacterSelect = true;
    // Differs from the original health of 100, so a set-up that ran by mistake would show up as a
    // changed value.
    g.maxHealth = 7;
    g.currentHealth = 7;
    run.step();
    EXPECT_EQ(g.maxHealth, 7);
    EXPECT_FALSE(g.cardDropArea);
    EXPECT_FALSE(g.combatManager);
    // The frame's text starts out empty, so it stays empty only if the upkeep is skipped as well
    // as the set-up.
    EXPECT_EQ(healthText(g), "");
}

// ---------------------------------------------------------------- frame upkeep

TEST_F(UnitInPlay, HealthTextAndBarFollowTheUnit) {
    Glyphwright& g = unit("Unit", 1, 0, 120);
    run.step();
    EXPECT_EQ(healthText(g), "120/120");
    g.currentHealth = 35;
    run.step();
    EXPECT_EQ(healthText(g), "35/120");
    // The bar takes a fraction from 0 to 1, here about 0.29, and not a percentage.
    EXPECT_FLOAT_EQ(child(g, "HealthBar")->getComponent<plat::ProgressBar>()->fill(), 35.0f / 120.0f);
}

// Members are named through pointers to members, so one test body can drive every status. A row
// needs a flag or a counter, since the test takes the icon away again through one of them.
struct IconCase {
    const char* name;
    bool Glyphwright::*flag;  // null: the icon stands while the counter is above 0
    int Glyphwright::*turns;  // null: no counter
    plat::Ref<plat::SceneObject> Glyphwright::*icon;
    const char* grid;
    const char* text;  // the count shown; null when the count is hidden
    bool tinted;
};

void PrintTo(const IconCase& c, std::ostream* os) {
    *os << c.name;
}

class FlagIcons : public UnitInPlay, public ::testing::WithParamInterface<IconCase> {};

TEST_P(FlagIcons, AppearWithTheirCountAndGoWithTheFlag) {
    const IconCase& c = GetParam();
    Glyphwright& g = unit("Unit", 1, 0);
    // The set-up gets a frame of its own, so the icon below comes from the upkeep noticing a
    // change.
    run.step();
    if (c.flag) g.*c.flag = true;
    if (c.turns) g.*c.turns = 3;
    run.step();

    // A copy of the reference, so that after the removal the test can check both that the object
    // is gone and that the unit's own field no longer points to one.
    const plat::Ref<plat::SceneObject> icon = g.*c.icon;
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->parent(), child(g, c.grid));
    EXPECT_EQ(child(g, c.grid)->childCount(), 1u);
    const plat::SceneObject* text = icon->findChild("Text");
    if (c.text) {
        EXPECT_EQ(text->getComponent<plat::Text>()->text, c.text);
    } else {
        EXPECT_FALSE(text->activeSelf());
        // A hidden count is not left at zero: the icon component holds 1000 turns.
        EXPECT_EQ(icon->getComponent<AbilityEffectIcon>()->turnCount, 1000);
    }
    const plat::Color expectedTint = c.tinted ? g.debuffColor.toColor() : plat::Color{1, 1, 1, 1};
    EXPECT_EQ(icon->getComponent<plat::Image>()->color, expectedTint);

    // The counter is followed every frame.
    if (c.turns && c.text) {
        g.*c.turns = 2;
        run.step();
        EXPECT_EQ(icon->findChild("Text")->getComponent<plat::Text>()->text, "2");
    }

    // Where there is a flag it decides alone: the counter is left above 0 here, and the icon must
    // go all the same. Rows without a flag have to bring the counter to 0.
    if (c.flag) {
        g.*c.flag = false;
    } else {
        g.*c.turns = 0;
    }
    run.step();
    EXPECT_FALSE(icon);
    EXPECT_FALSE(g.*c.icon);
    EXPECT_EQ(child(g, c.grid)->childCount(), 0u);
}

// The immunity row has no counter yet shows a fixed "1", and the guard row hides its count. The
// two debuffs go to the other grid and are the tinted ones. The last two rows have no flag, so
// their counter alone raises and removes the icon.
INSTANTIATE_TEST_SUITE_P(
    Table, FlagIcons,
    ::testing::Values(IconCase{"Immune", &Glyphwright::isImmune, nullptr, &Glyphwright::immuneAbilityIcon,
                               "BuffsGrid", "1", false},
                      IconCase{"Guard", &Glyphwright::isGuarded, nullptr, &Glyphwright::guardAbilityIcon,
                               "BuffsGrid", nullptr, false},
                      IconCase{"Enhance", &Glyphwright::isEnhanced, &Glyphwright::enhancedTurns,
                               &Glyphwright::enhancedAbilityIcon, "BuffsGrid", "3", false},
                      IconCase{"Protect", &Glyphwright::isProtected, &Glyphwright::protectedTurns,
                               &Glyphwright::protectAbilityIcon, "BuffsGrid", "3", false},
                      IconCase{"Taunt", &Glyphwright::taunt, &Glyphwright::tauntTurns,
                               &Glyphwright::tauntAbilityIcon, "BuffsGrid", "3", false},
                      IconCase{"Haste", &Glyphwright::isHasted, &Glyphwright::hastedTurns,
                               &Glyphwright::hasteAbilityIcon, "BuffsGrid", "3", false},
                      IconCase{"Stealth", &Glyphwright::isStealthed, &Glyphwright::stealthedTurns,
                               &Glyphwright::stealthAbilityIcon, "BuffsGrid", "3", false},
                      IconCase{"HealingDebuff", &Glyphwright::healingDebuff, &Glyphwright::healingDebuffTurns,
                               &Glyphwright::healingDebuffAbilityIcon, "DebuffGrid", "3", true},
                      IconCase{"Mark", &Glyphwright::isMarked, &Glyphwright::markedTurns,
                               &Glyphwright::markedAbilityIcon, "DebuffGrid", "3", true},
                      IconCase{"WeaponBonus", nullptr, &Glyphwright::bonusDamageTurns,
                               &Glyphwright::weaponBonusAbilityIcon, "BuffsGrid", "3", false},
                      IconCase{"HealOnHit", nullptr, &Glyphwright::healOnHitNumberOfHitsRemaining,
                               &Glyphwright::healOnHitAbilityIcon, "BuffsGrid", "3", false}),
    [](const ::testing::TestParamInfo<IconCase>& i) { return std::string(i.param.name); });

TEST_F(UnitInPlay, IconsShowTheFlagsPictureAndOverlaysFollowTheirFlags) {
    Glyphwright& g = unit("Unit", 1, 0);
    run.step();
    g.isGuarded = true;
    // A flag of its own, separate from isImmune: this one switches the overlay, while isImmune
    // raises the icon.
    g.immuneToCC = true;
    run.step();
    EXPECT_TRUE(g.guardEffect->activeSelf());
    EXPECT_TRUE(g.immuneToCCEffect->activeSelf());
    EXPECT_EQ(g.guardAbilityIcon->findChild("Icon")->getComponent<plat::Image>()->sprite, g.guardIcon);
    g.isGuarded = false;
    g.immuneToCC = false;
    run.step();
    EXPECT_FALSE(g.guardEffect->activeSelf());
    EXPECT_FALSE(g.immuneToCCEffect->activeSelf());
}

TEST_F(UnitInPlay, AnOverlayFlagWithoutItsOverlayMakesNoIcon) {
    Glyphwright& g = unit("Unit", 1, 0);
    // Drops only the unit's link; the overlay object stays in the scene. The icon for this status
    // depends on that link, so the flag and the counter are not enough to make one.
    g.protectEffect.reset();
    run.step();
    g.isProtected = true;
    g.protectedTurns = 2;
    run.step();
    EXPECT_FALSE(g.protectAbilityIcon);
    EXPECT_EQ(child(g, "BuffsGrid")->childCount(), 0u);
}

TEST_F(UnitInPlay, APlainFlagsIconComesBackWhileTheFlagHolds) {
    Glyphwright& g = unit("Unit", 1, 0);
    g.isHasted = true;
    // The icon starts with 1 turn, so a single reduction below brings it to zero and removes it.
    // The unit's own counter is not touched by that and still holds 1, which is why the new icon
    // shows "1" again.
    g.hastedTurns = 1;
    run.step();
    ASSERT_TRUE(g.hasteAbilityIcon);
    // The turn engine counts icons down and takes one away at zero.
    g.hasteAbilityIcon->getComponent<AbilityEffectIcon>()->reduceTurnCount();
    run.step();  // destroyed at the end of this frame
    run.step();  // and made again from the flag
    ASSERT_TRUE(g.hasteAbilityIcon);
    EXPECT_EQ(g.hasteAbilityIcon->findChild("Text")->getComponent<plat::Text>()->text, "1");
}

// ---------------------------------------------------------------- drop target and stealth tint

TEST_F(UnitInPlay, DropTargetsShowOnlyOnValidTargetsOfAPlayersSelection) {
    Glyphwright& hero = unit("Hero", 1, -3);
    Glyphwright& enemy = unit("Enemy", 2, 3);
    Ability& strike = ability(hero, "AssassinAttack");
    run.step();
    // Chosen after a first step, because the drop targets do not exist before the set-up. The
    // hero's attack makes the enemy a valid target and the hero not.
    choose(hero, strike);
    run.step();
    EXPECT_TRUE(enemy.cardDropArea->activeSelf());
    EXPECT_FALSE(hero.cardDropArea->activeSelf());

    strike.disabled = true;  // a valid target of an unplayable card: left as it was
    run.step();
    EXPECT_TRUE(enemy.cardDropArea->activeSelf());
    strike.disabled = false;

    // Ending the selection does hide the target, unlike the disabled card above, which leaves it
    // alone.
    cm->selectTarget = false;
    run.step();
    EXPECT_FALSE(enemy.cardDropArea->activeSelf());
}

TEST_F(UnitInPlay, AComputerTurnLeavesTheDropTargetsAsTheyWere) {
    Glyphwright& hero = unit("Hero", 1, -3);
    Glyphwright& enemy = unit("Enemy", 2, 3);
    Ability& strike = ability(enemy, "AbominationAttack");
    run.step();
    // Switched on by hand, so that a computer turn which hid the drop targets would be noticed.
    hero.cardDropArea->setActive(true);
    choose(enemy, strike);
    run.step();
    EXPECT_TRUE(hero.cardDropArea->activeSelf());
}

TEST_F(UnitInPlay, AStealthedUnitIsDrawnTranslucentWhileNoTargetIsSelected) {
    Glyphwright& g = unit("Rogue", 2, 0);
    run.step();
    g.isStealthed = true;
    g.stealthedTurns = 2;
    run.step();
    // Only the alpha drops, to 0.6; the colour itself stays white and returns to full opacity in
    // the frame after the flag is cleared.
    EXPECT_EQ(g.spriteRenderer->color, (plat::Color{1, 1, 1, 0.6f}));
    g.isStealthed = false;
    run.step();
    EXPECT_EQ(g.spriteRenderer->color, (plat::Color{1, 1, 1, 1}));
}

// ---------------------------------------------------------------- skin swap

TEST_F(UnitInPlay, TheSkinSwapShowsTheSkinsSameNamedCell) {
    struct Case {
        const char* displayName;
        const char* skinName;
        const char* shown;
        const char* expected;
    };
    // The part after # is the cell and is kept, as is an Attack or Death ending: DefaultAttack
    // cell 2 becomes ShadowStalkerAttack cell 2. The folder is the display name without its space,
    // so "Mage Hunter" leads to MageHunter.
    const Case cases[] = {
        {"Assassin", "ShadowStalker", "Skins/Assassin/Default.png#5", "Skins/Assassin/ShadowStalker.png#5"},
        {"Assassin", "ShadowStalker", "Skins/Assassin/DefaultAttack.png#2",
         "Skins/Assassin/ShadowStalkerAttack.png#2"},
        {"Assassin", "ShadowStalker", "Skins/Assassin/DefaultDeath.png#9",
         "Skins/Assassin/ShadowStalkerDeath.png#9"},
        {"Mage Hunter", "Default", "Skins/MageHunter/Other.png#3", "Skins/MageHunter/Default.png#3"},
        // no such sheet: the shown sprite stays
        {"Assassin", "NoSuchSkin", "Skins/Assassin/Default.png#5", "Skins/Assassin/Default.png#5"},
    };
    int n = 0;
    for (const Case& c : cases) {
        Glyphwright& g = unit("Unit " + std::to_string(++n), 1, 0);
        // A running animator could write its own sprite over the one set below, and the case would
        // no longer start from its given cell.
        g.animator->enabled = false;
        g.displayName = c.displayName;
        g.skinName = c.skinName;
        g.spriteRenderer->sprite.path = c.shown;
        run.step();
        EXPECT_EQ(g.spriteRenderer->sprite.path, c.expected) << c.displayName << " " << c.shown;
    }
}

TEST_F(UnitInPlay, TheSkinSwapHasTheLastWordOverTheAnimator) {
    plat::SceneObject* o = w.instantiate(*w.templates().get("heroes/Assassin"));
    Glyphwright& g = *o->getComponent<Glyphwright>();
    g.skinName = "ShadowStalker";
    // This unit comes from a hero template and not from unit(), so it has to be entered in the
    // battle's list by hand.
    bm->activeGlyphwrights.emplace_back(o);
    // Several frames give the animator time to write sprites of its own. Only the sheet is
    // checked, since the cell depends on how far the animation has got.
    run.step(3);
    EXPECT_TRUE(plat::startsWith(g.spriteRenderer->sprite.path, "Skins/Assassin/ShadowStalker.png#"))
        << g.spriteRenderer->sprite.path;
}

// ---------------------------------------------------------------- picking a target with the pointer

class PointerPick : public UnitInPlay {
  protected:
    plat::EventSystem* input = nullptr;
    void SetUp() override {
        // GoogleTest calls only the most derived SetUp, so the scene has to be built from here.
        UnitInPlay::SetUp();
        input = &plat::EventSystem::install(w);
    }
    // Each pointer event is followed by one frame, so its effect can be checked on return. The
    // button stays down after this call, which is what keeps the tooltip or marker up; use click()
    // where only the chosen target matters.
    void press(const Glyphwright& g) {
        input->pointerDown(screenPointOf(g));
        run.step();
    }
    void release(const Glyphwright& g) {
        input->pointerUp(screenPointOf(g));
        run.step();
    }
    void click(const Glyphwright& g) {
        press(g);
        release(g);
    }
};

TEST_F(PointerPick, AnEnemyBehindATaunterCannotBePickedButTheTaunterCan) {
    Glyphwright& hero = unit("Hero", 1, -3);
    Glyphwright& guarded = unit("Guarded", 2, 2);
    Glyphwright& taunter = unit("Taunter", 2, 5);
    taunter.evasion = 15;
    Ability& strike = ability(hero, "AssassinAttack");
    run.step();
    taunter.taunt = true;
    taunter.tauntTurns = 2;
    choose(hero, strike);

    // The blocked enemy is tried first: once the taunter is chosen, a refused press would prove
    // nothing.
    press(guarded);
    EXPECT_FALSE(cm->currentTarget);
    EXPECT_TRUE(overlaysShown().empty());
    release(guarded);

    press(taunter);
    EXPECT_EQ(cm->currentTarget.get(), &taunter.gameObject());
    const std::vector<plat::SceneObject*> shown = overlaysShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->parent(), canvas);
    // The chance is 100 less the evasion of 15.
    EXPECT_EQ(shown[0]->getComponentInChildren<plat::Text>()->text, "Chance to hit: 85%");
    // The tooltip stands 1 to the right of the unit and 3.5 above it: the taunter at (5, 0) gives
    // (6, 3.5).
    EXPECT_EQ(shown[0]->getComponent<plat::RectTransform>()->screenPivot(),
              camera->worldToScreenPoint({6, 3.5f, 0}));

    // The release takes the tooltip away; the target stays chosen.
    release(taunter);
    EXPECT_TRUE(overlaysShown().empty());
    EXPECT_EQ(cm->currentTarget.get(), &taunter.gameObject());
}

TEST_F(PointerPick, WithoutATaunterAnyLivingVisibleEnemyCanBePicked) {
    Glyphwright& hero = unit("Hero", 1, -3);
    Glyphwright& hidden = unit("Hidden", 2, 1);
    Glyphwright& fallen = unit("Fallen", 2, 3);
    Glyphwright& open = unit("Open", 2, 5);
    Ability& strike = ability(hero, "AssassinAttack");
    run.step();
    hidden.isStealthed = true;
    fallen.inactive = true;
    choose(hero, strike);

    click(hidden);
    click(fallen);
    EXPECT_FALSE(cm->currentTarget);
    click(open);
    EXPECT_EQ(cm->currentTarget.get(), &open.gameObject());

    // Once a target is chosen, further presses change nothing.
    fallen.inactive = false;
    // Now a valid target again, so the only thing left that can refuse the click is the target
    // already held.
    click(fallen);
    EXPECT_EQ(cm->currentTarget.get(), &open.gameObject());
}

TEST_F(PointerPick, TheTooltipShowsTheChanceToHit) {
    struct Case {
        int evasion;
        int bonusEvasion;
        bool stunned;
        const char* text;
    };
    // Both evasions are subtracted and the result stops at 0: 100 - 70 - 40 = -10 shows as 0%. A
    // stunned unit cannot evade, so the same numbers then give 100%.
    const Case cases[] = {
        {15, 0, false, "Chance to hit: 85%"},
        {70, 40, false, "Chance to hit: 0%"},
        {70, 40, true, "Chance to hit: 100%"},
    };
    Glyphwright& hero = unit("Hero", 1, -3);
    Glyphwright& enemy = unit("Enemy", 2, 3);
    Ability& strike = ability(hero, "AssassinAttack");
    run.step();
    for (const Case& c : cases) {
        enemy.evasion = c.evasion;
        enemy.bonusEvasion = c.bonusEvasion;
        enemy.stunned = c.stunned;
        // Has to be repeated for each case, since it clears the target picked in the case before.
        // The release at the end removes the tooltip, so the next case again finds exactly one.
        choose(hero, strike);
        press(enemy);
        const std::vector<plat::SceneObject*> shown = overlaysShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->getComponentInChildren<plat::Text>()->text, c.text);
        release(enemy);
    }
}

TEST_F(PointerPick, ASelfCastPicksOnlyTheActingUnitAndMarksIt) {
    Glyphwright& hero = unit("Hero", 1, -3);
    Glyphwright& ally = unit("Ally", 1, -5);
    Glyphwright& enemy = unit("Enemy", 2, 3);
    // A depth other than 0 lets the check below show that the marker takes over the unit's z.
    hero.gameObject().transform.localPosition.z = 2;
    Ability& heal = ability(hero, "CauterizeWounds");
    run.step();
    choose(hero, heal);

    click(ally);
    click(enemy);
    EXPECT_FALSE(cm->currentTarget);

    press(hero);
    EXPECT_EQ(cm->currentTarget.get(), &hero.gameObject());
    const std::vector<plat::SceneObject*> shown = overlaysShown();
    ASSERT_EQ(shown.size(), 1u);
    // Unlike the tooltip, the marker stands in the world and not on the canvas, so its place is a
    // world position: the unit's own, raised by 1.4.
    EXPECT_EQ(shown[0]->parent(), nullptr);
    EXPECT_EQ(shown[0]->position(), (plat::Vec3{-3, 1.4f, 2}));
    release(hero);

    // A unit standing at its spawn point of a lower row: the marker stands over it, not at the
    // spawn point's offset (its local x, 0) nor at the height of another row.
    plat::SceneObject* spawn = w.create("SpawnLocationTeam1_2");
    spawn->setPosition({-6, -1.5f, 2});
    // Passing false keeps the local values instead of the world position; with the local position
    // then cleared, the hero stands exactly on the spawn point.
    hero.gameObject().setParent(spawn, false);
    hero.gameObject().transform.localPosition = {};
    cm->currentTarget.reset();  // the release kept the first pick
    press(hero);
    ASSERT_EQ(overlaysShown().size(), 1u);
    // Written as a sum because -1.5f + 1.4f is not exactly -0.1f in single precision.
    EXPECT_EQ(overlaysShown()[0]->position(), (plat::Vec3{-6, -1.5f + 1.4f, 2}));
}

TEST_F(PointerPick, AHealPicksALivingAllyButNoEnemy) {
    Glyphwright& hero = unit("Hero", 1, -3);
    Glyphwright& ally = unit("Ally", 1, -5);
    Glyphwright& enemy = unit("Enemy", 2, 3);
    Ability& heal = ability(hero, "FlashHeal");
    run.step();
    choose(hero, heal);
    // Tried before the ally, while no target is held, so the refusal can only come from the enemy
    // being an invalid target for a heal.
    click(enemy);
    EXPECT_FALSE(cm->currentTarget);
    press(ally);
    EXPECT_EQ(cm->currentTarget.get(), &ally.gameObject());
}

TEST_F(PointerPick, NothingIsPickedWhileNoTargetIsBeingSelected) {
    Glyphwright& hero = unit("Hero", 1, -3);
    Glyphwright& enemy = unit("Enemy", 2, 3);
    Ability& strike = ability(hero, "AssassinAttack");
    run.step();
    choose(hero, strike);
    // choose() switches the selection on, so it is switched off again here; the ability and the
    // acting unit stay set, and the missing selection is the only reason for the refusal.
    cm->selectTarget = false;
    click(enemy);
    EXPECT_FALSE(cm->currentTarget);
    EXPECT_TRUE(overlaysShown().empty());
}

TEST_F(PointerPick, TheRedBorderFollowsThePointer) {
    Glyphwright& enemy = unit("Enemy", 2, 3);
    run.step();
    // Only moves the pointer, with no press and no ability chosen: the border depends on hovering
    // alone.
    input->pointerMove(screenPointOf(enemy));
    run.step();
    EXPECT_TRUE(child(enemy, "Red Border")->activeSelf());
    input->pointerMove({1, 1});
    run.step();
    EXPECT_FALSE(child(enemy, "Red Border")->activeSelf());
}

TEST_F(UnitInPlay, TheUncalledDropHandlerOnlyLogs) {
    Glyphwright& g = unit("Unit", 1, 0);
    // Called directly and without a step, so it runs on a unit whose set-up has not taken place.
    g.onDrop();
    EXPECT_TRUE(services.captureLog().contains("Dropped on Glyphwright"));
}

}  // namespace
