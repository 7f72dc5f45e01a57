// Server settings and the arena season, shared across scenes. The game-data answer at sign-in
// fills the version and the season; the server address is fixed at start (app/
// game_server_setup.h: the configured address, or the embedded stand-in server's).
#pragma once

#include <string>

#include "platform/calendar.h"

class GameStatus {
  public:
    GameStatus() = delete;

    static inline std::string version;  // the server's client version
    static inline int seasonNumber = 0;
    static inline plat::DateTime seasonEndDate;
    static inline int numberOfCompGamesAllowedPerDay = 5;  // arena games a day that count
    // Base address of the server interface ("https://host/api"); every request path is
    // appended to it. Empty until start-up sets it.
    static inline std::string apiUrl;
    // A notice for the main menu to show once when it opens next (a screen that gave up).
    static inline std::string menuNotice;

    // Back to the state at process start, for tests.
    static void reset();
};
