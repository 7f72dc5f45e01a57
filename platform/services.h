// The installed platform services: random streams, calendar, debug log, device settings, web
// requests, the credential store and the games-services sign-in.
//
// Game code reaches them through free accessors:
//     plat::random("combat").range(0, 100);   plat::calendar().today();
//     plat::debugLog("...");  (log.h)          plat::settings().getInt("tutorialComplete");
// The game calls plat::installRealServices() once at start-up (clock-seeded random, or fixed by a
// seed; the system calendar; the log file at defaultLogPath(), echoed to stderr when verbose;
// FileSettings at defaultSettingsPath(); CurlWeb; FileCredentialStore at
// defaultCredentialsPath(); NoGamesServices: a desktop has none).
//
// Tests install test doubles with the RAII guard TestServices; it restores the previous set when
// it goes out of scope (guards nest):
//     TEST(Quests, DueAfterMidnight) {
//         plat::TestServices services;                 // seed 20260101, 2026-01-01 12:00:00
//         services.randomService().script("combat").pushInts({95, 10});
//         services.fixedCalendar().advanceDays(1);
//         ...
//         EXPECT_TRUE(services.captureLog().contains("Error: "));
//         EXPECT_EQ(services.memorySettings().getInt("k"), 1);
//         services.fakeWeb().queue(plat::FakeWeb::Answer::text("[]"));
//     }
// When nothing was installed (or a member of an installed Services is null), the accessors fill
// in the same test-safe defaults lazily, so a test that forgot the guard never touches the real
// settings file, the real clock or stderr. References returned by the accessors belong to the
// currently installed set: do not keep them across installing or removing a set.
// Single-threaded, like the rest of the frame.
//
// Tests: tests/platform/test_services.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/calendar.h"
#include "platform/credentials.h"
#include "platform/games_services.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/settings.h"
#include "platform/web_fake.h"

namespace plat {

struct Services {
    std::unique_ptr<RandomService> random;
    std::unique_ptr<Calendar> calendar;
    std::unique_ptr<Log> log;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<WebTransport> web;
    std::unique_ptr<CredentialStore> credentials;
    std::unique_ptr<GamesServices> gamesServices;
};

RandomStream& random(std::string_view stream);
RandomService& randomService();
Calendar& calendar();
Log& log();
Settings& settings();
// The lazy default is a FakeWeb without handler: every request gets 404, nothing leaves.
WebTransport& web();
// Replaces the installed web transport and returns the one before (tests that talk to a real
// server on loopback install a CurlWeb this way; TestServices::fakeWeb() is then not in use).
std::unique_ptr<WebTransport> installWeb(std::unique_ptr<WebTransport> transport);
// The World's once-a-frame poll of the installed transport; nothing when none was made yet.
void pollWeb(std::int64_t nowNanos);
// Lazy defaults: a MemoryCredentialStore and NoGamesServices.
CredentialStore& credentials();
GamesServices& gamesServices();

// Installs `next` and returns the set that was installed before (members may be null).
Services exchangeServices(Services next);
struct RealServiceOptions {
    bool verbose = false;               // the log is echoed to stderr
    std::optional<std::uint64_t> seed;  // fixed random streams (a reproducible run)
};
void installRealServices(const RealServiceOptions& options = {});

class TestServices {
  public:
    explicit TestServices(std::uint64_t seed = RandomService::kDefaultTestSeed);
    ~TestServices();
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    CaptureLog& captureLog() { return *log_; }
    FixedCalendar& fixedCalendar() { return *calendar_; }
    MemorySettings& memorySettings() { return *settings_; }
    RandomService& randomService() { return *random_; }
    FakeWeb& fakeWeb() { return *web_; }
    MemoryCredentialStore& memoryCredentials() { return *credentials_; }
    // Not available until signInAs: the desktop's case.
    FakeGamesServices& fakeGamesServices() { return *games_; }

  private:
    Services previous_;
    CaptureLog* log_;
    FixedCalendar* calendar_;
    MemorySettings* settings_;
    RandomService* random_;
    FakeWeb* web_;
    MemoryCredentialStore* credentials_;
    FakeGamesServices* games_;
};

}  // namespace plat
