/*
 * Replaces a file in one step and reads a file back whole. A write goes to a temp file beside the
 * target, is synced and closed, passes the optional beforeRename callback, and only then takes the
 * target's name, so the old content stays in place until the rename. Failures come back as false
 * or an empty optional with a message in *error, which must not be null and is left untouched on
 * success.
 */
#include "platform/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

// write may take fewer bytes than asked, so the loop advances by what was taken: 10 bytes with 4
// written leaves 6 to go. On failure errno is left for the caller's message.
bool writeAll(int fd, std::string_view text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool writePrivateFile(const std::filesystem::path& file, std::string_view text, std::string* error,
                      const BeforeRename& beforeRename) {
    const std::filesystem::path dir = file.parent_path();
    if (!dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            *error = "cannot write: cannot create the folder: " + ec.message();
            return false;
        }
    }

    // A temp file of its own (mode 0600), so two running copies of the game never write into,
    // or rename away, each other's half-written file.
    std::string name = file.string() + ".tmp-XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    // Copied only now because mkostemp fills in the X's inside name; every later step needs the
    // real file name.
    const std::filesystem::path temp = name;
    if (fd < 0) {
        *error = "cannot write " + temp.string() + ": " + std::strerror(errno);
        return false;
    }
    auto abandon = [&](const std::string& what) {
        ::unlink(temp.c_str());
        *error = what;
        return false;
    };
    if (!writeAll(fd, text)) {
        // Kept before close and unlink, which may overwrite errno.
        const int err = errno;
        ::close(fd);
        return abandon("cannot write " + temp.string() + ": " + std::strerror(err));
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return abandon("cannot write " + temp.string() + ": fsync failed: " + std::strerror(err));
    }
    // Closing can still report a write error, so it is checked before the old file is replaced.
    if (::close(fd) != 0) {
        return abandon("cannot write " + temp.string() + ": " + std::strerror(errno));
    }
    if (beforeRename && !beforeRename(temp)) {
        return abandon("cannot write: the save was stopped before the rename");
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        return abandon("cannot write: rename from " + temp.string() + " failed: " + std::strerror(errno));
    }
    // Make the rename itself durable; not every file system can sync a folder, so errors are ignored.
    const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

std::optional<std::string> readPrivateFile(const std::filesystem::path& file, std::string* error) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        *error = std::string("cannot read: ") + std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    const bool failed = std::ferror(f) != 0;
    const int err = errno;
    std::fclose(f);
    if (failed) {
        *error = std::string("cannot read: ") + std::strerror(err);
        return std::nullopt;
    }
    // An empty file gives an empty string, not nullopt.
    return text;
}

}  // namespace plat
