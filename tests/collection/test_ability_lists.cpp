// The ability tab: the list's raw line, the description card at the hero's level and rune, the
// ability unlock that spends a token and the swap that becomes the hero's loadout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection_fixture.h"
#include "model/rune.h"

using namespace collection_test;

namespace {

// Drives the screen object directly and checks two things: the text it builds for an ability, and
// what an unlock followed by a swap leaves behind. The card test writes level and rune onto the
// live hero and compares strings. The other test follows one stored record through the merge in
// start(), the token, the swap and the save, and ends by giving the sent record to
// equippedAbilities. Records in PlayerStatus must be set before start(), and requests are read
// after settle().
class AbilityLists : public CollectionFixture {};

TEST_F(AbilityLists, TheCardShowsTheAmountAtTheHerosLevelAndRune) {
    start();
    struct Case {
        const char* hero;
        const char* ability;
        int level, rune;
        std::string starts;
    };
    // Without a rune the card gives just the scaled amount; with one it adds the template's
    // number. Bash at level 10 reads 22, and with rune 3 it reads 36 (Base 15).
    const std::vector<Case> cases = {
        {"Bulwark", "Bash", 10, 0, "Damage: 22 / Cast Time: "},
        {"Bulwark", "Bash", 10, 3, "Damage: 36 (Base 15) / Cast Time: "},
        {"Cleric", "Mend", 1, 0, "Heal: 21 / Cast Time: "},
        {"Cleric", "Mend", 1, 1, "Heal: 25 (Base 20) / Cast Time: "},
        {"Bulwark", "Wall", 1, 0,
         "<b><color=#FF0000>Unlock Ability at Glyphwright Level 3</color></b>\nCast Time: "},
        {"Bulwark", "Wall", 3, 0, "Cast Time: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ability) + " at level " + std::to_string(c.level));
        Glyphwright& g = hero(c.hero);
        g.level = c.level;
        Ability& a = ability(g, c.ability);
        // Rune 0 means no rune: the empty reference keeps a case from inheriting the rune an
        // earlier case put on the same ability.
        a.runeGO =
            c.rune ? plat::Ref<plat::SceneObject>(runeTemplate(c.rune)) : plat::Ref<plat::SceneObject>();
        screen->selectedGlyphwright = plat::Ref<Glyphwright>(&g);
        const std::string text = screen->abilityDescriptionText(a, g);
        // Compares just the opening of the card, so the cast time and the lines after it stay
        // open.
        EXPECT_EQ(text.substr(0, c.starts.size()), c.starts) << text;
    }
    Ability& bash = ability(hero("Bulwark"), "Bash");
    // The loop left rune 3 on Bash; it is taken off before the remaining lines are checked.
    bash.runeGO.reset();
    const std::string card = screen->abilityDescriptionText(bash, hero("Bulwark"));
    EXPECT_NE(card.find("Critical Strike Chance: 7.5% \nRunic Charge Generation: 10\n"), std::string::npos)
        << card;
    const std::string wall =
        screen->abilityDescriptionText(ability(hero("Bulwark"), "Wall"), hero("Bulwark"));
    EXPECT_NE(wall.find("Runic Charge Cost: 20\n"), std::string::npos) << wall;
    // The list shows the template's numbers whatever the level or rune.
    hero("Bulwark").level = 20;
    bash.runeGO = plat::Ref<plat::SceneObject>(runeTemplate(5));
    EXPECT_EQ(DeckManager::abilityListLine(bash),
              "Damage: 15\nCast Time: " + bash.getCastTimeString() + " / Crit Chance: 7.5% \n");
}

TEST_F(AbilityLists, AnUnlockTokenUnlocksASpareAbilityAndTheSwapIsSavedAsTheLoadout) {
    GlyphwrightData r = record("Bulwark", 4, true, 1);
    // Roar has no stored entry, so its lock comes from the template, and the refusals below depend
    // on it being locked.
    r.allAbilities = {AbilityData{"Bash", 0, 1, false, true}, AbilityData{"Wall", 0, 2, false, true}};
    PlayerStatus::allGlyphwrightData.allGlyphwrightData = {r};
    start();
    pick("Bulwark");
    Glyphwright& g = hero("Bulwark");
    Ability& roar = ability(g, "Roar");
    EXPECT_TRUE(roar.abilityLocked);
    screen->selectedAbility = plat::Ref<Ability>(&roar);
    screen->selectedAbilityInGlyphwright = plat::Ref<Ability>(&ability(g, "Wall"));

    // A locked spare ability cannot be swapped in.
    screen->replaceAbility();
    EXPECT_EQ(names(g.selectedAbilities), (std::vector<std::string>{"Bash", "Wall"}));

    PlayerStatus::abilityUnlockTokens = 0;
    screen->unlockAbility();
    EXPECT_TRUE(services.captureLog().contains("need more ability unlock tokens"));
    EXPECT_TRUE(roar.abilityLocked);
    PlayerStatus::abilityUnlockTokens = 1;
    // The earlier selection still serves here, because neither the refused swap nor the refused
    // unlock cleared it.
    screen->unlockAbility();
    EXPECT_FALSE(roar.abilityLocked);
    EXPECT_EQ(PlayerStatus::abilityUnlockTokens, 0);
    settle();
    EXPECT_EQ(field(web().sent()[0], "ability_unlock_tokens"), "0");

    screen->selectedAbility = plat::Ref<Ability>(&roar);
    screen->selectedAbilityInGlyphwright = plat::Ref<Ability>(&ability(g, "Wall"));
    screen->replaceAbility();
    EXPECT_EQ(names(g.selectedAbilities), (std::vector<std::string>{"Bash", "Roar"}));
    // Roar takes over the slot number of the ability it replaces, here Wall's 2.
    EXPECT_EQ(roar.orderInGlyphwright, 2);
    EXPECT_FALSE(ability(g, "Wall").selectedAbility);
    // An ability already equipped is not swapped in twice.
    screen->selectedAbility = plat::Ref<Ability>(&ability(g, "Bash"));
    screen->selectedAbilityInGlyphwright = plat::Ref<Ability>(&roar);
    screen->replaceAbility();
    EXPECT_TRUE(services.captureLog().contains("Already in use"));
    settle();
    const GlyphwrightData sent = lastSentCollection().allGlyphwrightData[0];
    std::vector<std::string> equipped;
    for (const AbilityData& a : sent.allAbilities) {
        if (a.selectedAbility) equipped.push_back(a.abilityName + " " + std::to_string(a.orderInGlyphwright));
    }
    EXPECT_EQ(equipped, (std::vector<std::string>{"Bash 1", "Roar 2"}));
    // What the battle takes from that record.
    const Glyphwright* tmpl =
        w.templates().get(std::string(kFolder) + "/Bulwark")->getComponent<Glyphwright>();
    // The template's own defaults are Bash and Wall, so Roar can reach this list just through the
    // sent record.
    std::vector<std::string> loadout;
    for (const auto& a : equippedAbilities(*tmpl, sent)) loadout.push_back(abilityOf(a)->abilityName);
    EXPECT_EQ(loadout, (std::vector<std::string>{"Bash", "Roar"}));
}

}  // namespace
