// The game executable: opens the window on the intro clip, then the main menu, which signs the
// player in against the game server (the embedded stand-in unless an address is given).
//
//   glyphwrights                                   play in a 1280x720 window
//   glyphwrights --skip-intro                      start at the main menu
//   glyphwrights --screenshot out.png --frames N   draw N frames, save the last as PNG, exit
//   glyphwrights --check-content                   check every template under content/ and what
//                                                  a start needs, and exit (1 on any problem)
//   glyphwrights --guest                           with no remembered sign-in, play at once as a
//                                                  new guest (remembered, like PLAY AS GUEST)
//   glyphwrights --after-sign-in NAME              once the account has loaded, open the scene
//                                                  NAME (GameTypeSelection, Leaderboards, ...)
//   glyphwrights --server https://host/api         use that game server (see game_server_setup.h);
//                                                  without one the stand-in server runs embedded
// and with any of them:
//   --verbose    the debug log goes to stderr as well as to its file (plat::defaultLogPath())
//   --seed N     fixed random streams: the same opponents and rolls on every run
//   --autoplay   the player's side plays itself too, by the same list as team 2, and a loading
//                screen goes on without its tap (a demo)
//   --tap X,Y@F[+H]  a press at window pixel X,Y on frame F, released H frames later (1 if not
//                given; 30 or more is a long press); repeatable, for pictures of panels and popups
// A screenshot run takes seed 1 unless --seed names another, so its picture is reproducible.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/game_server_setup.h"
#include "battle/battle_manager.h"
#include "battle/scenes.h"
#include "collection/scenes.h"
#include "frontend/loading_manager.h"
#include "frontend/main_menu_manager.h"
#include "frontend/music_manager.h"
#include "frontend/scenes.h"
#include "game/content_check.h"
#include "game/register.h"
#include "model/glyphwright.h"
#include "model/player_status.h"
#include "platform/ffmpeg/ffmpeg_video.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/sdl/window.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/world.h"
#include "progression/scenes.h"

namespace {

// Every template of every folder, then what a start of the game reads; each problem on a line.
int checkContentFolder(plat::World& world) {
    const ContentReport report = checkContent(world.templates());
    for (const ContentReport::Folder& f : report.folders)
        std::printf("  %-12s %zu templates\n", f.name.c_str(), f.templates);
    for (const std::string& p : report.problems)
        std::printf("  error: %s\n", plat::escapeControls(p).c_str());
    if (report.problems.empty()) std::printf("  the game can start\n");
    return report.problems.empty() ? 0 : 1;
}

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr,
                 "glyphwrights: %s\nusage: glyphwrights [--skip-intro] [--screenshot FILE.png --frames N] "
                 "[--check-content] [--server URL]\n"
                 "                    [--verbose] [--seed N] [--autoplay] [--scene NAME] [--guest] "
                 "[--after-sign-in NAME]\n"
                 "                    [--tap X,Y@FRAME[+HELD]]...\n",
                 why);
    std::exit(2);
}

// The player's turn, once per turn, through the auto-combat button's handler, after the pause a
// player would take to look at the hand (its newest card lands after 1.5 s).
void autoplayTurn(plat::World& world) {
    constexpr double kThinkingSeconds = 2.5;
    static plat::Ref<BattleManager> drivenBattle;  // a battle loaded again (Try Again) starts over
    static int seenTurn = 0;
    static double turnStartedAt = 0;
    plat::SceneObject* o = world.find("BattleManager");
    BattleManager* battle = o ? o->getComponent<BattleManager>() : nullptr;
    if (!battle || battle->gameOver || !battle->currentCharacter) return;
    const Glyphwright* acting = battle->currentCharacter->getComponent<Glyphwright>();
    if (!acting || acting->teamNumber != 1) return;
    if (drivenBattle.get() != battle || battle->turnCount != seenTurn) {
        drivenBattle = battle;
        seenTurn = battle->turnCount;
        turnStartedAt = world.timeAsDouble();
        return;
    }
    if (turnStartedAt < 0 || world.timeAsDouble() - turnStartedAt < kThinkingSeconds) return;
    turnStartedAt = -1;  // played
    battle->autoTurn();
}

// A press of the pointer at a window pixel on a frame, released some frames later.
struct ScriptedTap {
    plat::Vec2 at;
    long long frame = 0;
    long long heldFrames = 1;
};

ScriptedTap parseTap(const std::string& v) {
    ScriptedTap tap;
    char extra = 0;
    const bool pressOnly =
        std::sscanf(v.c_str(), "%f,%f@%lld%c", &tap.at.x, &tap.at.y, &tap.frame, &extra) == 3;
    const bool held = !pressOnly && std::sscanf(v.c_str(), "%f,%f@%lld+%lld%c", &tap.at.x, &tap.at.y,
                                                &tap.frame, &tap.heldFrames, &extra) == 4;
    if ((!pressOnly && !held) || tap.frame <= 0 || tap.heldFrames <= 0 || tap.at.x < 0 || tap.at.y < 0)
        usage("--tap needs X,Y@FRAME or X,Y@FRAME+HELD, with positive frames");
    return tap;
}

void playTaps(plat::World& world, const std::vector<ScriptedTap>& taps) {
    plat::EventSystem& input = plat::EventSystem::install(world);
    for (const ScriptedTap& tap : taps) {
        if (world.frameCount() == tap.frame) input.pointerDown(tap.at);
        if (world.frameCount() == tap.frame + tap.heldFrames) input.pointerUp(tap.at);
    }
}

// A loading screen held for the player's tap lets its scene in once it is ready.
void autoplayLoading(plat::World& world) {
    for (LoadingManager* screen : world.findObjectsOfType<LoadingManager>()) {
        const std::shared_ptr<plat::SceneLoad>& load = screen->sceneLoad();
        if (load && load->progress >= LoadingManager::kReadyProgress - 1e-6f)
            load->allowSceneActivation = true;
    }
}

}  // namespace

int main(int argc, char** argv) {
    plat::WindowOptions options;
    plat::RealServiceOptions services;
    bool check = false;
    bool skipIntro = false;
    std::string serverAddress;
    bool autoplay = false;
    std::string firstScene;  // a registered scene to open in place of the intro
    std::vector<ScriptedTap> taps;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(("missing value after " + a).c_str());
            return argv[++i];
        };
        if (a == "--screenshot") {
            options.screenshotPath = value();
        } else if (a == "--frames") {
            options.frames = std::atoll(value().c_str());
            if (options.frames <= 0) usage("--frames needs a positive number");
        } else if (a == "--skip-intro") {
            skipIntro = true;
        } else if (a == "--server") {
            serverAddress = value();
        } else if (a == "--check-content") {
            check = true;
        } else if (a == "--verbose") {
            services.verbose = true;
        } else if (a == "--seed") {
            const std::string v = value();
            char* end = nullptr;
            const unsigned long long seed = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || v[0] == '-') usage("--seed needs a whole number");
            services.seed = seed;
        } else if (a == "--autoplay") {
            autoplay = true;
        } else if (a == "--scene") {
            firstScene = value();
        } else if (a == "--guest") {
            MainMenuManager::guestAtStart = true;
        } else if (a == "--after-sign-in") {
            MainMenuManager::sceneAfterSignIn = value();
        } else if (a == "--tap") {
            taps.push_back(parseTap(value()));
        } else {
            usage(("unknown argument " + a).c_str());
        }
    }
    if (!options.screenshotPath.empty()) {
        if (options.frames == 0) options.frames = 1;
        if (!services.seed) services.seed = 1;
    }

    plat::installRealServices(services);
    registerGameComponents();
    plat::World world;
    if (check) {
        std::printf("Glyphwrights content check\n");
        return checkContentFolder(world);
    }
    // Before the first frame: the game's requests go to it from the start.
    const GameServerSetup gameServer = setUpGameServer(serverAddress);
    if (!gameServer.problem.empty()) std::fprintf(stderr, "glyphwrights: %s\n", gameServer.problem.c_str());
    try {
        loadStartContent(world.templates());
        registerBattleScenes(world);
        registerFrontendScenes(world);
        registerProgressionScenes(world);
        registerCollectionScenes(world);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "glyphwrights: the content does not load: %s\n", e.what());
        return 1;
    }
    // Each unit plays by its own decision list, or by the simple list where it has none yet.
    if (autoplay) {
        world.addFrameHook(plat::FramePhase::Input, [](plat::World& w) {
            autoplayTurn(w);
            autoplayLoading(w);
        });
    }
    if (!taps.empty())
        world.addFrameHook(plat::FramePhase::Input, [taps](plat::World& w) { playTaps(w, taps); });
    plat::setVideoBackend(std::make_unique<plat::FfmpegVideoBackend>());
    // The music player and the shared sound source live for the whole run, made once here. The
    // intro's next scene is its SceneName.
    options.onOpen = [](plat::World& w) { MusicManager::ensureAudioObjects(w); };
    MainMenuManager::applyDevicePreferences();
    options.firstScene = !firstScene.empty() ? firstScene : skipIntro ? "MainMenu" : "IntroVideo";
    return plat::runWindowed(world, options);
}
