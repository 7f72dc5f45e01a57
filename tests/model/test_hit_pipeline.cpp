// The shared hit pipeline on hand-built units: the order of its steps, the base number with its
// level factor, passives and talents, the crit roll, the rune taken at first run, the visual
// effects and a strike that finds nothing left to land on. Crit rolls are scripted on the
// "combat" stream; floating texts and visual effects draw from "cosmetic".
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/ability_effect.h"
#include "model/level_manager.h"
#include "model/rune.h"
#include "model/spell_effect.h"
#include "platform/ui.h"
#include "tests/model/test_combat_fixture.h"

using combat_test::CombatWorld;

namespace {

// An ability whose use is the hit pipeline itself, once per hit.
class Strike : public Ability {
  public:
    // Each hit runs the whole pipeline again with a crit roll of its own, so a case that raises
    // this count must script as many rolls.
    int hits = 1;
    void useAbility() override {
        for (int i = 0; i < hits; ++i) executeBaseAbility();
    }
    std::string getDescription() override { return "Strike"; }
};

// Hero (team 1, 50/100) strikes Brute (team 2, 100/100) with a 10-point "offense" ability that
// never crits unless a case says so.
struct HitRig : CombatWorld {
    // Members are built in declaration order, and the order matters: make() needs the hero as
    // owner, so the hero must be bound before the strike is initialised. The health values here,
    // 50 for the hero and 100 for Brute, are the baseline from which the expected numbers of the
    // cases are counted.
    Glyphwright& hero = unit("Hero", 1, 50, 100);
    Glyphwright& brute = unit("Brute", 2);
    Strike& strike = make(hero, "Strike", "offense", 10);
    // Taken once: asking the service for a script again would install a fresh, empty stream.
    plat::ScriptedRandomStream& rolls = combatRolls();

    // Level 1 keeps the level factor out of a hit, so the plain strike is worth exactly 10 until a
    // case raises the level. The hero acts and Brute is the aim; a setup may replace either one
    // before the hit is played.
    HitRig() {
        hero.level = 1;
        brute.level = 1;
        addCombatText();
        act(hero);
        aim(brute);
    }

    // The type is more than a label: shields absorb only "offense", and a crit of "defense" or
    // "selfcast" doubles where "offense" gives 1.5.
    Strike& make(Glyphwright& owner, const std::string& name, const std::string& type, int damage) {
        Strike& s = test_support::equipNew<Strike>(w, owner, name, type);
        s.damage = damage;
        return s;
    }
    // Sets the manager's target directly, with no targeting step in between, so a case can aim at
    // a fallen unit or across the line.
    void aim(Glyphwright& target) { cm->currentTarget = target.gameObject(); }
    // Precondition: an object of this name exists and carries a Glyphwright, because both lookups
    // are dereferenced at once.
    Glyphwright& named(const std::string& name) { return *w.find(name)->getComponent<Glyphwright>(); }
    // Squire, an ally of the hero (team 1, at `health` of 100), as the aim of a "defense" strike.
    Glyphwright& aimDefenseAtSquire(int health = 60) {
        // Retyping the shared strike also moves its crit from 1.5 to 2 and puts it out of reach of
        // shields. Starting at 60 of 100 leaves room for 40 points, so a heal of 20 arrives in
        // full and shows as 80.
        Glyphwright& squire = unit("Squire", 1, health, 100);
        strike.type = "defense";
        aim(squire);
        return squire;
    }

    // Plays the strike with these crit rolls (one per hit).
    void hit(const std::vector<int>& critRolls = {50}) { hit(strike, critRolls); }
    // Scripts the rolls, plays the ability once and then checks the script from both sides. A hit
    // that rolls too rarely leaves integers over, a hit that rolls too often shows up as a
    // fallback draw, and a roll asked for with the wrong range is recorded as an error. Every case
    // played through here therefore also pins the number of crit rolls.
    void hit(Strike& s, const std::vector<int>& critRolls) {
        for (int roll : critRolls) rolls.pushInts({roll});
        static_cast<AbilityInterface&>(s).useAbility();
        EXPECT_TRUE(rolls.errors().empty());
        EXPECT_EQ(rolls.intsLeft(), 0u) << "one crit roll per hit";
        EXPECT_EQ(rolls.fallbackDraws(), 0);
    }

    // A status effect object under its holder, listed as a buff or a debuff.
    AbilityEffect& effect(Glyphwright& holder, bool asBuff, const std::string& name, bool isShield = false,
                          int shieldAmount = 0) {
        plat::SceneObject* o = w.create(name, &holder.gameObject());
        // The casts give both branches one pointer type; DamageShield* and BonusDamage* have no
        // common type of their own for the conditional operator. Effects that are not shields all
        // use the same component, so Retaliation and Life Leech differ only by name and by the
        // list they are put in.
        AbilityEffect* e = isShield ? static_cast<AbilityEffect*>(o->addComponent<DamageShield>())
                                    : static_cast<AbilityEffect*>(o->addComponent<BonusDamage>());
        e->effectedGlyphwright = holder;
        e->abilityEffectName = name;
        e->isShield = isShield;
        // Only the shield strength lives on the effect. The amounts for Retaliation, Life Leech
        // and heal on hit are fields of the unit, so a case has to set those separately.
        e->shieldAmount = shieldAmount;
        (asBuff ? holder.buffs : holder.debuffs).emplace_back(o);
        return *e;
    }

    // What the floating texts show, in the order they were made; a crit-coloured one starts "*".
    std::vector<std::string> shown() const {
        const CombatTextManager* m = CombatTextManager::MyInstance();
        std::vector<std::string> out;
        for (CombatText* t : w.findObjectsOfType<CombatText>()) {
            // The label may be wired through the field or simply sit on the same object; the field
            // wins when it is set.
            const plat::Text* text = t->text ? t->text.get() : t->gameObject().getComponent<plat::Text>();
            // A crit is recognised by colour alone, since its wording equals that of a normal
            // number. Both crit colours count, one for damage and one for heals.
            const bool crit =
                text->color == m->damageCritColor.toColor() || text->color == m->healCritColor.toColor();
            out.push_back((crit ? "*" : "") + text->text);
        }
        return out;
    }
};

// One scenario: setup changes the rig before the hit, the two health values and the text list are
// what must hold afterwards, and check adds assertions particular to the case. critRolls needs one
// entry per hit, so a two-hit strike lists two.
struct OrderCase {
    const char* name;
    std::function<void(HitRig&)> setup;
    int bruteHealth;
    int heroHealth;
    std::vector<std::string> shown;
    std::function<void(HitRig&)> check;
    std::vector<int> critRolls = {50};  // a vector: a stored initializer_list would dangle
};

}  // namespace

TEST(HitPipeline, StepsRunInOrder) {
    const std::vector<OrderCase> cases = {
        {"a plain hit", [](HitRig&) {}, 90, 50, {"-10 HP"}, nullptr},

        {"a fallen single target: the weakest living unit of its side takes the number of the fallen one",
         [](HitRig& r) {
             // The number is worked out against the fallen Brute before a new target is looked
             // for: 10 plus its mark bonus of 5 makes 15. That 15 lands on Ogre, 40 to 25,
             // although Ogre carries no mark. Brute's own health stays at 100.
             r.brute.inactive = true;
             r.brute.isMarked = true;
             r.brute.markedBonusDamage = 5;
             r.unit("Imp", 2, 60, 100);
             r.unit("Ogre", 2, 40, 100);
             r.unit("Troll", 2, 40, 100);
         },
         100,
         50,
         {"-15 HP"},
         [](HitRig& r) {
             EXPECT_EQ(r.named("Ogre").currentHealth, 25) << "earlier of the tie";
             EXPECT_EQ(r.named("Troll").currentHealth, 40);
             EXPECT_EQ(r.named("Imp").currentHealth, 60);
             EXPECT_EQ(r.cm->currentTarget.get(), &r.brute.gameObject()) << "the aim itself is not moved";
         }},

        {"a guard ignores the whole hit before shields, reactions and stealth, and is spent",
         [](HitRig& r) {
             // The ignored text still shows the full number, 10 plus the single-attack bonus of 4.
             // The untouched shield, the hero's unchanged 50 health and the lasting stealth show
             // that the hit stops at the guard, ahead of the steps that would have changed them.
             r.brute.isGuarded = true;
             r.hero.singleAttackBonusDamage = 4;
             r.effect(r.brute, true, "Shield", true, 30);
             r.effect(r.brute, true, "Retaliation");
             r.brute.damageAttackerOnHitAmount = 7;
             r.brute.isStealthed = true;
         },
         100,
         50,
         {"Ignored (14)"},
         [](HitRig& r) {
             EXPECT_FALSE(r.brute.isGuarded);
             EXPECT_EQ(AbilityEffect::of(r.brute.buffs[0])->shieldAmount, 30);
             EXPECT_TRUE(r.brute.isStealthed);
             EXPECT_EQ(r.hero.singleAttackBonusDamage, 4) << "the bonus waits for a hit that lands";
         }},

        {"a heal from an ally passes a guard and leaves it",
         [](HitRig& r) {
             // The guard answers enemies only. Squire goes from 60 to 80 and keeps the guard for a
             // later enemy hit.
             r.aimDefenseAtSquire().isGuarded = true;
             r.strike.damage = -20;
         },
         100,
         50,
         {"+ 20 HP"},
         [](HitRig& r) {
             EXPECT_EQ(r.named("Squire").currentHealth, 80);
             EXPECT_TRUE(r.named("Squire").isGuarded);
         }},

        {"immunity ignores the hit and stays",
         [](HitRig& r) { r.brute.isImmune = true; },
         100,
         50,
         {"Immune (10)"},
         [](HitRig& r) { EXPECT_TRUE(r.brute.isImmune); }},

        {"a shield takes what it holds and the rest goes through",
         [](HitRig& r) {
             // The shield's 30 comes off the 50 first and the remaining 20 reaches the health, 100
             // to 80. The absorbed part and the landed part get a text each, in that order.
             r.strike.damage = 50;
             r.effect(r.brute, true, "Shield", true, 30);
         },
         80,
         50,
         {"(30 Absorbed)", "-20 HP"},
         [](HitRig& r) {
             EXPECT_EQ(AbilityEffect::of(r.brute.buffs[0])->shieldAmount, 0) << "spent, still listed";
         }},

        {"shields in list order swallow a whole hit: no number and no heal on hit",
         [](HitRig& r) {
             r.strike.damage = 25;
             // Small gives up its 10, then Large pays the remaining 15 of its 30. The two are
             // added up in one text of 25, not shown per shield. With 0 left to land, the heal on
             // hit is not triggered and its counter stays at 2.
             r.effect(r.brute, true, "Small", true, 10);
             r.effect(r.brute, true, "Large", true, 30);
             r.brute.healOnHitNumberOfHitsRemaining = 2;
             r.brute.healOnHitAmount = -5;
         },
         100,
         50,
         {"(25 Absorbed)"},
         [](HitRig& r) {
             EXPECT_EQ(AbilityEffect::of(r.brute.buffs[0])->shieldAmount, 0);
             EXPECT_EQ(AbilityEffect::of(r.brute.buffs[1])->shieldAmount, 15);
             EXPECT_EQ(r.brute.healOnHitNumberOfHitsRemaining, 2);
         }},

        {"spent shields are skipped without a word",
         [](HitRig& r) { r.effect(r.brute, true, "Shield", true, 0); },
         90,
         50,
         {"-10 HP"},
         nullptr},

        {"shields absorb only offense: a heal on a shielded ally leaves them",
         [](HitRig& r) {
             r.effect(r.aimDefenseAtSquire(), true, "Shield", true, 30);
             // The strike is of type "defense" here, so the 30 points of shield neither shrink the
             // heal nor get used up by it.
             r.strike.damage = -20;
         },
         100,
         50,
         {"+ 20 HP"},
         [](HitRig& r) {
             EXPECT_EQ(r.named("Squire").currentHealth, 80);
             EXPECT_EQ(AbilityEffect::of(r.named("Squire").buffs[0])->shieldAmount, 30);
         }},

        {"Life Leech heals the caster before the hit lands",
         [](HitRig& r) {
             r.effect(r.brute, false, "Life Leech");
             // Amounts follow the sign of damage, so a negative one heals: the hero goes from 50
             // to 58. The reaction's text comes before the text of the hit that set it off.
             r.brute.healAttackerOnHitAmount = -8;
         },
         90,
         58,
         {"+ 8 HP", "-10 HP"},
         nullptr},

        {"Life Leech under the caster's healing debuff, never above its maximum",
         [](HitRig& r) {
             r.effect(r.brute, false, "Life Leech");
             r.brute.healAttackerOnHitAmount = -10;
             // The debuff leaves three quarters of the heal: 10 becomes 7.5, which rounds to the
             // even 8. From 95 only 5 points fit under the maximum of 100, yet the text still
             // shows the 8 that was worked out, not the 5 gained.
             r.hero.healingDebuff = true;
             r.hero.currentHealth = 95;
         },
         90,
         100,
         {"+ 8 HP", "-10 HP"},
         nullptr},

        {"Retaliation answers an enemy's hit whatever its type",
         [](HitRig& r) {
             // What counts is that caster and target stand on different sides. The "defense"
             // strike still costs the hero 7 health, 50 to 43.
             r.strike.type = "defense";
             r.effect(r.brute, true, "Retaliation");
             r.brute.damageAttackerOnHitAmount = 7;
         },
         90,
         43,
         {"-7 HP", "-10 HP"},
         nullptr},

        {"reactions ignore a hit from an ally",
         [](HitRig& r) {
             Glyphwright& squire = r.aimDefenseAtSquire();
             r.effect(squire, true, "Retaliation");
             r.effect(squire, false, "Life Leech");
             // Both amounts are set so that a reaction wrongly set off would move the hero away
             // from 50 and add a second text.
             squire.damageAttackerOnHitAmount = 7;
             squire.healAttackerOnHitAmount = -8;
             r.strike.damage = -20;
         },
         100,
         50,
         {"+ 20 HP"},
         nullptr},

        {"Retaliation that fells the caster: it falls at once and the hit still lands",
         [](HitRig& r) {
             r.effect(r.brute, true, "Retaliation");
             r.brute.damageAttackerOnHitAmount = 7;
             // 5 health minus 7 is clamped to 0 and the hero turns inactive in the middle of its
             // own hit. The pipeline does not stop for that: Brute still loses 10.
             r.hero.currentHealth = 5;
         },
         90,
         0,
         {"-7 HP", "-10 HP"},
         [](HitRig& r) { EXPECT_TRUE(r.hero.inactive); }},

        {"heal on hit after an offense hit that the target survives",
         [](HitRig& r) {
             // The end value depends on the order: 100 minus 10 plus 5 is 95, while healing first
             // at full health would gain nothing and end at 90. The text of the heal is
             // nevertheless listed before the number of the hit. One of the two charges is used.
             r.brute.healOnHitNumberOfHitsRemaining = 2;
             r.brute.healOnHitAmount = -5;
         },
         95,
         50,
         {"+ 5 HP", "-10 HP"},
         [](HitRig& r) { EXPECT_EQ(r.brute.healOnHitNumberOfHitsRemaining, 1); }},

        {"no heal on hit for a target brought to 0, whose health is clamped",
         [](HitRig& r) {
             // 6 minus 10 stops at 0. The heal on hit must not bring the unit back, so neither its
             // 5 points nor a charge is spent, while the text keeps the full 10.
             r.brute.currentHealth = 6;
             r.brute.healOnHitNumberOfHitsRemaining = 2;
             r.brute.healOnHitAmount = -5;
         },
         0,
         50,
         {"-10 HP"},
         [](HitRig& r) { EXPECT_EQ(r.brute.healOnHitNumberOfHitsRemaining, 2); }},

        {"the single-attack bonus counts for the first hit of a multi-hit ability only",
         [](HitRig& r) {
             // The first hit is 10 plus 5 and clears the bonus, the second is a bare 10, which
             // takes Brute from 100 to 75. Two hits also need the two rolls given at the end of
             // the case.
             r.strike.hits = 2;
             r.hero.singleAttackBonusDamage = 5;
         },
         75,
         50,
         {"-15 HP", "-10 HP"},
         [](HitRig& r) { EXPECT_EQ(r.hero.singleAttackBonusDamage, 0); },
         {50, 50}},

        {"a hit breaks an enemy's stealth and shows its sprite again",
         [](HitRig& r) {
             // The sprite sits on a child beside the animator the unit refers to, not on the unit
             // itself. Only the alpha may change, from 0.3 to 1; the uneven red, green and blue
             // values would give away a colour replaced as a whole.
             plat::SceneObject* body = r.w.create("Body", &r.brute.gameObject());
             auto* sprite = body->addComponent<plat::SpriteRenderer>();
             sprite->color = {1, 0.5f, 0.25f, 0.3f};
             r.brute.animator = body->addComponent<plat::Animator>();
             r.brute.isStealthed = true;
             r.brute.stealthedTurns = 2;
         },
         90,
         50,
         {"-10 HP"},
         [](HitRig& r) {
             EXPECT_FALSE(r.brute.isStealthed);
             EXPECT_EQ(r.brute.stealthedTurns, 0);
             EXPECT_EQ(r.w.find("Body")->getComponent<plat::SpriteRenderer>()->color,
                       (plat::Color{1, 0.5f, 0.25f, 1}));
         }},

        {"a heal leaves an ally's stealth",
         [](HitRig& r) {
             r.aimDefenseAtSquire().isStealthed = true;
             r.strike.damage = -20;
         },
         100,
         50,
         {"+ 20 HP"},
         [](HitRig& r) { EXPECT_TRUE(r.named("Squire").isStealthed); }},

        {"a crit rounds the base first, then the product: 7 x 1.5 gives 10",
         [](HitRig& r) {
             // The product is 10.5, and halves go to the even neighbour, so the result is 10 and
             // not 11. A roll of 59 is the highest that still crits at a chance of 60.
             r.strike.damage = 7;
             r.strike.crit = 60;
         },
         90,
         50,
         {"*-10 HP"},
         nullptr,
         {59}},

        {"both roundings count: an enhanced 3 is 4 before a crit makes it 6",
         [](HitRig& r) {
             // 3 x 1.5 is 4.5, rounded to 4, and 4 x 1.5 is 6. Rounding only once at the end would
             // turn 6.75 into 7, so this case fails if the two steps are merged.
             r.strike.damage = 3;
             r.strike.crit = 100;
             r.hero.isEnhanced = true;
         },
         94,
         50,
         {"*-6 HP"},
         nullptr,
         {99}},

        {"a crit of a heal doubles it, shown in the crit heal colour",
         [](HitRig& r) {
             r.aimDefenseAtSquire();
             // The doubled -7 is -14, which lifts Squire from 60 to 74. The text shows the size of
             // the heal with a plus sign.
             r.strike.damage = -7;
             r.strike.crit = 100;
         },
         100,
         50,
         {"*+ 14 HP"},
         [](HitRig& r) { EXPECT_EQ(r.named("Squire").currentHealth, 74); },
         {99}},

        {"a campaign level multiplies a team-2 unit's hit",
         [](HitRig& r) {
             LevelManager::level = 2;
             // The 5 set here reads back as 0.5, and the hit grows by half, from 10 to 15. The
             // side is taken from the acting unit, so letting Brute act is enough even though the
             // strike was equipped on the hero.
             LevelManager::DifficultyMultiplier(5.0);
             r.act(r.brute);
             r.strike.damage = 10;
             r.aim(r.hero);
         },
         100,
         35,
         {"-15 HP"},
         nullptr},

        {"a campaign level leaves team 1 alone",
         [](HitRig& r) {
             // Same level and multiplier as in the case before, but the hero acts, so the 10 stays
             // as it is.
             LevelManager::level = 2;
             LevelManager::DifficultyMultiplier(5.0);
         },
         90,
         50,
         {"-10 HP"},
         nullptr},

        {"practice leaves team 2 alone",
         [](HitRig& r) {
             // Level 0 means practice and is a set value, unlike the empty level of an arena
             // battle. The multiplier is set all the same, to show that the level decides whether
             // it applies.
             LevelManager::level = 0;
             LevelManager::DifficultyMultiplier(5.0);
             r.act(r.brute);
             r.aim(r.hero);
         },
         100,
         40,
         {"-10 HP"},
         nullptr},

        {"arena leaves team 2 alone",
         [](HitRig& r) {
             // An empty level must be told apart from level 0 and must not be read as a number;
             // the hero loses the bare 10.
             LevelManager::level.reset();
             LevelManager::DifficultyMultiplier(5.0);
             r.act(r.brute);
             r.aim(r.hero);
         },
         100,
         40,
         {"-10 HP"},
         nullptr},
    };

    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig per case keeps spent guards, shields, bonuses and leftover texts from reaching
        // the next one. Setup has to come before the hit because it may swap the aim, the acting
        // unit or the strike's type.
        HitRig r;
        c.setup(r);
        r.hit(c.critRolls);
        EXPECT_EQ(r.brute.currentHealth, c.bruteHealth);
        EXPECT_EQ(r.hero.currentHealth, c.heroHealth);
        EXPECT_EQ(r.shown(), c.shown);
        // The check is optional, and calling an empty std::function would throw.
        if (c.check) c.check(r);
    }
}

TEST(HitPipeline, AnEnemyHitOfNothingSpendsAGuardSilently) {
    // Brute (team 2) aims a heal across the line: against an enemy the number becomes 0, which
    // still spends the guard but shows no ignored text.
    HitRig r;
    Glyphwright& squire = r.aimDefenseAtSquire();
    squire.isGuarded = true;
    // The strike carries a real amount of 6, so the 0 below can only come from caster and target
    // being on opposite sides. Squire's health staying at 60 shows that the heal does not turn
    // into damage either.
    r.strike.damage = -6;
    r.act(r.brute);
    r.hit();
    EXPECT_EQ(r.strike.finalDamage, 0);
    EXPECT_EQ(squire.currentHealth, 60);
    EXPECT_FALSE(squire.isGuarded);
    EXPECT_TRUE(r.shown().empty());
}

TEST(HitPipeline, AStrikeWithNothingLeftToLandOnEndsQuietly) {
    // The last unit of the side has fallen (a multi-hit ability striking again before the
    // victory check): no roll, no change to anyone, no number, and no number left behind.
    HitRig r;
    r.brute.inactive = true;
    r.brute.currentHealth = 0;
    // A stale number from an earlier hit. It has to be overwritten with 0, or whoever reads
    // finalDamage afterwards would see damage that was never dealt.
    r.strike.finalDamage = 33;
    // Called directly because hit() would queue a crit roll and then complain that it was left
    // over.
    static_cast<AbilityInterface&>(r.strike).useAbility();
    EXPECT_EQ(r.rolls.fallbackDraws(), 0) << "no crit is rolled";
    EXPECT_EQ(r.strike.finalDamage, 0);
    EXPECT_EQ(r.brute.currentHealth, 0);
    EXPECT_EQ(r.hero.currentHealth, 50);
    EXPECT_TRUE(r.shown().empty());
    EXPECT_TRUE(r.services.captureLog().contains("No living unit left for Strike to hit"));
    EXPECT_EQ(r.strike.checkTarget(), nullptr);

    // An area hit is never retargeted: it lands on the unit it is given.
    HitRig a;
    // Brute is inactive but still has its 100 health, so the hit is visible as 90. Without the AoE
    // flag the same setup would send the 10 points to Imp, the one living unit of that side.
    a.strike.AoE = true;
    a.brute.inactive = true;
    a.unit("Imp", 2, 60, 100);
    a.hit();
    EXPECT_EQ(a.brute.currentHealth, 90);
    EXPECT_EQ(a.named("Imp").currentHealth, 60);
}

TEST(HitPipeline, ThroughTheResolverTheHitRollComesFirstThenTheCrit) {
    HitRig r;
    r.strike.crit = 50;
    r.rolls.pushInts({30, 49});  // hit roll from [0, 100), then the crit from [1, 100)
    // Goes through the combat manager instead of hit(), which expects one roll per hit, while this
    // path draws two. The 49 is just below the crit chance of 50, so 10 becomes 15 and Brute ends
    // at 85; a resolved ability also ends the turn.
    r.cm->prepareAbility(r.strike.gameObject());
    r.aim(r.brute);
    r.cm->abilityDroppedOnPlayArea();
    EXPECT_TRUE(r.rolls.errors().empty());
    EXPECT_EQ(r.rolls.intsLeft(), 0u);
    EXPECT_EQ(r.brute.currentHealth, 85);
    EXPECT_EQ(r.shown(), (std::vector<std::string>{"*-15 HP"}));
    EXPECT_TRUE(r.turnEnded());
}

namespace {

// expected is the signed final number, negative for a heal. setup is called without a check, so a
// case with nothing to prepare needs an empty lambda, not nullptr.
struct NumberCase {
    const char* name;
    int damage;
    std::function<void(HitRig&)> setup;
    int expected;
};

}  // namespace

TEST(HitPipeline, BaseNumberLevelFactorAndHalves) {
    // The inner lambda copies l because it runs later, when the parameter of the outer one is
    // gone.
    auto level = [](int l) { return [l](HitRig& r) { r.hero.level = l; }; };
    // Returns a pointer because a deduced lambda return type drops references and would ask for a
    // copy of the unit.
    auto onAlly = [](HitRig& r) { return &r.aimDefenseAtSquire(50); };
    // The factor grows by 0.05 per level: 1.1 at level 2, 1.1499999 at level 3, 1.5 at level 10.
    // The missing fraction at level 3 matters, since an exact 1.15 would give 11.5 and 57.5, which
    // round to 12 and 58. Level 1 is the exception in a hit: 40 stays 40 where a factor of 1.05
    // would make 42.
    const std::vector<NumberCase> cases = {
        {"level 3: 10 x 1.1499999 is 11.4999, not 12", 10, level(3), 11},
        {"level 3: 50 x 1.1499999 is 57", 50, level(3), 57},
        {"level 2: 10 x 1.1 is 11", 10, level(2), 11},
        {"level 1: no factor in a hit", 40, level(1), 40},
        {"level 10 with a common rune: 30 x 1.5 x 1.2", 30,
         [](HitRig& r) {
             // The rune component is assigned directly because no run step happens here that would
             // fetch it from the rune object. Rarity 1 is worth 1.2, so 30 becomes 45 and then 54.
             r.hero.level = 10;
             plat::SceneObject* o = r.w.create("Common Rune");
             o->addComponent<Rune>()->rarityLevel = 1;
             r.strike.rune = o->getComponent<Rune>();
         },
         54},
        {"a protected enemy takes half, to even: 5 gives 2", 5, [](HitRig& r) { r.brute.isProtected = true; },
         2},
        {"an enhanced caster: 3 gives 4 (4.5)", 3, [](HitRig& r) { r.hero.isEnhanced = true; }, 4},
        {"an enhanced caster: 5 gives 8 (7.5)", 5, [](HitRig& r) { r.hero.isEnhanced = true; }, 8},
        {"protected and enhanced: 10 x 0.5 x 1.5 = 7.5 gives 8", 10,
         [](HitRig& r) {
             r.brute.isProtected = true;
             r.hero.isEnhanced = true;
         },
         8},
        {"a healing debuff cuts a heal from an ally: -20 gives -15", -20,
         [&](HitRig& r) { onAlly(r)->healingDebuff = true; }, -15},
        {"enhance scales heals too: -20 gives -30", -20,
         [&](HitRig& r) {
             onAlly(r);
             r.hero.isEnhanced = true;
         },
         -30},
        {"protection only halves an enemy's hit", -20, [&](HitRig& r) { onAlly(r)->isProtected = true; },
         -20},
        {"a healing debuff does not cut an enemy's hit", 20, [](HitRig& r) { r.brute.healingDebuff = true; },
         20},
        {"nothing heals an enemy", -20, [](HitRig&) {}, 0},
        {"bonus damage against an enemy", 10, [](HitRig& r) { r.hero.bonusDamage = 4; }, 14},
        {"no bonus damage on an ally", -20,
         [&](HitRig& r) {
             onAlly(r);
             r.hero.bonusDamage = 4;
         },
         -20},
        {"a marked enemy", 10,
         [](HitRig& r) {
             // The mark bonus is added to the strike's 10 only when the marked unit is an enemy;
             // the next case repeats it on an ally, where the heal stays at -20.
             r.brute.isMarked = true;
             r.brute.markedBonusDamage = 6;
         },
         16},
        {"a marked ally gives no mark bonus", -20,
         [&](HitRig& r) {
             Glyphwright* s = onAlly(r);
             s->isMarked = true;
             s->markedBonusDamage = 6;
         },
         -20},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        HitRig r;
        r.strike.damage = c.damage;
        c.setup(r);
        r.hit();
        // The number is read from the ability and not from lost health, so limits at 0 and at the
        // maximum cannot hide a wrong result.
        EXPECT_EQ(r.strike.finalDamage, c.expected);
    }
}

TEST(HitPipeline, PassivesAndTalentsEnterTheNumber) {
    // Gives back the object that carries the rune, the form in which a passive stores its rune,
    // not the component itself.
    auto rune = [](HitRig& r, int rarity) {
        plat::SceneObject* o = r.w.create("Rune");
        o->addComponent<Rune>()->rarityLevel = rarity;
        return plat::Ref<plat::SceneObject>(o);
    };
    const std::vector<NumberCase> cases = {
        {"a percentage in single precision: +10% on 15 gives 17 (16.5000000223)", 15,
         [](HitRig& r) { r.passive(r.hero, "self-damage-done", 10, true); }, 17},
        {"a percentage is never scaled for level: 20 x 1.5 + 10%", 20,
         [](HitRig& r) {
             // The strike becomes 30 at level 10 and 10% of that is 3. Were the percentage scaled
             // too, it would be 15% and the sum 34.5.
             r.hero.level = 10;
             r.passive(r.hero, "self-damage-done", 10, true);
         },
         33},
        {"a flat amount is scaled for the caster's level: 10 at level 10 adds 15", 0,
         [](HitRig& r) {
             // The strike's own damage is 0 in the flat cases, so the final number is the
             // passive's share alone: 10 x 1.5 is 15.
             r.hero.level = 10;
             r.passive(r.hero, "self-damage-done", 10, false);
         },
         15},
        {"and for its own rune: 10 x 1.5 x 1.2 adds 18", 0,
         [&](HitRig& r) {
             r.hero.level = 10;
             // The rune hangs on the passive while the strike has none, so the extra 1.2 can only
             // come from the passive's own rune.
             r.passive(r.hero, "self-damage-done", 10, false).runeGO = rune(r, 1);
         },
         18},
        {"a teammate's flat passive scales with the teammate's level: level 2 adds 11", 0,
         [](HitRig& r) {
             // The two levels differ on purpose: 10 x 1.1 gives 11 by the teammate's level, and
             // the caster's level would have given 15.
             r.hero.level = 10;
             Glyphwright& mate = r.unit("Mate", 1);
             mate.level = 2;
             r.passive(mate, "ally-damage-done", 10, false);
         },
         11},
        {"a level-1 teammate's 10 adds 10 (10.4999)", 0,
         [](HitRig& r) {
             Glyphwright& mate = r.unit("Mate", 1);
             mate.level = 1;
             r.passive(mate, "ally-damage-done", 10, false);
         },
         10},
        {"the target's received passive is taken off", 10,
         [](HitRig& r) { r.passive(r.brute, "self-damage-received", 3, false); }, 7},
        {"Savage Strikes adds its amount", 10, [](HitRig& r) { r.learn(r.hero, "Savage Strikes", 3); }, 13},
        {"the target's Resilience takes its amount off", 10,
         [](HitRig& r) { r.learn(r.brute, "Resilience", 2); }, 8},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        HitRig r;
        r.strike.damage = c.damage;
        c.setup(r);
        r.hit();
        EXPECT_EQ(r.strike.finalDamage, c.expected);
    }
}

namespace {

// crit is the ability's own chance before talents and passives are added, roll is the scripted
// draw, and expected is the multiplier that comes back. setup may be null here.
struct CritCase {
    const char* name;
    float crit;
    std::function<void(HitRig&)> setup;
    int roll;
    double expected;
};

}  // namespace

TEST(HitPipeline, CritRollAddsTalentsAndPassives) {
    // Rolls run from 1 to 99 and crit when they are strictly below the chance. So a chance of 1
    // can never be met, as the lowest roll is 1, while 100 is met even by the highest roll of 99.
    // Cases that expect no added chance mostly roll 1, which would expose even a small one.
    const std::vector<CritCase> cases = {
        {"a chance of 0 never crits", 0, nullptr, 1, 1.0},
        {"a chance of 1 never crits", 1, nullptr, 1, 1.0},
        {"a chance of 100 always crits", 100, nullptr, 99, 1.5},
        {"the roll must be below the chance", 50, nullptr, 50, 1.0},
        {"just below crits", 50, nullptr, 49, 1.5},
        {"a heal crits double", 100, [](HitRig& r) { r.strike.type = "defense"; }, 99, 2.0},
        {"a selfcast crits double", 100, [](HitRig& r) { r.strike.type = "selfcast"; }, 99, 2.0},
        {"Precision adds its amount", 20, [](HitRig& r) { r.learn(r.hero, "Precision", 30); }, 49, 1.5},
        {"Flourish adds its amount", 20, [](HitRig& r) { r.learn(r.hero, "Flourish", 30); }, 49, 1.5},
        {"a learnt name that the tree lacks adds nothing", 20,
         [](HitRig& r) {
             r.learn(r.hero, "Precision", 30);
             // Replaces the list of talents the tree offers. The learnt Precision is no longer
             // found, the chance stays at 20 instead of 50, and the roll of 49 misses.
             r.hero.allTalents = {"Flourish"};
         },
         49, 1.0},
        {"a flat self-crit passive scales with the caster's level: 10 at level 10 is 15", 0,
         [](HitRig& r) {
             // 10 x 1.5 makes a chance of 15, so a roll of 14 crits; the next case shows that 15
             // does not.
             r.hero.level = 10;
             r.passive(r.hero, "self-crit", 10, false);
         },
         14, 1.5},
        {"... and no more", 0,
         [](HitRig& r) {
             r.hero.level = 10;
             r.passive(r.hero, "self-crit", 10, false);
         },
         15, 1.0},
        {"a percentage self-crit passive does not count", 0,
         [](HitRig& r) { r.passive(r.hero, "self-crit", 50, true); }, 1, 1.0},
        {"a self-crit passive of a teammate does not count", 0,
         [](HitRig& r) { r.passive(r.unit("Mate", 1), "self-crit", 50, false); }, 1, 1.0},
        {"an ally-crit passive of a fallen teammate counts", 0,
         [](HitRig& r) {
             Glyphwright& mate = r.unit("Mate", 1, 0, 100);
             mate.inactive = true;
             // The two kinds count in opposite forms: ally-crit only as a percentage, self-crit
             // only as a flat amount. The fallen state of its owner does not switch an ally-crit
             // passive off.
             r.passive(mate, "ally-crit", 20, true);
         },
         19, 1.5},
        {"the caster's own ally-crit passive counts", 0,
         [](HitRig& r) { r.passive(r.hero, "ally-crit", 20, true); }, 19, 1.5},
        {"an enemy's ally-crit passive does not count", 0,
         [](HitRig& r) { r.passive(r.brute, "ally-crit", 20, true); }, 1, 1.0},
        {"a flat ally-crit passive does not count", 0,
         [](HitRig& r) { r.passive(r.hero, "ally-crit", 20, false); }, 1, 1.0},
    };
    for (const CritCase& c : cases) {
        SCOPED_TRACE(c.name);
        HitRig r;
        r.strike.crit = c.crit;
        if (c.setup) c.setup(r);
        r.rolls.pushInts({c.roll});
        // Asks for the multiplier alone, without playing a hit, which still consumes exactly one
        // roll.
        EXPECT_EQ(r.strike.getCritMultiplier(), c.expected);
        EXPECT_TRUE(r.rolls.errors().empty()) << "the crit roll draws from [1, 100)";
        EXPECT_EQ(r.rolls.intsLeft(), 0u);
    }
}

TEST(HitPipeline, TheRuneIsTakenWhenTheAbilityFirstRuns) {
    HitRig r;
    plat::SceneObject* common = r.w.create("Common Rune");
    common->addComponent<Rune>()->rarityLevel = 1;
    plat::SceneObject* rare = r.w.create("Rare Rune");
    rare->addComponent<Rune>()->rarityLevel = 3;
    r.strike.runeGO = common;
    EXPECT_FALSE(r.strike.rune) << "not before the first run";

    // The first step is what looks up the Rune component on the rune object, so runeGO has to be
    // set before it for the hits to benefit.
    r.run.step();
    ASSERT_TRUE(r.strike.rune);
    EXPECT_EQ(r.strike.rune->rarityLevel, 1);

    // A rune object swapped later changes the descriptions, not the hits.
    r.strike.runeGO = rare;
    r.hit();
    // The hit still uses the common rune, 10 x 1.2, while the description reads the object
    // assigned now. The description also applies the level 1 factor that a hit leaves out, so the
    // two numbers differ even without a rune swap.
    EXPECT_EQ(r.strike.finalDamage, 12);
    EXPECT_EQ(r.strike.getDamageWithRune(), 17) << "10 x 1.0499999 x 1.6 = 16.7999";

    // Without a rune object the first step leaves the reference empty.
    HitRig none;
    none.run.step();
    EXPECT_FALSE(none.strike.rune);
}

TEST(HitPipeline, VisualEffectsPlayAtTheUnitHit) {
    HitRig r;
    r.brute.gameObject().setPosition({3, 1, 0});
    r.strike.targetSpecialEffects.emplace_back(
        r.w.templates().loadFromText("test/Sparks", R"({ "name": "Sparks", "components": [
            { "type": "SpellEffect", "setParentToTargetGlyphwright": true, "addRandomRotation": true } ] })"));
    r.strike.targetSpecialEffects.emplace_back(r.w.templates().loadFromText(
        "test/Smoke", R"({ "name": "Smoke", "components": [ { "type": "SpellEffect" } ] })"));
    // The draws are used in the order of the effect list. Sparks takes a height offset of 0.5 and
    // then three angles, because it asks for a random rotation; Smoke takes only its offset of
    // -0.25. With Brute at height 1 that gives 1.5 and 0.75. Adding or reordering a draw shifts
    // all values after it.
    r.services.randomService().script("cosmetic").pushFloats({0.5f, 10, 20, 30, -0.25f});

    r.hit();

    plat::SceneObject* sparks = r.brute.gameObject().findChild("Sparks");
    ASSERT_NE(sparks, nullptr) << "parented under the unit hit";
    EXPECT_EQ(sparks->position(), (plat::Vec3{3, 1.5f, 0}));
    EXPECT_EQ(sparks->transform.localRotation, 30.0f) << "the view-axis angle of the three drawn";
    plat::SceneObject* smoke = r.w.find("Smoke");
    ASSERT_NE(smoke, nullptr);
    // Without the parent flag the effect is placed at the unit but stays a root object, so it will
    // not follow the unit.
    EXPECT_EQ(smoke->parent(), nullptr);
    EXPECT_EQ(smoke->position(), (plat::Vec3{3, 0.75f, 0}));
    EXPECT_EQ(smoke->transform.localRotation, 0.0f);
    EXPECT_EQ(r.shown(), (std::vector<std::string>{"-10 HP"}));

    // An ignored hit still plays them.
    r.brute.isGuarded = true;
    r.hit();
    // The count is 2 because the first Sparks is still there and the guarded hit added another,
    // while the health stays at the 90 left by the first hit.
    EXPECT_EQ(r.brute.gameObject().getComponentsInChildren<SpellEffect>().size(), 2u);
    EXPECT_EQ(r.brute.currentHealth, 90);
}
