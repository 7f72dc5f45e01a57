// Scenario tables of the Abomination's to the Druid's decision lists, on the five-unit scene of
// ai_fixture.h: Me (the list's unit, 100 of 100) beside Pal (70), against E1 (80), E2 (60, the
// preferred enemy) and E3 (70), with a pool of 50.
#include <string>
#include <vector>

#include "ai/lists_abomination_druid.h"
#include "ai_fixture.h"

namespace ai_test {
namespace {

using Unit = Glyphwright;

TEST(ClassLists, Abomination) {
    using S = ListScene<AbominationAI>;
    // Each row ties a card field of the list to a name, a type and a cost. A case then puts chosen
    // cards in the hand by name, usually with the less wanted card first, so that hand order
    // cannot explain the result.
    const std::vector<S::Card> cards = {{&AbominationAI::stomp, "Stomp", "offense", 20},
                                        {&AbominationAI::festeringStrike, "Festering Strike", "offense", 20},
                                        {&AbominationAI::slam, "Slam", "offense", 30},
                                        {&AbominationAI::consumeFlesh, "Consume Flesh", "offense", 10},
                                        {&AbominationAI::attack, "Attack", "offense", 0}};
    expectTurns<AbominationAI>(
        cards, "THERE WAS AN ERROR USING ABOMINATION AI",
        {
            {"Slam comes first", [](S& s) { s.hand("Attack"), s.hand("Festering Strike"), s.hand("Slam"); },
             "Slam on E2"},
            {"no charge for Slam: Festering Strike",
             [](S& s) {
                 s.hand("Slam"), s.hand("Festering Strike");
                 // One short of Slam's 30 but enough for the 20 of Festering Strike. The unit is
                 // on the side that pays from the opponent pool.
                 s.cm->opponentRunicCharge = 29;
             },
             "Festering Strike on E2"},
            {"a healing debuff skips Festering Strike; Consume Flesh at 60 of 100",
             [](S& s) {
                 s.hand("Festering Strike"), s.hand("Consume Flesh"), s.hand("Attack");
                 // Takes Festering Strike out, so the choice falls to the health rule of Consume
                 // Flesh, which 60 of 100 still meets.
                 s.e2.healingDebuff = true;
                 s.me.currentHealth = 60;
             },
             "Consume Flesh on E2"},
            {"Consume Flesh not at 61 of 100",
             [](S& s) {
                 s.hand("Consume Flesh"), s.hand("Attack");
                 // One point above the last health that allows Consume Flesh, with the same kind
                 // of hand otherwise.
                 s.me.currentHealth = 61;
             },
             "Attack on E2"},
            {"Stomp against several enemies", [](S& s) { s.hand("Attack"), s.hand("Stomp"); }, "Stomp on E2"},
            {"no Stomp on an enemy with Strong Bleed",
             [](S& s) {
                 s.hand("Attack"), s.hand("Stomp");
                 // The effect sits on E2, the enemy that Stomp would be aimed at. The other two
                 // enemies do not carry it, and the card is still held back.
                 s.effect(s.e2, "Strong Bleed", false);
             },
             "Attack on E2"},
            {"no fallback: every enemy stealthed fails at the cast-time kill",
             [](S& s) {
                 s.hand("Attack");
                 // Without a preferred enemy the instant-kill check just finds nothing, and the
                 // cast-time check that follows fails the turn. This list has no branch that
                 // catches the case earlier.
                 s.stealthAll();
             },
             "failed"},
        });
}

// The flag is written anew on each turn, not only raised. The second row starts enhanced and must
// lose it, while the third shows that it also stays off.
TEST(ClassLists, AbominationEnragesAtAThirdOfItsHealthEveryTurn) {
    struct Row {
        int health;
        bool enhancedBefore;
        bool enraged;
    };
    for (const Row& r : {Row{70, false, true}, Row{71, true, false}, Row{71, false, false}}) {
        ListScene<AbominationAI> s({{&AbominationAI::attack, "Attack", "offense", 0}}, nullptr);
        // With 200 as the maximum, one point is half a percent: 70 is 0.35 and enrages, 71 is
        // 0.355 and does not.
        s.me.maxHealth = 200;
        s.me.currentHealth = r.health;
        s.me.isEnhanced = r.enhancedBefore;
        s.hand("Attack");
        s.playTurn();
        EXPECT_EQ(s.me.isEnhanced, r.enraged) << r.health;
    }
}

TEST(ClassLists, Alchemist) {
    using S = ListScene<AlchemistAI>;
    const std::vector<S::Card> cards = {
        {&AlchemistAI::poisonFlask, "Poison Flask", "offense", 20},
        {&AlchemistAI::combatElixir, "Combat Elixir", "selfcast", 10},
        {&AlchemistAI::healingFlask, "Healing Flask", "defense", 10},
        {&AlchemistAI::healingVapors, "Healing Vapors", "defense", 20},
        {&AlchemistAI::experimentalConcoction, "Experimental Concoction", "selfcast", 20}};
    // Two heals in hand: the area heal (40) and a larger single heal (50).
    auto heals = [](S& s) {
        // The card in the list's field and its copy in the hand are separate objects, so the
        // amount of 40 is set on both.
        s.field("Healing Vapors").damage = -40;
        s.hand("Healing Flask", -50), s.hand("Healing Vapors", -40);
    };
    expectTurns<AlchemistAI>(cards, "THERE WAS AN ERROR USING ALCHEMIST AI",
                             {
                                 {"two damaged allies: the area heal, matched by name to the hand's copy",
                                  [&](S& s) {
                                      heals(s);
                                      // Makes Me a second damaged ally, missing 10 beside Pal's
                                      // 30. The area heal of 40 covers both and is preferred to
                                      // the larger single heal.
                                      s.me.currentHealth = 90;
                                  },
                                  "Healing Vapors on Pal"},
                                 {"one damaged ally: never the area heal", heals, "Healing Flask on Pal"},
                                 {"the area heal must cover the missing health",
                                  [&](S& s) {
                                      heals(s);
                                      s.me.currentHealth = 90;
                                      // Pal now misses 50, which is more than the 40 of the area
                                      // heal, so the single heal of 50 is taken although two
                                      // allies are damaged.
                                      s.pal.currentHealth = 50;
                                  },
                                  "Healing Flask on Pal"},
                                 {"Experimental Concoction on the last casting damage dealer",
                                  [](S& s) {
                                      s.hand("Experimental Concoction"), s.hand("Poison Flask");
                                      // Pal is the only caster. The card's type is selfcast, yet
                                      // this list aims it at the casting ally and not at Me.
                                      s.pal.casting = true;
                                  },
                                  "Experimental Concoction on Pal"},
                                 {"Combat Elixir not on an enhanced caster",
                                  [](S& s) {
                                      s.hand("Combat Elixir"), s.hand("Poison Flask");
                                      // The caster is there but already enhanced, so the elixir is
                                      // held back and the list goes on to its attack.
                                      s.pal.casting = s.pal.isEnhanced = true;
                                  },
                                  "Poison Flask on E1"},
                                 {"Poison Flask at the first enemy, even unpaid",
                                  [](S& s) {
                                      s.hand("Poison Flask");
                                      // The flask costs 20 and the pool is empty, so the choice
                                      // shows that the list does not test the cost at this step.
                                      // The target is E1, the first enemy, not the preferred E2.
                                      s.cm->opponentRunicCharge = 0;
                                  },
                                  "Poison Flask on E1"},
                                 {"every enemy stealthed: the fallback heals the most damaged ally",
                                  [](S& s) {
                                      // The attack comes first in the hand, but with no enemy to
                                      // aim at the turn ends in a heal and not in a failure.
                                      s.hand("Poison Flask"), s.hand("Healing Flask");
                                      s.stealthAll();
                                  },
                                  "Healing Flask on Pal"},
                             });
}

TEST(ClassLists, Assassin) {
    using S = ListScene<AssassinAI>;
    const std::vector<S::Card> cards = {{&AssassinAI::ambush, "Ambush", "offense", 20},
                                        {&AssassinAI::fancyFootwork, "Fancy Footwork", "selfcast", 10},
                                        {&AssassinAI::envenom, "Envenom", "offense", 10},
                                        {&AssassinAI::stealth, "Stealth", "selfcast", 20},
                                        {&AssassinAI::backstab, "Backstab", "offense", 20}};
    expectTurns<AssassinAI>(
        cards, "THERE WAS AN ERROR USING ASSASSIN AI",
        {
            {"Stealth first", [](S& s) { s.hand("Envenom"), s.hand("Stealth"); }, "Stealth on Me"},
            {"no Stealth under a damage-over-time debuff",
             [](S& s) {
                 s.hand("Envenom"), s.hand("Stealth");
                 // The debuff is on the acting unit itself. Envenom, next in line here, is then
                 // used on E2.
                 s.effect(s.me, "Bleed", false);
             },
             "Envenom on E2"},
            {"Fancy Footwork at 35 of 100",
             [](S& s) {
                 s.hand("Envenom"), s.hand("Fancy Footwork");
                 // The last health at which the card is used; the next case is one point higher
                 // and falls through to Envenom.
                 s.me.currentHealth = 35;
             },
             "Fancy Footwork on Me"},
            {"not at 36 of 100",
             [](S& s) {
                 s.hand("Envenom"), s.hand("Fancy Footwork");
                 s.me.currentHealth = 36;
             },
             "Envenom on E2"},
            {"Ambush from stealth",
             [](S& s) {
                 s.hand("Envenom"), s.hand("Ambush");
                 // Stealth on the acting unit opens Ambush. It has nothing to do with the enemies'
                 // stealth, which would take away the target.
                 s.me.isStealthed = true;
             },
             "Ambush on E2"},
            {"Backstab on a poisoned enemy, never Envenom",
             [](S& s) {
                 s.hand("Envenom"), s.hand("Backstab");
                 // The poison turns the choice round: Envenom, although first in the hand, has no
                 // use on an enemy that carries it already, and Backstab becomes available.
                 s.effect(s.e2, "Poison", false);
             },
             "Backstab on E2"},
            {"every enemy stealthed: gives up at once",
             [](S& s) {
                 s.hand("Envenom");
                 // The outcome differs from the Abomination's in the same scene: this list stops
                 // before the kill checks can fail the turn, so the result is "gave up" and not
                 // "failed".
                 s.stealthAll();
             },
             "gave up"},
        });
}

TEST(ClassLists, Berserker) {
    using S = ListScene<BerserkerAI>;
    const std::vector<S::Card> cards = {{&BerserkerAI::attack, "Attack", "offense", 0},
                                        {&BerserkerAI::frenzy, "Frenzy", "selfcast", 10},
                                        {&BerserkerAI::mortalStrike, "Mortal Strike", "offense", 20},
                                        {&BerserkerAI::execute, "Execute", "offense", 20},
                                        {&BerserkerAI::battleCry, "Battle Cry", "selfcast", 10}};
    // Builds a set-up for a given health of E2. The value has to stay below the 70 of E3, or E2
    // would no longer be the preferred enemy and the case would test another target.
    auto at = [](int health) {
        // Captures health by value, because the returned set-up is run after this call has ended.
        return [health](S& s) {
            s.hand("Frenzy"), s.hand("Execute");
            // Doubles the maximum, so that 60 is 0.3 of it and meets the early Execute rule, while
            // 65 is 0.325 and does not.
            s.e2.maxHealth = 200;
            s.e2.currentHealth = health;
        };
    };
    expectTurns<BerserkerAI>(
        cards, "THERE WAS AN ERROR USING BERSERKER AI",
        {
            {"Execute at 60 of 200 comes first", at(60), "Execute on E2"},
            {"at 65 of 200 Frenzy comes before the later Execute", at(65), "Frenzy on Me"},
            {"the later Execute at 65 of 200 when hasted",
             [&](S& s) {
                 at(65)(s);
                 // Haste takes Frenzy out of the way, and a second, later place for Execute
                 // without the health limit is reached.
                 s.me.isHasted = true;
             },
             "Execute on E2"},
            {"no Mortal Strike on a healing-debuffed enemy",
             [](S& s) {
                 s.hand("Mortal Strike"), s.hand("Frenzy");
                 // The debuff is on the preferred enemy, so Mortal Strike is skipped although it
                 // comes first in the hand.
                 s.e2.healingDebuff = true;
             },
             "Frenzy on Me"},
            {"Battle Cry on the lowest-health ally", [](S& s) { s.hand("Attack"), s.hand("Battle Cry"); },
             "Battle Cry on Pal"},
            {"no Battle Cry while an ally has bonus damage",
             [](S& s) {
                 s.hand("Attack"), s.hand("Battle Cry");
                 // The bonus is on Me and not on Pal, the ally who would be the target; one
                 // carrier on the team is enough to hold the card back.
                 s.me.bonusDamage = 5;
             },
             "Attack on E2"},
            {"every enemy stealthed: the fallback Battle Cry",
             [](S& s) {
                 s.hand("Attack"), s.hand("Battle Cry");
                 // Battle Cry needs no enemy, so the list still has something to do where an
                 // attack would have no target.
                 s.stealthAll();
             },
             "Battle Cry on Pal"},
        });
}

TEST(ClassLists, BloodChampion) {
    using S = ListScene<BloodChampionAI>;
    const std::vector<S::Card> cards = {
        {&BloodChampionAI::attack, "Attack", "offense", 0},
        {&BloodChampionAI::bloodShield, "Blood Shield", "defense", 10},
        {&BloodChampionAI::bloodCharge, "Blood Charge", "offense", 20},
        {&BloodChampionAI::essenceTransfer, "Essence Transfer", "defense", 10},
        {&BloodChampionAI::bloodGuard, "Blood Guard", "defense", 20}};
    // Attack at 90 would kill E2 with its 60, so a kill is already chosen when Blood Guard is
    // considered. The health given to Pal then decides whether the guard takes its place.
    auto guard = [](int palHealth) {
        return [palHealth](S& s) {
            s.hand("Attack", 90), s.hand("Blood Guard");
            // Me is at full health, so Pal is the lowest-health ally for both values. 80 of 100
            // lies above 0.75, and 75 of 100 is exactly on it, which is not enough.
            s.pal.currentHealth = palHealth;
            s.pal.casting = true;
        };
    };
    // Sets a low champion beside an ally who misses even more health. Pal lacks 200 and Me about
    // 150, so Pal stays the most damaged ally and receives the transfer.
    auto champion = [](int health) {
        return [health](S& s) {
            s.hand("Attack"), s.hand("Essence Transfer"), s.hand("Blood Shield");
            // 50 of 200 is exactly a quarter and still allows Essence Transfer; 49 does not. Both
            // lie below half, which keeps Blood Shield out as well, so Attack is what remains.
            s.me.maxHealth = 200;
            s.me.currentHealth = health;
            s.pal.maxHealth = 300;
            s.pal.currentHealth = 100;
        };
    };
    expectTurns<BloodChampionAI>(
        cards, "THERE WAS AN ERROR USING BLOOD CHAMPION  AI",
        {
            {"Blood Guard on the casting ally replaces a kill", guard(80), "Blood Guard on Pal"},
            {"the lowest-health ally at exactly 0.75: the kill stands", guard(75), "Attack on E2"},
            {"Essence Transfer at 50 of 200", champion(50), "Essence Transfer on Pal"},
            {"not at 49 of 200; and no shield at or below half", champion(49), "Attack on E2"},
            {"a Blood Shield above half its health",
             [](S& s) {
                 s.hand("Attack"), s.hand("Blood Shield");
                 s.me.maxHealth = 200;
                 // One point above half of 200, the smallest whole health that allows the shield
                 // here. The target is the champion itself.
                 s.me.currentHealth = 101;
             },
             "Blood Shield on Me"},
            {"exactly half: no shield",
             [](S& s) {
                 s.hand("Attack"), s.hand("Blood Shield");
                 s.me.maxHealth = 200;
                 s.me.currentHealth = 100;
             },
             "Attack on E2"},
            {"every enemy stealthed: the fallback shields the most damaged ally",
             [](S& s) {
                 s.hand("Attack"), s.hand("Blood Shield");
                 // The fallback chooses its target by another rule than the normal step: Pal, who
                 // misses 30, gets the shield, and not the champion.
                 s.stealthAll();
             },
             "Blood Shield on Pal"},
        });
}

TEST(ClassLists, BloodKnight) {
    using S = ListScene<BloodKnightAI>;
    const std::vector<S::Card> cards = {{&BloodKnightAI::bloodPact, "Blood Pact", "offense", 10},
                                        {&BloodKnightAI::reap, "Reap", "offense", 0},
                                        {&BloodKnightAI::whirlwind, "Whirlwind", "offense", 20},
                                        {&BloodKnightAI::hemorrhage, "Hemorrhage", "offense", 20},
                                        {&BloodKnightAI::bloodRitual, "Blood Ritual", "offense", 20}};
    // Gives the first n enemies, in the order E1 to E3, one Bleed each. The hand and the health of
    // 50 are the same for every n, so the number of bleeding enemies is what separates the cases.
    auto bleeding = [](int n) {
        return [n](S& s) {
            s.hand("Reap"), s.hand("Whirlwind"), s.hand("Blood Pact"), s.hand("Blood Ritual");
            s.me.currentHealth = 50;
            Glyphwright* enemies[] = {&s.e1, &s.e2, &s.e3};
            // With n at 0 the loop does not run and nobody bleeds. n must not exceed 3, the size
            // of the array.
            for (int i = 0; i < n; ++i) s.effect(*enemies[i], "Bleed", false);
        };
    };
    // The null message belongs with the last case below, where the turn ends quietly.
    expectTurns<BloodKnightAI>(cards, nullptr,
                               {
                                   {"three bleeding enemies: Whirlwind", bleeding(3), "Whirlwind on E2"},
                                   {"two: Blood Pact at half health first", bleeding(2), "Blood Pact on E2"},
                                   {"none bleeding: Blood Ritual",
                                    [&](S& s) {
                                        bleeding(0)(s);
                                        // Comes after the shared set-up, which has put the health
                                        // at 50. One point more closes Blood Pact and lets the
                                        // later steps be seen.
                                        s.me.currentHealth = 51;
                                    },
                                    "Blood Ritual on E2"},
                                   {"one bleeding: the later Whirlwind",
                                    [&](S& s) {
                                        bleeding(1)(s);
                                        // One bleeding enemy is too few for the early Whirlwind
                                        // and too many for Blood Ritual, so the choice falls to
                                        // the second Whirlwind step.
                                        s.me.currentHealth = 51;
                                    },
                                    "Whirlwind on E2"},
                                   {"no Hemorrhage on a healing-debuffed enemy",
                                    [](S& s) {
                                        s.hand("Reap"), s.hand("Hemorrhage");
                                        // Hemorrhage is held back by the debuff on E2, which
                                        // leaves the free Reap.
                                        s.e2.healingDebuff = true;
                                    },
                                    "Reap on E2"},
                                   {"the silent guard: an unset card ends the turn quietly",
                                    [](S& s) {
                                        s.hand("Reap");
                                        // Empties a card field of the list, not a card in the
                                        // hand. Looking up an unset field throws, and this list
                                        // swallows that, so Reap is not played although it could
                                        // be.
                                        s.ai.whirlwind.reset();
                                    },
                                    "gave up"},
                               });
}

TEST(ClassLists, Captain) {
    using S = ListScene<CaptainAI>;
    const std::vector<S::Card> cards = {{&CaptainAI::taunt, "Taunt", "selfcast", 10},
                                        {&CaptainAI::shieldWall, "Shield Wall", "defense", 20},
                                        {&CaptainAI::cleave, "Cleave", "offense", 0},
                                        {&CaptainAI::bullRush, "Bull Rush", "offense", 20}};
    expectTurns<CaptainAI>(
        cards, "THERE WAS AN ERROR USING CAPTAIN AI",
        {
            {"Taunt when not taunting", [](S& s) { s.hand("Cleave"), s.hand("Taunt"); }, "Taunt on Me"},
            {"taunting already: Shield Wall on the lowest-health ally",
             [](S& s) {
                 s.hand("Cleave"), s.hand("Taunt"), s.hand("Shield Wall");
                 // Closes the Taunt step although the card is in the hand, so the next step, the
                 // wall, can be seen.
                 s.me.taunt = true;
             },
             "Shield Wall on Pal"},
            {"alone: never Shield Wall",
             [](S& s) {
                 s.hand("Cleave"), s.hand("Shield Wall");
                 // Only Me is left on the team. The wall could still be paid for, so it is the
                 // number of allies that rules it out.
                 s.pal.inactive = true;
             },
             "Cleave on E2"},
            {"an ally already protected: no Shield Wall",
             [](S& s) {
                 s.hand("Cleave"), s.hand("Shield Wall");
                 // Pal is the ally the wall would go to, and the protection already there makes
                 // the card pointless.
                 s.pal.isProtected = true;
             },
             "Cleave on E2"},
            {"every enemy stealthed: the fallback Taunt",
             [](S& s) {
                 s.hand("Cleave"), s.hand("Taunt");
                 // Cleave has no target now, but Taunt is cast on the captain itself and needs
                 // none.
                 s.stealthAll();
             },
             "Taunt on Me"},
        });
}

TEST(ClassLists, Cleric) {
    using S = ListScene<ClericAI>;
    const std::vector<S::Card> cards = {{&ClericAI::sanctifiedStrike, "Sanctified Strike", "offense", 20},
                                        {&ClericAI::turnEvil, "Turn Evil", "offense", 10},
                                        {&ClericAI::holyInfusion, "Holy Infusion", "defense", 10},
                                        {&ClericAI::healingLight, "Healing Light", "offense", 0},
                                        {&ClericAI::holyAegis, "Holy Aegis", "selfcast", 30}};
    expectTurns<ClericAI>(
        cards, "THERE WAS AN ERROR USING CLERIC AI",
        {
            {"Holy Aegis first", [](S& s) { s.hand("Holy Infusion"), s.hand("Holy Aegis"); },
             "Holy Aegis on Me"},
            {"Holy Infusion on the most damaged ally, paid or not",
             [](S& s) {
                 s.hand("Healing Light"), s.hand("Holy Infusion");
                 // The infusion costs 10 and the pool holds nothing, so its choice shows that cost
                 // plays no part in this step.
                 s.cm->opponentRunicCharge = 0;
             },
             "Holy Infusion on Pal"},
            {"Healing Light at the preferred enemy",
             [](S& s) { s.hand("Sanctified Strike"), s.hand("Healing Light"); }, "Healing Light on E2"},
            {"not at one that leeches life: the buffed pick, the later taunter",
             [](S& s) {
                 s.hand("Healing Light"), s.hand("Sanctified Strike");
                 // The two taunts pull the target rules apart. The preferred enemy is the first
                 // taunter, E1, whose Life Leech rules out Healing Light. Sanctified Strike uses
                 // the buffed pick with taunt first, which takes the last taunter, E3.
                 s.e1.taunt = s.e3.taunt = true;
                 s.effect(s.e1, "Life Leech", false);
             },
             "Sanctified Strike on E3"},
            {"every enemy stealthed: the fallback Holy Infusion",
             [](S& s) {
                 s.hand("Sanctified Strike"), s.hand("Holy Infusion");
                 // The heal goes to Pal, who misses 30, so the turn is used although the strike
                 // has no target.
                 s.stealthAll();
             },
             "Holy Infusion on Pal"},
        });
}

TEST(ClassLists, Cultist) {
    using S = ListScene<CultistAI>;
    const std::vector<S::Card> cards = {{&CultistAI::repentance, "Repentance", "selfcast", 10},
                                        {&CultistAI::penance, "Penance", "defense", 0},
                                        {&CultistAI::oathOfBlood, "Oath Of Blood", "offense", 10},
                                        {&CultistAI::flagellation, "Flagellation", "offense", 0},
                                        {&CultistAI::darkCovenant, "Dark Covenant", "offense", 30}};
    // Runs one hand at different healths of the cultist. Pal is set to miss 50, more than the 35
    // or 34 Me misses, so Penance has another unit to go to and only the limit of Repentance
    // decides.
    auto atHealth = [](int health) {
        return [health](S& s) {
            s.hand("Flagellation"), s.hand("Penance"), s.hand("Repentance");
            s.me.currentHealth = health;
            s.pal.currentHealth = 50;  // the most damaged
        };
    };
    expectTurns<CultistAI>(
        cards, "THERE WAS AN ERROR USING CULTIST AI",
        {
            {"Dark Covenant first", [](S& s) { s.hand("Repentance"), s.hand("Dark Covenant"); },
             "Dark Covenant on E2"},
            {"Repentance at 65 of 100", atHealth(65), "Repentance on Me"},
            {"at 66 of 100 Penance on the most damaged ally", atHealth(66), "Penance on Pal"},
            {"no Penance when the Cultist is the most damaged",
             [](S& s) {
                 s.hand("Flagellation"), s.hand("Penance");
                 s.me.currentHealth = 66;
                 // Pal misses 10 and Me 34, which makes the cultist the most damaged ally and
                 // removes the target Penance needs.
                 s.pal.currentHealth = 90;
             },
             "Flagellation on E2"},
            {"no Oath Of Blood while bleeding",
             [](S& s) {
                 s.hand("Flagellation"), s.hand("Oath Of Blood");
                 // The Bleed is on the cultist and not on the enemy, and it stops the card that
                 // would otherwise be aimed at E2.
                 s.effect(s.me, "Bleed", false);
             },
             "Flagellation on E2"},
            {"every enemy stealthed, no Dark Covenant: the fallback Penance",
             [](S& s) {
                 s.hand("Flagellation"), s.hand("Penance");
                 // Penance goes to an ally, so the fallback can use it, while Flagellation, first
                 // in the hand, would need a visible enemy.
                 s.stealthAll();
             },
             "Penance on Pal"},
        });
}

TEST(ClassLists, Druid) {
    using S = ListScene<DruidAI>;
    const std::vector<S::Card> cards = {
        {&DruidAI::attack, "Attack", "offense", 0},
        {&DruidAI::regrowth, "Regrowth", "defense", 10},
        {&DruidAI::rejuvenation, "Rejuvenation", "defense", 10},
        {&DruidAI::restrictingVines, "Restricting Vines", "offense", 20},
        {&DruidAI::guardianOfTheForest, "Guardian Of The Forest", "defense", 30}};
    expectTurns<DruidAI>(cards, "THERE WAS AN ERROR DRUID AI",
                         {
                             {"no damaged ally: the first viable card at once, no kill check",
                              [](S& s) {
                                  // Restricting Vines at 90 would kill E2 with its 60. That Attack
                                  // is still chosen, just for being first in the hand, shows that
                                  // the kill checks are not reached.
                                  s.hand("Attack"), s.hand("Regrowth"), s.hand("Restricting Vines", 90);
                                  s.pal.currentHealth = 100;
                              },
                              "Attack on E2"},
                             {"no defence card: likewise, no discard while a card is viable",
                              [](S& s) {
                                  s.hand("Restricting Vines"), s.hand("Attack");
                                  // Vines costs 20 and cannot be paid from an empty pool; Attack
                                  // costs nothing, so the hand still has a viable card and is left
                                  // as it is.
                                  s.cm->opponentRunicCharge = 0;
                              },
                              "Attack on E2"},
                             // Else a hand the empty pool cannot pay would never change.
                             {"no viable card on that path: a trade, then the drawn card",
                              [](S& s) {
                                  s.hand("Restricting Vines");
                                  s.deckCard(s.me, "Attack", "offense");
                                  s.cm->opponentRunicCharge = 0;
                                  // Fixes the random index at 0, so the trade does not depend on
                                  // chance. Vines, the only card in the hand, is given up and
                                  // Attack is drawn and then used.
                                  s.services.randomService().script("ai").pushInt(0);
                              },
                              "Attack on E2"},
                             {"still none after the trade fails the turn",
                              [](S& s) {
                                  s.hand("Restricting Vines");
                                  // The cost is set on the deck card directly, as the call takes
                                  // none. With 30 to pay from an empty pool the drawn card is no
                                  // more use than Vines was, and only one trade is tried.
                                  s.deckCard(s.me, "Guardian Of The Forest", "defense").focusCost = 30;
                                  s.cm->opponentRunicCharge = 0;
                                  s.services.randomService().script("ai").pushInt(0);
                              },
                              "failed"},
                             {"Guardian Of The Forest on the most damaged ally",
                              [](S& s) { s.hand("Rejuvenation"), s.hand("Guardian Of The Forest"); },
                              "Guardian Of The Forest on Pal"},
                             {"Rejuvenation while no ally carries it",
                              [](S& s) { s.hand("Regrowth"), s.hand("Rejuvenation"); }, "Rejuvenation on Me"},
                             {"one ally carries it: Regrowth",
                              [](S& s) {
                                  s.hand("Regrowth"), s.hand("Rejuvenation");
                                  // One carrier on the team is enough. Me does not have the
                                  // effect, yet Rejuvenation is not cast again and the choice
                                  // moves on to Regrowth.
                                  s.effect(s.pal, "Rejuvenation", true);
                              },
                              "Regrowth on Pal"},
                             {"Restricting Vines on the first casting enemy",
                              [](S& s) {
                                  s.hand("Attack"), s.hand("Restricting Vines");
                                  // A defence card that is not one of the list's own. Without it
                                  // the hand would hold no defence card, and the list would take
                                  // the first viable card, Attack, before it looked at casting
                                  // enemies.
                                  s.card(s.me, "Other Heal", "defense");
                                  s.e3.casting = true;
                              },
                              "Restricting Vines on E3"},
                             {"not on one immune to crowd control",
                              [](S& s) {
                                  s.hand("Attack"), s.hand("Restricting Vines");
                                  s.card(s.me, "Other Heal", "defense");
                                  // The only caster cannot be controlled, so the vines stay in the
                                  // hand and Attack goes to the preferred enemy, E2, instead.
                                  s.e3.casting = s.e3.immuneToCC = true;
                              },
                              "Attack on E2"},
                         });
}

}  // namespace
}  // namespace ai_test
