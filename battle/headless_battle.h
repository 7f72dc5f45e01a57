// Practice battles played headless on the virtual clock, one after another in one world, so the
// templates parsed for the first battle serve every later one. The battle runner, the benchmarks
// and the whole-battle tests share it.
//
//     plat::World world;
//     HeadlessBattles battles(world);
//     BattleOutcome first = battles.play(7, options);
//     BattleOutcome second = battles.play(8, options);   // the same as a fresh process with seed 8
//
// Each battle starts from the same process-wide state (the player, the next battle, the
// opponent, the random streams reseeded from the battle's seed), so battle k of a run gives what
// a run of that one seed gives. Both sides play SimpleDecisionList scripts; team 1 is handed to
// its list through the auto-combat button once per turn, as a player pressing it would.
//
// Between frames the clock jumps straight to the next timed wait whenever nothing waits for a
// frame (HeadlessRunner::stepOrJump); stepEveryFrame plays every 1/64 s frame the way a window
// would, and gives the same battle.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/runner.h"

namespace plat {
class World;
}
class BattleManager;

struct HeadlessBattleOptions {
    std::vector<std::string> party;  // display names of team 1; empty: the roster's first three
    int level = 5;                   // profile and hero level of team 1
    // Hero levels of team 1 in party order, for a party whose heroes joined at different times; a
    // hero without one is at `level`.
    std::vector<int> partyLevels;
    // Display names of roster units (campaign creatures too) for team 2 at `level`, placed as a
    // campaign level places its opponents; empty: drawn as any practice battle draws them.
    std::vector<std::string> opponents;
    // Both sides drawn from the seed: three heroes and three units of the whole roster (a named
    // party or opponents still wins).
    bool roster = false;
    // With roster: team 2 is drawn from the collectable heroes too, as team 1 is (the balance
    // report's 3-versus-3 of heroes).
    bool heroesOnly = false;
    // A new player's first battle: the scene "TutorialBattle" with its own opponents, the party
    // at `level` and no experience yet, so the first battle's opening hand and panels apply
    // (`opponents` and `roster` are not used).
    bool tutorial = false;
    // A campaign level as the game sets it up (1, 2, ...): the scene "Campaign" with that level's
    // own opponents at their own levels (`opponents` and `roster` are not used); 0: none.
    int campaignLevel = 0;
    // Team 1 heroes that take abilities other than their defaults: display name -> the ability
    // names they equip, in slot order, stored on their records as the party screen's swap stores
    // them.
    std::map<std::string, std::vector<std::string>> loadouts;
    std::vector<std::string> teamOne{"strike"};
    std::vector<std::string> teamTwo{"strike"};
    int maxTurns = 1000;
    bool stepEveryFrame = false;
    // Off: the battle is played without the screen's card rows, initiative frames and floating
    // texts (UIManager::headless), and its scene without the screen's panels and labels that
    // only show the state (the initiative track, the countdown, the clocks, the turn buttons,
    // the card description, the options and the end panel); the rules never read them, so the
    // outcome is the same.
    bool screen = false;
};

struct UnitOutcome {
    std::string name;
    int team = 0;
    int health = 0;
    int maxHealth = 0;
    bool fallen = false;
    friend bool operator==(const UnitOutcome&, const UnitOutcome&) = default;
};

struct BattleOutcome {
    std::uint64_t seed = 0;
    bool finished = false;  // false: stopped at maxTurns
    bool playerWon = false;
    int turns = 0;
    std::int64_t timeNanos = 0;  // game time from the scene load to the battle's end
    long long frames = 0;
    std::vector<UnitOutcome> units;              // BattleManager::activeGlyphwrights at the end
    std::map<std::string, int> abilitiesPlayed;  // cards played, by ability name
    int lateTurnEnds = 0;                        // endTurn calls between turns: a turn ended twice
    std::string startError;                      // why the battle could not start; empty when it did

    std::string winner() const { return !finished ? "none" : playerWon ? "Player" : "Opponent"; }
};

class HeadlessBattles {
  public:
    // Registers the battle scenes on the world.
    explicit HeadlessBattles(plat::World& world);

    // Plays one practice battle with this seed to its end (or to options.maxTurns). Throws
    // plat::ContentError when the roster or the scene does not load, std::runtime_error when the
    // scene has no battle controller, an opponent is not in the roster or the campaign has no
    // such level.
    BattleOutcome play(std::uint64_t seed, const HeadlessBattleOptions& options);

    plat::World& world() { return world_; }

  private:
    plat::World& world_;
    plat::HeadlessRunner run_;
    bool withScreen_ = false;  // the battle being loaded asked for its whole screen
};
