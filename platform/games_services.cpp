#include "platform/games_services.h"

#include <cstdint>
#include <cstdio>

namespace plat {

void FakeGamesServices::signInAs(std::string id, std::string name) {
    configured_ = true;
    id_ = std::move(id);
    name_ = std::move(name);
}

void FakeGamesServices::authenticate(std::function<void(bool)> onDone) {
    const bool ok = configured_ && !failNextAuthentication;
    failNextAuthentication = false;
    signedIn_ = ok;
    if (onDone) onDone(ok);
}

std::string FakeGamesServices::proofFor(std::string_view id) {
    // A keyed FNV-1a digest: enough for a double whose only job is that a wrong or missing
    // proof is refused; a real platform's proof is checked with its issuer.
    std::uint64_t h = 14695981039346656037ull;
    for (char c : std::string("gw-test-games-services:") + std::string(id)) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "fake-%016llx", static_cast<unsigned long long>(h));
    return buf;
}

bool FakeGamesServices::verify(std::string_view id, std::string_view proof) {
    return !id.empty() && proof == proofFor(id);
}

}  // namespace plat
