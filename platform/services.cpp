/*
 * Holds one process-wide set of services behind a function-local static and hands out references
 * into it. An accessor that finds its slot empty fills it first, so callers get a usable object
 * even before anything was installed. Whole sets change hands through exchangeServices, on which
 * both the real start-up and the test guard are built; the set moved out belongs to the caller,
 * and dropping it destroys its services.
 */
#include "platform/services.h"

#include "platform/web_curl.h"

namespace plat {

namespace {

// Never destroyed, so code running during static destruction can still log.
Services& installed() {
    static Services* services = new Services;
    return *services;
}

}  // namespace

RandomService& randomService() {
    auto& s = installed().random;
    if (!s) s = RandomService::makeFixed();
    return *s;
}

RandomStream& random(std::string_view stream) {
    return randomService().stream(stream);
}

Calendar& calendar() {
    auto& s = installed().calendar;
    if (!s) s = std::make_unique<FixedCalendar>();
    return *s;
}

Log& log() {
    auto& s = installed().log;
    if (!s) s = std::make_unique<CaptureLog>();
    return *s;
}

Settings& settings() {
    auto& s = installed().settings;
    if (!s) s = std::make_unique<MemorySettings>();
    return *s;
}

WebTransport& web() {
    auto& s = installed().web;
    if (!s) s = std::make_unique<FakeWeb>();
    return *s;
}

// Null is accepted: the slot is then empty, and the next web() call puts a fresh FakeWeb there.
std::unique_ptr<WebTransport> installWeb(std::unique_ptr<WebTransport> transport) {
    std::unique_ptr<WebTransport> previous = std::move(installed().web);
    installed().web = std::move(transport);
    return previous;
}

// Looks at the slot directly instead of calling web(), which would create a FakeWeb merely to poll
// it.
void pollWeb(std::int64_t nowNanos) {
    if (auto& s = installed().web) s->poll(nowNanos);
}

CredentialStore& credentials() {
    auto& s = installed().credentials;
    if (!s) s = std::make_unique<MemoryCredentialStore>();
    return *s;
}

GamesServices& gamesServices() {
    auto& s = installed().gamesServices;
    if (!s) s = std::make_unique<NoGamesServices>();
    return *s;
}

Services exchangeServices(Services next) {
    Services previous = std::move(installed());
    installed() = std::move(next);
    return previous;
}

void installRealServices(const RealServiceOptions& options) {
    Services s;
    s.random = options.seed ? RandomService::makeFixed(*options.seed) : RandomService::makeTimeSeeded();
    s.calendar = std::make_unique<SystemCalendar>();
    s.log = std::make_unique<FileLog>(defaultLogPath(), options.verbose);
    s.web = std::make_unique<CurlWeb>();
    s.credentials = std::make_unique<FileCredentialStore>(defaultCredentialsPath());
    s.gamesServices = std::make_unique<NoGamesServices>();
    // The set returned here is discarded, so the services installed before are destroyed at the
    // end of this statement.
    exchangeServices(std::move(s));
    // Loaded after the log is in place, so a bad settings file is reported in the log.
    installed().settings = std::make_unique<FileSettings>(defaultSettingsPath());
}

TestServices::TestServices(std::uint64_t seed) {
    Services s;
    s.random = RandomService::makeFixed(seed);
    auto calendar = std::make_unique<FixedCalendar>(DateTime{2026, 1, 1, 12, 0, 0});
    auto log = std::make_unique<CaptureLog>();
    auto settings = std::make_unique<MemorySettings>();
    auto web = std::make_unique<FakeWeb>();
    // The raw pointer has to be taken before the move, which leaves the local unique_ptr null. The
    // object itself stays put, so the pointer holds for as long as the set lives.
    web_ = web.get();
    s.web = std::move(web);
    auto credentials = std::make_unique<MemoryCredentialStore>();
    auto games = std::make_unique<FakeGamesServices>();
    credentials_ = credentials.get();
    games_ = games.get();
    s.credentials = std::move(credentials);
    s.gamesServices = std::move(games);
    random_ = s.random.get();
    calendar_ = calendar.get();
    log_ = log.get();
    settings_ = settings.get();
    s.calendar = std::move(calendar);
    s.log = std::move(log);
    s.settings = std::move(settings);
    previous_ = exchangeServices(std::move(s));
}

// Puts the earlier set back and destroys this guard's doubles. Guards must end in reverse order of
// creation, as nested scopes do, because an inner guard's previous_ owns the outer guard's set.
TestServices::~TestServices() {
    exchangeServices(std::move(previous_));
}

}  // namespace plat
