/*
 * Keeps one secret either in memory or in a file. The file store logs what went wrong and hands
 * its caller a plain false or none, so the reason is found only in the log. Reading checks the
 * file's type and mode before its content, while storing and clearing go straight to the path.
 */
#include "platform/credentials.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/log.h"
#include "platform/settings.h"

namespace plat {

namespace {

void report(const std::filesystem::path& file, const std::string& what) {
    debugLog("credentials: " + file.string() + ": " + what);
}

}  // namespace

bool MemoryCredentialStore::store(std::string_view secret) {
    if (failWrites) return false;
    ++writes_;
    secret_ = std::string(secret);
    return true;
}

bool MemoryCredentialStore::clear() {
    // Nothing changes here, so the answer is true only when there was no secret to forget.
    if (failWrites) return !secret_;
    ++writes_;
    secret_.reset();
    return true;
}

std::optional<std::string> FileCredentialStore::read() {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        // A missing file only means nothing is kept, so it gives none without a log line.
        if (errno != ENOENT) report(path_, std::string("cannot read: ") + std::strerror(errno));
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        report(path_, "cannot read: it is not a plain file");
        return std::nullopt;
    }
    // Mode 0640 & 077 leaves 040, so chmod runs; 0600 leaves 0 and skips it.
    if ((st.st_mode & 077) != 0 && ::chmod(path_.c_str(), 0600) != 0) {
        // Others could read it; without the right to narrow it the secret is not trusted.
        report(path_, std::string("cannot make it private: ") + std::strerror(errno));
        return std::nullopt;
    }
    std::string error;
    std::optional<std::string> text = readPrivateFile(path_, &error);
    if (!text) {
        report(path_, error);
        return std::nullopt;
    }
    if (text->empty()) return std::nullopt;
    return text;
}

bool FileCredentialStore::store(std::string_view secret) {
    std::string error;
    if (!writePrivateFile(path_, secret, &error, beforeRename)) {
        report(path_, error);
        return false;
    }
    return true;
}

bool FileCredentialStore::clear() {
    std::error_code ec;
    // Removing a file that does not exist sets no error, so clearing twice succeeds.
    std::filesystem::remove(path_, ec);
    if (ec) {
        report(path_, "cannot remove: " + ec.message());
        return false;
    }
    return true;
}

std::filesystem::path defaultCredentialsPath() {
    return defaultSettingsPath().parent_path() / "credentials";
}

}  // namespace plat
