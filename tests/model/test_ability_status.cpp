// The status steps that abilities call (stun, interrupt, immunities, healing debuff, dispel),
// the display amounts on the party screen, in a battle and elsewhere, and the small queries.
#include <functional>
#include <string>
#include <vector>

#include "collection/deck_manager.h"
#include "model/ability_effect.h"
#include "model/ability_effect_icon.h"
#include "model/rune.h"
#include "tests/model/test_combat_fixture.h"

using combat_test::CombatWorld;

namespace {

// Hero (team 1) acts; Brute (team 2) is the resolver's current target. The texts shown are
// read back from the floating texts.
struct StatusRig : CombatWorld {
    // Members are built in this order, and the ability needs the hero's object as its parent, so
    // it has to stay below the hero.
    Glyphwright& hero = unit("Hero", 1);
    Glyphwright& brute = unit("Brute", 2);
    Ability& ability = *w.create("Kick", &hero.gameObject())->addComponent<Ability>();

    StatusRig() {
        // Sets up the combat text, from which the tests read back what each status step showed.
        addCombatText();
        act(hero);
        // Some steps take the unit as an argument, as stunEnemy does; setHealingDebuff and
        // dispelBuffs take none and work on this target.
        cm->currentTarget = brute.gameObject();
    }
};

}  // namespace

// A stun that lands also grants two turns of immunity to crowd control, and that same flag is what
// turns the next stun away.
TEST(AbilityStatus, StunOnlyWithoutCrowdControlImmunity) {
    StatusRig r;
    r.ability.stunEnemy(r.brute);
    EXPECT_TRUE(r.brute.stunned);
    EXPECT_TRUE(r.brute.immuneToCC);
    EXPECT_EQ(r.brute.immuneToCCTurns, 2);
    EXPECT_EQ(r.floatingTexts(), (std::vector<std::string>{"Stunned"}));

    // Within those two turns a second stun fails and shows nothing.
    r.brute.stunned = false;
    // Set to 1 so that a refused stun which still renewed the immunity would be noticed, as the
    // counter would jump back to 2.
    r.brute.immuneToCCTurns = 1;
    r.ability.stunEnemy(r.brute);
    EXPECT_FALSE(r.brute.stunned);
    EXPECT_EQ(r.brute.immuneToCCTurns, 1);
    EXPECT_EQ(r.floatingTexts().size(), 1u);

    // This immunity takes its number of turns from the caller, whereas a stun sets 2 itself. The
    // next call sets isImmune, a separate flag.
    r.ability.setCCImmunity(r.hero, 3);
    EXPECT_TRUE(r.hero.immuneToCC);
    EXPECT_EQ(r.hero.immuneToCCTurns, 3);
    r.ability.setStatusImmune(r.hero);
    EXPECT_TRUE(r.hero.isImmune);
    EXPECT_EQ(r.floatingTexts().size(), 1u) << "neither immunity shows a text";
}

// Two conditions must hold for a break: the unit is casting and is not immune to crowd control.
// Each is tested by failing it once, before and after the successful break.
TEST(AbilityStatus, InterruptBreaksOnlyACastInProgress) {
    StatusRig r;
    Ability& fireball = *r.w.create("Fireball", &r.brute.gameObject())->addComponent<Ability>();
    r.brute.selectedAbilities.emplace_back(fireball.gameObject());

    // Without a cast the call must not hand out immunity either, or a badly timed interrupt would
    // protect the unit from the next one.
    r.ability.interruptEnemy(r.brute);  // not casting
    EXPECT_FALSE(r.brute.immuneToCC);
    EXPECT_TRUE(r.floatingTexts().empty());

    r.brute.casting = true;
    r.brute.castingAbility = fireball;
    r.brute.savedTargetGlyphwright = r.hero.gameObject();
    // A successful break disables the ability, clears the cast together with its saved target, and
    // grants the same two turns of immunity as a stun.
    r.ability.interruptEnemy(r.brute);
    EXPECT_TRUE(fireball.disabled);
    EXPECT_FALSE(r.brute.casting);
    EXPECT_FALSE(r.brute.castingAbility);
    EXPECT_FALSE(r.brute.savedTargetGlyphwright);
    EXPECT_TRUE(r.brute.immuneToCC);
    EXPECT_EQ(r.brute.immuneToCCTurns, 2);
    EXPECT_EQ(r.floatingTexts(), (std::vector<std::string>{"Interupted"}));

    // Immune now: the next cast cannot be broken.
    r.brute.casting = true;
    // The second cast is put in place by hand, while the immunity is the one left by the first
    // break.
    r.brute.castingAbility = fireball;
    r.ability.interruptEnemy(r.brute);
    EXPECT_TRUE(r.brute.casting);
    EXPECT_EQ(r.floatingTexts().size(), 1u);

    // The ability becomes playable again when an action of its owner ends.
    r.act(r.brute);
    r.cm->resetCombatState();
    EXPECT_FALSE(fireball.disabled);
}

TEST(AbilityStatus, HealingDebuffAlwaysLandsOnTheCurrentTarget) {
    StatusRig r;
    // On the same team as the brute but not targeted, so it shows that the debuff goes to one unit
    // and not to the side.
    Glyphwright& other = r.unit("Other", 2);
    r.ability.setHealingDebuff(3);
    EXPECT_TRUE(r.brute.healingDebuff);
    EXPECT_EQ(r.brute.healingDebuffTurns, 3);
    EXPECT_FALSE(other.healingDebuff);
    EXPECT_EQ(r.floatingTexts(), (std::vector<std::string>{"Healing Debuff"}));

    // Without a current target there is nobody to debuff.
    r.cm->currentTarget.reset();
    // With the target gone the call must do nothing: the number of texts stays at one.
    r.ability.setHealingDebuff(3);
    EXPECT_EQ(r.floatingTexts().size(), 1u);
}

// Sets nearly everything a unit can carry, strips it once and checks what goes and what stays,
// then strips again to see that nothing is taken away twice.
TEST(AbilityStatus, DispelStripsBuffsFlagsAndTheBuffGridEffects) {
    StatusRig r;
    Glyphwright& b = r.brute;
    Glyphwright& guardian = r.unit("Guardian", 2);
    // A unit frame with both grids.
    plat::SceneObject* frame = r.w.create("Frame");
    plat::SceneObject* buffsGrid = r.w.create("BuffsGrid", frame);
    plat::SceneObject* debuffGrid = r.w.create("DebuffGrid", frame);
    // The frame has no parent, so this reference is the only link from the unit to its grids and
    // their icons.
    b.healthBar = frame;

    // A bonus-damage buff of 6 with its icon in the buff grid; a poison with its icon in the
    // debuff grid; a flag icon without an effect.
    plat::SceneObject* bonusObject = r.w.create("Bonus", &b.gameObject());
    auto* bonus = bonusObject->addComponent<BonusDamage>();
    bonus->effectedGlyphwright = b;
    // The effect and the unit's bonus are both set to 6 by hand because no start hook runs here.
    // When the effect ends it takes its amount back, 6 - 6 = 0.
    bonus->damage = 6;
    b.bonusDamage = 6;
    b.buffs.emplace_back(bonusObject);
    plat::SceneObject* bonusIcon = r.w.create("BonusIcon", buffsGrid);
    bonusIcon->addComponent<AbilityEffectIcon>()->abilityEffect = bonus;
    plat::SceneObject* flagIcon = r.w.create("HasteIcon", buffsGrid);
    // This icon names no effect, yet it must be hidden as well, so clearing the grid cannot depend
    // on an icon having an effect.
    flagIcon->addComponent<AbilityEffectIcon>();
    plat::SceneObject* poisonObject = r.w.create("Poison", &b.gameObject());
    // A debuff entry that has to outlive the dispel, both in this list and as an icon in its own
    // grid.
    b.debuffs.emplace_back(poisonObject);
    plat::SceneObject* poisonIcon = r.w.create("PoisonIcon", debuffGrid);
    poisonIcon->addComponent<AbilityEffectIcon>();

    b.taunt = true;
    // The counters start above zero so that their reset can be seen; clearing the flags alone
    // would leave them at 2.
    b.tauntTurns = 2;
    b.isEnhanced = true;
    b.enhancedTurns = 2;
    b.isGuarded = true;
    b.guardedBy = guardian;
    b.isHasted = true;
    b.hasteAmount = 3;
    b.hastedTurns = 2;
    b.isProtected = true;
    b.protectedTurns = 2;
    // From here down to the healing debuff come the flags a dispel must leave alone: stealth, the
    // mark, both immunities and the healing debuff.
    b.isStealthed = true;
    b.isMarked = true;
    b.immuneToCC = true;
    b.isImmune = true;
    b.healingDebuff = true;

    r.ability.dispelBuffs();

    EXPECT_TRUE(b.buffs.empty());
    EXPECT_FALSE(b.taunt);
    EXPECT_EQ(b.tauntTurns, 0);
    EXPECT_FALSE(b.isEnhanced);
    EXPECT_EQ(b.enhancedTurns, 0);
    EXPECT_FALSE(b.isGuarded);
    // Only isGuarded is cleared, so a filled guardedBy does not by itself mean that a guard is in
    // force.
    EXPECT_EQ(b.guardedBy.get(), &guardian) << "the guardian is still named";
    EXPECT_FALSE(b.isHasted);
    EXPECT_EQ(b.hasteAmount, 0);
    EXPECT_EQ(b.hastedTurns, 0);
    EXPECT_FALSE(b.isProtected);
    EXPECT_EQ(b.protectedTurns, 0);
    EXPECT_EQ(b.bonusDamage, 0) << "the effect's end took its amount back";
    EXPECT_FALSE(bonusIcon->activeSelf());
    EXPECT_FALSE(flagIcon->activeSelf());
    EXPECT_TRUE(poisonIcon->activeSelf());

    EXPECT_TRUE(b.isStealthed);
    EXPECT_TRUE(b.isMarked);
    EXPECT_TRUE(b.immuneToCC);
    EXPECT_TRUE(b.isImmune);
    EXPECT_TRUE(b.healingDebuff);
    EXPECT_EQ(b.debuffs.size(), 1u);
    EXPECT_EQ(r.floatingTexts(), (std::vector<std::string>{"Dispelled"}));

    // Nothing left to strip still says so.
    r.ability.dispelBuffs();
    EXPECT_EQ(r.floatingTexts(), (std::vector<std::string>{"Dispelled", "Dispelled"}));
    EXPECT_EQ(b.bonusDamage, 0) << "an effect ends once";
}

// ---------------------------------------------------------------- display amounts

namespace {

// A world with one ability, and optionally the party screen or a battle.
struct DisplayRig {
    // Uses a bare world and not CombatWorld, because the amounts depend on which managers exist
    // and some cases need there to be none.
    plat::World w;
    plat::TestServices services;
    Ability* ability = nullptr;

    DisplayRig() { ability = w.create("Fireball")->addComponent<Ability>(); }
    Glyphwright& hero(const std::string& name, int level) {
        auto* g = w.create(name)->addComponent<Glyphwright>();
        g->level = level;
        return *g;
    }
    // The party screen, with this hero's window open (none for level 0).
    void partyScreen(int selectedLevel) {
        auto* dm = w.create("DeckManager")->addComponent<DeckManager>();
        // For level 0 the manager is still created but nobody is selected, which is a different
        // case from having no party screen.
        if (selectedLevel > 0) dm->selectedGlyphwright = hero("Selected", selectedLevel);
    }
    // A battle in which a unit of this level acts.
    void battle(int actingLevel) {
        auto* bm = w.create("BattleManager")->addComponent<test_support::FakeBattle>();
        // Only the acting unit is filled in, as its level is what the display amounts take from a
        // battle.
        bm->currentCharacter = hero("Acting", actingLevel).gameObject();
    }
    void rune(int rarity) {
        plat::SceneObject* o = w.create("Rune");
        o->addComponent<Rune>()->rarityLevel = rarity;
        // The rune is attached to the ability as an object, from which its Rune component has to
        // be fetched.
        ability->runeGO = o;
    }
};

// Each case first arranges the rig and then asks for one amount. The members are std::function
// because damageOf returns a lambda that captures its number.
struct DisplayCase {
    const char* name;
    std::function<void(DisplayRig&)> setup;
    std::function<int(DisplayRig&)> amount;
    int expected;
};

// Nothing is set when this is called; the damage is written only when the returned function runs,
// after the case's setup.
std::function<int(DisplayRig&)> damageOf(int d) {
    return [d](DisplayRig& r) {
        r.ability->damage = d;
        return r.ability->getDamageWithRune();
    };
}

}  // namespace

// The expected values follow a factor of 1 + 0.05 per level, then the rune's factor, 1.2 for
// rarity 1 and 1.6 for rarity 3. Level 10 with rarity 1 turns 30 into 45 and then 54; level 2
// turns 10 into 11.
TEST(DisplayAmounts, LevelFromThePartyScreenElseTheBattleThenTheRune) {
    const std::vector<DisplayCase> cases = {
        {"party screen, level 1: 40 shows 42 (40 x 1.0499999)", [](DisplayRig& r) { r.partyScreen(1); },
         damageOf(40), 42},
        {"party screen, level 1: -40 shows -42", [](DisplayRig& r) { r.partyScreen(1); }, damageOf(-40), -42},
        {"party screen, level 10, common rune: 30 x 1.5 x 1.2 shows 54",
         [](DisplayRig& r) {
             r.partyScreen(10);
             r.rune(1);
         },
         damageOf(30), 54},
        {"party screen: the selected hero's level even when a unit is given",
         [](DisplayRig& r) { r.partyScreen(10); },
         [](DisplayRig& r) { return r.ability->getBonusDamageWithRune(10, &r.hero("Given", 2)); }, 15},
        {"party screen wins over a battle",
         [](DisplayRig& r) {
             // Both managers exist here. Level 10 from the party screen gives 10 x 1.5 = 15, while
             // the battle's level 2 would give 11.
             r.partyScreen(10);
             r.battle(2);
         },
         damageOf(10), 15},
        {"party screen with no hero selected: only the rune",
         [](DisplayRig& r) {
             // With nobody selected there is no level factor at all, not even that of level 1: 30
             // x 1.2 = 36.
             r.partyScreen(0);
             r.rune(1);
         },
         damageOf(30), 36},
        {"battle: the acting unit's level, level 1 included", [](DisplayRig& r) { r.battle(1); },
         damageOf(40), 42},
        {"battle: the acting unit's level", [](DisplayRig& r) { r.battle(10); }, damageOf(10), 15},
        {"battle: the given unit's level for a bonus amount", [](DisplayRig& r) { r.battle(10); },
         [](DisplayRig& r) { return r.ability->getBonusDamageWithRune(10, &r.hero("Given", 2)); }, 11},
        {"battle: the acting unit's level for a bonus amount without a unit",
         [](DisplayRig& r) { r.battle(10); },
         [](DisplayRig& r) { return r.ability->getBonusDamageWithRune(10); }, 15},
        {"neither screen: only the rune", [](DisplayRig& r) { r.rune(3); }, damageOf(30), 48},
        {"neither screen, no rune: unchanged", [](DisplayRig&) {}, damageOf(30), 30},
        {"shield amounts scale the same way",
         [](DisplayRig& r) {
             r.partyScreen(10);
             r.rune(1);
         },
         [](DisplayRig& r) { return r.ability->getShieldAmountWithRune(30); }, 54},
        {"a percentage passive amount is never scaled",
         [](DisplayRig& r) {
             // Level 10 and a rune of rarity 5 would turn 10 into 10 x 1.5 x 2.0 = 30, so an
             // unchanged 10 shows that neither was applied.
             r.battle(10);
             r.rune(5);
         },
         [](DisplayRig& r) {
             r.ability->isPercentage = true;
             r.ability->passiveAdjustmentNumber = 10;
             return r.ability->getPassiveAdjustmentNumberWithRune(nullptr);
         },
         10},
        {"a flat passive amount is scaled with the acting unit's level and its rune",
         [](DisplayRig& r) {
             // The flat amount takes both factors: 10 x 1.5 = 15, then 15 x 1.2 = 18.
             r.battle(10);
             r.rune(1);
         },
         [](DisplayRig& r) {
             r.ability->passiveAdjustmentNumber = 10;
             return r.ability->getPassiveAdjustmentNumberWithRune(nullptr);
         },
         18},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be new for each case, since a manager left over from an earlier one would decide
        // the level.
        DisplayRig r;
        c.setup(r);
        EXPECT_EQ(c.amount(r), c.expected);
    }
}

TEST(DisplayAmounts, AmountWithRuneLogsItsWorkingValues) {
    {
        DisplayRig r;
        r.partyScreen(10);
        r.rune(1);
        EXPECT_EQ(r.ability->getAmountWithRune(30), 54);
        // The lines trace the calculation: 30 comes in, 45 is the amount after the level factor of
        // 1.5, and 54 the amount after the rune factor of 1.2.
        EXPECT_EQ(r.services.captureLog().lines, (std::vector<std::string>{"30", "45", "54", "54"}));
    }
    {
        // In a battle the level factor is applied but not logged on its own.
        DisplayRig r;
        r.battle(3);
        EXPECT_EQ(r.ability->getAmountWithRune(10), 11);
        // Level 3 gives a factor of 1.15, which in single precision puts 10 just under 11.5. The
        // returned amount is therefore 11, where an exact 11.5 could have become 12.
        EXPECT_EQ(r.services.captureLog().lines, (std::vector<std::string>{"10", "11.4999997615814"}));
    }
}

// The table holds the edges of each band, so moving a limit by one breaks a row: 2 is still
// Instant and 3 is Very Fast, 14 is Slow and 15 is Very Slow. Negative times count as Instant.
TEST(AbilityQueries, CastTimeWords) {
    const std::vector<std::pair<int, std::string>> table = {
        {-1, "Instant"}, {0, "Instant"},    {2, "Instant"},    {3, "Very Fast"}, {5, "Very Fast"},
        {6, "Fast"},     {8, "Fast"},       {9, "Normal"},     {11, "Normal"},   {12, "Slow"},
        {14, "Slow"},    {15, "Very Slow"}, {40, "Very Slow"},
    };
    DisplayRig r;
    for (const auto& [castTime, word] : table) {
        r.ability->castTime = castTime;
        EXPECT_EQ(r.ability->getCastTimeString(), word) << castTime;
    }
}

TEST(AbilityQueries, LivingUnitsChargeRuneMultiplierAndWords) {
    StatusRig r;
    Ability& a = r.ability;
    EXPECT_TRUE(a.isActiveGlyphwright(r.brute.gameObject()));
    r.brute.inactive = true;
    EXPECT_FALSE(a.isActiveGlyphwright(r.brute.gameObject()));
    // An empty reference and an object without a Glyphwright both answer false, so callers need
    // not check for either first.
    EXPECT_FALSE(a.isActiveGlyphwright(plat::Ref<plat::SceneObject>()));
    EXPECT_FALSE(a.isActiveGlyphwright(r.w.create("Rock")));

    a.focusCost = 30;
    // The limit is inclusive: a pool of exactly 30 pays a cost of 30.
    EXPECT_FALSE(a.hasResourceCost(29));
    EXPECT_TRUE(a.hasResourceCost(30));

    // Rarities 1 to 5 add 0.03 each; 0 and 6 lie outside that range and fall back to 1.0. The
    // comparison is exact, so the doubles must match to the last bit.
    const std::vector<std::pair<int, double>> multipliers = {{0, 1.0},  {1, 1.03}, {2, 1.06}, {3, 1.09},
                                                             {4, 1.12}, {5, 1.15}, {6, 1.0}};
    EXPECT_EQ(a.getAIMultiplier(), 1.0) << "no rune";
    plat::SceneObject* runeObject = r.w.create("Rune");
    // The rune belongs to the hero and not to the ability, which has no rune of its own here.
    r.hero.rune = runeObject->addComponent<Rune>();
    for (const auto& [rarity, m] : multipliers) {
        r.hero.rune->rarityLevel = rarity;
        EXPECT_EQ(a.getAIMultiplier(), m) << rarity;
    }

    // The sign of finalDamage picks the words: below zero is a heal, and zero still counts as a
    // hit.
    a.finalDamage = -1;
    EXPECT_EQ(a.getHealOrDamageString(), " healed ");
    EXPECT_EQ(a.getCritHealOrDamageString(), " crit healed ");
    a.finalDamage = 0;
    EXPECT_EQ(a.getHealOrDamageString(), " hit ");
    EXPECT_EQ(a.getCritHealOrDamageString(), " crit ");
}
