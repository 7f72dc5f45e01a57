/*
 * Log lines pass from debugLog(), which escapes them, to whichever Log is installed: standard
 * error, a file or a list in memory. The sinks add no escaping of their own, so text written to
 * them directly goes out as it is. The file and memory sinks borrow StderrLog for their echo.
 */
#include "platform/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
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
    // The error_code overloads keep folder and rename problems from throwing; whether logging
    // works is decided by fopen alone.
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    if (std::filesystem::exists(path_, ec)) {
        std::filesystem::path previous = path_;
        // Replaces ".log" with ".previous.log". The rename must come before fopen, whose "w" mode
        // empties an existing file.
        previous.replace_extension(".previous" + path_.extension().string());
        std::filesystem::rename(path_, previous, ec);  // a log that cannot be kept is overwritten
    }
    file_ = std::fopen(path_.c_str(), "w");
    if (!file_) {
        // Turning the echo on is the whole fallback: write() skips the null file and sends each
        // line to standard error.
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

// Counts lines, not occurrences: a line with two matches adds one. An empty substring is found in
// each line.
std::size_t CaptureLog::count(std::string_view substring) const {
    std::size_t n = 0;
    for (const auto& l : lines) {
        if (l.find(substring) != std::string::npos) ++n;
    }
    return n;
}

std::string escapeControls(std::string_view text) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    // Writes the lowest digits * 4 bits, highest digit first: 0x1b with two digits gives "1" and
    // then "b".
    auto hex = [&](const char* prefix, unsigned value, int digits) {
        out += prefix;
        for (int d = digits - 1; d >= 0; --d) out += kHex[(value >> (4 * d)) & 0xf];
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            hex("\\x", c, 2);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // A UTF-8 sequence is kept whole unless it is a C1 control (U+0080 to U+009F, which
            // some terminals obey like ESC); a byte that starts no valid sequence is written as hex.
            const int len = c >= 0xf0 ? (c <= 0xf4 ? 4 : 0) : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
            unsigned cp = len == 4 ? c & 0x07u : len == 3 ? c & 0x0fu : c & 0x1fu;
            // The length is tested before the loop reads ahead, so a sequence cut off by the end
            // of the text is invalid and not read past.
            bool valid = len > 0 && i + static_cast<std::size_t>(len) <= text.size();
            for (int k = 1; valid && k < len; ++k) {
                const auto cc = static_cast<unsigned char>(text[i + k]);
                valid = (cc & 0xc0) == 0x80;
                cp = (cp << 6) | (cc & 0x3fu);
            }
            // Smallest code point for each length, indexed by len. It rejects overlong forms such
            // as 0xe0 0x80 0x80, which would decode to 0; surrogates are rejected too.
            const unsigned lowest[] = {0, 0, 0x80, 0x800, 0x10000};
            valid = valid && cp >= lowest[len] && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff);
            if (!valid) {
                // Just the lead byte is written as hex. i then moves on by one, so decoding
                // resumes at the next byte and valid text after a bad byte survives.
                hex("\\x", c, 2);
            } else if (cp < 0xa0) {
                hex("\\u", cp, 4);
                i += static_cast<std::size_t>(len);
                continue;
            } else {
                out.append(text.substr(i, static_cast<std::size_t>(len)));
                i += static_cast<std::size_t>(len);
                continue;
            }
        }
        ++i;
    }
    return out;
}

void debugLog(std::string_view text) {
    // Has to come before escaping, or the newline would show up as a visible "\n" at the end of
    // the line.
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    log().write(escapeControls(text));
}

}  // namespace plat
