// battle_runner: plays one practice battle headless on the virtual clock and reports the outcome.
//
//   battle_runner [--seed N] [--level L] [--party "Assassin,Priest,Blood Knight"]
//                 [--opponents "Imp,Griffin,Templar"] [--roster]
//                 [--team1 LIST] [--team2 LIST] [--max-turns N] [--verbose]
//
// The player's party (team 1) is the named heroes at profile level L (default: the first three
// heroes of the roster); team 2 is drawn at random as in any practice battle, from the seed.
// --opponents puts the named units of the whole roster (campaign creatures included) on team 2
// at level L, placed as a campaign level places its opponents. --roster draws both sides from the
// seed instead: three heroes for team 1 and three units of the whole roster for team 2 (a named
// --party or --opponents still wins).
// Each side plays a decision list, one entry per turn, cycling:
//   strike   the first affordable offensive card of the hand at the first living enemy; with
//            none, the first card is discarded once and the hand looked at again
//   cardN    the card at hand position N (0-3), at the first living enemy for an offensive card,
//            else at the unit itself; ends the turn when the card cannot be played
//   end      ends the turn at once
//   ai       (alone) the unit's own decision list, as the game plays team 2
// The default list is "strike" for both sides. The runner prints the winner, the turns begun and
// the battle's time on the virtual clock, and the wall time the run took.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/practice_battle.h"
#include "battle/register.h"
#include "battle/scenes.h"
#include "battle/simple_decision_list.h"
#include "collection/register.h"
#include "frontend/register.h"
#include "game/register.h"
#include "model/ability.h"
#include "model/ai_interface.h"
#include "model/combat_manager.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/opponent_status.h"
#include "model/player_status.h"
#include "platform/log.h"
#include "platform/register.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/text.h"
#include "platform/world.h"
#include "progression/post_battle_manager.h"
#include "progression/register.h"

namespace {

struct Options {
    std::uint64_t seed = 1;
    int level = 5;
    std::vector<std::string> party;
    std::vector<std::string> opponents;
    bool roster = false;
    std::vector<std::string> teamOne{"strike"};
    std::vector<std::string> teamTwo{"strike"};
    int maxTurns = 1000;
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
        "usage: battle_runner [--seed N] [--level L] [--party \"A,B,C\"] [--opponents \"A,B,C\"] [--roster]\n"
        "                     [--team1 LIST] [--team2 LIST] [--max-turns N] [--verbose]\n"
        "  LIST: comma-separated strike | cardN | end, one per turn, cycling; or ai\n",
        problem.c_str());
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
    auto value = [&](int& i) -> std::string {
        if (i + 1 >= argc) usage(std::string(argv[i]) + " needs a value");
        return argv[++i];
    };
    auto number = [&](int& i) -> long long {
        const std::string v = value(i);
        char* end = nullptr;
        const long long n = std::strtoll(v.c_str(), &end, 10);
        if (v.empty() || *end != '\0') usage("not a whole number: " + v);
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
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seed") {
            o.seed = static_cast<std::uint64_t>(number(i));
        } else if (a == "--level") {
            o.level = static_cast<int>(number(i));
            if (o.level < 1 || o.level > 20) usage("the level must lie in 1..20");
        } else if (a == "--party") {
            o.party = splitList(value(i));
        } else if (a == "--opponents") {
            o.opponents = splitList(value(i));
            if (o.opponents.empty() || o.opponents.size() > 3) usage("--opponents names one to three units");
        } else if (a == "--roster") {
            o.roster = true;
        } else if (a == "--team1") {
            o.teamOne = decisions(i);
        } else if (a == "--team2") {
            o.teamTwo = decisions(i);
        } else if (a == "--max-turns") {
            o.maxTurns = static_cast<int>(number(i));
        } else if (a == "--verbose") {
            o.verbose = true;
        } else {
            usage("unknown argument: " + a);
        }
    }
    return o;
}

// Three distinct display names drawn from the units, on the runner's own stream of the seed.
std::vector<std::string> drawThree(const std::vector<plat::SceneObject*>& units) {
    std::vector<std::string> names;
    while (names.size() < 3 && names.size() < units.size()) {
        const auto* g = units[plat::random("runner").range(0, static_cast<int>(units.size()))]
                            ->getComponent<Glyphwright>();
        if (std::find(names.begin(), names.end(), g->displayName) == names.end())
            names.push_back(g->displayName);
    }
    return names;
}

// Team 2 as a campaign level places it: the named roster units under the container's level 1 (the
// level's own units set aside), at the level's spawn places.
bool placeOpponents(plat::World& world, const std::vector<std::string>& names, int level) {
    plat::SceneObject* container = world.find("LevelContainer");
    if (!container) return false;
    for (plat::SceneObject* existing : container->children()) existing->name += " (set aside)";
    plat::SceneObject* placed = world.create("Level1", container);
    placed->setActive(false);
    const std::vector<plat::SceneObject*> roster = loadUnitRoster(world.templates());
    const plat::Vec3 at[3] = {{3.0f, 0.0f, 0}, {5.0f, -1.2f, 0}, {7.0f, 1.2f, 0}};
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto unit = std::find_if(roster.begin(), roster.end(), [&](plat::SceneObject* o) {
            return o->getComponent<Glyphwright>()->displayName == names[i];
        });
        if (unit == roster.end()) {
            std::fprintf(stderr, "battle_runner: no unit \"%s\" in the roster\n", names[i].c_str());
            return false;
        }
        plat::SceneObject* o = world.instantiate(**unit, placed);
        o->setPosition(at[i]);
        o->getComponent<Glyphwright>()->level = level;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    const auto wallStart = std::chrono::steady_clock::now();

    plat::Services services;
    services.random = plat::RandomService::makeFixed(options.seed);
    services.settings = std::make_unique<plat::MemorySettings>();  // never the player's device file
    if (options.verbose)
        services.log = std::make_unique<plat::StderrLog>();
    else
        services.log = std::make_unique<plat::CaptureLog>();
    plat::exchangeServices(std::move(services));

    registerGameComponents();
    SimpleDecisionList::lists = {{1, options.teamOne}, {2, options.teamTwo}};

    plat::World world;
    std::vector<std::string> party = options.party, opponents = options.opponents;
    try {
        if (options.roster && party.empty()) party = drawThree(loadHeroRoster(world.templates()));
        if (options.roster && opponents.empty()) opponents = drawThree(loadUnitRoster(world.templates()));
        preparePracticeBattle(world.templates(), party, options.level);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "battle_runner: the hero roster does not load: %s\n", e.what());
        return 1;
    }
    PlayerStatus::userName = "Runner";
    // Named opponents come from a campaign level, the one place where creatures fight.
    if (!opponents.empty()) LevelManager::level = 1;

    registerBattleScenes(world);
    try {
        world.loadScene(opponents.empty() ? "Battle" : "Campaign");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "battle_runner: the battle scene does not load: %s\n", e.what());
        return 1;
    }
    if (!opponents.empty() && !placeOpponents(world, opponents, options.level)) {
        std::fprintf(stderr, "battle_runner: the opponents cannot be placed\n");
        return 1;
    }
    plat::SceneObject* battleObject = world.find("BattleManager");
    BattleManager* battle = battleObject ? battleObject->getComponent<BattleManager>() : nullptr;
    if (!battle) {
        std::fprintf(stderr, "battle_runner: the scene has no battle controller\n");
        return 1;
    }

    plat::HeadlessRunner run(world);
    int drivenTurn = 0;
    while (!battle->gameOver && battle->turnCount < options.maxTurns) {
        SimpleDecisionList::equip(world);
        // The player's turns go through the auto-combat button, once per turn.
        const Glyphwright* acting =
            battle->currentCharacter ? battle->currentCharacter->getComponent<Glyphwright>() : nullptr;
        if (acting && acting->teamNumber == 1 && battle->turnCount != drivenTurn) {
            drivenTurn = battle->turnCount;
            battle->autoTurn();
        }
        run.stepOrJump();
    }
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();

    std::string winner = "none";
    if (battle->gameOver && battle->postBattleManager)
        winner = battle->postBattleManager->victory ? "Player" : "Opponent";
    std::printf("Seed: %llu\n", static_cast<unsigned long long>(options.seed));
    std::string teams[3];
    for (const auto& o : battle->activeGlyphwrights) {
        const Glyphwright* g = o ? o->getComponent<Glyphwright>() : nullptr;
        if (!g || g->teamNumber < 1 || g->teamNumber > 2) continue;
        std::string& line = teams[g->teamNumber];
        line += (line.empty() ? "" : ", ") + g->displayName + (g->inactive ? " (fallen)" : "");
    }
    std::printf("Player: %s\n", teams[1].c_str());
    std::printf("Opponent: %s\n", teams[2].c_str());
    if (battle->gameOver) {
        std::printf("Winner: %s\n", winner.c_str());
    } else {
        std::printf("Winner: none (stopped at turn %d)\n", battle->turnCount);
    }
    std::printf("Turns: %d\n", battle->turnCount);
    std::printf("Battle time: %s s\n", plat::formatDouble(world.timeAsDouble()).c_str());
    std::printf("Wall time: %.1f ms\n", wallMs);
    return battle->gameOver ? 0 : 3;
}
