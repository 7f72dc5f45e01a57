#include "platform/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/paths.h"
#include "platform/services.h"

namespace plat {

void StderrLog::write(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

FileLog::FileLog(std::filesystem::path path, bool echoToStderr)
    : path_(std::move(path)), echo_(echoToStderr) {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    if (std::filesystem::exists(path_, ec)) {
        std::filesystem::path previous = path_;
        previous.replace_extension(".previous" + path_.extension().string());
        std::filesystem::rename(path_, previous, ec);  // a log that cannot be kept is overwritten
    }
    file_ = std::fopen(path_.c_str(), "w");
    if (!file_) {
        echo_ = true;
        StderrLog().write("log: cannot write " + path_.string() + ": " + std::strerror(errno) +
                          "; the log goes to standard error");
    }
}

FileLog::~FileLog() {
    if (file_) std::fclose(file_);
}

void FileLog::write(std::string_view line) {
    if (file_) {
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);
    }
    if (echo_) StderrLog().write(line);
}

std::filesystem::path defaultLogPath() {
    return userFolder("XDG_STATE_HOME", ".local/state") / "debug.log";
}

void CaptureLog::write(std::string_view line) {
    lines.emplace_back(line);
    if (echoToStderr) StderrLog().write(line);
}

bool CaptureLog::contains(std::string_view substring) const {
    return count(substring) > 0;
}

std::size_t CaptureLog::count(std::string_view substring) const {
    std::size_t n = 0;
    for (const auto& l : lines) {
        if (l.find(substring) != std::string::npos) ++n;
    }
    return n;
}

void debugLog(std::string_view text) {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    Log& out = log();
    for (;;) {
        const std::size_t nl = text.find('\n');
        if (nl == std::string_view::npos) {
            out.write(text);
            return;
        }
        out.write(text.substr(0, nl));
        text.remove_prefix(nl + 1);
    }
}

}  // namespace plat
