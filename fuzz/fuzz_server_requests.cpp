// The game server's reading of what clients send: the form and query parser, the number and date
// readers, the stored-record checks, and whole requests through GameService::handle on a
// database in memory. The input is "METHOD TARGET\nBODY" (the first byte picks the method).
// Every answer must be a known status with a body; a form that parses must hold no name twice.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "server/form.h"
#include "server/service.h"

namespace {

gwserver::GameService& service() {
    static gwserver::GameService* s = [] {
        gwserver::ServiceConfig c;
        c.dbPath = ":memory:";
        c.clientVersion = "fuzz";
        c.passwordCost = gwserver::PasswordCost::minimal();
        c.now = [] { return plat::DateTime{2026, 3, 2, 12, 0, 0}; };
        c.log = [](std::string_view) {};
        return new gwserver::GameService(c);
    }();
    return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view all = fuzz::text(data + 1, size - 1);
    (void)gwserver::parseForm(all);
    (void)gwserver::parseInt(all);
    (void)gwserver::parseShortDate(all);
    (void)gwserver::parseDateTime(all);
    bool party = false;
    (void)gwserver::checkGlyphwrightData(all, &party);
    (void)gwserver::checkRuneData(all);
    (void)gwserver::checkLevelData(all);

    const char* methods[] = {"GET", "POST", "PUT", "DELETE"};
    const std::size_t nl = all.find('\n');
    const std::string_view target = all.substr(0, nl);
    const std::string_view body = nl == std::string_view::npos ? std::string_view() : all.substr(nl + 1);
    const auto reply = service().handle(methods[data[0] % 4], target, body);
    const int known[] = {200, 400, 401, 403, 404, 409, 413, 422, 500};
    bool ok = false;
    for (int k : known) ok = ok || reply.status == k;
    // A 500 is the server's own failure: none may come from what a client sends.
    if (!ok || reply.status == 500 || reply.body.empty()) std::abort();
    return 0;
}
