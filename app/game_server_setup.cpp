/*
 * Settles at start which server the game's requests go to, and starts one inside the process when
 * no address is configured. A server that fails to start is reported as text in the result, not
 * thrown, so main can print it and carry on. The result owns the embedded server and must be kept
 * for as long as the game runs.
 */
#include "app/game_server_setup.h"

#include <cstdlib>
#include <filesystem>

#include "frontend/game_status.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/web.h"

namespace {

// A lone player on the embedded server still meets opponents in the arena.
constexpr int kEmbeddedSeedPlayers = 24;

// Exceptions stop here: one that escaped would reach the caller's catch, which would discard a
// server that is already listening.
void seedArenaPlayers(gwserver::HttpServer& server) {
    try {
        server.service().seedPlayers(
            kEmbeddedSeedPlayers,
            gwserver::readSeedRosterFile(plat::defaultContentRoot() + "/server/SeedPlayers.json"));
    } catch (const std::exception& e) {
        plat::debugLog(std::string("Game server: no computer-made players: ") + e.what());
    }
}

}  // namespace

GameServerSetup setUpGameServer(const std::string& commandLineAddress) {
    GameServerSetup setup;
    std::string configured = commandLineAddress;
    if (configured.empty()) {
        // getenv gives null for an unset variable, which a string cannot take; a variable set to
        // nothing falls through to the device setting.
        if (const char* env = std::getenv("GLYPHWRIGHTS_SERVER")) configured = env;
    }
    if (configured.empty()) configured = plat::settings().getString("apiUrl");
    if (!configured.empty()) {
        setup.apiUrl = configured;
        // The requests refuse it too; saying so at start tells the player why nothing connects.
        setup.problem = plat::addressRefusal(configured);
    } else {
        gwserver::ServiceConfig config;
        const std::filesystem::path db = plat::defaultDataPath("server.db");
        std::error_code ignored;
        // The error_code overload does not throw for file system errors, which matters because
        // this call stands outside the try.
        std::filesystem::create_directories(db.parent_path(), ignored);
        config.dbPath = db.string();
        config.clientVersion = GW_VERSION;
        try {
            setup.embedded = std::make_unique<gwserver::HttpServer>(config, 4);
            // Port 0 lets the system pick a free port; the one returned goes into the URL.
            const int port = setup.embedded->start("127.0.0.1", 0);
            if (port < 0) {
                setup.problem = "the embedded game server cannot listen on a loopback port";
                setup.embedded.reset();
            } else {
                setup.apiUrl = "http://127.0.0.1:" + std::to_string(port) + "/api";
                seedArenaPlayers(*setup.embedded);
            }
        } catch (const std::exception& e) {
            setup.problem = std::string("the embedded game server does not start: ") + e.what();
            setup.embedded.reset();
        }
    }
    GameStatus::apiUrl = setup.apiUrl;
    if (setup.problem.empty()) {
        plat::debugLog("Game server: " + setup.apiUrl + (setup.embedded ? " (embedded)" : ""));
    } else {
        plat::debugLog("Game server: " + setup.problem);
    }
    return setup;
}
