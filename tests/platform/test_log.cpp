#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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

// One call is one line: a newline from an outside text cannot forge a second line, and no
// control sequence reaches the terminal.
TEST(DebugLog, OneCallIsOneLineWithControlCharactersEscaped) {
    struct Case {
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"ends with a newline\n", "ends with a newline"},
        {"", ""},
        {"Error: Assassin\nsettings: forged line", "Error: Assassin\\nsettings: forged line"},
        {"a\r\tb", "a\\r\\tb"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"Ünïcödé ⚔ 𝔊", "Ünïcödé ⚔ 𝔊"},  // UTF-8 stays as it is
        {"csi\xc2\x9b"
         "2J",
         "csi\\u009b2J"},                             // a C1 control in UTF-8 clothing
        {"lone\x9b\xff\xc3", "lone\\x9b\\xff\\xc3"},  // bytes that are not UTF-8
        {"overlong\xc0\xaf", "overlong\\xc0\\xaf"},
    };
    for (const Case& c : cases) {
        plat::TestServices services;
        plat::debugLog(c.text);
        EXPECT_EQ(services.captureLog().lines, std::vector<std::string>{c.line}) << c.line;
    }
}

TEST(StderrLog, WritesLineToStderr) {
    plat::StderrLog log;
    testing::internal::CaptureStderr();
    log.write("to stderr");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr\n");
}

std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game's log file: fresh each run with the last run's kept beside it, each line on disk at
// once, stderr only when asked; a file that cannot be made sends the lines to stderr.
TEST(FileLog, WritesLinesToItsFileAndKeepsTheLastRun) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("gw_log_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::filesystem::path file = dir / "state" / "debug.log";
    {
        plat::FileLog log(file, false);
        ASSERT_TRUE(log.isOpen());
        testing::internal::CaptureStderr();
        log.write("first run");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(fileText(file), "first run\n");  // flushed, not held until closing
    }
    {
        plat::FileLog log(file, true);
        testing::internal::CaptureStderr();
        log.write("REset State");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "REset State\n");
    }
    EXPECT_EQ(fileText(file), "REset State\n");
    EXPECT_EQ(fileText(dir / "state" / "debug.previous.log"), "first run\n");

    // A file where its folder should be: nothing can be written there.
    std::ofstream(dir / "blocked") << "not a folder";
    testing::internal::CaptureStderr();
    {
        plat::FileLog log(dir / "blocked" / "debug.log", false);
        EXPECT_FALSE(log.isOpen());
        log.write("Hit Glyphwright");
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("log: cannot write"), std::string::npos) << err;
    EXPECT_NE(err.find("Hit Glyphwright\n"), std::string::npos) << err;
    std::filesystem::remove_all(dir);
}

}  // namespace
