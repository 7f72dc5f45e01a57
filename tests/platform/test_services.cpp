#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/services.h"

namespace {

TEST(Services, TestServicesInstallsDoubles) {
    plat::TestServices services;
    EXPECT_EQ(&plat::log(), &services.captureLog());
    EXPECT_EQ(&plat::calendar(), &services.fixedCalendar());
    EXPECT_EQ(&plat::settings(), &services.memorySettings());
    EXPECT_EQ(&plat::randomService(), &services.randomService());
    EXPECT_EQ(plat::calendar().now(), (plat::DateTime{2026, 1, 1, 12, 0, 0}));
    EXPECT_TRUE(services.randomService().isFixed());
}

TEST(Services, TestServicesAreDeterministic) {
    std::vector<int> first, second;
    {
        plat::TestServices services;
        for (int i = 0; i < 10; ++i) first.push_back(plat::random("combat").range(0, 100));
    }
    {
        plat::TestServices services;
        plat::random("cosmetic").range(0, 100);  // unrelated draws do not disturb combat
        for (int i = 0; i < 10; ++i) second.push_back(plat::random("combat").range(0, 100));
    }
    EXPECT_EQ(first, second);
    plat::TestServices other(1234);
    std::vector<int> third;
    for (int i = 0; i < 10; ++i) third.push_back(plat::random("combat").range(0, 100));
    EXPECT_NE(first, third);
}

TEST(Services, ScriptedCombatThroughAccessor) {
    plat::TestServices services;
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
        EXPECT_FALSE(plat::settings().hasKey("k"));
        plat::debugLog("inner");
        inner.fixedCalendar().advanceDays(3);
        EXPECT_EQ(inner.captureLog().lines, std::vector<std::string>{"inner"});
    }
    EXPECT_EQ(&plat::log(), &outer.captureLog());
    EXPECT_EQ(plat::settings().getInt("k"), 1);
    EXPECT_EQ(outer.captureLog().lines, std::vector<std::string>{"outer"});
    EXPECT_EQ(plat::calendar().now(), (plat::DateTime{2026, 1, 1, 12, 0, 0}));
}

TEST(Services, LazyDefaultsAreTestSafe) {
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
        EXPECT_EQ(plat::random("combat").range(0, 1000000), lazy);
    }
    plat::exchangeServices(std::move(previous));
}

TEST(Services, PartlyFilledSetGetsDefaultsForTheRest) {
    plat::Services s;
    auto log = std::make_unique<plat::CaptureLog>();
    plat::CaptureLog* raw = log.get();
    s.log = std::move(log);
    plat::Services previous = plat::exchangeServices(std::move(s));
    plat::debugLog("x");
    EXPECT_EQ(raw->lines.size(), 1u);
    EXPECT_NE(dynamic_cast<plat::MemorySettings*>(&plat::settings()), nullptr);
    plat::exchangeServices(std::move(previous));
}

TEST(Services, InstallRealServicesUsesRealImplementations) {
    // Point the config folder at a temporary one so the real settings file is never touched.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("gw_services_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);

    plat::Services previous = plat::exchangeServices({});
    plat::installRealServices();
    auto* file = dynamic_cast<plat::FileSettings*>(&plat::settings());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->path(), dir / "glyphwrights" / "settings.json");
    EXPECT_NE(dynamic_cast<plat::StderrLog*>(&plat::log()), nullptr);
    EXPECT_NE(dynamic_cast<plat::SystemCalendar*>(&plat::calendar()), nullptr);
    EXPECT_FALSE(plat::randomService().isFixed());
    plat::exchangeServices(std::move(previous));

    if (old) {
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
