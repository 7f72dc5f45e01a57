#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/services.h"

namespace {

TEST(CaptureLog, KeepsLinesAndFindsSubstrings) {
    plat::CaptureLog log;
    log.write("THERE WAS AN ERROR USING RANGER AI");
    log.write("Error: timeout");
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(log.contains("RANGER AI"));
    EXPECT_TRUE(log.contains("Error: "));
    EXPECT_FALSE(log.contains("MAGE AI"));
    EXPECT_EQ(log.count("ERROR"), 1u);
    log.clear();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(log.contains("Error"));
}

TEST(DebugLog, WritesThroughInstalledService) {
    plat::TestServices services;
    plat::debugLog("hello");
    ASSERT_EQ(services.captureLog().lines, std::vector<std::string>{"hello"});
}

TEST(DebugLog, SplitsLines) {
    plat::TestServices services;
    plat::debugLog("Error: first\nsecond\n");
    plat::debugLog("");
    plat::debugLog("a\n\nb");
    const std::vector<std::string> expected{"Error: first", "second", "", "a", "", "b"};
    EXPECT_EQ(services.captureLog().lines, expected);
}

TEST(StderrLog, WritesLineToStderr) {
    plat::StderrLog log;
    testing::internal::CaptureStderr();
    log.write("to stderr");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr\n");
}

}  // namespace
