// Server settings and the arena season, shared across scenes. The game-data answer at sign-in
// fills the version and the season; the server address is fixed at start.
#pragma once

#include <string>

#include "platform/calendar.h"

class GameStatus {
  public:
    GameStatus() = delete;

    // The local stand-in game server; a deployment points the game elsewhere.
    static constexpr const char* kDefaultApiUrl = "https://127.0.0.1:8443/api";

    static inline std::string version;  // the server's client version
    static inline int seasonNumber = 0;
    static inline plat::DateTime seasonEndDate;
    static inline int numberOfCompGamesAllowedPerDay = 5;  // arena games a day that count
    // Base address of the server interface; every request path is appended to it.
    static inline std::string apiUrl = kDefaultApiUrl;

    // Back to the state at process start, for tests.
    static void reset();
};
