// A copy of the real content folder for one test, its templates copied and everything else
// linked, so that the test may break any template without touching the tree.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/templates.h"

namespace test_support {

class ContentCopy {
    using path = std::filesystem::path;

  public:
    ContentCopy() {
        // One folder per process and test: ctest runs tests side by side.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = std::filesystem::temp_directory_path() /
               ("gw_content_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(dir_);
        const std::filesystem::path from = plat::defaultContentRoot();
        for (const std::filesystem::directory_entry& e :
             std::filesystem::recursive_directory_iterator(from)) {
            const std::filesystem::path to = dir_ / std::filesystem::relative(e.path(), from);
            if (e.is_directory()) {
                std::filesystem::create_directories(to);
            } else if (e.path().extension() == ".json") {
                std::filesystem::copy_file(e.path(), to);
            } else {
                std::filesystem::create_symlink(e.path(), to);
            }
        }
    }
    ~ContentCopy() { std::filesystem::remove_all(dir_); }
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    std::string root() const { return dir_.string(); }

    std::string read(const std::string& file) const {
        std::ifstream in(dir_ / file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string& file, const std::string& text) const {
        std::filesystem::create_directories((dir_ / file).parent_path());
        std::ofstream(dir_ / file) << text;
    }
    // Replaces the first `from` of the file by `to`; the test fails if the file lacks it. A `from`
    // ending in '#' matches whatever number stands there ("\"initiative\": #"), so that tuning a
    // unit's numbers does not break a test that only needs the key.
    void replace(const std::string& file, const std::string& from, const std::string& to) const {
        std::string text = read(file);
        const bool number = !from.empty() && from.back() == '#';
        const std::string fixed = number ? from.substr(0, from.size() - 1) : from;
        const auto at = text.find(fixed);
        ASSERT_NE(at, std::string::npos) << file << " does not hold " << fixed;
        auto end = at + fixed.size();
        if (number) {
            const auto numberEnd = text.find_first_not_of("-+.0123456789eE", end);
            ASSERT_NE(numberEnd, end) << file << ": no number after " << fixed;
            end = numberEnd;
        }
        write(file, text.replace(at, end - at, to));
    }
    // Replaces the first list under `key` ("key": [ ... ]) by `to`; the test fails if there is none.
    void replaceList(const std::string& file, const std::string& key, const std::string& to) const {
        std::string text = read(file);
        const auto at = text.find("\"" + key + "\": [");
        ASSERT_NE(at, std::string::npos) << file << " holds no list " << key;
        const auto open = text.find('[', at);
        const auto close = text.find(']', open);
        ASSERT_NE(close, std::string::npos);
        write(file, text.replace(open, close + 1 - open, to));
    }

    // Gives every hero but `keep` the display name `name` (the first "displayName" of its file).
    void renameHeroesBut(const std::string& keep, const std::string& name) const {
        for (const auto& e : std::filesystem::directory_iterator(dir_ / "heroes")) {
            if (e.path().extension() != ".json" || e.path().stem() == keep) continue;
            const std::string file = "heroes/" + e.path().filename().string();
            std::string text = read(file);
            const auto at = text.find("\"displayName\": \"");
            ASSERT_NE(at, std::string::npos) << file;
            const auto value = at + 16;
            text.replace(value, text.find('"', value) - value, name);
            write(file, text);
        }
    }

  private:
    path dir_;
};

}  // namespace test_support
