/*
 * Checks the process-wide services reached through plat::log(), calendar(), settings() and
 * randomService(), and the ways to replace them. A TestServices guard installs doubles for its
 * lifetime and puts the earlier set back when it ends, while exchangeServices swaps a whole set by
 * hand and returns the old one. With a service not installed, the accessor supplies an in-memory
 * or fixed default. Because this state is shared by all the tests, one that swaps by hand keeps
 * the returned set and hands it back at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"

namespace {

TEST(Services, TestServicesInstallsDoubles) {
    plat::TestServices services;
    // Addresses are compared, not contents: the accessors must return the guard's own objects, so
    // that what a test sets on the guard is what the code under test sees.
    EXPECT_EQ(&plat::log(), &services.captureLog());
    EXPECT_EQ(&plat::calendar(), &services.fixedCalendar());
    EXPECT_EQ(&plat::settings(), &services.memorySettings());
    EXPECT_EQ(&plat::randomService(), &services.randomService());
    EXPECT_EQ(plat::calendar().now(), (plat::DateTime{2026, 1, 1, 12, 0, 0}));
    EXPECT_TRUE(services.randomService().isFixed());
}

// Random numbers come in named streams, each with its own sequence, so adding a draw to one cannot
// shift the results of another.
TEST(Services, TestServicesAreDeterministic) {
    std::vector<int> first, second;
    {
        // The braces end this guard before the next one starts, so both runs begin from the
        // default seed.
        plat::TestServices services;
        for (int i = 0; i < 10; ++i) first.push_back(plat::random("combat").range(0, 100));
    }
    {
        plat::TestServices services;
        plat::random("cosmetic").range(0, 100);  // unrelated draws do not disturb combat
        for (int i = 0; i < 10; ++i) second.push_back(plat::random("combat").range(0, 100));
    }
    EXPECT_EQ(first, second);
    // A different seed must change the sequence; ten draws make a chance match very unlikely.
    plat::TestServices other(1234);
    std::vector<int> third;
    for (int i = 0; i < 10; ++i) third.push_back(plat::random("combat").range(0, 100));
    EXPECT_NE(first, third);
}

TEST(Services, ScriptedCombatThroughAccessor) {
    plat::TestServices services;
    // Scripted values come out in the order they were pushed, 95 and then 10, and each lies within
    // the range asked for.
    services.randomService().script("combat").pushInts({95, 10});
    EXPECT_EQ(plat::random("combat").range(0, 100), 95);
    EXPECT_EQ(plat::random("combat").range(1, 100), 10);
}

TEST(Services, GuardsNestAndRestore) {
    plat::TestServices outer;
    plat::settings().setInt("k", 1);
    plat::debugLog("outer");
    {
        plat::TestServices inner;
        // The inner guard starts with empty settings instead of inheriting the outer ones.
        EXPECT_FALSE(plat::settings().hasKey("k"));
        plat::debugLog("inner");
        inner.fixedCalendar().advanceDays(3);
        EXPECT_EQ(inner.captureLog().lines, std::vector<std::string>{"inner"});
    }
    EXPECT_EQ(&plat::log(), &outer.captureLog());
    EXPECT_EQ(plat::settings().getInt("k"), 1);
    EXPECT_EQ(outer.captureLog().lines, std::vector<std::string>{"outer"});
    // The three days were added to the inner calendar, so the outer one still shows its starting
    // date.
    EXPECT_EQ(plat::calendar().now(), (plat::DateTime{2026, 1, 1, 12, 0, 0}));
}

TEST(Services, LazyDefaultsAreTestSafe) {
    // Kept until the end of the test, when it is put back for the tests that follow.
    plat::Services previous = plat::exchangeServices({});  // nothing installed
    EXPECT_NE(dynamic_cast<plat::MemorySettings*>(&plat::settings()), nullptr);
    EXPECT_NE(dynamic_cast<plat::CaptureLog*>(&plat::log()), nullptr);
    EXPECT_NE(dynamic_cast<plat::FixedCalendar*>(&plat::calendar()), nullptr);
    EXPECT_TRUE(plat::randomService().isFixed());
    EXPECT_EQ(plat::calendar().now(), (plat::DateTime{2026, 1, 1, 12, 0, 0}));
    // Same stream as a TestServices guard with the default seed.
    const int lazy = plat::random("combat").range(0, 1000000);
    {
        plat::TestServices services;
        // Both values are the first draw of their stream, so they can be compared directly.
        EXPECT_EQ(plat::random("combat").range(0, 1000000), lazy);
    }
    plat::exchangeServices(std::move(previous));
}

TEST(Services, PartlyFilledSetGetsDefaultsForTheRest) {
    plat::Services s;
    auto log = std::make_unique<plat::CaptureLog>();
    // Ownership moves into the set and then into the installed services, so this pointer is good
    // only until the previous set returns.
    plat::CaptureLog* raw = log.get();
    s.log = std::move(log);
    plat::Services previous = plat::exchangeServices(std::move(s));
    plat::debugLog("x");
    EXPECT_EQ(raw->lines.size(), 1u);
    EXPECT_NE(dynamic_cast<plat::MemorySettings*>(&plat::settings()), nullptr);
    plat::exchangeServices(std::move(previous));
}

TEST(Services, InstallRealServicesUsesRealImplementations) {
    // Point the config and state folders at temporary ones so the real files are never touched.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("gw_services_test_" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left behind.
    std::filesystem::remove_all(dir);
    // The optional tells an unset variable from one set to an empty string, and the values are
    // copied because setenv may invalidate the pointer getenv returned.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
        const char* old = std::getenv(variable);
        saved.emplace_back(variable, old ? std::optional<std::string>(old) : std::nullopt);
    }
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);

    plat::Services previous = plat::exchangeServices({});
    // Runs after the variables are set, since the settings and log paths are taken from them.
    plat::installRealServices();
    auto* file = dynamic_cast<plat::FileSettings*>(&plat::settings());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->path(), dir / "config" / "glyphwrights" / "settings.json");
    auto* log = dynamic_cast<plat::FileLog*>(&plat::log());
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->path(), dir / "state" / "glyphwrights" / "debug.log");
    EXPECT_FALSE(log->echoesToStderr());
    EXPECT_NE(dynamic_cast<plat::SystemCalendar*>(&plat::calendar()), nullptr);
    EXPECT_FALSE(plat::randomService().isFixed());

    // --verbose and --seed: the log also on stderr, the same draws on every run.
    plat::installRealServices({.verbose = true, .seed = 7});
    // A cast to a reference throws if the type is wrong, so no null check is needed.
    EXPECT_TRUE(dynamic_cast<plat::FileLog&>(plat::log()).echoesToStderr());
    EXPECT_TRUE(plat::randomService().isFixed());
    const int first = plat::random("combat").range(0, 1000000);
    // Reinstalling with the same seed starts the stream over, so its first draw is the same number
    // again.
    plat::installRealServices({.verbose = false, .seed = 7});
    EXPECT_EQ(plat::random("combat").range(0, 1000000), first);
    // The real services give way before their folder is deleted.
    plat::exchangeServices(std::move(previous));

    // Variables that were unset before are removed again, not left empty.
    for (const auto& [variable, value] : saved) {
        if (value) {
            ::setenv(variable, value->c_str(), 1);
        } else {
            ::unsetenv(variable);
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
