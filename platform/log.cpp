#include "platform/log.h"

#include <cstdio>

#include "platform/services.h"

namespace plat {

void StderrLog::write(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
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
