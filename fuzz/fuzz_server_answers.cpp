// The game's readers of the game server's answers: any body, under any status, reads as one of
// the answer kinds (never a crash), and a record read from it writes back to text that reads as
// the same record. The first byte picks the status and whether the transport failed.
#include <cstdlib>
#include <string>

#include "frontend/main_menu_manager.h"
#include "frontend/server_answers.h"
#include "fuzz/fuzz_support.h"

namespace {

template <class T>
void roundTrip(const GameServer::Answer<T>& a) {
    if (a.kind != GameServer::AnswerKind::Record) return;
    if constexpr (plat::Record<T>) {
        const std::string once = plat::toJson(a.record);
        if (plat::toJson(readServerRecord<T>(once)) != once) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plat::TestServices services;
    if (size == 0) return 0;
    const long statuses[] = {200, 200, 201, 400, 401, 403, 404, 409, 422, 500, 503, 0};
    const long status = statuses[data[0] % (sizeof statuses / sizeof statuses[0])];
    const std::string body(fuzz::text(data + 1, size - 1));
    auto r = plat::WebRequest::get("https://games.example.org/api/x");
    if (status == 0) {
        r->completeWithFailure(body);
    } else {
        r->completeWithAnswer(status, body);
    }
    roundTrip(readGameData(*r));
    roundTrip(readSignIn(*r));
    roundTrip(readGoogleSignIn(*r));
    roundTrip(readRegistration(*r));
    roundTrip(readGuestRegistration(*r));
    roundTrip(readAccountData(*r));
    roundTrip(readOpponentAccount(*r));
    roundTrip(readOpponentUser(*r));
    roundTrip(readSeasonHistory(*r));
    (void)readQuestList(*r);
    (void)readLeaderboard(*r);
    (void)readPlayerCount(*r);
    // The records embedded in the account answer.
    try {
        (void)MainMenuManager::createRuneDataFromJSON(body);
    } catch (const ServerAnswerError&) {
    }
    try {
        (void)MainMenuManager::createGlyphwrightDataFromJSON(body);
    } catch (const ServerAnswerError&) {
    }
    try {
        (void)MainMenuManager::createLevelDataFromJSON(body);
    } catch (const ServerAnswerError&) {
    }
    return 0;
}
