// The plain-text debug log: the engine's line-by-line developer log.
//
// Game code writes through the free function plat::debugLog("THERE WAS AN ERROR USING RANGER AI"),
// which goes to the installed Log service (services.h). The real one (StderrLog) prints each line
// to stderr; tests get a CaptureLog and assert on it:
//     plat::TestServices services;
//     codeUnderTest();
//     EXPECT_TRUE(services.captureLog().contains("Error: "));
// The API is line based: debugLog splits a text with embedded newlines into one write per line
// (a single trailing newline is dropped), so CaptureLog::lines holds real lines.
// Never log a password, a token or other secret: the log is shown to developers and testers.
//
// Tests: tests/platform/test_log.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class Log {
  public:
    virtual ~Log() = default;
    virtual void write(std::string_view line) = 0;
};

class StderrLog : public Log {
  public:
    void write(std::string_view line) override;
};

class CaptureLog : public Log {
  public:
    void write(std::string_view line) override;

    bool contains(std::string_view substring) const;      // some line contains it
    std::size_t count(std::string_view substring) const;  // lines that contain it
    void clear() { lines.clear(); }

    std::vector<std::string> lines;
    bool echoToStderr = false;  // handy while debugging a test
};

// Writes through the installed log service (plat::log()).
void debugLog(std::string_view text);

}  // namespace plat
