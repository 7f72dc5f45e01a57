// battle_runner: plays practice battles headless on the virtual clock and reports the outcome.
//
//   battle_runner [--seed N] [--battles N] [--level L] [--party "Assassin,Priest,Blood Knight"]
//                 [--opponents "Imp,Griffin,Templar"] [--roster] [--tutorial] [--campaign N]
//                 [--team1 LIST] [--team2 LIST] [--max-turns N] [--step-every-frame] [--screen]
//                 [--balance] [--verbose]
//
// The player's party (team 1) is the named heroes at profile level L (default: the first three
// heroes of the roster); team 2 is drawn at random as in any practice battle, from the seed.
// --opponents puts the named units of the whole roster (campaign creatures included) on team 2
// at level L, placed as a campaign level places its opponents. --roster draws both sides from the
// seed instead: three heroes for team 1 and three units of the whole roster for team 2 (a named
// --party or --opponents still wins). --tutorial plays a new player's first battle instead: the
// tutorial scene's own opponents, the party (default: Assassin) at level L (default 1) with no
// experience. --campaign N plays campaign level N as the game sets it up: the level's own opponents
// at their own levels, the party at level L (default 1). A party member written "Priest:3" is at
// its own hero level 3 (the profile stays at L), as heroes that joined at different times are.
// Each side plays a decision list, one entry per turn, cycling:
//   strike   the first affordable offensive card of the hand at the first living enemy; with
//            none, the first card is discarded once and the hand looked at again
//   cardN    the card at hand position N (0-3), at the first living enemy for an offensive card,
//            else at the unit itself; ends the turn when the card cannot be played
//   end      ends the turn at once
//   ai       (alone) the unit's own decision list, as the game plays team 2
// The default list is "strike" for both sides. One battle prints its parties, the winner, the
// turns begun and the battle's time on the virtual clock. --battles N plays N battles in one
// process with the seeds N, N+1, ... from --seed on, one line each, then a summary; the content
// is parsed once for all of them. The clock jumps over frames in which nothing falls due;
// --step-every-frame steps every 1/64 s frame instead, as the window does, for the same result.
// The battle screen keeps only what the rules read (no card rows, initiative frames or floating
// texts, and none of the panels and labels that only show the state); --screen builds all of
// it, again for the same result.
// After several battles the summary gives the win split, the wins by the number of the player's
// units left standing (a campaign level's stars, one more on level 1), battles per second of CPU
// time, the turn counts (min, median, max) and every battle that stopped at the turn cap, hit the
// battle's stall guard (a decision list that left its turn open) or ended a turn twice; the runner exits
// with 3 when there was any. --balance plays --battles N seeded 3-versus-3 battles of parties
// drawn from the collectable heroes (both sides, each unit by its own list) and adds each hero's
// battles and win rate and each ability's times played.
// The wall and CPU time of the run close the report.
//
// Exit codes: 0 every battle ended; 1 the content does not load or a battle cannot start (the
// error on stderr); 2 a bad option (an unknown or misspelt unit, a hero named twice, a number out
// of its range); 3 a battle reached --max-turns without ending, left a turn open or ended one
// twice.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/headless_battle.h"
#include "game/register.h"
#include "model/ability.h"
#include "model/glyphwright.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/text.h"
#include "platform/world.h"

namespace {

struct Options {
    std::uint64_t seed = 1;
    long long battles = 1;
    HeadlessBattleOptions battle;
    bool balance = false;
    bool verbose = false;
};

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        item.erase(0, item.find_first_not_of(' '));
        item.erase(item.find_last_not_of(' ') + 1);
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

bool validDecision(const std::string& d) {
    if (d == "strike" || d == "end") return true;
    return d.size() == 5 && d.rfind("card", 0) == 0 && d[4] >= '0' && d[4] <= '3';
}

[[noreturn]] void usage(const std::string& problem) {
    std::fprintf(
        stderr,
        "battle_runner: %s\n"
        "usage: battle_runner [--seed N] [--battles N] [--level L] [--party \"A,B,C\"]\n"
        "                     [--opponents \"A,B,C\"] [--roster] [--tutorial] [--campaign N] [--team1 LIST]\n"
        "                     [--team2 LIST] [--max-turns N] [--step-every-frame] [--screen] [--balance]\n"
        "                     [--verbose]\n"
        "  LIST: comma-separated strike | cardN | end, one per turn, cycling; or ai\n",
        problem.c_str());
    std::exit(2);
}

// "Priest:3" names a hero at its own level: the name stays in the party, the level goes to
// partyLevels (a hero named without one is at --level, written here as 0 and filled in later).
void partyLevels(HeadlessBattleOptions& battle) {
    battle.partyLevels.clear();
    bool any = false;
    for (std::string& item : battle.party) {
        const std::size_t colon = item.rfind(':');
        int level = 0;
        if (colon != std::string::npos) {
            const std::string digits = item.substr(colon + 1);
            char* end = nullptr;
            errno = 0;
            const long n = std::strtol(digits.c_str(), &end, 10);
            if (digits.empty() || *end != '\0' || errno == ERANGE || n < 1 || n > 20)
                usage("a hero level must lie in 1..20: " + item);
            level = static_cast<int>(n);
            item.erase(colon);
            item.erase(item.find_last_not_of(' ') + 1);
            any = true;
        }
        battle.partyLevels.push_back(level);
    }
    if (!any) battle.partyLevels.clear();
}

Options parse(int argc, char** argv) {
    Options o;
    auto value = [&](int& i) -> std::string {
        if (i + 1 >= argc) usage(std::string(argv[i]) + " needs a value");
        return argv[++i];
    };
    // A number is read whole and checked before it is narrowed: "4294967297" is not the level 1.
    auto number = [&](int& i, long long low, long long high) -> long long {
        const std::string option = argv[i];
        const std::string v = value(i);
        char* end = nullptr;
        errno = 0;
        const long long n = std::strtoll(v.c_str(), &end, 10);
        if (v.empty() || *end != '\0') usage("not a whole number: " + v);
        if (errno == ERANGE || n < low || n > high)
            usage(option + " must lie in " + std::to_string(low) + ".." + std::to_string(high) + ": " + v);
        return n;
    };
    auto decisions = [&](int& i) {
        std::vector<std::string> list = splitList(value(i));
        if (list.empty()) usage("an empty decision list");
        if (!(list.size() == 1 && list[0] == "ai")) {
            for (const auto& d : list) {
                if (!validDecision(d)) usage("unknown decision: " + d);
            }
        }
        return list;
    };
    bool levelGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seed") {
            o.seed = static_cast<std::uint64_t>(number(i, 0, std::numeric_limits<long long>::max()));
        } else if (a == "--battles") {
            o.battles = number(i, 1, 100000000);
        } else if (a == "--level") {
            o.battle.level = static_cast<int>(number(i, 1, 20));
            levelGiven = true;
        } else if (a == "--party") {
            o.battle.party = splitList(value(i));
            if (o.battle.party.empty() || o.battle.party.size() > 3)
                usage("--party names one to three heroes");
            partyLevels(o.battle);
        } else if (a == "--opponents") {
            o.battle.opponents = splitList(value(i));
            if (o.battle.opponents.empty() || o.battle.opponents.size() > 3)
                usage("--opponents names one to three units");
        } else if (a == "--roster") {
            o.battle.roster = true;
        } else if (a == "--tutorial") {
            o.battle.tutorial = true;
        } else if (a == "--campaign") {
            o.battle.campaignLevel = static_cast<int>(number(i, 1, 1000));
        } else if (a == "--team1") {
            o.battle.teamOne = decisions(i);
        } else if (a == "--team2") {
            o.battle.teamTwo = decisions(i);
        } else if (a == "--max-turns") {
            o.battle.maxTurns = static_cast<int>(number(i, 1, 1000000));
        } else if (a == "--step-every-frame") {
            o.battle.stepEveryFrame = true;
        } else if (a == "--screen") {
            o.battle.screen = true;
        } else if (a == "--balance") {
            o.balance = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else {
            usage("unknown argument: " + a);
        }
    }
    // A new account's first hero, as the account load grants it.
    if (o.battle.tutorial && o.battle.party.empty()) o.battle.party = {"Assassin"};
    if (o.battle.tutorial && !levelGiven) o.battle.level = 1;
    if (o.battle.campaignLevel > 0 &&
        (o.battle.tutorial || !o.battle.opponents.empty() || o.battle.roster || o.balance))
        usage(
            "--campaign plays the level's own opponents: no --tutorial, --opponents, --roster or --balance");
    if (o.battle.campaignLevel > 0 && !levelGiven) o.battle.level = 1;
    for (int& level : o.battle.partyLevels) {
        if (level == 0) level = o.battle.level;
    }
    if (o.balance) {
        o.battle.roster = o.battle.heroesOnly = true;
        o.battle.teamOne = o.battle.teamTwo = {"ai"};
    }
    return o;
}

std::string seconds(std::int64_t nanos) {
    return plat::formatDouble(static_cast<double>(nanos) / plat::World::kNanosPerSecond);
}

void printBattle(const BattleOutcome& b) {
    std::printf("Seed: %llu\n", static_cast<unsigned long long>(b.seed));
    std::string teams[3];
    for (const UnitOutcome& u : b.units) {
        if (u.team < 1 || u.team > 2) continue;
        std::string& line = teams[u.team];
        line += (line.empty() ? "" : ", ") + u.name + (u.fallen ? " (fallen)" : "");
    }
    std::printf("Player: %s\n", teams[1].c_str());
    std::printf("Opponent: %s\n", teams[2].c_str());
    if (b.finished) {
        std::printf("Winner: %s\n", b.winner().c_str());
    } else {
        std::printf("Winner: none (stopped at turn %d)\n", b.turns);
    }
    std::printf("Turns: %d\n", b.turns);
    std::printf("Battle time: %s s\n", seconds(b.timeNanos).c_str());
}

// Each name is a unit of the roster, spelt as its displayName, and a party member is named once: a
// side the game could not field is the caller's mistake, not an empty side that loses at once.
void checkNames(const std::string& option, const std::vector<std::string>& party,
                const std::vector<plat::SceneObject*>& roster, bool eachOnce) {
    auto lower = [](std::string t) {
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    std::vector<std::string> units;
    for (const plat::SceneObject* o : roster) units.push_back(o->getComponent<Glyphwright>()->displayName);
    for (std::size_t i = 0; i < party.size(); ++i) {
        const std::string& name = party[i];
        if (eachOnce && std::find(party.begin(), party.begin() + static_cast<long>(i), name) !=
                            party.begin() + static_cast<long>(i))
            usage(option + " names " + name + " twice");
        if (std::find(units.begin(), units.end(), name) != units.end()) continue;
        std::string known;
        for (const std::string& u : units) {
            if (lower(u) == lower(name)) usage("no unit \"" + name + "\"; did you mean \"" + u + "\"?");
            known += (known.empty() ? "" : ", ") + u;
        }
        usage("no unit \"" + name + "\" in the roster (" + known + ")");
    }
}

// What a run of several battles adds up to.
struct Tally {
    long long wins = 0, losses = 0;
    std::vector<int> turns;
    std::vector<std::string> troubled;  // "seed N: why", for battles that stopped or stalled
    struct Hero {
        long long battles = 0, wins = 0;
    };
    std::map<std::string, Hero> heroes;
    std::map<std::string, long long> abilities;
    // Wins by the player's units still standing at the end (a campaign level's stars).
    std::map<int, long long> standingAtWin;

    void add(const BattleOutcome& b, int stallGuards) {
        if (b.finished) (b.playerWon ? wins : losses)++;
        if (b.finished && b.playerWon)
            ++standingAtWin[static_cast<int>(
                std::count_if(b.units.begin(), b.units.end(),
                              [](const UnitOutcome& u) { return u.team == 1 && !u.fallen; }))];
        turns.push_back(b.turns);
        const std::string seed = "seed " + plat::formatInt(static_cast<long long>(b.seed)) + ": ";
        if (!b.finished)
            troubled.push_back(seed + "stopped at the turn cap (" + plat::formatInt(b.turns) + ")");
        if (stallGuards > 0)
            troubled.push_back(seed + plat::formatInt(stallGuards) + " turn(s) left open by a decision list");
        if (b.lateTurnEnds > 0)
            troubled.push_back(seed + plat::formatInt(b.lateTurnEnds) + " turn(s) ended twice");
        for (const UnitOutcome& u : b.units) {
            if (u.team < 1 || u.team > 2) continue;
            Hero& h = heroes[u.name];
            ++h.battles;
            if (b.finished && b.playerWon == (u.team == 1)) ++h.wins;
        }
        for (const auto& [name, n] : b.abilitiesPlayed) abilities[name] += n;
    }
};

// Lines of the debug log that the battle's stall guard writes, in the log kept in memory.
int stallGuardLines() {
    auto* capture = dynamic_cast<plat::CaptureLog*>(&plat::log());
    if (!capture) return 0;
    return static_cast<int>(std::count_if(
        capture->lines.begin(), capture->lines.end(),
        [](const std::string& l) { return l.find("left its turn open") != std::string::npos; }));
}

void printSummary(const Tally& t, double cpuMs) {
    const long long n = static_cast<long long>(t.turns.size());
    std::printf("Battles: %lld, Player wins: %lld, Opponent wins: %lld, unfinished: %lld\n", n, t.wins,
                t.losses, n - t.wins - t.losses);
    if (!t.standingAtWin.empty()) {
        std::string line;
        for (const auto& [standing, n] : t.standingAtWin)
            line += (line.empty() ? "" : ", ") + plat::formatInt(standing) + ": " + plat::formatInt(n);
        std::printf("Player units standing at a win: %s\n", line.c_str());
    }
    std::printf("Battles per CPU second: %.1f\n", cpuMs > 0 ? 1000.0 * static_cast<double>(n) / cpuMs : 0.0);
    std::vector<int> turns = t.turns;
    std::sort(turns.begin(), turns.end());
    std::printf("Turns: min %d, median %d, max %d\n", turns.front(), turns[turns.size() / 2], turns.back());
    std::printf(
        "Stopped or stalled: %s\n",
        t.troubled.empty() ? "none" : plat::formatInt(static_cast<long long>(t.troubled.size())).c_str());
    for (const std::string& line : t.troubled) std::printf("  %s\n", line.c_str());
}

// Each collectable hero's battles and win rate, and the times each of their abilities was played
// (every ability a hero can hold is listed, so one never played shows as 0).
void printBalance(const Tally& t, plat::TemplateLibrary& templates) {
    std::printf("\nHero                 Battles  Win rate\n");
    std::map<std::string, long long> abilities;
    for (plat::SceneObject* hero : loadHeroRoster(templates)) {
        const Glyphwright* g = hero->getComponent<Glyphwright>();
        const auto it = t.heroes.find(g->displayName);
        const Tally::Hero h = it == t.heroes.end() ? Tally::Hero{} : it->second;
        std::printf("%-20s %7lld  %7.1f%%\n", g->displayName.c_str(), h.battles,
                    h.battles ? 100.0 * static_cast<double>(h.wins) / static_cast<double>(h.battles) : 0.0);
        for (const auto& card : g->allAbilities) {
            if (const Ability* a = abilityOf(card)) abilities[a->abilityName];
        }
    }
    for (const auto& [name, n] : t.abilities) abilities[name] = n;
    std::printf("\nAbility                  Played\n");
    for (const auto& [name, n] : abilities) std::printf("%-24s %6lld\n", name.c_str(), n);
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    const auto wallStart = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();

    plat::Services services;
    services.random = plat::RandomService::makeFixed(options.seed);
    services.settings = std::make_unique<plat::MemorySettings>();  // never the player's device file
    if (options.verbose)
        services.log = std::make_unique<plat::StderrLog>();
    else
        services.log = std::make_unique<plat::CaptureLog>();
    plat::exchangeServices(std::move(services));

    registerGameComponents();
    plat::World world;
    HeadlessBattles battles(world);
    try {
        checkNames("--party", options.battle.party, loadHeroRoster(world.templates()), true);
        checkNames("--opponents", options.battle.opponents, loadUnitRoster(world.templates()), false);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "battle_runner: the content does not load: %s\n", e.what());
        return 1;
    }

    Tally tally;
    for (long long k = 0; k < options.battles; ++k) {
        const std::uint64_t seed = options.seed + static_cast<std::uint64_t>(k);
        BattleOutcome b;
        try {
            b = battles.play(seed, options.battle);
        } catch (const plat::ContentError& e) {
            std::fprintf(stderr, "battle_runner: the content does not load: %s\n", e.what());
            return 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "battle_runner: %s\n", e.what());
            return 1;
        }
        if (!b.startError.empty()) {
            std::fprintf(stderr, "battle_runner: the battle cannot start: %s\n", b.startError.c_str());
            return 1;
        }
        tally.add(b, stallGuardLines());
        if (options.battles == 1) {
            printBattle(b);
        } else {
            std::printf("Seed %llu: %s, %d turns, %s s\n", static_cast<unsigned long long>(seed),
                        b.winner().c_str(), b.turns, seconds(b.timeNanos).c_str());
        }
        // A log kept in memory would otherwise grow with every battle of a long run.
        if (auto* capture = dynamic_cast<plat::CaptureLog*>(&plat::log())) capture->clear();
    }
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    if (options.battles > 1) printSummary(tally, cpuMs);
    if (options.balance) printBalance(tally, world.templates());
    std::printf("Wall time: %.1f ms\n", wallMs);
    std::printf("CPU time: %.1f ms\n", cpuMs);
    return tally.troubled.empty() ? 0 : 3;
}
