// The steps the catalogue families share: the caster and the current target, a hit prepared
// and restored, effects placed on a unit, the end of stealth and the ability on an object.
#include <stdexcept>
#include <string>
#include <vector>

#include "model/ability_effect.h"
#include "model/rune.h"
#include "tests/model/test_combat_fixture.h"

using namespace combat_test;

namespace {

// Prepares its own numbers for one hit, as the conditional abilities do, and can fail after it.
class PreparingAbility : public Ability {
  public:
    // Deliberately unlike the template damage of 10, so the result shows which number the hit
    // used.
    int preparedDamage = 0;
    bool rollsItsOwnHit = false;  // as a further hit of a multi-hit ability does
    // Makes the use end by an exception once damage has been dealt, the exit on which only
    // unwinding can give the template values back.
    bool throwAfterTheHit = false;
    // There are three ways out: the early return after a miss, the normal end and the exception.
    // None of them restores damage or crit by hand; that is left to the local PreparedHit going
    // out of scope.
    void useAbility() override {
        // Must come before the two assignments below, because it keeps the values it finds on the
        // ability. Created after them, it would hand back 30 and 100 as if they were the
        // template's.
        PreparedHit hit(*this);
        damage = preparedDamage;
        crit = 100;  // every crit roll from [1, 100) is below it
        CombatManager& cm = *plat::find("CombatManager")->getComponent<CombatManager>();
        // Returns before the base ability runs, so a miss of its own roll deals nothing but has
        // already overwritten damage and crit.
        if (rollsItsOwnHit && !cm.checkForHit(*currentTarget())) return;
        executeBaseAbility();
        if (throwAfterTheHit) throw std::runtime_error("after the hit");
    }
    std::string getDescription() override { return "Prepared"; }
};

// One hero, one foe and the preparing ability, built anew for each case, so that lost health and
// changed flags cannot leak into the next one.
struct Hit : HeroAndFoe {
    PreparingAbility& a = make();
    // Runs as the initialiser of the member above. It may use cw and hero because the base class
    // is constructed before the members of this struct.
    PreparingAbility& make() {
        plat::SceneObject* o = cw.w.create("Prepared", &hero.gameObject());
        auto* p = o->addComponent<PreparingAbility>();
        p->type = "offense";
        p->damage = 10;
        p->crit = 5;
        p->preparedDamage = 30;
        return *p;
    }
    // The target has to be set before the call, since useAbility dereferences currentTarget() when
    // the ability rolls its own hit. Going through the interface checks that the override is
    // reached by virtual dispatch.
    void use() {
        cw.act(hero);
        cw.cm->currentTarget = foe.gameObject();
        static_cast<AbilityInterface&>(a).useAbility();
    }
};

}  // namespace

// Follows both lookups through a turn: null before it, the hero and the foe during it, null once
// it is over, and null in a world that has no managers at all.
TEST(AbilityHelpers, CasterAndCurrentTargetAreFoundByNameAndAreNoneBetweenTurns) {
    CombatWorld cw;
    Glyphwright& hero = cw.unit("Hero", 1);
    Glyphwright& foe = cw.unit("Foe", 2);
    RecordingAbility& a = cw.ability(hero, "Strike", "offense");
    // The ability's own manager references are empty, so the units found further down cannot have
    // come through them.
    ASSERT_FALSE(a.battleManager);
    ASSERT_FALSE(a.combatManager);
    EXPECT_EQ(a.caster(), nullptr) << "no turn in progress";
    EXPECT_EQ(a.currentTarget(), nullptr) << "nothing aimed at";

    cw.act(hero);
    cw.cm->currentTarget = foe.gameObject();
    EXPECT_EQ(a.caster(), &hero);
    EXPECT_EQ(a.currentTarget(), &foe);

    // Ending the turn and resetting the combat state are both done before the lookups are asked
    // again, and each must then give null and not the unit of the finished turn.
    cw.bm->endTurn();
    cw.cm->resetCombatState();
    EXPECT_EQ(a.caster(), nullptr);
    EXPECT_EQ(a.currentTarget(), nullptr);

    // Outside a battle scene there is neither.
    plat::World elsewhere;
    // This world holds one object and no managers, so the lookups must cope with finding nothing
    // by name.
    auto* lone = elsewhere.create("Lone")->addComponent<RecordingAbility>();
    EXPECT_EQ(lone->caster(), nullptr);
    EXPECT_EQ(lone->currentTarget(), nullptr);
}

// The numbers tell the sources apart: 30 x 1.5 takes 45 from 100 health, while the template damage
// of 10 would take 15 even with a crit. Whatever the outcome, damage and crit must read 10 and 5
// afterwards.
TEST(AbilityHelpers, APreparedHitStrikesWithItsNumbersAndGivesTheTemplateValuesBack) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing and
        // work only on the Hit they are given.
        void (*arrange)(Hit&);
        int foeHealthAfter;
        bool throws;
    };
    const Case cases[] = {
        {"the hit lands", [](Hit&) {}, 100 - 45, false},  // 30, crit x1.5
        {"the hit misses",
         [](Hit& h) {
             // With the foe's evasion at 100 the ability's own roll misses, which takes the early
             // return in useAbility.
             h.a.rollsItsOwnHit = true;
             h.foe.evasion = 100;
         },
         100, false},
        {"a guard ignores it", [](Hit& h) { h.foe.isGuarded = true; }, 100, false},
        {"nothing is left to land on", [](Hit& h) { h.foe.inactive = true; }, 100, false},
        {"the use throws after the hit", [](Hit& h) { h.a.throwAfterTheHit = true; }, 100 - 45, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hit h;
        c.arrange(h);
        // As a crit roll, 50 lies below the prepared crit of 100 but not below the template's 5,
        // so a hit struck with the template crit would deal 30 and not 45.
        h.cw.combatRolls().pushInts({50});
        if (c.throws) {
            EXPECT_THROW(h.use(), std::runtime_error);
        } else {
            h.use();
        }
        EXPECT_EQ(h.foe.currentHealth, c.foeHealthAfter);
        EXPECT_EQ(h.a.damage, 10);
        EXPECT_EQ(h.a.crit, 5.0f);
    }

    // The guard hands back what it found, also to a class that keeps its own copy.
    Hit h;
    // Here the guard outlives the change below and is asked for its copy directly, so the values
    // must come from the guard and not from the ability, which by then holds 99.
    PreparedHit hit(h.a);
    h.a.damage = 99;
    EXPECT_EQ(hit.savedDamage(), 10);
    EXPECT_EQ(hit.savedCrit(), 5.0f);
}

namespace {

// Keeps unit and template values apart on purpose: caster level 6 against 9, and the foe at (3, 1,
// 0) against (0.5, 2, 0), so each check shows which side a copy took its value from.
struct Placing : HeroAndFoe {
    RecordingAbility& a = cw.ability(hero, "Placer", "offense");
    Rune* rune = nullptr;

    Placing() {
        hero.level = 6;
        // A start value other than zero shows that the Evasion effect adds its amount: 2 + 15
        // gives 17, where an assignment would give 15.
        foe.bonusEvasion = 2;
        foe.gameObject().setPosition({3, 1, 0});
        plat::SceneObject* runeObject = cw.w.create("Rune");
        rune = runeObject->addComponent<Rune>();
        rune->rarityLevel = 2;
        a.rune = rune;
        // A damage tick and an Evasion, each with a place of its own and a template caster level.
        a.abilityEffects = {
            effectTemplate("Poison", R"({"type": "DamageOverTime", "abilityEffectName": "Poison",
                                        "damage": 5, "activeTurnCount": 3, "casterLevel": 9})"),
            effectTemplate("Evasion", R"({"type": "Evasion", "abilityEffectName": "Evasion",
                                         "bonusEvasion": 15, "activeTurnCount": 2, "casterLevel": 9})"),
        };
        // Makes the hero the caster, whose level 6 is the one expected on effects placed with the
        // level option.
        cw.act(hero);
    }
    // Wraps one component's JSON in an object with the shared position and a rotation of 30. The
    // name goes into both the JSON and the path, so the two templates do not share a path.
    plat::SceneObject* effectTemplate(const std::string& name, const std::string& component) {
        const std::string json = R"({"name": ")" + name +
                                 R"(", "position": [0.5, 2, 0], "rotation": 30, "components": [)" +
                                 component + "]}";
        return cw.w.templates().loadFromText("test/effects/" + name, json);
    }
};

}  // namespace

TEST(AbilityHelpers, PlacingEffectsDressesEachCopyAsAskedAndListsItOnTheUnit) {
    struct Case {
        const char* name;
        EffectPlacement how;
        bool runeSet;
        // 6 is the hero's level, expected when the level option is set; 9 is what the template
        // carries and must stay when it is not.
        int casterLevel;
        int bonusEvasionAfter;
    };
    const Case cases[] = {
        {"a damage-over-time member", {.list = EffectList::Debuffs, .rune = true, .level = true}, true, 6, 2},
        {"a member without the level", {.list = EffectList::Debuffs, .rune = true}, true, 9, 2},
        {"an evasion member", {.list = EffectList::Buffs, .start = true}, false, 9, 2 + 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Placing p;
        const std::vector<AbilityEffect*> placed = p.a.placeEffects(p.foe, c.how);

        // Has to stop the test on failure, because the lines below index into the result.
        ASSERT_EQ(placed.size(), 2u);
        std::vector<plat::Ref<plat::SceneObject>>& joined =
            c.how.list == EffectList::Buffs ? p.foe.buffs : p.foe.debuffs;
        std::vector<plat::Ref<plat::SceneObject>>& other =
            c.how.list == EffectList::Buffs ? p.foe.debuffs : p.foe.buffs;
        ASSERT_EQ(joined.size(), 2u);
        EXPECT_TRUE(other.empty());
        EXPECT_EQ(placed[0]->abilityEffectName, "Poison") << "in template order";
        EXPECT_EQ(placed[1]->abilityEffectName, "Evasion");
        for (std::size_t i = 0; i < placed.size(); ++i) {
            AbilityEffect& e = *placed[i];
            // The list on the unit and the returned vector must hold the same objects in the same
            // order.
            EXPECT_EQ(joined[i].get(), &e.gameObject());
            EXPECT_EQ(e.gameObject().parent(), &p.foe.gameObject());
            EXPECT_EQ(e.effectedGlyphwright.get(), &p.foe);
            // The copy sits exactly on the unit with no rotation, so the template's own offset and
            // its 30 degrees are dropped unless the placement asks to keep them.
            EXPECT_EQ(e.gameObject().position(), (plat::Vec3{3, 1, 0})) << "at the unit";
            EXPECT_EQ(e.gameObject().transform.localRotation, 0.0f);
            EXPECT_EQ(e.rune.get(), c.runeSet ? p.rune : nullptr);
            EXPECT_EQ(e.casterLevel, c.casterLevel);
        }
        EXPECT_EQ(p.foe.bonusEvasion, c.bonusEvasionAfter) << "the start hook runs only when asked";
    }
}

TEST(AbilityHelpers, EveryPlacementAddsNewCopiesAndMayKeepTheTemplatesPlace) {
    Placing p;
    p.a.placeEffects(p.foe, {.list = EffectList::Debuffs, .keepTemplatePlacement = true});
    ASSERT_EQ(p.foe.debuffs.size(), 2u);
    // The template's place is kept as a local one, so it is an offset from the unit and not a
    // point in the world.
    EXPECT_EQ(p.foe.debuffs[0]->transform.localPosition, (plat::Vec3{0.5f, 2, 0}));
    EXPECT_EQ(p.foe.debuffs[0]->transform.localRotation, 30.0f);

    p.a.placeEffects(p.foe, {.list = EffectList::Debuffs});
    ASSERT_EQ(p.foe.debuffs.size(), 4u) << "nothing looks for an effect already there";
    // Entries 0 and 2 are both made from the Poison template, one by each call, and must be
    // separate objects.
    EXPECT_NE(p.foe.debuffs[0].get(), p.foe.debuffs[2].get());

    // With no templates the call returns an empty vector and leaves the unit's list untouched.
    p.a.abilityEffects.clear();
    EXPECT_TRUE(p.a.placeEffects(p.foe, {.list = EffectList::Buffs}).empty());
    EXPECT_TRUE(p.foe.buffs.empty());
}

// Only the alpha may change: 0.6 becomes 1.0 while red, green and blue keep their values.
TEST(AbilityHelpers, BreakingStealthClearsTheFlagAndTheCountAndMakesTheSpriteOpaque) {
    CombatWorld cw;
    Glyphwright& hero = cw.unit("Hero", 1);
    hero.isStealthed = true;
    hero.stealthedTurns = 2;
    hero.animator = cw.w.create("Body", &hero.gameObject())->addComponent<plat::Animator>();
    // The renderer sits on the animator's object, a child of the unit, and not on the unit's own
    // object.
    auto* sprite = hero.animator->gameObject().addComponent<plat::SpriteRenderer>();
    sprite->color = {0.2f, 0.4f, 0.6f, 0.6f};
    hero.breakStealth();
    EXPECT_FALSE(hero.isStealthed);
    EXPECT_EQ(hero.stealthedTurns, 0);
    EXPECT_EQ(sprite->color, (plat::Color{0.2f, 0.4f, 0.6f, 1.0f}));

    // A unit without a sprite only loses the flag and the count.
    Glyphwright& bare = cw.unit("Bare", 1);
    bare.isStealthed = true;
    bare.stealthedTurns = 1;
    bare.breakStealth();
    EXPECT_FALSE(bare.isStealthed);
    EXPECT_EQ(bare.stealthedTurns, 0);
}

TEST(AbilityHelpers, TheAbilityOnAnObject) {
    CombatWorld cw;
    Glyphwright& hero = cw.unit("Hero", 1);
    RecordingAbility& a = cw.ability(hero, "Strike", "offense");
    // Kept as a Ref so that it can still be passed on after the object is destroyed; the plain
    // reference a must not be used past that point.
    plat::Ref<plat::SceneObject> card = a.gameObject();
    EXPECT_EQ(abilityOf(card), &a);
    EXPECT_EQ(abilityOf(&hero.gameObject()), nullptr) << "a unit is no ability";
    EXPECT_EQ(abilityOf(plat::Ref<plat::SceneObject>()), nullptr);
    cw.w.destroy(card.get());
    cw.run.step();
    EXPECT_EQ(abilityOf(card), nullptr) << "a destroyed card";
}
