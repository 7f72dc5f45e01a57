// Where the game's server lives: the configured address, or the stand-in game server embedded in
// the game process on a loopback port, with its database in the user's data folder.
//
// The address is, first found: the command line's --server URL, the environment variable
// GLYPHWRIGHTS_SERVER, the device setting "apiUrl". With none, the embedded server starts and
// the game talks to it over real HTTP like to any other. GameStatus::apiUrl is set either way.
#pragma once

#include <memory>
#include <string>

#include "server/http_server.h"

struct GameServerSetup {
    std::unique_ptr<gwserver::HttpServer> embedded;  // none when an address was configured
    std::string apiUrl;
    std::string problem;  // why the game cannot reach a server, empty when it can
};

GameServerSetup setUpGameServer(const std::string& commandLineAddress);
