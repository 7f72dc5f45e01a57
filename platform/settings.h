// Device settings: the phone-style preferences store (whole numbers, floats, texts).
//
// Game code uses plat::settings() (services.h):
//     plat::settings().setInt("tutorialComplete", 1);
//     plat::settings().save();   // NOT automatic: nothing is written until save() is called
//     int done = plat::settings().getInt("tutorialComplete");       // 0 when missing
// The game calls save() after the changes it wants kept (and when it quits); a set alone only
// changes memory. Types are kept apart like the engine store: a key set as a whole number reads
// as the default through getFloat or getString, and setting a key with another type replaces it.
//
// MemorySettings (tests, and the default when no services were installed) never touches a file;
// saveCount() tells whether the code saved. FileSettings keeps the values in a JSON file,
// defaultSettingsPath() = $XDG_CONFIG_HOME/glyphwrights/settings.json, else
// ~/.config/glyphwrights/settings.json (home from $HOME, else the password database; with no home
// at all, glyphwrights/settings.json in the working folder):
//     {"ints": {"k": 1}, "floats": {"volume": 0.5}, "strings": {"apiUrl": "..."}}
// (floats are stored exactly, so 0.1 may read 0.10000000149011612; non-finite floats as the texts
// "NaN", "Infinity", "-Infinity"; invalid UTF-8 in a text is saved as U+FFFD). Unknown top-level
// keys are ignored.
// save() writes a temp file of its own ("<file>.tmp-XXXXXX") in the same folder (creating the
// folder), flushes and fsyncs it, then renames it over the file and fsyncs the folder, so an
// interrupted save leaves the previous file whole and two running copies of the game never break
// each other's saves (the last rename wins). The hook beforeRename lets a test stop a save just
// before the rename.
// Loading (the constructor, or load()) reports a missing file as an empty store without a message.
// A file that is not JSON or has a wrongly typed or out-of-range value gives exactly one log line
// naming the file and the problem, and is set aside as "<file>.broken" (or ".broken-2", ...) so
// the next start does not fail the same way ("settings: /x/settings.json: parse error at byte 12;
// set aside as /x/settings.json.broken, going on with the values in memory"): the values already
// in memory stay, which at start-up are the defaults. A file that cannot be read (a folder, no
// permission) is reported the same way and left alone.
// A failed save logs one line too ("settings: <file>: cannot write ...") and returns false.
//
// Tests: tests/platform/test_settings.cpp.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace plat {

class Settings {
  public:
    virtual ~Settings() = default;

    int getInt(std::string_view key, int defaultValue = 0) const;
    void setInt(std::string_view key, int value);
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    void setFloat(std::string_view key, float value);
    std::string getString(std::string_view key, std::string_view defaultValue = "") const;
    void setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the values to the store's backing (none for MemorySettings). True on success.
    virtual bool save() = 0;

    using Value = std::variant<int, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;
    const Values& values() const { return values_; }

  protected:
    Values values_;
};

class MemorySettings : public Settings {
  public:
    bool save() override {
        ++saveCount_;
        return true;
    }
    int saveCount() const { return saveCount_; }

  private:
    int saveCount_ = 0;
};

class FileSettings : public Settings {
  public:
    // Loads the file at once (see load()).
    explicit FileSettings(std::filesystem::path path);

    // Replaces the values in memory by the file's. A missing file gives an empty store; an
    // unreadable or malformed file logs one line, keeps the values in memory and returns false
    // (a malformed one is set aside first).
    bool load();
    bool save() override;

    const std::filesystem::path& path() const { return path_; }

    // Test seam: called with the fully written and synced temp file just before the rename;
    // returning false abandons the save (the temp file is removed, the old file stays).
    std::function<bool(const std::filesystem::path& tempFile)> beforeRename;

  private:
    bool setAside(const std::string& problem);
    std::filesystem::path path_;
};

std::filesystem::path defaultSettingsPath();
// A file of the game's own data (the embedded game server's database):
// $XDG_DATA_HOME/glyphwrights/<file>, else ~/.local/share/glyphwrights/<file>.
std::filesystem::path defaultDataPath(std::string_view file);

}  // namespace plat
