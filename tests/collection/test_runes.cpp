// Runes on the party screen and in the forge: the stat preview of the apply-rune windows (health,
// ability amounts, effects and passives with each rarity), applying a rune and its refusals, the
// apply buttons, and the forge's crafting and salvaging with the inventory saved every time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection_fixture.h"
#include "model/ability_effect.h"
#include "platform/ui.h"

using namespace collection_test;

namespace {

// Fixture for the stat preview. It hangs bare text objects on the screen's before and after
// fields, so a test sets level, base amount, worn rune and picked rune directly, calls
// setRuneStats() and reads the strings back. No rune is applied here, so rune counts play no part.
class RunePreview : public CollectionFixture {
  protected:
    // Creates a named object carrying one Text component and returns the handle, which can go
    // straight into a screen field.
    plat::Ref<plat::Text> text(const std::string& name) {
        return plat::Ref<plat::Text>(w.create(name)->addComponent<plat::Text>());
    }
    // The single saved record is stored before start(), so the screen comes up with it in place.
    // The widgets and the selected hero are assigned after start() because setRuneStats() reads
    // them only when a test calls it.
    void SetUp() override {
        CollectionFixture::SetUp();
        PlayerStatus::allGlyphwrightData.allGlyphwrightData = {record("Bulwark", 1, true, 1)};
        start();
        screen->originalHealth = text("HealthBefore");
        screen->newHealth = text("HealthAfter");
        screen->originalDamage = text("DamageBefore");
        screen->newDamage = text("DamageAfter");
        screen->originalDamageLabel = text("LabelBefore");
        screen->newDamageLabel = text("LabelAfter");
        screen->originalAdditionalChanges = text("ExtraBefore");
        screen->newAdditionalChanges = text("ExtraAfter");
        screen->additionalChangesContainer = plat::Ref<plat::SceneObject>(w.create("Extra"));
        screen->selectedGlyphwright = plat::Ref<Glyphwright>(&hero("Bulwark"));
    }
    // Rarity 0 gives an empty handle, meaning no rune. The tables below use it both for a hero
    // wearing nothing and for no rune picked. Rarities 1 to 5 return the shared template object,
    // so handles can be compared by pointer.
    plat::Ref<plat::SceneObject> rune(int rarity) {
        return rarity ? plat::Ref<plat::SceneObject>(runeTemplate(rarity)) : plat::Ref<plat::SceneObject>();
    }
    // Turns the text's colour into a word, so a failed expectation reads clearly. A colour
    // matching none of the three gives "other" and fails the comparison. The checks run in order,
    // so if two of the screen's colours were equal, the earlier word would win.
    std::string colour(const plat::Ref<plat::Text>& t) const {
        if (t->color == screen->uncommonRuneColor) return "higher";
        if (t->color == screen->lowerStatColor) return "lower";
        if (t->color == screen->baseColor) return "equal";
        return "other";
    }
};

// The expected numbers follow base x level factor x rune factor. The level factor is 1 at level 1
// and 1 + 0.05 x level from level 2, so level 2 gives 1.1 and level 10 gives 1.5. The rune factor
// is 1 + 0.2 x rarity. Level 10 with rarity 1 is 100 x 1.5 x 1.2 = 180.
TEST_F(RunePreview, HealthBeforeAndAfterWithEachRarityAndTheLevelFactorFromLevelTwo) {
    struct Case {
        // health is the base value before any factor; on is the rarity worn now and picked the
        // rarity selected in the window, with 0 for none.
        int level, health, on, picked;
        std::string before, after, colour;
    };
    // A picked rune replaces the worn one and does not stack on it: from rarity 1 to 4 the result
    // is 100 x 1.5 x 1.8 = 270, not 180 x 1.8 = 324. With nothing picked the worn rune still
    // counts, so the row with rarity 2 stays at 210 and does not fall back to 150.
    const std::vector<Case> cases = {
        {1, 100, 0, 3, "100", "160", "higher"},  // no level factor at level 1
        {10, 100, 1, 4, "180", "270", "higher"}, {10, 100, 4, 1, "270", "180", "lower"},
        {10, 100, 2, 0, "210", "210", "equal"},  {20, 83, 0, 5, "166", "332", "higher"},
        {2, 100, 0, 2, "110", "154", "higher"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.on) + " -> " +
                     std::to_string(c.picked));
        Glyphwright& g = hero("Bulwark");
        g.level = c.level;
        g.originalHealth = c.health;
        g.runeGO = rune(c.on);
        screen->selectedRune = rune(c.picked);
        screen->setRuneStats();
        EXPECT_EQ(screen->originalHealth->text, c.before);
        EXPECT_EQ(screen->newHealth->text, c.after);
        EXPECT_EQ(colour(screen->newHealth), c.colour);
    }
}

// Runs one preview call over three kinds of ability: a plain heal, a passive and one with effects.
// Main amounts and effect amounts take both the level and the rune factor, while the passive
// number takes the rune factor alone.
TEST_F(RunePreview, AbilityAmountsEffectsAndPassivesWithEachRarity) {
    Glyphwright& g = hero("Cleric");
    screen->selectedGlyphwright = plat::Ref<Glyphwright>(&g);
    Ability& mend = ability(g, "Mend");  // a heal of -20
    screen->selectedAbilityInGlyphwright = plat::Ref<Ability>(&mend);
    struct Case {
        int level, on, picked;
        std::string before, after, colour;
    };
    // The worn rune is now the ability's own, not the hero's. At level 10 rarity 3 gives 20 x 1.5
    // x 1.6 = 48 and rarity 2 gives 20 x 1.5 x 1.4 = 42, so swapping down is coloured as lower.
    for (const Case& c : {Case{1, 0, 5, "20", "40", "higher"}, Case{10, 3, 2, "48", "42", "lower"},
                          Case{10, 0, 0, "30", "30", "equal"}}) {
        SCOPED_TRACE(c.level);
        g.level = c.level;
        mend.runeGO = rune(c.on);
        screen->selectedRune = rune(c.picked);
        screen->setRuneStats();
        // The stored amount is negative; the preview shows its size without the sign and lets the
        // label say that it heals.
        EXPECT_EQ(screen->originalDamageLabel->text, "Heal");
        EXPECT_EQ(screen->originalDamage->text, c.before);
        EXPECT_EQ(screen->newDamage->text, c.after);
        EXPECT_EQ(colour(screen->newDamage), c.colour);
        EXPECT_FALSE(screen->additionalChangesContainer->activeSelf());  // no effects, no passive
    }

    // A flat passive of 10: no level factor.
    Ability& stab = ability(hero("Rogue"), "Stab");
    screen->selectedGlyphwright = plat::Ref<Glyphwright>(&hero("Rogue"));
    // Level 12 would give a level factor of 1.6, so a passive wrongly scaled by level would
    // already read 16 in the before text, where 10 is expected.
    hero("Rogue").level = 12;
    stab.isPassive = true;
    stab.passiveAdjustmentNumber = 10;
    screen->selectedAbilityInGlyphwright = plat::Ref<Ability>(&stab);
    screen->selectedRune = rune(3);
    screen->setRuneStats();
    EXPECT_EQ(screen->originalDamageLabel->text, "Damage");
    EXPECT_TRUE(screen->additionalChangesContainer->activeSelf());
    EXPECT_EQ(screen->originalAdditionalChanges->text, "Passive Damage: 10");
    // Rarity 3 alone accounts for the change: 10 x 1.6 = 16.
    EXPECT_EQ(screen->newAdditionalChanges->text, "Passive Damage: 16");

    // An effect line: the last effect with an amount (or a shield) is the one shown.
    stab.isPassive = false;
    plat::SceneObject* bleed = w.create("Bleed");
    auto* e = bleed->addComponent<AbilityEffect>();
    e->abilityEffectName = "Bleed";
    e->damage = 4;
    plat::SceneObject* idle = w.create("Idle");
    idle->addComponent<AbilityEffect>()->abilityEffectName = "Idle";
    // Idle comes last but has no amount, so it must not displace Bleed on the line. With the order
    // reversed the test could not tell "last effect" from "last effect with an amount".
    stab.abilityEffects = {plat::Ref<plat::SceneObject>(bleed), plat::Ref<plat::SceneObject>(idle)};
    hero("Rogue").level = 10;
    screen->selectedRune = rune(1);
    screen->setRuneStats();
    // Unlike the passive, an effect does take the level factor: 4 x 1.5 = 6 at level 10 with no
    // rune on the ability.
    EXPECT_EQ(screen->originalAdditionalChanges->text, "Bleed: 6");
    EXPECT_EQ(screen->newAdditionalChanges->text, "Bleed: 7");  // 4 x 1.2 x 1.5 = 7.2
}

// ---------------------------------------------------------------- applying

class ApplyRune : public RunePreview {
  protected:
    // The hero is unlocked and at level 15, so neither the lock nor the level stops runes up to
    // rarity 4, while rarity 5 is still out of reach. The warning window starts hidden, so finding
    // it active later proves that the apply call opened it.
    void SetUp() override {
        RunePreview::SetUp();
        screen->overwriteGlyphwrightRuneWarningWindow = plat::Ref<plat::SceneObject>(w.create("Warning"));
        screen->overwriteGlyphwrightRuneWarningWindow->setActive(false);
        hero("Bulwark").glyphwrightLocked = false;
        hero("Bulwark").level = 15;
        pick("Bulwark");
    }
};

// The argument of applyRuneToGlyphwright tells a first click (false) from a confirmed overwrite
// (true). A first click on a hero who already wears a rune only opens the warning; the confirmed
// call swaps the rune, takes one from the inventory, closes the warning and clears the selection.
TEST_F(ApplyRune, ARuneReplacesTheOldOneAfterTheWarningAndCountsChangeAtOnce) {
    PlayerStatus::runeData.commonRunes = 2;
    PlayerStatus::runeData.epicRunes = 1;
    Glyphwright& g = hero("Bulwark");
    g.runeGO = rune(1);

    // Nothing is selected yet, so the call ends with a banner even though the hero and the
    // inventory would allow a rune.
    screen->applyRuneToGlyphwright(false);
    EXPECT_EQ(banner(), "please select a rune");

    screen->selectedRune = rune(4);
    screen->applyRuneToGlyphwright(false);
    // Until the overwrite is confirmed, both the worn rune and the count have to stay as they
    // were.
    EXPECT_TRUE(screen->overwriteGlyphwrightRuneWarningWindow->activeSelf());
    EXPECT_EQ(g.runeGO.get(), runeTemplate(1));
    EXPECT_EQ(PlayerStatus::runeData.epicRunes, 1);

    // The save fails: the rune is spent all the same, and the next save carries the counts.
    web().queue(plat::FakeWeb::Answer::failure("Couldn't connect to server"));
    // The checks right after this call run before settle(), so they show that the swap and the
    // count change happen at once and do not wait for the server's answer.
    screen->applyRuneToGlyphwright(true);
    EXPECT_EQ(g.runeGO.get(), runeTemplate(4));
    EXPECT_EQ(PlayerStatus::runeData.epicRunes, 0);
    EXPECT_EQ(PlayerStatus::runeData.commonRunes, 2);  // the replaced rune is not given back
    EXPECT_FALSE(screen->overwriteGlyphwrightRuneWarningWindow->activeSelf());
    EXPECT_FALSE(screen->selectedRune);
    settle();
    EXPECT_EQ(banner(), "please try again");
    // The failed attempt left no request carrying rune_data, so the counts found further down can
    // only come from the later saveDeck().
    EXPECT_EQ(sentWith("rune_data"), 0);
    screen->saveDeck();
    settle();
    EXPECT_EQ(lastSentCollection().allGlyphwrightData[0].runeRarity, 4);
    // The body is URL-encoded JSON: %22 is a quote and %3A a colon, so this looks for
    // epicRunes":0.
    EXPECT_NE(web().sent().back().body.find("epicRunes%22%3A0"), std::string::npos);
    EXPECT_NE(web().sent().back().body.find("commonRunes%22%3A2"), std::string::npos);
}

// Each refusal is set up so that one rule alone can cause it: first a rune that is owned but needs
// too high a level, then one the level allows but the inventory lacks. The single settle() at the
// end covers both, so a save started by either would be counted.
TEST_F(ApplyRune, RefusalsChangeNothing) {
    Glyphwright& g = hero("Bulwark");
    PlayerStatus::runeData.legendaryRunes = 1;
    screen->selectedRune = rune(5);  // needs level 20
    screen->applyRuneToGlyphwright(false);
    EXPECT_TRUE(services.captureLog().contains("GLYPHWRIGHT NOT HIGH ENOUGH LEVEL"));
    EXPECT_FALSE(g.runeGO);
    EXPECT_EQ(PlayerStatus::runeData.legendaryRunes, 1);

    screen->selectedRune = rune(2);  // none owned
    screen->applyRuneToGlyphwright(false);
    EXPECT_TRUE(services.captureLog().contains("NOT ENOUGH RUNES"));
    EXPECT_EQ(banner(), "need more runes");
    EXPECT_FALSE(g.runeGO);
    settle();
    EXPECT_EQ(sentWith("all_glyphwright_data"), 0);
}

// Both windows share one status pass, and an ability stays selected while the hero's window is in
// use. Its unlock level may therefore hold back only the ability's button.
TEST_F(ApplyRune, TheHeroWindowsButtonIsNotHeldBackByAnAbilitysUnlockLevel) {
    // Builds a button with a child named "Text", the same name the caption helper looks up. The
    // parent places it under one of the two windows.
    auto button = [&](const char* name, plat::SceneObject* parent) {
        plat::SceneObject* b = w.create(name, parent);
        b->addComponent<plat::Button>();
        w.create("Text", b)->addComponent<plat::Text>();
        return plat::Ref<plat::SceneObject>(b);
    };
    screen->applyRuneToGlyphwrightWindow = plat::Ref<plat::SceneObject>(w.create("HeroWindow"));
    screen->applyRuneToAbilityWindow = plat::Ref<plat::SceneObject>(w.create("AbilityWindow"));
    const auto heroButton = button("ApplyHero", screen->applyRuneToGlyphwrightWindow.get());
    const auto abilityButton = button("ApplyAbility", screen->applyRuneToAbilityWindow.get());
    screen->applyRuneButtons = {heroButton, abilityButton};
    auto caption = [](const plat::Ref<plat::SceneObject>& b) {
        return b->findChild("Text")->getComponent<plat::Text>()->text;
    };
    Glyphwright& g = hero("Bulwark");
    // Level 2 is one short of the ability's unlock level but enough for a common rune, so the two
    // buttons must come out different from the same call.
    g.level = 2;
    screen->selectedAbilityInGlyphwright = plat::Ref<Ability>(&ability(g, "Wall"));  // unlocks at level 3
    screen->selectedRune = rune(1);
    screen->setApplyRuneButtonStatus();
    EXPECT_EQ(caption(heroButton), "Apply Rune");
    EXPECT_TRUE(heroButton->getComponent<plat::Button>()->interactable);
    EXPECT_EQ(caption(abilityButton), "Glyphwright Level 3 Required");
    EXPECT_FALSE(abilityButton->getComponent<plat::Button>()->interactable);

    screen->selectedRune = rune(3);  // needs level 10
    screen->setApplyRuneButtonStatus();
    EXPECT_EQ(caption(heroButton), "Glyphwright Level 10 Required");
    // The level is still 2 and the rune still needs 10, so this also shows that the lock message
    // takes precedence over the level messages.
    g.glyphwrightLocked = true;
    screen->setApplyRuneButtonStatus();
    EXPECT_EQ(caption(heroButton), "Must Unlock Glyphwright First");
    EXPECT_EQ(caption(abilityButton), "Must Unlock Glyphwright First");
}

// ---------------------------------------------------------------- the forge

class Forge : public CollectionFixture {
  protected:
    RuneManager* forge = nullptr;
    plat::Ref<plat::Text> failedText, owned, required, money, created, salvaged;
    plat::Ref<plat::SceneObject> failed, success, salvage;

    plat::Ref<plat::Text> text(const std::string& name) {
        return plat::Ref<plat::Text>(w.create(name)->addComponent<plat::Text>());
    }
    void SetUp() override {
        CollectionFixture::SetUp();
        plat::SceneObject* o = w.create("RuneManager");
        // The object stays inactive while the component is added and its fields are filled. It is
        // activated at the end and given one step, so whatever the manager does on starting finds
        // its prices, runes and texts in place.
        o->setActive(false);
        forge = o->addComponent<RuneManager>();
        forge->requiredCurrencyCommon = 100;
        forge->requiredNumberOfRunesUncommon = 3;
        forge->requiredCurrencyUncommon = 200;
        // Uncommon runes are paid for in gold, epic and legendary ones in arena points, so 50 and
        // 80 are amounts of a different currency from the 100 and 200 above.
        forge->requiredNumberOfRunesEpic = 2;
        forge->requiredCurrencyEpic = 50;
        forge->requiredNumberOfRunesLegendary = 2;
        forge->requiredCurrencyLegendary = 80;
        const char* keys[] = {"runes/Common", "runes/Uncommon", "runes/Rare", "runes/Epic",
                              "runes/Legendary"};
        // Same order as the keys, from common to legendary; the loop pairs the two arrays by
        // index, so a change to one needs the same change to the other.
        plat::Ref<Rune>* gates[] = {&forge->commonRune, &forge->uncommonRune, &forge->rareRune,
                                    &forge->epicRune, &forge->legendaryRune};
        for (int i = 0; i < 5; ++i)
            *gates[i] = plat::Ref<Rune>(w.templates().get(keys[i])->getComponent<Rune>());
        forge->forgeRuneFailedText = failedText = text("FailedText");
        forge->ownedRuneCount = owned = text("Owned");
        forge->requiredRuneCount = required = text("Required");
        forge->requiredCurrencyCount = money = text("Money");
        forge->createdRune = created = text("Created");
        forge->salvageRuneAmount = salvaged = text("Salvaged");
        forge->failedContainer = failed = plat::Ref<plat::SceneObject>(w.create("Failed"));
        forge->successContainer = success = plat::Ref<plat::SceneObject>(w.create("Success"));
        forge->salvageSuccessContainer = salvage = plat::Ref<plat::SceneObject>(w.create("Salvage"));
        o->setActive(true);
        runner.step();
    }
};

// A click with no recipe picked only logs and sends nothing. Once a recipe is picked, each click
// saves, even when the craft is refused.
TEST_F(Forge, CraftingNeedsRunesMoneyAndTheProfileLevelAndSavesEveryClick) {
    forge->forgeRuneButtonClick();
    EXPECT_TRUE(services.captureLog().contains("Please Select a Rune to Create"));
    settle();
    EXPECT_TRUE(web().sent().empty());

    struct Case {
        const char* name;
        int recipe, level, common, rare, epic, gold, arena;
        bool crafted;
        std::string failure;
    };
    // The rows sit on the edges of the rules: 3 common runes and exactly 200 gold are enough for
    // an uncommon rune, 99 gold is one short for a common one, and 49 arena points fail where 50
    // pass, however much gold there is.
    const std::vector<Case> cases = {
        {"below the uncommon gate", 2, 3, 5, 0, 0, 500, 0, false, "Profile Level 5 Required."},
        {"short of level and runes: the level is named", 2, 3, 1, 0, 0, 500, 0, false,
         "Profile Level 5 Required."},
        {"short of runes", 2, 5, 2, 0, 0, 500, 0, false, "Not Enough Resources"},
        {"uncommon", 2, 5, 3, 0, 0, 200, 0, true, ""},
        {"epic without enough arena points", 4, 15, 0, 2, 0, 900, 49, false, "Not Enough Resources"},
        {"epic", 4, 15, 0, 2, 0, 900, 50, true, ""},
        {"common", 1, 1, 0, 0, 0, 100, 0, true, ""},
        {"common without gold", 1, 1, 0, 0, 0, 99, 0, false, "Not Enough Resources"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStatus::level = c.level;
        // The whole inventory is replaced for each row, so runes made or spent in an earlier row
        // cannot leak into the counts checked here.
        PlayerStatus::runeData = RuneData{c.common, 0, c.rare, c.epic, 0, 0};
        PlayerStatus::currency = c.gold;
        PlayerStatus::competitivePoints = c.arena;
        // Cleared per row so that the request count is exactly one and index 0 is this row's save.
        web().clearSent();
        forge->pickRecipe(c.recipe);
        forge->forgeRuneButtonClick();
        EXPECT_EQ(success->activeSelf(), c.crafted);
        EXPECT_EQ(failed->activeSelf(), !c.crafted);
        const RuneManager::Recipe r = forge->recipe(c.recipe);
        if (c.crafted) {
            EXPECT_EQ(*RuneManager::countOf(c.recipe), 1);
            // The common recipe consumes no lower rune, so there is no count to check. The other
            // crafted rows start with exactly the number required and must end at 0.
            if (c.recipe > 1) {
                EXPECT_EQ(*RuneManager::countOf(r.lower), 0);
            }
            // Picks the purse the recipe is paid from: the epic row goes from 50 to 0 arena
            // points, the uncommon row from 200 to 0 gold.
            EXPECT_EQ(r.paidInArenaPoints ? PlayerStatus::competitivePoints : PlayerStatus::currency,
                      (r.paidInArenaPoints ? c.arena : c.gold) - r.price);
            // The common row directly follows a successful epic craft and still reads 1, so the
            // tally does not carry over from one picked recipe to the next.
            EXPECT_EQ(created->text, "1");
        } else {
            EXPECT_EQ(failedText->text, c.failure);
            EXPECT_EQ(*RuneManager::countOf(c.recipe), 0);
            EXPECT_EQ(PlayerStatus::currency, c.gold);
        }
        settle();
        // ASSERT rather than EXPECT, because the next line indexes the first request and must not
        // run on an empty list.
        ASSERT_EQ(sentWith("rune_data"), 1);  // saved, crafted or not
        EXPECT_EQ(field(web().sent()[0], "currency"), std::to_string(PlayerStatus::currency));
    }
    // The common recipe needs no runes.
    PlayerStatus::runeData.commonRunes = 1;
    forge->pickRecipe(1);
    // The text is owned/required: one common rune held, none needed.
    EXPECT_EQ(required->text, "1/0");
}

// Covers the gold paid by a salvage, a salvage with nothing left, and the created tally, which is
// separate from the number of runes owned.
TEST_F(Forge, SalvagingPaysGoldFromTheRarityRangeAndCountsCraftsAgain) {
    PlayerStatus::currency = 1000;
    PlayerStatus::competitivePoints = 30;
    PlayerStatus::runeData = RuneData{0, 0, 0, 0, 1, 0};
    forge->pickRecipe(5);
    forge->salvageRuneButtonClick();
    EXPECT_TRUE(salvage->activeSelf());
    // The payout varies within the range, so the test reads the amount shown and checks that the
    // same amount reached the purse. The upper bound of 4000 is excluded.
    const int gold = std::stoi(salvaged->text);
    EXPECT_GE(gold, 3000);
    EXPECT_LT(gold, 4000);
    EXPECT_EQ(PlayerStatus::currency, 1000 + gold);
    EXPECT_EQ(PlayerStatus::runeData.legendaryRunes, 0);
    EXPECT_EQ(money->text, "30/80");  // the legendary price is in arena points

    // None left: the failed panel, and still a save.
    forge->salvageRuneButtonClick();
    EXPECT_TRUE(failed->activeSelf());
    settle();
    // One save for the successful salvage and one for the refused one.
    EXPECT_EQ(sentWith("rune_data"), 2);

    // Two crafts count 1, 2; after a salvage result the count starts again.
    PlayerStatus::currency = 1000;
    PlayerStatus::runeData.commonRunes = 0;
    forge->pickRecipe(1);
    forge->forgeRuneButtonClick();
    forge->forgeRuneButtonClick();
    EXPECT_EQ(created->text, "2");
    forge->salvageRuneButtonClick();
    EXPECT_TRUE(salvage->activeSelf());
    forge->forgeRuneButtonClick();
    // Three crafts and one salvage leave two common runes, yet the tally reads 1. It counts crafts
    // since the last salvage result and is not a view of the inventory.
    EXPECT_EQ(created->text, "1");
    EXPECT_EQ(PlayerStatus::runeData.commonRunes, 2);
}

}  // namespace
