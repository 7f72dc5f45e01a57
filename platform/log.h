// The plain-text debug log: the engine's line-by-line developer log.
//
// Game code writes through the free function plat::debugLog("THERE WAS AN ERROR USING RANGER AI"),
// which goes to the installed Log service (services.h). The game's (FileLog) appends each line to
// a file in the user's state folder, defaultLogPath(), so a player's terminal stays quiet, and
// echoes it to stderr only when asked (glyphwrights --verbose); StderrLog prints to stderr (the
// tools); tests get a CaptureLog and assert on it:
//     plat::TestServices services;
//     codeUnderTest();
//     EXPECT_TRUE(services.captureLog().contains("Error: "));
// The API is line based: one debugLog call is one line (a single trailing newline is dropped).
// Texts from outside (stored names, settings keys, server answers) reach the log, so control
// characters are escaped: a newline inside a text is written "\n" and cannot forge a line, ESC
// and the other C0 and C1 controls are written "\x1b" / "\u009b" and never reach a terminal, and
// a byte that is not UTF-8 is written as hex.
// Never log a password, a token or other secret: the log is shown to developers and testers.
//
// Tests: tests/platform/test_log.cpp.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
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

// Each line is appended to the file and flushed at once, so a crash keeps every line before it.
// Opening starts a fresh file; the previous run's file is kept beside it (debug.log becomes
// debug.previous.log). The folder is made when missing. When the file cannot be opened, the
// lines go to stderr instead, after one line that says why.
class FileLog : public Log {
  public:
    FileLog(std::filesystem::path path, bool echoToStderr);
    ~FileLog() override;
    FileLog(const FileLog&) = delete;
    FileLog& operator=(const FileLog&) = delete;

    void write(std::string_view line) override;
    const std::filesystem::path& path() const { return path_; }
    bool isOpen() const { return file_ != nullptr; }
    bool echoesToStderr() const { return echo_; }

  private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool echo_ = false;
};

// $XDG_STATE_HOME/glyphwrights/debug.log, else ~/.local/state/glyphwrights/debug.log (paths.h).
std::filesystem::path defaultLogPath();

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

// The text with its control characters escaped, as debugLog writes it.
std::string escapeControls(std::string_view text);

}  // namespace plat
