// Scenario tables of the Enraged Mushroom's to the Necromancer's decision lists, on the scene of
// ai_fixture.h (Me 100 beside Pal 70; E1 80, E2 60 the preferred enemy, E3 70; pool 50).
#include <string>
#include <vector>

#include "ai/lists_mushroom_necromancer.h"
#include "ai_fixture.h"

namespace ai_test {
namespace {

// Each scenario row holds a title, a setup that states only its differences from the base scene,
// and the expected outcome: either "card on target" or a word for a turn without a play. Most
// hands hold a second card that would win if the rule under test did not fire, so a wrong priority
// shows up as a different card name.
TEST(ClassLists, EnragedMushroom) {
    using S = ListScene<EnragedMushroomAI>;
    // A row ties the AI's card member to the name used by hand() and by the expected strings, then
    // gives the card's type and its cost in runic charge. With the pool at 50, all four of these
    // cards can be paid for, so cost decides nothing in this table.
    const std::vector<S::Card> cards = {{&EnragedMushroomAI::attack, "Attack", "offense", 0},
                                        {&EnragedMushroomAI::poisonVolley, "Poison Volley", "offense", 20},
                                        {&EnragedMushroomAI::battleCry, "Battle Cry", "selfcast", 10},
                                        {&EnragedMushroomAI::chokingVapors, "Choking Vapors", "offense", 20}};
    // The string is the AI's own error line, which belongs to the scenarios that expect "failed".
    expectTurns<EnragedMushroomAI>(
        cards, "THERE WAS AN ERROR USING ENRAGED MUSHROOM AI",
        {
            {"Choking Vapors on the first casting enemy",
             [](S& s) {
                 s.hand("Attack"), s.hand("Choking Vapors");
                 // Two casters are needed to prove the order: E1 wins over E3 although E3 has less
                 // health, and over E2, the preferred enemy, which is not casting.
                 s.e3.casting = s.e1.casting = true;
             },
             "Choking Vapors on E1"},
            {"Battle Cry on the lowest-health ally while nobody has bonus damage",
             [](S& s) { s.hand("Poison Volley"), s.hand("Battle Cry"); }, "Battle Cry on Pal"},
            {"the Mushroom's own bonus damage counts",
             [](S& s) {
                 // Same hand as the scenario before, so the bonus damage on Me is the only reason
                 // Battle Cry gives way to Poison Volley.
                 s.hand("Poison Volley"), s.hand("Battle Cry");
                 s.me.bonusDamage = 3;
             },
             "Poison Volley on E2"},
            {"Poison Volley counts stealthed enemies",
             [](S& s) {
                 // Two enemies live, E1 and E2, but only E2 is visible. A count of visible enemies
                 // would give 1 and lead to Attack; Poison Volley shows that the count is 2.
                 s.hand("Attack"), s.hand("Poison Volley");
                 s.e1.isStealthed = true;
                 s.e3.inactive = true;
             },
             "Poison Volley on E2"},
            {"one living enemy: no Poison Volley",
             [](S& s) {
                 s.hand("Attack"), s.hand("Poison Volley");
                 // Leaves E2 alone, one short of the two living enemies that Poison Volley's rule
                 // asks for, so the card stays in hand even though it is affordable.
                 s.e1.inactive = s.e3.inactive = true;
             },
             "Attack on E2"},
            {"a lone stealthed enemy: the fallback Poison Volley",
             [](S& s) {
                 // The count is 1, so the Poison Volley rule does not apply, and Attack has no
                 // visible target. The turn therefore reaches the fallback, which plays Poison
                 // Volley on E2 in spite of the stealth.
                 s.hand("Attack"), s.hand("Poison Volley");
                 s.e1.inactive = s.e3.inactive = true;
                 s.e2.isStealthed = true;
             },
             "Poison Volley on E2"},
            {"two stealthed enemies: the Poison Volley rule needs a preferred enemy and fails",
             [](S& s) {
                 // Differs from the scenario above by one more living enemy. The count of 2 now
                 // lets the Poison Volley rule in, and it fails for lack of a preferred enemy
                 // before the fallback can help.
                 s.hand("Attack"), s.hand("Poison Volley");
                 s.e3.inactive = true;
                 s.stealthAll();
             },
             "failed"},
        });
}

TEST(ClassLists, FlameBearer) {
    using S = ListScene<FlameBearerAI>;
    // The member is spelled conflagarate but the card is named "Conflagrate"; hands and expected
    // results go by the name.
    const std::vector<S::Card> cards = {{&FlameBearerAI::cauterizeWounds, "Cauterize Wounds", "selfcast", 10},
                                        {&FlameBearerAI::fireBall, "Fire Ball", "offense", 0},
                                        {&FlameBearerAI::wallOfFire, "Wall Of Fire", "offense", 30},
                                        {&FlameBearerAI::conflagarate, "Conflagrate", "offense", 40},
                                        {&FlameBearerAI::singe, "Singe", "offense", 10}};
    // Builds a setup for a given health, so both sides of the threshold share one hand: 40 still
    // heals, 41 does not. At 41 the pool of 50 covers Conflagrate's 40, which is preferred to the
    // free Fire Ball.
    auto at = [](int health) {
        // Health is captured by value because the setup runs after at() has returned, when a
        // reference to its parameter would dangle.
        return [health](S& s) {
            s.hand("Fire Ball"), s.hand("Cauterize Wounds"), s.hand("Conflagrate");
            s.me.currentHealth = health;
        };
    };
    expectTurns<FlameBearerAI>(
        cards, "THERE WAS AN ERROR USING FLAME BEARER AI",
        {
            {"Cauterize Wounds at 40 of 100", at(40), "Cauterize Wounds on Me"},
            {"at 41 of 100 the attacks", at(41), "Conflagrate on E2"},
            {"Singe on a casting enemy",
             [](S& s) {
                 // Both cards are affordable, so Singe wins by priority; it also leaves the
                 // preferred E2 for the casting E3.
                 s.hand("Conflagrate"), s.hand("Singe");
                 s.e3.casting = true;
             },
             "Singe on E3"},
            {"no Singe while an enemy taunts",
             [](S& s) {
                 s.hand("Conflagrate"), s.hand("Singe");
                 // E3 still casts, so the taunt on E1 is the only change from the scenario above.
                 // It blocks Singe and also draws Conflagrate from E2 to E1.
                 s.e3.casting = s.e1.taunt = true;
             },
             "Conflagrate on E1"},
            {"Wall Of Fire against three enemies",
             [](S& s) {
                 s.hand("Fire Ball"), s.hand("Wall Of Fire");
                 // 35 covers the cost of 30, leaving 5, so the card is played as a paid one.
                 s.cm->opponentRunicCharge = 35;
             },
             "Wall Of Fire on E2"},
            {"against two: Fire Ball",
             [](S& s) {
                 // The pool stays at 50 here, so Wall Of Fire is passed over because of the enemy
                 // count, E1 and E2, and not because of its cost.
                 s.hand("Fire Ball"), s.hand("Wall Of Fire");
                 s.e3.inactive = true;
             },
             "Fire Ball on E2"},
            {"every enemy stealthed, Wall Of Fire unpaid: the fallback Cauterize Wounds",
             [](S& s) {
                 // Me is at full health, so the rule for 40 or less cannot be what plays Cauterize
                 // Wounds. With no visible enemy and 20 in the pool against a cost of 30, only the
                 // fallback is left.
                 s.hand("Wall Of Fire"), s.hand("Cauterize Wounds");
                 s.stealthAll();
                 s.cm->opponentRunicCharge = 20;
             },
             "Cauterize Wounds on Me"},
        });
}

TEST(ClassLists, GlowingMushroom) {
    using S = ListScene<GlowingMushroomAI>;
    const std::vector<S::Card> cards = {{&GlowingMushroomAI::poisonFlask, "Poison Flask", "offense", 20},
                                        {&GlowingMushroomAI::combatElixir, "Combat Elixir", "selfcast", 10},
                                        {&GlowingMushroomAI::healingFlask, "Healing Flask", "defense", 10},
                                        {&GlowingMushroomAI::healingVapors, "Healing Vapors", "defense", 20}};
    // Healing is held as negative damage, so -50 is a larger heal than -40. Healing Flask is thus
    // the strongest single card, and Healing Vapors can win only through the rule for several
    // damaged allies. The AI's own Healing Vapors and the one in hand are given the same amount.
    auto heals = [](S& s) {
        s.field("Healing Vapors").damage = -40;
        s.hand("Healing Flask", -50), s.hand("Healing Vapors", -40);
    };
    expectTurns<GlowingMushroomAI>(cards, "THERE WAS AN ERROR USING GLOWING MUSHRROM AI",
                                   {
                                       {"two damaged allies: the area heal, matched by name",
                                        [&](S& s) {
                                            heals(s);
                                            // Me at 90 joins Pal at 70 as the second damaged ally.
                                            // The area heal then beats the larger Healing Flask
                                            // and is aimed at Pal, the lower of the two.
                                            s.me.currentHealth = 90;
                                        },
                                        "Healing Vapors on Pal"},
                                       {"nobody damaged: still the largest heal, on the first ally",
                                        [&](S& s) {
                                            heals(s);
                                            // Me and Pal are now both at 100. The area heal drops
                                            // out, the -50 card is taken, and the tie in health
                                            // goes to Me.
                                            s.pal.currentHealth = 100;
                                        },
                                        "Healing Flask on Me"},
                                       {"Combat Elixir on a casting damage dealer",
                                        [](S& s) {
                                            s.hand("Poison Flask"), s.hand("Combat Elixir");
                                            // Pal's role is not set here, so the scenario depends
                                            // on the fixture's default role counting as a damage
                                            // dealer.
                                            s.pal.casting = true;
                                        },
                                        "Combat Elixir on Pal"},
                                       {"Poison Flask at the first enemy, stealthed and unpaid",
                                        [](S& s) {
                                            s.hand("Poison Flask");
                                            // The target is the first enemy in order, not the
                                            // preferred E2, and neither E1's stealth nor a pool of
                                            // 5 against a cost of 20 stops the card.
                                            s.e1.isStealthed = true;
                                            s.cm->opponentRunicCharge = 5;
                                        },
                                        "Poison Flask on E1"},
                                       {"every enemy stealthed: the fallback Healing Flask",
                                        [](S& s) {
                                            s.hand("Poison Flask"), s.hand("Healing Flask");
                                            // Above, E2 and E3 were still visible and Poison Flask
                                            // went to a stealthed E1. With no visible enemy at
                                            // all, the same card is skipped and the fallback heals
                                            // Pal.
                                            s.stealthAll();
                                        },
                                        "Healing Flask on Pal"},
                                       {"an unset card: the guard's line",
                                        [](S& s) {
                                            s.hand("Poison Flask");
                                            // Clears a card that the AI holds but that is not in
                                            // the hand. The guard stops the turn anyway, so every
                                            // scenario that expects a play needs the AI's cards
                                            // set.
                                            s.ai.healingFlask.reset();
                                            s.stealthAll();
                                        },
                                        "failed"},
                                   });
}

TEST(ClassLists, GreenImp) {
    using S = ListScene<GreenImpAI>;
    // Healing Light is typed as offense despite its name, and the scenarios below expect it on
    // enemies.
    const std::vector<S::Card> cards = {{&GreenImpAI::turnEvil, "Turn Evil", "offense", 20},
                                        {&GreenImpAI::holyInfusion, "Holy Infusion", "defense", 30},
                                        {&GreenImpAI::healingLight, "Healing Light", "offense", 30}};
    expectTurns<GreenImpAI>(cards, "THERE WAS AN ERROR USING GREEN IMP AI",
                            {
                                {"Holy Infusion on the most damaged ally, unpaid",
                                 [](S& s) {
                                     s.hand("Healing Light"), s.hand("Holy Infusion");
                                     // Both cards cost 30 and the pool is 0, so ability to pay
                                     // cannot separate them; Holy Infusion wins because Pal is
                                     // damaged.
                                     s.cm->opponentRunicCharge = 0;
                                 },
                                 "Holy Infusion on Pal"},
                                {"nobody damaged: Healing Light, unpaid",
                                 [](S& s) {
                                     s.hand("Healing Light"), s.hand("Holy Infusion");
                                     // Healing Pal to 100 removes the damaged ally, and with it
                                     // the reason for Holy Infusion.
                                     s.pal.currentHealth = 100;
                                     s.cm->opponentRunicCharge = 0;
                                 },
                                 "Healing Light on E2"},
                                {"not at an enemy that leeches life: the interrupt",
                                 [](S& s) {
                                     // Assignment binds tighter than the comma, so only Turn Evil
                                     // gets the interrupt flag. Holy Infusion is kept out of the
                                     // hand because Pal at 70 would attract it.
                                     s.hand("Healing Light"), s.hand("Turn Evil").isInterrupt = true;
                                     // The effect sits on E2, the enemy Healing Light would
                                     // otherwise choose. The card is dropped, not redirected to
                                     // another enemy, which leaves the turn to the interrupt on
                                     // E3.
                                     s.effect(s.e2, "Life Leech", false);
                                     s.e3.casting = true;
                                 },
                                 "Turn Evil on E3"},
                                {"every enemy stealthed: the fallback Holy Infusion",
                                 [](S& s) {
                                     s.hand("Turn Evil"), s.hand("Holy Infusion");
                                     s.stealthAll();
                                 },
                                 "Holy Infusion on Pal"},
                                {"with Healing Light in hand its rule needs a preferred enemy and fails",
                                 [](S& s) {
                                     // Pal is damaged and Holy Infusion is in hand, which was
                                     // enough in the first scenario. Here the failure in Healing
                                     // Light's rule ends the turn before Holy Infusion can be
                                     // played.
                                     s.hand("Healing Light"), s.hand("Holy Infusion");
                                     s.stealthAll();
                                 },
                                 "failed"},
                            });
}

// A card played without the means to pay for it empties the pool, which never goes below 0.
TEST(ClassLists, UnpaidCardsLeaveThePoolAtItsFloor) {
    // Built by hand instead of through expectTurns, because the pool and the recorded calls have
    // to be read after the turn.
    ListScene<GreenImpAI> s({{&GreenImpAI::turnEvil, "Turn Evil", "offense", 20},
                             {&GreenImpAI::holyInfusion, "Holy Infusion", "defense", 30},
                             {&GreenImpAI::healingLight, "Healing Light", "offense", 30}},
                            "THERE WAS AN ERROR USING GREEN IMP AI");
    s.hand("Holy Infusion");
    // Paying 30 out of 10 would give -20; the check below expects 0.
    s.cm->opponentRunicCharge = 10;
    EXPECT_EQ(s.playTurn(), "Holy Infusion on Pal");
    EXPECT_EQ(s.cm->opponentRunicCharge, 0);
    // Playing a card that is not covered must still end the turn, and exactly once.
    EXPECT_EQ(s.bm->count("endTurn"), 1);
}

TEST(ClassLists, Griffin) {
    using S = ListScene<GriffinAI>;
    const std::vector<S::Card> cards = {{&GriffinAI::swipe, "Swipe", "offense", 0},
                                        {&GriffinAI::peck, "Peck", "offense", 10},
                                        {&GriffinAI::wingBuffet, "Wing Buffet", "offense", 20}};
    // Shared by the first two scenarios so that the taunt is their only difference. The stun flag
    // goes on Wing Buffet alone, as the assignment binds tighter than the comma.
    auto buffet = [](S& s) {
        s.hand("Peck"), s.hand("Wing Buffet").isStun = true;
        s.e3.casting = true;
    };
    expectTurns<GriffinAI>(cards, "THERE WAS AN ERROR USING GRIFFIN AI",
                           {
                               {"Wing Buffet stuns a casting enemy", buffet, "Wing Buffet on E3"},
                               {"not while an enemy taunts",
                                [&](S& s) {
                                    // The lambda captures by reference to reach the local buffet.
                                    // The taunt must suppress Wing Buffet, not move it to E1; Peck
                                    // is what lands there.
                                    buffet(s);
                                    s.e1.taunt = true;
                                },
                                "Peck on E1"},
                               {"no Peck on an enemy with Strong Bleed",
                                [](S& s) {
                                    s.hand("Swipe"), s.hand("Peck");
                                    // E2 is the preferred enemy. The rule gives up Peck and uses
                                    // Swipe on the same target, instead of looking for an enemy
                                    // without the effect.
                                    s.effect(s.e2, "Strong Bleed", false);
                                },
                                "Swipe on E2"},
                               {"no fallback: every enemy stealthed fails the turn",
                                [](S& s) {
                                    // Swipe costs nothing, so the failure comes from the lack of a
                                    // visible target and not from the pool.
                                    s.hand("Swipe");
                                    s.stealthAll();
                                },
                                "failed"},
                           });
}

TEST(ClassLists, Imp) {
    using S = ListScene<ImpAI>;
    const std::vector<S::Card> cards = {{&ImpAI::attack, "Attack", "offense", 0},
                                        {&ImpAI::dispel, "Dispel", "offense", 10},
                                        {&ImpAI::kick, "Kick", "offense", 10},
                                        {&ImpAI::enragedStrike, "Enraged Strike", "offense", 0}};
    // Both cards are free, so health alone decides between them. The limit is inclusive: 75 gives
    // Enraged Strike, 76 gives Attack.
    auto at = [](int health) {
        return [health](S& s) {
            s.hand("Attack"), s.hand("Enraged Strike");
            s.me.currentHealth = health;
        };
    };
    expectTurns<ImpAI>(cards, "THERE WAS AN ERROR USING IMP AI",
                       {
                           {"Enraged Strike at 75 of 100", at(75), "Enraged Strike on E2"},
                           {"at 76 of 100 the plain attack", at(76), "Attack on E2"},
                           {"Dispel on a buffed enemy",
                            [](S& s) {
                                s.hand("Attack"), s.hand("Dispel");
                                // Haste is enough to mark E1 as buffed, and Dispel goes there
                                // although the preferred enemy is E2.
                                s.e1.isHasted = true;
                            },
                            "Dispel on E1"},
                           {"the dispel pick skips stealthed enemies",
                            [](S& s) {
                                s.hand("Attack"), s.hand("Dispel");
                                // The only buffed enemy is now hidden, so Dispel has no target and
                                // the turn falls through to the plain attack on E2.
                                s.e1.isHasted = s.e1.isStealthed = true;
                            },
                            "Attack on E2"},
                           {"Kick interrupts a casting enemy",
                            [](S& s) {
                                // The interrupt flag is set on the copy returned for Kick only;
                                // Attack stays an ordinary card.
                                s.hand("Attack"), s.hand("Kick").isInterrupt = true;
                                s.e3.casting = true;
                            },
                            "Kick on E3"},
                           {"no fallback: every enemy stealthed fails the turn",
                            [](S& s) {
                                s.hand("Attack");
                                s.stealthAll();
                            },
                            "failed"},
                       });
}

TEST(ClassLists, MageHunter) {
    using S = ListScene<MageHunterAI>;
    const std::vector<S::Card> cards = {{&MageHunterAI::blinkStrike, "Blink Strike", "offense", 40},
                                        {&MageHunterAI::leech, "Leech", "offense", 10},
                                        {&MageHunterAI::spellEater, "Spell Eater", "offense", 10},
                                        {&MageHunterAI::doubleStrike, "Double Strike", "offense", 0},
                                        {&MageHunterAI::silence, "Silence", "offense", 10}};
    // E3 is the caster whose role is varied, and E1 joins in when two is true. A lone caster draws
    // Silence if it is a healer but not if it is a damage dealer. With two casters the role of E3
    // no longer matters, and the first one, E1, is silenced.
    auto casting = [](Glyphwright::ROLETYPE role, bool two) {
        return [role, two](S& s) {
            s.hand("Double Strike"), s.hand("Silence");
            s.e3.casting = true;
            s.e3.role = role;
            s.e1.casting = two;
        };
    };
    // E2 is lowered from 60 to 50 in both rows, so the enemy side of the rule holds each time and
    // only the AI's own health is tested: 50 passes, 51 does not.
    auto leech = [](int health) {
        return [health](S& s) {
            s.hand("Double Strike"), s.hand("Leech");
            s.me.currentHealth = health;
            s.e2.currentHealth = 50;
        };
    };
    using R = Glyphwright::ROLETYPE;
    // There is no error line for this AI, hence nullptr, and its guard scenario expects "gave up"
    // where others expect "failed".
    expectTurns<MageHunterAI>(
        cards, nullptr,
        {
            {"one casting healer: Silence", casting(R::Healer, false), "Silence on E3"},
            {"one casting damage dealer: no Silence", casting(R::Damage, false), "Double Strike on E2"},
            {"two casting enemies: the first", casting(R::Damage, true), "Silence on E1"},
            {"Leech at 50 of 100 on an enemy at half", leech(50), "Leech on E2"},
            {"not at 51 of 100", leech(51), "Double Strike on E2"},
            {"Spell Eater on a buffed enemy",
             [](S& s) {
                 s.hand("Double Strike"), s.hand("Spell Eater");
                 // Protection counts as a buff here, and the pick follows the buff to E3, not the
                 // preferred enemy.
                 s.e3.isProtected = true;
             },
             "Spell Eater on E3"},
            {"the silent guard",
             [](S& s) {
                 s.hand("Double Strike");
                 // Silence is not in the hand and Double Strike could be played for free, yet the
                 // cleared member alone is enough to stop the turn.
                 s.ai.silence.reset();
             },
             "gave up"},
        });
}

TEST(ClassLists, Necromancer) {
    using S = ListScene<NecromancerAI>;
    const std::vector<S::Card> cards = {
        {&NecromancerAI::boneSpike, "Bone Spike", "offense", 0},
        {&NecromancerAI::boneShield, "Bone Shield", "defense", 20},
        {&NecromancerAI::unholySpeed, "Unholy Speed", "selfcast", 10},
        {&NecromancerAI::impenetrableDefenses, "Impenetrable Defenses", "defense", 10},
        {&NecromancerAI::raiseDead, "Raise Dead", "selfcast", 30}};
    // Raise Dead is in hand and affordable in every use, so the result shows whether Bone Shield
    // displaces it. The casting ally must be above half health: 51 gives Bone Shield on Pal, 50
    // keeps Raise Dead on Me.
    auto raise = [](int palHealth) {
        return [palHealth](S& s) {
            s.hand("Bone Spike"), s.hand("Raise Dead"), s.hand("Bone Shield");
            s.cm->opponentRunicCharge = 50;
            s.pal.currentHealth = palHealth;
            s.pal.casting = true;
        };
    };
    expectTurns<NecromancerAI>(
        cards, "THERE WAS AN ERROR USING NECROMANCER AI",
        {
            {"Raise Dead first", [](S& s) { s.hand("Bone Spike"), s.hand("Raise Dead"); },
             "Raise Dead on Me"},
            {"Bone Shield replaces it on a casting ally above half health", raise(51), "Bone Shield on Pal"},
            {"the lowest-health ally at half: Raise Dead stays", raise(50), "Raise Dead on Me"},
            {"Bone Shield goes to a casting healer first",
             [&](S& s) {
                 // Runs the shared setup at once, then adds allies. Pal, Mender and Other all cast
                 // at 90 health, so the healer role is the only thing that can single out Mender.
                 raise(90)(s);
                 Glyphwright& mender = s.unit("Mender", 2, 90);
                 mender.role = Glyphwright::ROLETYPE::Healer;
                 // Mender is fully set up before the next unit() call, so its reference is not
                 // used after the scene grows.
                 mender.casting = true;
                 Glyphwright& other = s.unit("Other", 2, 90);
                 other.casting = true;
             },
             "Bone Shield on Mender"},
            {"Unholy Speed on a casting damage dealer not hasted",
             [](S& s) {
                 s.hand("Bone Spike"), s.hand("Unholy Speed");
                 // Pal is casting and has no haste in the base scene, and Raise Dead is left out
                 // of the hand because it would come first.
                 s.pal.casting = true;
             },
             "Unholy Speed on Pal"},
            {"every enemy stealthed: the fallback Bone Shield",
             [](S& s) {
                 // Pal is not casting here, so the casting-ally rule cannot explain Bone Shield.
                 // Bone Spike has no visible target, and the fallback gives the shield to Pal, who
                 // has less health than Me.
                 s.hand("Bone Spike"), s.hand("Bone Shield");
                 s.stealthAll();
             },
             "Bone Shield on Pal"},
        });
}

}  // namespace
}  // namespace ai_test
