/*
 * Drives the file-backed credential store through real files, then checks the default path and the
 * in-memory store. Each file test works in its own temporary directory, named after the process
 * and the test, so parallel runs stay apart. The fixture's test services capture log lines, and
 * the tests count them to tell a quiet result from a reported one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/credentials.h"
#include "platform/services.h"

namespace {

namespace fs = std::filesystem;

class CredentialFile : public testing::Test {
  protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ =
            fs::temp_directory_path() / ("gw_credentials_" + std::to_string(::getpid()) + "_" + info->name());
        // A crashed run with the same process id may have left files here, and the first test
        // needs to start with nothing stored.
        fs::remove_all(dir_);
        // The parent folder is not made here, so a first store() has to create it.
        file_ = dir_ / "glyphwrights" / "credentials";
    }
    void TearDown() override { fs::remove_all(dir_); }

    static unsigned mode(const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0);
        // Drops the file type bits: a regular file's 0100600 compares as 0600.
        return st.st_mode & 0777;
    }
    // The files beside the secret: a temp file left behind would show here.
    std::vector<std::string> filesBeside() const {
        std::vector<std::string> names;
        // Iteration order is unspecified, so compare against more than one name only after
        // sorting.
        for (const auto& e : fs::directory_iterator(file_.parent_path()))
            names.push_back(e.path().filename());
        return names;
    }

    plat::TestServices services_;
    fs::path dir_, file_;
};

TEST_F(CredentialFile, KeepsOneSecretInAFileOnlyItsOwnerReads) {
    plat::FileCredentialStore store(file_);
    EXPECT_FALSE(store.read().has_value());  // nothing kept yet, and no complaint
    EXPECT_TRUE(services_.captureLog().lines.empty());

    ASSERT_TRUE(store.store("0f8fad5b-d9cb-469f-a165-70867728950e"));
    EXPECT_EQ(mode(file_), 0600u);
    EXPECT_EQ(filesBeside(), std::vector<std::string>{"credentials"});
    // A second store object (the next start) reads the same secret.
    EXPECT_EQ(plat::FileCredentialStore(file_).read(), "0f8fad5b-d9cb-469f-a165-70867728950e");

    ASSERT_TRUE(store.store("7c9e6679-7425-40de-944b-e07fc1f90ae7"));
    EXPECT_EQ(store.read(), "7c9e6679-7425-40de-944b-e07fc1f90ae7");

    ASSERT_TRUE(store.clear());
    EXPECT_FALSE(store.read().has_value());
    EXPECT_TRUE(store.clear());  // clearing nothing is fine
}

TEST_F(CredentialFile, AnInterruptedStoreKeepsThePreviousSecretWhole) {
    plat::FileCredentialStore store(file_);
    ASSERT_TRUE(store.store("old-token"));
    // Returning false stops the store just before the new file would replace the old one.
    store.beforeRename = [](const fs::path&) { return false; };
    EXPECT_FALSE(store.store("new-token"));
    EXPECT_EQ(store.read(), "old-token");
    EXPECT_EQ(filesBeside(), std::vector<std::string>{"credentials"});
    // The log names the file, never the secret.
    ASSERT_EQ(services_.captureLog().lines.size(), 1u);
    EXPECT_NE(services_.captureLog().lines[0].find("credentials: " + file_.string()), std::string::npos);
    EXPECT_EQ(services_.captureLog().lines[0].find("new-token"), std::string::npos);
}

TEST_F(CredentialFile, AFileOthersCouldReadIsNarrowedBeforeItIsRead) {
    fs::create_directories(file_.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // chmod and the read.
    std::ofstream(file_) << "loose-token";
    ::chmod(file_.c_str(), 0644);
    plat::FileCredentialStore store(file_);
    EXPECT_EQ(store.read(), "loose-token");
    EXPECT_EQ(mode(file_), 0600u);
}

TEST_F(CredentialFile, AFolderInItsPlaceIsReportedAndReadsAsNothing) {
    // Makes a directory at the credential path itself, so the read and the store both fail and two
    // lines are logged.
    fs::create_directories(file_);
    plat::FileCredentialStore store(file_);
    EXPECT_FALSE(store.read().has_value());
    EXPECT_FALSE(store.store("token"));
    EXPECT_EQ(services_.captureLog().lines.size(), 2u);
}

TEST(CredentialPath, SitsBesideTheSettings) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied because the setenv below may invalidate the pointer from getenv.
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/gw-xdg", 1);
    // An EXPECT, not an ASSERT: a failure must still reach the code that restores the variable.
    EXPECT_EQ(plat::defaultCredentialsPath(), fs::path("/tmp/gw-xdg/glyphwrights/credentials"));
    if (old) {
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

TEST(MemoryCredentials, AFailingStoreKeepsWhatItHad) {
    plat::TestServices services;
    plat::MemoryCredentialStore& store = services.memoryCredentials();
    EXPECT_EQ(&plat::credentials(), &store);
    ASSERT_TRUE(store.store("a"));
    // Set only after "a" is kept, so the failed store and the failed clear both have something to
    // lose.
    store.failWrites = true;
    EXPECT_FALSE(store.store("b"));
    EXPECT_FALSE(store.clear());
    EXPECT_EQ(store.read(), "a");
}

}  // namespace
