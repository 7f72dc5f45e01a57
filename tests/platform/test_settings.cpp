/*
 * Exercises a typed key/value settings store in two forms, one held in memory and one backed by a
 * JSON file, and then the rule that picks the default file path. The file tests share one pattern:
 * fill a store, save it, then open a second store on the same path, because that is what shows
 * what reached the disk rather than what is still in memory. Problems are observed through the
 * captured log, where a failed load or save is expected to leave a single line. The fixture gives
 * each test a folder path of its own and leaves the folder uncreated, so a test that needs files
 * makes them itself or lets a save do it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "platform/services.h"
#include "platform/settings.h"

namespace {

namespace fs = std::filesystem;

// Reads bytes without newline translation. A file that cannot be opened also gives an empty
// string, so a test that must tell missing from empty has to ask fs::exists as well.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Creates the parent folders first, because an ofstream does not, and truncates, so a shorter text
// leaves no tail of a longer earlier one.
void writeText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Lists one level only and throws if the folder does not exist. The order of entries is
// unspecified, which is harmless here because the callers compare against a list of exactly one
// file.
std::vector<fs::path> filesIn(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
    return out;
}

class SettingsFile : public testing::Test {
  protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep parallel runs and neighbouring tests apart, for
        // example gw_settings_123_SaveCreatesTheFolder/glyphwrights under the temp folder.
        dir_ = fs::temp_directory_path() /
               ("gw_settings_" + std::to_string(::getpid()) + "_" + info->name()) / "glyphwrights";
        // Clears what an earlier run with the same process id may have left. The unique folder is
        // the parent, so the removal starts there; dir_ itself is not created.
        fs::remove_all(dir_.parent_path());
        file_ = dir_ / "settings.json";
    }
    void TearDown() override { fs::remove_all(dir_.parent_path()); }

    // Owns the captured log the tests read, and lives as long as the test so that each one starts
    // with its own.
    plat::TestServices services_;
    fs::path dir_, file_;
};

// ---- the store itself (shared by every implementation) ----

TEST(MemorySettings, GetSetAndDefaults) {
    plat::MemorySettings s;
    EXPECT_EQ(s.getInt("missing"), 0);
    EXPECT_EQ(s.getInt("missing", 7), 7);
    EXPECT_EQ(s.getFloat("missing"), 0.0f);
    EXPECT_EQ(s.getFloat("missing", 0.5f), 0.5f);
    EXPECT_EQ(s.getString("missing"), "");
    EXPECT_EQ(s.getString("missing", "none"), "none");

    s.setInt("tutorialComplete", 1);
    s.setFloat("musicVolume", 0.75f);
    s.setString("apiUrl", "http://127.0.0.1:8080");
    EXPECT_EQ(s.getInt("tutorialComplete"), 1);
    EXPECT_EQ(s.getFloat("musicVolume"), 0.75f);
    EXPECT_EQ(s.getString("apiUrl"), "http://127.0.0.1:8080");
    EXPECT_TRUE(s.hasKey("apiUrl"));
    s.setInt("tutorialComplete", -5);
    EXPECT_EQ(s.getInt("tutorialComplete"), -5);
}

// Writes one key as each type in turn and reads it back as all three. A value is visible only
// through the type it was stored with; there is no conversion, even between 3, 3.0f and "3".
TEST(MemorySettings, TypesAreKeptApart) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*set)(plat::Settings&);
        // The three expected reads. Where the type does not match, the expectation is the default
        // passed in the loop: -1, -1.0f or "def".
        int asInt;
        float asFloat;
        const char* asString;
    };
    const Case cases[] = {
        {"int", [](plat::Settings& s) { s.setInt("k", 3); }, 3, -1.0f, "def"},
        {"float", [](plat::Settings& s) { s.setFloat("k", 3.0f); }, -1, 3.0f, "def"},
        {"string", [](plat::Settings& s) { s.setString("k", "3"); }, -1, -1.0f, "3"},
    };
    for (const auto& c : cases) {
        plat::MemorySettings s;
        c.set(s);
        EXPECT_EQ(s.getInt("k", -1), c.asInt) << c.what;
        EXPECT_EQ(s.getFloat("k", -1.0f), c.asFloat) << c.what;
        EXPECT_EQ(s.getString("k", "def"), c.asString) << c.what;
        EXPECT_TRUE(s.hasKey("k"));
    }
    plat::MemorySettings s;
    s.setInt("k", 3);
    s.setString("k", "now a text");  // another type replaces the key
    // The default comes back, so the integer 3 did not survive beside the text under the same key.
    EXPECT_EQ(s.getInt("k", -1), -1);
    EXPECT_EQ(s.getString("k"), "now a text");
}

TEST(MemorySettings, DeleteAndSaveCount) {
    plat::MemorySettings s;
    s.setInt("a", 1);
    s.setInt("b", 2);
    s.deleteKey("a");
    // Deleting an absent key must be a quiet no-op; "b" is checked afterwards to show nothing else
    // went with it.
    s.deleteKey("never there");
    EXPECT_FALSE(s.hasKey("a"));
    EXPECT_TRUE(s.hasKey("b"));
    s.deleteAll();
    EXPECT_FALSE(s.hasKey("b"));
    EXPECT_TRUE(s.values().empty());
    // Sets and deletes do not count as saves; only the explicit save() below moves the counter
    // from 0 to 1.
    EXPECT_EQ(s.saveCount(), 0);
    EXPECT_TRUE(s.save());
    EXPECT_EQ(s.saveCount(), 1);
}

// ---- the file store ----

TEST_F(SettingsFile, MissingFileIsEmptyAndSilent) {
    // The constructor already loads, so a missing file has to be treated as a normal first start,
    // without a log line.
    plat::FileSettings s(file_);
    EXPECT_TRUE(s.values().empty());
    EXPECT_TRUE(services_.captureLog().lines.empty());
    EXPECT_FALSE(fs::exists(file_));  // loading never creates the file
}

TEST_F(SettingsFile, SetIsNotSavedUntilSave) {
    plat::FileSettings s(file_);
    s.setInt("k", 1);
    EXPECT_FALSE(fs::exists(file_));
    ASSERT_TRUE(s.save());
    EXPECT_TRUE(fs::exists(file_));
    // The folder holds the settings file and nothing else, so a successful save leaves no temp
    // file behind.
    EXPECT_EQ(filesIn(dir_), std::vector<fs::path>{file_});
    // This change stays in memory. The second store opened on the next line reads the disk and
    // still finds 1.
    s.setInt("k", 2);
    EXPECT_EQ(plat::FileSettings(file_).getInt("k"), 1);
}

// Covers the values most likely to change on the way through JSON text: both ends of the int
// range, floats that look whole, non-finite floats, escapes and texts that look like numbers.
TEST_F(SettingsFile, RoundTripKeepsValuesAndTypes) {
    const float awkward = 0.1f;
    {
        plat::FileSettings s(file_);
        s.setInt("int", 42);
        s.setInt("negative", std::numeric_limits<int>::min());
        s.setInt("max", std::numeric_limits<int>::max());
        s.setFloat("float", 1.5f);
        s.setFloat("wholeFloat", 2.0f);
        // 0.1 has no exact binary form, so the written text needs enough digits to read back as
        // the very same float; the check below uses exact equality.
        s.setFloat("awkward", awkward);
        s.setFloat("tiny", std::numeric_limits<float>::denorm_min());
        // JSON has no literal for NaN or the infinities, so these three need a special spelling in
        // the file and would be lost if written as ordinary numbers.
        s.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        s.setFloat("inf", std::numeric_limits<float>::infinity());
        s.setFloat("ninf", -std::numeric_limits<float>::infinity());
        // Quote, backslash and newline must be escaped in JSON; the last two bytes are one UTF-8
        // character and must come back unchanged.
        s.setString("text", "quote \" backslash \\ newline \n unicode \xc3\xa9");
        s.setString("empty", "");
        s.setString("looksLikeNumber", "12");
        ASSERT_TRUE(s.save());
    }
    // A fresh store, so everything read below comes from the file.
    plat::FileSettings s(file_);
    EXPECT_EQ(s.getInt("int"), 42);
    EXPECT_EQ(s.getInt("negative"), std::numeric_limits<int>::min());
    EXPECT_EQ(s.getInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(s.getFloat("float"), 1.5f);
    EXPECT_EQ(s.getFloat("wholeFloat"), 2.0f);
    EXPECT_EQ(s.getInt("wholeFloat", -1), -1);  // still a float after the trip
    EXPECT_EQ(s.getFloat("awkward"), awkward);
    EXPECT_EQ(s.getFloat("tiny"), std::numeric_limits<float>::denorm_min());
    // NaN is unequal to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(s.getFloat("nan")));
    EXPECT_EQ(s.getFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.getFloat("ninf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.getString("text"), "quote \" backslash \\ newline \n unicode \xc3\xa9");
    // getString gives "" for a missing key too; hasKey is what proves the empty text was stored.
    EXPECT_TRUE(s.hasKey("empty"));
    EXPECT_EQ(s.getString("looksLikeNumber"), "12");
    EXPECT_EQ(s.getInt("looksLikeNumber", -1), -1);
    EXPECT_TRUE(services_.captureLog().lines.empty());
}

TEST_F(SettingsFile, DeleteIsSavedToo) {
    {
        plat::FileSettings s(file_);
        s.setInt("a", 1);
        s.setInt("b", 2);
        s.save();
        s.deleteKey("a");
        s.save();
    }
    // "a" was on disk after the first save, so its absence here shows that a save replaces the old
    // contents instead of adding to them.
    plat::FileSettings s(file_);
    EXPECT_FALSE(s.hasKey("a"));
    EXPECT_TRUE(s.hasKey("b"));
    s.deleteAll();
    s.save();
    EXPECT_TRUE(plat::FileSettings(file_).values().empty());
}

// A save writes the new contents to a temp file and then renames it over the old one. The test
// stops between the two steps and expects the old file byte for byte.
TEST_F(SettingsFile, StoppedSaveLeavesPreviousFileWhole) {
    plat::FileSettings s(file_);
    s.setInt("k", 1);
    ASSERT_TRUE(s.save());
    const std::string before = readText(file_);

    s.setInt("k", 2);
    // Set inside the hook, so the test also fails if the hook is not called at all.
    bool sawTemp = false;
    // The hook receives the temp path, and returning false abandons the save. The temp file must
    // be in the same folder as the target, since a rename is atomic only within one file system.
    // The text searched for includes the space after the colon, so it depends on the writer's
    // formatting.
    s.beforeRename = [&](const fs::path& temp) {
        // The new contents are complete on disk; only the rename is missing.
        sawTemp =
            temp.parent_path() == file_.parent_path() && readText(temp).find("\"k\": 2") != std::string::npos;
        return false;
    };
    EXPECT_FALSE(s.save());
    EXPECT_TRUE(sawTemp);
    EXPECT_EQ(readText(file_), before);
    EXPECT_EQ(filesIn(dir_), std::vector<fs::path>{file_});  // the temp file is gone
    EXPECT_EQ(plat::FileSettings(file_).getInt("k"), 1);
    // Asserted before indexing, because lines[0] on an empty list would be undefined behaviour.
    ASSERT_EQ(services_.captureLog().lines.size(), 1u);
    EXPECT_NE(services_.captureLog().lines[0].find("settings: " + file_.string() + ": cannot write"),
              std::string::npos);

    // Without the hook the same store saves normally. It still holds 2, so the failed attempt did
    // not roll memory back.
    s.beforeRename = nullptr;
    EXPECT_TRUE(s.save());
    EXPECT_EQ(plat::FileSettings(file_).getInt("k"), 2);
}

TEST_F(SettingsFile, LeftoverTempFileFromACrashIsHarmless) {
    writeText(file_, R"({"ints": {"k": 1}})");
    // Cut off in the middle of a value, with 9 instead of 1. Reading 1 below shows the leftover is
    // not taken as the settings, and the later save shows it does not block a new one.
    writeText(fs::path(file_.string() + ".tmp"), "{\"ints\": {\"k\": 9");  // half-written by a crash
    plat::FileSettings s(file_);
    EXPECT_EQ(s.getInt("k"), 1);
    s.setInt("k", 3);
    ASSERT_TRUE(s.save());
    EXPECT_EQ(plat::FileSettings(file_).getInt("k"), 3);
}

TEST_F(SettingsFile, SaveCreatesTheFolder) {
    const fs::path deep = dir_ / "a" / "b" / "settings.json";
    plat::FileSettings s(deep);
    s.setString("x", "y");
    ASSERT_TRUE(s.save());
    EXPECT_EQ(plat::FileSettings(deep).getString("x"), "y");
}

TEST_F(SettingsFile, SaveFailureIsOneLogLine) {
    // The folder cannot be created because a file is in its place.
    writeText(dir_ / "blocker", "");
    // Opening under a path that runs through a plain file logs nothing; the single line counted
    // below comes from the save.
    plat::FileSettings s(dir_ / "blocker" / "settings.json");
    s.setInt("k", 1);
    EXPECT_FALSE(s.save());
    ASSERT_EQ(services_.captureLog().lines.size(), 1u);
    EXPECT_NE(services_.captureLog().lines[0].find("cannot write"), std::string::npos);
    EXPECT_EQ(s.getInt("k"), 1);  // memory keeps the value
}

// Each row is a whole file and the exact problem text it must produce. A bad file is rejected as a
// whole, so no value from its good parts is kept.
TEST_F(SettingsFile, BadFilesGiveOneClearLineAndAreSetAside) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // Byte positions count from 1: in the first row the second comma is byte 18, and "not json"
    // fails at byte 2, where "no" stops matching "null". 3000000000 is above the int maximum
    // 2147483647. 1e300 fits a double but not a float, so it is refused by the store's own check,
    // while 1e400 already fails in the JSON library.
    const Case cases[] = {
        {"{\"ints\": {\"a\": 1,,}}", "parse error at byte 18"},
        {"", "parse error at byte 1"},
        {"not json", "parse error at byte 2"},
        {"[1, 2]", "the top level is an array, expected an object"},
        {"{\"ints\": []}", "\"ints\" is an array, expected an object"},
        {"{\"ints\": {\"a\": 1.5}}", "\"ints.a\" is a float, expected a whole number"},
        {"{\"ints\": {\"a\": \"1\"}}", "\"ints.a\" is a text, expected a whole number"},
        {"{\"ints\": {\"a\": 3000000000}}", "\"ints.a\" = 3000000000 is outside the whole-number range"},
        {"{\"ints\": {\"a\": -3000000000}}", "\"ints.a\" = -3000000000 is outside the whole-number range"},
        {"{\"floats\": {\"v\": true}}", "\"floats.v\" is a boolean, expected a float"},
        {"{\"floats\": {\"v\": \"loud\"}}", "\"floats.v\" is a text, expected a float"},
        {"{\"floats\": {\"v\": 1e300}}", "\"floats.v\" = 1e+300 is outside the float range"},
        {"{\"strings\": {\"s\": 5}}", "\"strings.s\" is a whole number, expected a text"},
        {"{\"strings\": {\"s\": null}}", "\"strings.s\" is null, expected a text"},
        {"{\"ints\": {\"k\": 1}, \"strings\": {\"k\": \"x\"}}", "key \"k\" appears in more than one section"},
        // Beyond the double range the JSON library throws something other than a parse error.
        {"{\"floats\": {\"volume\": 1e400}}", "number overflow parsing '1e400'"},
        {"{\"ints\": {\"a\": -1e999}}", "number overflow parsing '-1e999'"},
    };
    const fs::path aside = file_.string() + ".broken";
    for (const auto& c : cases) {
        // Frees the .broken name for this row; if it were taken, the file would go to a numbered
        // name and the expected message would not match.
        fs::remove(aside);
        writeText(file_, c.text);
        services_.captureLog().clear();
        plat::FileSettings s(file_);
        EXPECT_TRUE(s.values().empty()) << c.text;
        ASSERT_EQ(services_.captureLog().lines.size(), 1u) << c.text;
        EXPECT_EQ(services_.captureLog().lines[0], "settings: " + file_.string() + ": " + c.problem +
                                                       "; set aside as " + aside.string() +
                                                       ", going on with the values in memory")
            << c.text;
        // Kept for a look, and out of the way: the next start is clean.
        EXPECT_FALSE(fs::exists(file_)) << c.text;
        EXPECT_EQ(readText(aside), c.text);
        services_.captureLog().clear();
        // The bad file has been moved away, so this second start takes the missing-file path:
        // empty and silent.
        EXPECT_TRUE(plat::FileSettings(file_).values().empty());
        EXPECT_TRUE(services_.captureLog().lines.empty());
    }
    // A second broken file does not replace the first one set aside.
    writeText(file_, "{ again");
    plat::FileSettings again(file_);
    // The loop clears the name only at the start of a round, so the last row's file is still there
    // and must keep its contents.
    EXPECT_EQ(readText(aside), cases[std::size(cases) - 1].text);
    EXPECT_EQ(readText(file_.string() + ".broken-2"), "{ again");
}

// A reload that fails returns false and leaves the values as they were, even ones not saved yet.
// As the broken file has been set aside, the save that follows writes a new file in its place.
TEST_F(SettingsFile, FailedReloadKeepsValuesInMemory) {
    plat::FileSettings s(file_);
    s.setInt("k", 5);
    s.setString("name", "Ada");
    writeText(file_, "{ broken");
    EXPECT_FALSE(s.load());
    EXPECT_EQ(s.getInt("k"), 5);
    EXPECT_EQ(s.getString("name"), "Ada");
    EXPECT_EQ(services_.captureLog().count("settings: "), 1u);
    EXPECT_EQ(readText(file_.string() + ".broken"), "{ broken");
    ASSERT_TRUE(s.save());
    EXPECT_EQ(plat::FileSettings(file_).getInt("k"), 5);
}

// Two running copies of the game save to one file: every save succeeds and the file stays whole.
TEST_F(SettingsFile, TwoProcessesSavingAtOnceNeverBreakEachOthersSaves) {
    constexpr int kSaves = 150;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        // Both children inherit file_, which was built before the fork from the parent's process
        // id, so they really save to one path.
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            plat::FileSettings s(file_);
            // The count becomes the exit status, capped at 100 because a status carries only 8
            // bits and 256 failures would read as 0. The child leaves through _exit, so it does
            // not run the fixture's TearDown and delete the folder under the other copy.
            int failed = 0;
            for (int i = 0; i < kSaves; ++i) {
                s.setInt("copy" + std::to_string(c), i);
                if (!s.save()) ++failed;
            }
            ::_exit(failed > 100 ? 100 : failed);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // False if a signal killed the child, in which case there is no exit status to read.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed in one copy";
    }
    services_.captureLog().clear();
    plat::FileSettings last(file_);
    EXPECT_TRUE(services_.captureLog().lines.empty());
    // Whichever copy saves last decides the contents, so only one of the two final values, 149, is
    // required; the test does not ask for the copies' values to be merged.
    EXPECT_TRUE(last.getInt("copy0") == kSaves - 1 || last.getInt("copy1") == kSaves - 1);
    EXPECT_EQ(filesIn(dir_), std::vector<fs::path>{file_});
}

TEST_F(SettingsFile, AcceptsHandWrittenFiles) {
    // "n" is the text spelling accepted for a non-finite float. Other texts in this section are
    // refused, as the "loud" row of the bad-file table shows.
    writeText(file_, R"({"ints": {"a": 1}, "floats": {"v": 1, "w": 0.5, "n": "NaN"}, "strings": {},
                        "comment": "unknown top-level keys are ignored"})");
    plat::FileSettings s(file_);
    EXPECT_EQ(s.getInt("a"), 1);
    EXPECT_EQ(s.getFloat("v"), 1.0f);  // a whole number in the floats section is a float
    EXPECT_EQ(s.getFloat("w"), 0.5f);
    EXPECT_TRUE(std::isnan(s.getFloat("n")));
    EXPECT_TRUE(services_.captureLog().lines.empty());
}

TEST_F(SettingsFile, UnreadableFileIsReported) {
    // create_directories makes settings.json itself a folder. The expected line has no "set aside"
    // part, unlike the one for broken contents.
    fs::create_directories(file_);  // a folder where the file should be
    plat::FileSettings s(file_);
    ASSERT_EQ(services_.captureLog().lines.size(), 1u);
    EXPECT_EQ(services_.captureLog().lines[0],
              "settings: " + file_.string() + ": cannot read: it is a folder");
}

TEST_F(SettingsFile, FileIsOwnerReadable) {
    plat::FileSettings s(file_);
    s.setInt("k", 1);
    ASSERT_TRUE(s.save());
    // The struct keyword is needed because a function of the same name hides the type.
    struct stat st {};
    ASSERT_EQ(::stat(file_.c_str(), &st), 0);
    // The mask drops the file-type bits. 0600 means read and write for the owner and nothing for
    // group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// ---- the default path ----

class EnvGuard {
  public:
    // The value is copied into a string at once, because the pointer from getenv may become
    // invalid when the variable is set again.
    explicit EnvGuard(const char* name) : name_(name) {
        const char* v = std::getenv(name);
        // Unset and empty are different states; had_ lets the destructor restore the right one.
        had_ = v != nullptr;
        if (v) value_ = v;
    }
    ~EnvGuard() {
        if (had_) {
            ::setenv(name_, value_.c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the guard, as a string literal does.
    const char* name_;
    bool had_;
    std::string value_;
};

TEST(DefaultSettingsPath, FollowsXdgThenHome) {
    // Both guards must exist before the first setenv, or they would save the test's values instead
    // of the real ones.
    EnvGuard xdg("XDG_CONFIG_HOME"), home("HOME");
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
    EXPECT_EQ(plat::defaultSettingsPath(), fs::path("/xdg/config/glyphwrights/settings.json"));
    ::setenv("XDG_CONFIG_HOME", "", 1);
    // An empty variable counts as unset, so the path falls back to .config under HOME.
    EXPECT_EQ(plat::defaultSettingsPath(), fs::path("/home/player/.config/glyphwrights/settings.json"));
    ::setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // ignored by the XDG rules
    EXPECT_EQ(plat::defaultSettingsPath(), fs::path("/home/player/.config/glyphwrights/settings.json"));
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(plat::defaultSettingsPath(), fs::path("/home/player/.config/glyphwrights/settings.json"));
    ::unsetenv("HOME");
    // With neither variable set, only the end of the path is fixed; the folder it starts from is
    // left open.
    const fs::path fallback = plat::defaultSettingsPath();
    EXPECT_TRUE(fallback.string().ends_with("glyphwrights/settings.json")) << fallback;
}

}  // namespace
