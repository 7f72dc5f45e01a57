// The protected credential store: one secret text kept for the player between runs (the
// remembered sign-in token), apart from the plain device settings.
//
// Game code uses plat::credentials() (services.h):
//     plat::credentials().store(token);            // true once it is on disk
//     std::optional<std::string> t = plat::credentials().read();   // none when nothing is kept
//     plat::credentials().clear();
// FileCredentialStore keeps the text in a file only its owner can read (mode 0600),
// defaultCredentialsPath() = $XDG_CONFIG_HOME/glyphwrights/credentials, else
// ~/.config/glyphwrights/credentials, written by temp file, flush and rename (private_file.h),
// so an interrupted store leaves the previous secret whole. A file found readable by others is
// narrowed to 0600 before it is read. Failures log one line that names the file and the
// problem, never the secret ("credentials: /x/credentials: cannot write ...").
// MemoryCredentialStore (tests, and the default when no services were installed) touches no file.
//
// Tests: tests/platform/test_credentials.cpp.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/private_file.h"

namespace plat {

class CredentialStore {
  public:
    virtual ~CredentialStore() = default;
    virtual std::optional<std::string> read() = 0;
    // Replaces the kept secret; true when it is kept.
    virtual bool store(std::string_view secret) = 0;
    // Forgets the secret; true when none is kept afterwards.
    virtual bool clear() = 0;
};

class MemoryCredentialStore : public CredentialStore {
  public:
    std::optional<std::string> read() override { return secret_; }
    bool store(std::string_view secret) override;
    bool clear() override;

    // Test seam: a store that cannot write (a full disk) keeps what it had.
    bool failWrites = false;
    int writeCount() const { return writes_; }

  private:
    std::optional<std::string> secret_;
    int writes_ = 0;
};

class FileCredentialStore : public CredentialStore {
  public:
    explicit FileCredentialStore(std::filesystem::path path) : path_(std::move(path)) {}

    std::optional<std::string> read() override;
    bool store(std::string_view secret) override;
    bool clear() override;

    const std::filesystem::path& path() const { return path_; }
    // Test seam, as FileSettings::beforeRename.
    BeforeRename beforeRename;

  private:
    std::filesystem::path path_;
};

std::filesystem::path defaultCredentialsPath();

}  // namespace plat
