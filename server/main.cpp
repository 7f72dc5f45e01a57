// glyphwrights-server: the local stand-in game server on its own.
//
//   glyphwrights-server [--host 127.0.0.1] [--port 8080] [--db glyphwrights.db] [--threads 16]
//                       [--client-version V] [--maintenance] [--season-days 28]
//                       [--seed-players N] [--seed-roster FILE]
//
// --seed-players N makes sure computer-made players 1..N exist (accounts nobody signs in to, with
// stored parties across the rating range, from content/server/SeedPlayers.json or FILE), so a
// lone player has arena opponents.
//
// Players on this machine point their game at it with the setting apiUrl (or GLYPHWRIGHTS_SERVER)
// "http://127.0.0.1:PORT/api". Listening on another address needs https in front of it (the
// game refuses plain http from elsewhere). Stops on Ctrl+C or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/templates.h"
#include "server/http_server.h"

#ifndef GW_VERSION
#define GW_VERSION "0.0.0"
#endif

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int) {
    stopRequested = 1;
}

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr,
                 "glyphwrights-server: %s\nusage: glyphwrights-server [--host H] [--port N] [--db FILE] "
                 "[--threads N] [--client-version V] [--maintenance] [--season-days N]\n"
                 "                           [--seed-players N] [--seed-roster FILE]\n",
                 why);
    std::exit(2);
}

int number(const char* text, const char* what) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 0 || v > 65535) usage((std::string("bad value for ") + what).c_str());
    return static_cast<int>(v);
}

}  // namespace

int main(int argc, char** argv) {
    gwserver::ServiceConfig config;
    config.dbPath = "glyphwrights.db";
    config.clientVersion = GW_VERSION;
    std::string host = "127.0.0.1";
    int port = 8080, threads = 16, seedPlayers = 0;
    std::string seedRoster = plat::defaultContentRoot() + "/server/SeedPlayers.json";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) usage(("missing value after " + a).c_str());
            return argv[++i];
        };
        if (a == "--host") {
            host = value();
        } else if (a == "--port") {
            port = number(value(), "--port");
        } else if (a == "--db") {
            config.dbPath = value();
        } else if (a == "--threads") {
            threads = number(value(), "--threads");
        } else if (a == "--client-version") {
            config.clientVersion = value();
        } else if (a == "--maintenance") {
            config.maintenanceMode = true;
        } else if (a == "--season-days") {
            config.seasonDays = number(value(), "--season-days");
            if (config.seasonDays < 1) usage("--season-days needs at least 1");
        } else if (a == "--seed-players") {
            seedPlayers = number(value(), "--seed-players");
        } else if (a == "--seed-roster") {
            seedRoster = value();
        } else {
            usage(("unknown argument " + a).c_str());
        }
    }
    try {
        gwserver::HttpServer server(config, threads);
        if (seedPlayers > 0) {
            const int made =
                server.service().seedPlayers(seedPlayers, gwserver::readSeedRosterFile(seedRoster));
            std::printf("glyphwrights-server: %d computer-made players (%d new)\n", seedPlayers, made);
        }
        const int bound = server.start(host, port);
        if (bound < 0) {
            std::fprintf(stderr, "glyphwrights-server: cannot listen on %s:%d\n", host.c_str(), port);
            return 1;
        }
        std::printf("glyphwrights-server: listening on http://%s:%d/api, database %s\n", host.c_str(), bound,
                    config.dbPath.c_str());
        std::fflush(stdout);
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        while (!stopRequested) {
            struct timespec t = {0, 100'000'000};
            nanosleep(&t, nullptr);
        }
        server.stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "glyphwrights-server: %s\n", e.what());
        return 1;
    }
    return 0;
}
