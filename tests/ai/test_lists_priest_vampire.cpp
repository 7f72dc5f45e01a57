// Scenario tables of the Priest's to the Vampire's decision lists, on the scene of ai_fixture.h
// (Me 100 beside Pal 70; E1 80, E2 60 the preferred enemy, E3 70; pool 50).
#include <string>
#include <vector>

#include "ai/lists_priest_vampire.h"
#include "ai_fixture.h"

namespace ai_test {
namespace {

// Plays scripted computer turns for eight class decision lists and compares the outcome with a
// string such as "Flash Heal on Pal". A card table ties fields of the list to names, types and
// costs; the cases then deal cards by name and bend health, flags or roles of the scene before
// expectTurns checks the card and target. In several cases a card dealt first is not the expected
// one, which shows the list's own priority at work. Many neighbouring cases differ by one value
// and so pin a threshold from both sides. The Priest and ShadowPriest tests also drive scenes
// directly to inspect the log and the combat state.
TEST(ClassLists, Priest) {
    using S = ListScene<PriestAI>;
    // The type and cost come from this table, which is why s.hand needs no more than a name and,
    // where it matters, a damage value. Negative damage is healing, so Flash Heal at -40 restores
    // health. Attack costs 0 and stays payable from an empty pool.
    const std::vector<S::Card> cards = {{&PriestAI::attack, "Attack", "offense", 0},
                                        {&PriestAI::exorcise, "Exorcise", "offense", 10},
                                        {&PriestAI::mendFlesh, "Mend Flesh", "defense", 10},
                                        {&PriestAI::flashHeal, "Flash Heal", "defense", 10},
                                        {&PriestAI::circleOfHealing, "Circle Of Healing", "defense", 20}};
    // The role opens the heal chain. The one table case that leaves it out holds a heal and a
    // damaged Pal, and still ends in an attack.
    auto healer = [](S& s) { s.me.role = Glyphwright::ROLETYPE::Healer; };
    auto logged = [](S& s, const char* line) { EXPECT_TRUE(s.services.captureLog().contains(line)) << line; };
    expectTurns<PriestAI>(cards, "THERE WAS AN ERROR USING PRIEST AI",
                          {
                              {"a healer fills the most damaged ally with an instant heal",
                               [&](S& s) {
                                   // Pal stands at 70 of 100 and Me at full health, so Pal is the
                                   // ally to heal. Attack is dealt first and costs nothing, yet
                                   // the heal goes ahead of it.
                                   healer(s);
                                   s.hand("Attack"), s.hand("Flash Heal", -40);
                               },
                               "Flash Heal on Pal"},
                              {"no defence card: Second fail, the first viable card at once",
                               [&](S& s) {
                                   // Attack at 90 would kill E2 with its 60 health, but Exorcise
                                   // is expected because it was dealt first. This path takes the
                                   // first viable card and does not weigh damage.
                                   healer(s);
                                   s.hand("Exorcise"), s.hand("Attack", 90);
                               },
                               "Exorcise on E2"},
                              {"no viable card there either: Second fail, a trade, the drawn card",
                               [&](S& s) {
                                   // With the pool at 0 the Exorcise in hand, cost 10, cannot be
                                   // paid. The turn trades for the deck's Attack, which costs 0
                                   // and can be played at once. The scripted 0 on the "ai" stream
                                   // keeps the trade independent of chance.
                                   healer(s);
                                   s.hand("Exorcise");
                                   s.deckCard(s.me, "Attack", "offense");
                                   s.cm->opponentRunicCharge = 0;
                                   s.services.randomService().script("ai").pushInt(0);
                               },
                               "Attack on E2"},
                              {"no damaged ally: likewise, the fallback's choice dropped",
                               [&](S& s) {
                                   // Pal at 100 leaves nobody to heal, so Flash Heal has no use.
                                   // The enemies are all stealthed, but the taunt makes E1 the
                                   // target of Attack in place of the preferred E2.
                                   healer(s);
                                   s.hand("Attack"), s.hand("Flash Heal", -40);
                                   s.pal.currentHealth = 100;
                                   s.stealthAll();
                                   s.e1.taunt = true;
                               },
                               "Attack on E1"},
                              {"not a healer: no heal chain; the discard retry, then the first viable card",
                               [](S& s) {
                                   // Flash Heal is dealt first and Pal lacks 30 health, so the
                                   // missing healer role is what keeps the heal from being played.
                                   // The retry draws its number from the "ai" stream, scripted
                                   // here as 0.
                                   s.hand("Flash Heal", -40), s.hand("Attack");
                                   s.services.randomService().script("ai").pushInt(0);
                               },
                               "Attack on E2"},
                              {"a half-made choice: First fail, then the first viable card",
                               [&](S& s) {
                                   // The unlock level of 9 keeps Flash Heal in the hand but out of
                                   // play, so the heal chain starts on it and cannot finish. Mend
                                   // Flesh heals a mere 5 and is still taken as the first card
                                   // that can be played.
                                   healer(s);
                                   s.hand("Flash Heal", -40).levelUnlock = 9;
                                   s.hand("Mend Flesh", -5);
                               },
                               "Mend Flesh on Pal"},
                              {"every enemy stealthed: the fallback Mend Flesh",
                               [&](S& s) {
                                   healer(s);
                                   s.hand("Attack"), s.hand("Mend Flesh", -5);
                                   s.stealthAll();
                               },
                               "Mend Flesh on Pal"},
                          });
    // The two fail lines, each on its path.
    {
        // The expected strings of the table name a card and its target, not the path that led
        // there. These two blocks replay such paths and read the captured log, so a turn that
        // reaches the right card by another route is noticed.
        S s(cards, nullptr);
        healer(s);
        s.hand("Exorcise");
        s.playTurn();
        logged(s, "Second fail");
    }
    {
        // The same hand as in the half-made choice above: a locked Flash Heal beside a usable Mend
        // Flesh. Without the locked card the chain would have a heal to finish with.
        S s(cards, nullptr);
        healer(s);
        s.hand("Flash Heal", -40).levelUnlock = 9;
        s.hand("Mend Flesh", -5);
        s.playTurn();
        logged(s, "First fail");
    }
}

TEST(ClassLists, Ranger) {
    using S = ListScene<RangerAI>;
    const std::vector<S::Card> cards = {{&RangerAI::markTarget, "Mark Target", "offense", 10},
                                        {&RangerAI::poisonVolley, "Poison Volley", "offense", 20},
                                        {&RangerAI::powerShot, "Power Shot", "offense", 20},
                                        {&RangerAI::precisionShot, "Precision Shot", "offense", 0},
                                        {&RangerAI::rapidFire, "Rapid Fire", "offense", 30}};
    // Marking E2 rules out Mark Target and lets the turn reach the choice between the two shots.
    // Two cases share this hand and differ in the number of active enemies: three bring Poison
    // Volley, two bring Precision Shot.
    auto volley = [](S& s) {
        s.hand("Precision Shot"), s.hand("Poison Volley"), s.hand("Mark Target");
        s.e2.isMarked = true;
    };
    expectTurns<RangerAI>(
        cards, "THERE WAS AN ERROR USING RANGER AI",
        {
            {"Rapid Fire first", [](S& s) { s.hand("Mark Target"), s.hand("Rapid Fire"); },
             "Rapid Fire on E2"},
            {"Power Shot on a casting enemy",
             [](S& s) {
                 // The cast moves the target as well as the card: Power Shot goes to E3, although
                 // E2 is the preferred enemy and Mark Target was dealt first.
                 s.hand("Mark Target"), s.hand("Power Shot");
                 s.e3.casting = true;
             },
             "Power Shot on E3"},
            {"Mark Target on an unmarked enemy", [](S& s) { s.hand("Poison Volley"), s.hand("Mark Target"); },
             "Mark Target on E2"},
            {"already marked: Poison Volley against three", volley, "Poison Volley on E2"},
            {"against two: Precision Shot",
             [&](S& s) {
                 // The shared setup runs first, then E3 is taken out of the fight. That leaves E1
                 // and E2, one too few for Poison Volley.
                 volley(s);
                 s.e3.inactive = true;
             },
             "Precision Shot on E2"},
            {"every enemy stealthed: the fallback Poison Volley",
             [](S& s) {
                 // With no visible enemy the volley lands on E1, not on E2 as in the ordinary
                 // case. Precision Shot is free and dealt first, but the fallback passes it over.
                 s.hand("Precision Shot"), s.hand("Poison Volley");
                 s.stealthAll();
             },
             "Poison Volley on E1"},
        });
}

TEST(ClassLists, RiftWalker) {
    using S = ListScene<RiftWalkerAI>;
    const std::vector<S::Card> cards = {{&RiftWalkerAI::provoke, "Provoke", "selfcast", 10},
                                        {&RiftWalkerAI::riftWalk, "Rift Walk", "selfcast", 10},
                                        {&RiftWalkerAI::brandingStrike, "Branding Strike", "offense", 0},
                                        {&RiftWalkerAI::purgingSlash, "Purging Slash", "offense", 10},
                                        {&RiftWalkerAI::phase, "Phase", "defense", 20}};
    // One hand serves the whole priority chain. The cases remove one reason after another: Provoke
    // goes first until Me taunts, Rift Walk until Me has bonus evasion, Purging Slash while an
    // enemy is buffed, and Branding Strike is what remains.
    auto walker = [](S& s) {
        s.hand("Branding Strike"), s.hand("Provoke"), s.hand("Rift Walk"), s.hand("Purging Slash");
    };
    expectTurns<RiftWalkerAI>(cards, "THERE WAS AN ERROR USING RIFTWALKER AI",
                              {
                                  {"Phase on the most damaged ally against a casting damage dealer",
                                   [&](S& s) {
                                       // Phase is dealt last and still beats the four other cards,
                                       // because E3 is casting. It protects Pal, at 70 the most
                                       // damaged ally, and its cost of 20 fits the pool of 50.
                                       walker(s);
                                       s.hand("Phase");
                                       s.e3.casting = true;
                                   },
                                   "Phase on Pal"},
                                  {"Provoke before any attack", walker, "Provoke on Me"},
                                  {"taunting: Rift Walk",
                                   [&](S& s) {
                                       walker(s);
                                       s.me.taunt = true;
                                   },
                                   "Rift Walk on Me"},
                                  {"evading too: Purging Slash on a buffed enemy, stealthed or not",
                                   [&](S& s) {
                                       // Taunt and bonus evasion switch off the two self casts. E1
                                       // is both enhanced and stealthed, and Purging Slash still
                                       // picks it, so stealth does not hide a buffed enemy from
                                       // this step.
                                       walker(s);
                                       s.me.taunt = true;
                                       s.me.bonusEvasion = 10;
                                       s.e1.isEnhanced = s.e1.isStealthed = true;
                                   },
                                   "Purging Slash on E1"},
                                  {"nobody buffed: Branding Strike",
                                   [&](S& s) {
                                       walker(s);
                                       s.me.taunt = true;
                                       s.me.bonusEvasion = 10;
                                   },
                                   "Branding Strike on E2"},
                                  {"every enemy stealthed: the fallback Provoke",
                                   [&](S& s) {
                                       walker(s);
                                       s.stealthAll();
                                   },
                                   "Provoke on Me"},
                              });
}

TEST(ClassLists, ShadowPriest) {
    using S = ListScene<ShadowPriestAI>;
    const std::vector<S::Card> cards = {{&ShadowPriestAI::curseOfPain, "Curse Of Pain", "offense", 10},
                                        {&ShadowPriestAI::mindBlast, "Mind Blast", "offense", 0},
                                        {&ShadowPriestAI::dispel, "Dispel", "offense", 10},
                                        {&ShadowPriestAI::shadowShield, "Shadow Shield", "defense", 20},
                                        {&ShadowPriestAI::consume, "Consume", "offense", 20}};
    // The returned setup runs after this call has ended, so it captures both numbers by value.
    // Consume is allowed up to and including 30 of 100 health. A Mind Blast of 40 against 30
    // health kills, and the kill then takes the place of Consume; a blast of 10 does not.
    auto consume = [](int health, int blast) {
        return [health, blast](S& s) {
            s.hand("Mind Blast", blast), s.hand("Consume");
            s.e2.currentHealth = health;
        };
    };
    expectTurns<ShadowPriestAI>(
        cards, "THERE WAS AN ERROR USING WARLOCK AI",
        {
            {"Consume at 30 of 100", consume(30, 10), "Consume on E2"},
            {"not at 31 of 100", consume(31, 10), "Mind Blast on E2"},
            {"a kill found afterwards replaces Consume", consume(30, 40), "Mind Blast on E2"},
            {"Shadow Shield on an ally at half health",
             [](S& s) {
                 // Half health still counts: 50 of 100 brings the shield, while 51 in the next
                 // case leaves the turn to Mind Blast. The shield costs 20, so the pool of 50 is
                 // no obstacle in either case.
                 s.hand("Mind Blast"), s.hand("Shadow Shield");
                 s.pal.currentHealth = 50;
             },
             "Shadow Shield on Pal"},
            {"above half: no shield",
             [](S& s) {
                 s.hand("Mind Blast"), s.hand("Shadow Shield");
                 s.pal.currentHealth = 51;
             },
             "Mind Blast on E2"},
            {"Dispel on a taunting enemy first",
             [](S& s) {
                 // The taunt draws Dispel to E3 and puts it ahead of Mind Blast, which was dealt
                 // first and would go to E2.
                 s.hand("Mind Blast"), s.hand("Dispel");
                 s.e3.taunt = true;
             },
             "Dispel on E3"},
            {"no Curse Of Pain on a cursed enemy",
             [](S& s) {
                 // The pool can pay the 10 for Curse Of Pain, so the effect already on E2 is what
                 // holds the card back.
                 s.hand("Mind Blast"), s.hand("Curse Of Pain");
                 s.effect(s.e2, "Curse", false);
             },
             "Mind Blast on E2"},
        });
    // The guard resets the combat state after its line.
    S s(cards, "THERE WAS AN ERROR USING WARLOCK AI");
    // The reference is kept so that the same card can be planted as a leftover selection below.
    RecordingAbility& left = s.hand("Mind Blast");
    // An empty card field makes the guard end the turn as "failed", even though the Mind Blast in
    // hand could be played.
    s.ai.consume.reset();
    // A selection is set beforehand because the later check for an empty one would otherwise pass
    // without any reset. The turn must also end exactly once on this path, or the battle would
    // stall or skip a unit.
    s.cm->selectedAbility = &left;
    EXPECT_EQ(s.playTurn(), "failed");
    EXPECT_FALSE(s.cm->selectedAbility);
    EXPECT_EQ(s.bm->count("endTurn"), 1);
}

TEST(ClassLists, Stormcaller) {
    using S = ListScene<StormcallerAI>;
    const std::vector<S::Card> cards = {
        {&StormcallerAI::blizzard, "Blizzard", "offense", 30},
        {&StormcallerAI::chainLightning, "Chain Lightning", "offense", 0},
        {&StormcallerAI::gatheringStorm, "Gathering Storm", "selfcast", 10},
        {&StormcallerAI::iceBlock, "Ice Block", "defense", 20},
        {&StormcallerAI::thunderousStrike, "Thunderous Strike", "offense", 40}};
    // The limit is inclusive: Pal at 50 of 100 gets Ice Block, at 51 the turn falls to Chain
    // Lightning. E3 casts in both cases, so Pal's health alone decides.
    auto block = [](int palHealth) {
        return [palHealth](S& s) {
            s.hand("Chain Lightning"), s.hand("Ice Block");
            s.e3.casting = true;
            s.pal.currentHealth = palHealth;
        };
    };
    expectTurns<StormcallerAI>(
        cards, "THERE WAS AN ERROR USING STORMCALLER AI",
        {
            {"Ice Block on an ally at half against a casting damage dealer", block(50), "Ice Block on Pal"},
            {"above half: no Ice Block", block(51), "Chain Lightning on E2"},
            {"Thunderous Strike when paid", [](S& s) { s.hand("Blizzard"), s.hand("Thunderous Strike"); },
             "Thunderous Strike on E2"},
            {"Gathering Storm on a casting damage dealer",
             [](S& s) {
                 // The caster here is an ally. Gathering Storm has the type "selfcast" in the
                 // table and still lands on Pal, so the type does not bind it to the acting unit.
                 s.hand("Chain Lightning"), s.hand("Gathering Storm");
                 s.pal.casting = true;
             },
             "Gathering Storm on Pal"},
            {"Blizzard against three", [](S& s) { s.hand("Chain Lightning"), s.hand("Blizzard"); },
             "Blizzard on E2"},
            {"against two: Chain Lightning",
             [](S& s) {
                 // Blizzard would cost 30 of the 50 in the pool, so it is the enemy count of two,
                 // not the price, that leaves the turn to Chain Lightning.
                 s.hand("Chain Lightning"), s.hand("Blizzard");
                 s.e3.inactive = true;
             },
             "Chain Lightning on E2"},
            {"every enemy stealthed: the fallback Blizzard",
             [](S& s) {
                 s.hand("Chain Lightning"), s.hand("Blizzard");
                 s.stealthAll();
             },
             "Blizzard on E1"},
        });
}

TEST(ClassLists, SwordMaster) {
    using S = ListScene<SwordMasterAI>;
    const std::vector<S::Card> cards = {{&SwordMasterAI::fanOfBlades, "Fan Of Blades", "offense", 20},
                                        {&SwordMasterAI::heartStrike, "Heart Strike", "offense", 0},
                                        {&SwordMasterAI::kick, "Kick", "offense", 10},
                                        {&SwordMasterAI::quickStrike, "Quick Strike", "offense", 0}};
    expectTurns<SwordMasterAI>(cards, "THERE WAS AN ERROR USING SWORD MASTER AI",
                               {
                                   {"Kick the first casting enemy",
                                    [](S& s) {
                                        // Three active enemies would also suit Fan Of Blades,
                                        // which was dealt first. The cast on E3 puts Kick ahead of
                                        // it and moves the target away from E2.
                                        s.hand("Fan Of Blades"), s.hand("Kick");
                                        s.e3.casting = true;
                                    },
                                    "Kick on E3"},
                                   {"Fan Of Blades against two",
                                    [](S& s) {
                                        s.hand("Quick Strike"), s.hand("Fan Of Blades");
                                        s.e3.inactive = true;
                                    },
                                    "Fan Of Blades on E2"},
                                   {"against one: Heart Strike before Quick Strike",
                                    [](S& s) {
                                        // Heart Strike and Quick Strike both cost 0, and Quick
                                        // Strike is dealt first, so the preference comes from the
                                        // list. With E1 and E3 inactive a single enemy is left,
                                        // which rules out Fan Of Blades.
                                        s.hand("Quick Strike"), s.hand("Heart Strike"),
                                            s.hand("Fan Of Blades");
                                        s.e1.inactive = s.e3.inactive = true;
                                    },
                                    "Heart Strike on E2"},
                                   {"every enemy stealthed: the fallback Fan Of Blades",
                                    [](S& s) {
                                        s.hand("Quick Strike"), s.hand("Fan Of Blades");
                                        s.stealthAll();
                                    },
                                    "Fan Of Blades on E1"},
                               });
}

TEST(ClassLists, Templar) {
    using S = ListScene<TemplarAI>;
    const std::vector<S::Card> cards = {{&TemplarAI::attack, "Attack", "offense", 0},
                                        {&TemplarAI::blindingLight, "Blinding Light", "offense", 10},
                                        {&TemplarAI::holyDefender, "Holy Defender", "defense", 10},
                                        {&TemplarAI::lightsHammer, "Lights Hammer", "offense", 30},
                                        {&TemplarAI::righteousShield, "Righteous Shield", "defense", 20}};
    // The shield is due at three quarters of health or less: 75 of 100 brings it, 76 does not. The
    // cases below reuse this hand with other values for Pal.
    auto shield = [](int palHealth) {
        return [palHealth](S& s) {
            s.hand("Attack"), s.hand("Righteous Shield");
            s.pal.currentHealth = palHealth;
        };
    };
    expectTurns<TemplarAI>(
        cards, nullptr,
        {
            {"Lights Hammer first", [](S& s) { s.hand("Attack"), s.hand("Lights Hammer"); },
             "Lights Hammer on E2"},
            {"Righteous Shield on an ally at 75 of 100", shield(75), "Righteous Shield on Pal"},
            {"not at 76 of 100", shield(76), "Attack on E2"},
            {"never on a guarded ally",
             [&](S& s) {
                 // The inner call returns a setup and the second pair of brackets runs it on this
                 // scene. At 50 Pal is well within the limit of 75, so the guard already on Pal is
                 // the sole reason for the attack.
                 shield(50)(s);
                 s.pal.isGuarded = true;
             },
             "Attack on E2"},
            {"never on itself",
             [&](S& s) {
                 // Pal is lifted to full health, which leaves Me at 50 as the one hurt unit of the
                 // team. The shield stays in the hand and the turn attacks.
                 shield(100)(s);
                 s.me.currentHealth = 50;
             },
             "Attack on E2"},
            {"no Blinding Light on a marked enemy",
             [](S& s) {
                 s.hand("Attack"), s.hand("Blinding Light");
                 s.e2.isMarked = true;
             },
             "Attack on E2"},
            {"the silent guard",
             [](S& s) {
                 // Attack is free and in hand, so the empty field alone stops the turn. The table
                 // gets nullptr in place of an error line, and the expected outcome is "gave up",
                 // not a played card.
                 s.hand("Attack");
                 s.ai.lightsHammer.reset();
             },
             "gave up"},
        });
}

TEST(ClassLists, Vampire) {
    using S = ListScene<VampireAI>;
    const std::vector<S::Card> cards = {{&VampireAI::attack, "Attack", "offense", 0},
                                        {&VampireAI::hemorrhage, "Hemorrhage", "offense", 20},
                                        {&VampireAI::essenceTransfer, "Essence Transfer", "defense", 10},
                                        {&VampireAI::bloodGuard, "Blood Guard", "defense", 20}};
    // Attack at 90 kills E2 in both cases, and Pal is casting in both. Blood Guard replaces that
    // kill while Pal has more than a quarter of its health: 26 of 100 passes, 25 does not.
    auto guard = [](int palHealth) {
        return [palHealth](S& s) {
            s.hand("Attack", 90), s.hand("Blood Guard");
            s.pal.currentHealth = palHealth;
            s.pal.casting = true;
        };
    };
    // The limit is on Me's own health: 25 of 100 allows the transfer, 24 does not. Pal lacks 200
    // of 300 points against Me's 75 of 100, and receives the transfer although Me has the lower
    // number and the lower share.
    auto transfer = [](int health) {
        return [health](S& s) {
            s.hand("Attack"), s.hand("Essence Transfer");
            s.me.currentHealth = health;
            s.pal.maxHealth = 300;
            s.pal.currentHealth = 100;
        };
    };
    expectTurns<VampireAI>(
        cards, "THERE WAS AN ERROR USING VAMPRIRE AI",
        {
            {"Blood Guard on the casting ally replaces a kill", guard(26), "Blood Guard on Pal"},
            {"the lowest-health ally at 25 of 100: the kill stands", guard(25), "Attack on E2"},
            {"Essence Transfer at 25 of 100", transfer(25), "Essence Transfer on Pal"},
            {"not at 24 of 100", transfer(24), "Attack on E2"},
            {"Hemorrhage while the enemy has a healer",
             [](S& s) {
                 // Hemorrhage does 5 damage against the 15 of Attack, so damage cannot explain the
                 // choice. The healer is E1, yet the card goes to E2: the role is looked for
                 // across the enemy team, not on the target.
                 s.hand("Attack", 15), s.hand("Hemorrhage", 5);
                 s.e1.role = Glyphwright::ROLETYPE::Healer;
             },
             "Hemorrhage on E2"},
            {"no healer: the strongest attack", [](S& s) { s.hand("Attack", 15), s.hand("Hemorrhage", 5); },
             "Attack on E2"},
            {"every enemy stealthed: the fallback Blood Guard",
             [](S& s) {
                 // Pal is not casting here, so the ordinary reason for Blood Guard is absent. The
                 // fallback plays it on Pal because no enemy can be seen.
                 s.hand("Attack"), s.hand("Blood Guard");
                 s.stealthAll();
             },
             "Blood Guard on Pal"},
        });
}

}  // namespace
}  // namespace ai_test
