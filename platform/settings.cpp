/*
 * Stores typed key/value settings in one in-memory map and, for the file-backed kind, carries them
 * to and from a JSON document with one section per type. Loading runs from reading the text
 * through parsing to fromJson, and the map is replaced only when the whole document has passed;
 * content that fails goes to setAside, while a file that cannot be read is only reported. Saving
 * runs the other way, through toJson and writePrivateFile. The two converters must agree on
 * section names and on the spelling of non-finite floats, or a saved file would be refused at the
 * next load.
 */
#include "platform/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/log.h"
#include "platform/paths.h"
#include "platform/private_file.h"

namespace plat {

namespace {

using Json = nlohmann::json;

void reportError(const std::filesystem::path& file, const std::string& what) {
    debugLog("settings: " + file.string() + ": " + what);
}

std::string describe(const Json& v) {
    if (v.is_number_integer()) return "a whole number";
    if (v.is_number_float()) return "a float";
    if (v.is_string()) return "a text";
    if (v.is_boolean()) return "a boolean";
    if (v.is_null()) return "null";
    if (v.is_array()) return "an array";
    if (v.is_object()) return "an object";
    return "an unknown value";
}

// The library's message without its "[json.exception.out_of_range.406] " prefix.
std::string jsonProblem(const std::exception& e) {
    // Searching backwards from position 0 can match only at the very start, so a message without
    // the prefix comes through unchanged.
    std::string what = e.what();
    if (const auto close = what.find("] ");
        what.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
        what.erase(0, close + 2);
    return what;
}

std::string quoted(const std::string& section, const std::string& key) {
    return "\"" + section + "." + key + "\"";
}

// Checks the document and builds the values; std::nullopt with *error naming what is wrong.
std::optional<Settings::Values> fromJson(const Json& doc, std::string* error) {
    if (!doc.is_object()) {
        *error = "the top level is " + describe(doc) + ", expected an object";
        return std::nullopt;
    }
    Settings::Values out;
    // Walks one section and adds its converted entries to the shared result. A missing section
    // counts as empty, so a file holding only "ints" loads. False means *error has been set,
    // either here or by the converter.
    auto section = [&](const char* name, auto&& convert) -> bool {
        auto it = doc.find(name);
        if (it == doc.end()) return true;
        if (!it->is_object()) {
            *error = std::string("\"") + name + "\" is " + describe(*it) + ", expected an object";
            return false;
        }
        for (const auto& [key, value] : it->items()) {
            // All sections feed one map, so the same key under "ints" and "floats" would leave its
            // type to the reading order; the document is refused instead.
            if (out.count(key)) {
                *error = "key \"" + key + "\" appears in more than one section";
                return false;
            }
            std::optional<Settings::Value> v = convert(key, value);
            if (!v) return false;
            out.emplace(key, std::move(*v));
        }
        return true;
    };
    // The && chain stops at the first section that fails, so *error describes a single problem and
    // the partly filled result is thrown away.
    const bool ok =
        section("ints",
                [&](const std::string& key, const Json& v) -> std::optional<Settings::Value> {
                    if (!v.is_number_integer()) {
                        *error = quoted("ints", key) + " is " + describe(v) + ", expected a whole number";
                        return std::nullopt;
                    }
                    // The parser keeps non-negative whole numbers as unsigned, so those are
                    // compared unsigned: 18446744073709551615 read as int64_t would turn into -1
                    // and pass. With this test 2147483647 and -2147483648 are accepted and
                    // 2147483648 is refused.
                    const bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= INT_MAX
                                                             : v.get<std::int64_t>() >= INT_MIN &&
                                                                   v.get<std::int64_t>() <= INT_MAX;
                    if (!fits) {
                        *error =
                            quoted("ints", key) + " = " + v.dump() + " is outside the whole-number range";
                        return std::nullopt;
                    }
                    return Settings::Value(static_cast<int>(v.get<std::int64_t>()));
                }) &&
        section("floats",
                [&](const std::string& key, const Json& v) -> std::optional<Settings::Value> {
                    // A text other than these three spellings leaves the if chain and ends at the
                    // "expected a float" error below.
                    if (v.is_string()) {
                        const std::string& s = v.get_ref<const std::string&>();
                        if (s == "NaN") return Settings::Value(std::nanf(""));
                        if (s == "Infinity") return Settings::Value(HUGE_VALF);
                        if (s == "-Infinity") return Settings::Value(-HUGE_VALF);
                    } else if (v.is_number()) {
                        // Whole numbers are welcome here too, so a hand-written 1 loads as 1.0f.
                        // The range is checked on the double because converting a value too large
                        // for float is undefined: 3.5e38 exceeds FLT_MAX (about 3.4028e38) and is
                        // refused.
                        const double d = v.get<double>();
                        if (std::fabs(d) > static_cast<double>(FLT_MAX)) {
                            *error = quoted("floats", key) + " = " + v.dump() + " is outside the float range";
                            return std::nullopt;
                        }
                        return Settings::Value(static_cast<float>(d));
                    }
                    *error = quoted("floats", key) + " is " + describe(v) + ", expected a float";
                    return std::nullopt;
                }) &&
        section("strings", [&](const std::string& key, const Json& v) -> std::optional<Settings::Value> {
            if (!v.is_string()) {
                *error = quoted("strings", key) + " is " + describe(v) + ", expected a text";
                return std::nullopt;
            }
            return Settings::Value(v.get<std::string>());
        });
    if (!ok) return std::nullopt;
    return out;
}

Json toJson(const Settings::Values& values) {
    // Each section starts as an explicit object because a default Json is null: a section without
    // entries would be written as null, and fromJson would refuse the file.
    Json ints = Json::object(), floats = Json::object(), strings = Json::object();
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value)) {
            ints[key] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            // JSON has no notation for non-finite numbers and the library would write them as
            // null, which fromJson rejects for a float.
            if (std::isnan(*f)) {
                floats[key] = "NaN";
            } else if (std::isinf(*f)) {
                floats[key] = *f > 0 ? "Infinity" : "-Infinity";
            } else {
                floats[key] = static_cast<double>(*f);  // exact; reads back to the same float
            }
        } else {
            strings[key] = std::get<std::string>(value);
        }
    }
    Json doc = Json::object();
    doc["ints"] = std::move(ints);
    doc["floats"] = std::move(floats);
    doc["strings"] = std::move(strings);
    return doc;
}

}  // namespace

// ---- Settings ----

int Settings::getInt(std::string_view key, int defaultValue) const {
    // The map's std::less<> comparator lets find take the string_view directly, without building a
    // std::string for each lookup.
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // get_if gives null when the key holds another type, so a mismatch ends in the default rather
    // than an exception.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float Settings::getFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string Settings::getString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    }
    return std::string(defaultValue);
}

void Settings::setInt(std::string_view key, int value) {
    // The variant is replaced whole, so the key ends up with exactly one value and takes on the
    // new type.
    values_.insert_or_assign(std::string(key), value);
}
void Settings::setFloat(std::string_view key, float value) {
    values_.insert_or_assign(std::string(key), value);
}
void Settings::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}

bool Settings::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Settings::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void Settings::deleteAll() {
    values_.clear();
}

// ---- FileSettings ----

FileSettings::FileSettings(std::filesystem::path path) : path_(std::move(path)) {
    // The result can be ignored: after a failed load the map is still empty, so getters answer
    // with their defaults.
    load();
}

bool FileSettings::load() {
    std::error_code ec;
    const auto status = std::filesystem::status(path_, ec);
    // This test comes before the one on ec because status() may also set ec for a missing file;
    // the other way round, a first start would be logged as an error.
    if (status.type() == std::filesystem::file_type::not_found) {
        values_.clear();
        return true;
    }
    if (ec) {
        reportError(path_, "cannot read: " + ec.message());
        return false;
    }
    if (status.type() == std::filesystem::file_type::directory) {
        reportError(path_, "cannot read: it is a folder");
        return false;
    }
    std::string error;
    // A failed read says nothing about the content, which may be fine once permissions are
    // corrected, so the file is not set aside.
    const std::optional<std::string> text = readPrivateFile(path_, &error);
    if (!text) {
        reportError(path_, error);
        return false;
    }
    Json doc;
    try {
        doc = Json::parse(*text);
    } catch (const Json::parse_error& e) {
        return setAside("parse error at byte " + std::to_string(e.byte));
    } catch (const Json::exception& e) {
        // A number outside the double range (1e400) is an out_of_range, not a parse_error.
        return setAside(jsonProblem(e));
    }
    std::optional<Values> loaded = fromJson(doc, &error);
    if (!loaded) return setAside(error);
    // The only place where loaded values reach the store; earlier failures have returned by now,
    // so old and new values never mix.
    values_ = std::move(*loaded);
    return true;
}

// Always returns false, even when the rename works, so load() can return its result directly.
bool FileSettings::setAside(const std::string& problem) {
    // A file the game cannot read would otherwise fail every start the same way: move it out of
    // the way (kept for a look) and go on with what is in memory, the defaults at start-up.
    std::filesystem::path aside = path_;
    aside += ".broken";
    // Looks for a free name, rebuilding it from path_ each time so suffixes do not pile up: with
    // ".broken" and ".broken-2" taken, it stops at ".broken-3". The search ends at ".broken-99";
    // if that is taken as well, the rename below replaces it.
    for (int n = 2; n < 100 && std::filesystem::exists(aside); ++n) {
        aside = path_;
        aside += ".broken-" + std::to_string(n);
    }
    if (std::rename(path_.c_str(), aside.c_str()) != 0) {
        reportError(path_, problem + "; it cannot be set aside (" + std::strerror(errno) + ")");
        return false;
    }
    reportError(path_, problem + "; set aside as " + aside.string() + ", going on with the values in memory");
    return false;
}

bool FileSettings::save() {
    // Invalid UTF-8 inside a text is written as U+FFFD rather than failing the whole save.
    const std::string text = toJson(values_).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";

    std::string error;
    // A failure, including a beforeRename that returns false, leaves values_ as they are, so the
    // caller can try save() again.
    if (!writePrivateFile(path_, text, &error, beforeRename)) {
        reportError(path_, error);
        return false;
    }
    return true;
}

std::filesystem::path defaultSettingsPath() {
    return userFolder("XDG_CONFIG_HOME", ".config") / "settings.json";
}

// The file name should be relative: the path operator drops the folder when its right side is
// absolute, so "/x.db" would give just "/x.db".
std::filesystem::path defaultDataPath(std::string_view file) {
    return userFolder("XDG_DATA_HOME", ".local/share") / file;
}

}  // namespace plat
