// The stored records arrive as JSON texts inside forms; the server keeps them as sent, once they
// are known to read back as the records and to hold no number out of range.
#include <cmath>
#include <nlohmann/json.hpp>

#include "server/service.h"

namespace gwserver {

namespace {

using nlohmann::json;

// Collects the first reason a record is refused. The methods return true for an acceptable value,
// so calls can be chained with && and stop at the first failure. `where` is the path so far,
// ending in a dot, and is put before the key in the message. A null counts as a missing key.
struct Check {
    std::string error;
    // A whole number in lo..hi under `key`, when present (a missing key is the record's default).
    bool intIn(const json& o, const char* key, long long lo, long long hi, const std::string& where) {
        auto it = o.find(key);
        if (it == o.end() || it->is_null()) return true;
        // A number written as 5.0 is parsed as floating point and is refused, even though its
        // value is whole.
        if (!it->is_number_integer()) return fail(where + key + " is not a whole number");
        // An integer too large for long long wraps to a negative number here; the lower bounds
        // passed in this code are 0 or 1, so it is still refused.
        const long long v = it->get<long long>();
        if (v < lo || v > hi) return fail(where + key + " is out of range");
        return true;
    }
    bool flag(const json& o, const char* key, const std::string& where) {
        auto it = o.find(key);
        if (it == o.end() || it->is_null() || it->is_boolean()) return true;
        if (it->is_number_integer() && (it->get<long long>() == 0 || it->get<long long>() == 1)) return true;
        return fail(where + key + " is not true or false");
    }
    bool text(const json& o, const char* key, const std::string& where) {
        auto it = o.find(key);
        if (it == o.end() || it->is_null() || it->is_string()) return true;
        return fail(where + key + " is not a text");
    }
    // The list under key (missing: empty), each element an object checked by fn.
    template <class Fn>
    bool objects(const json& o, const char* key, const std::string& where, Fn&& fn) {
        auto it = o.find(key);
        if (it == o.end() || it->is_null()) return true;
        if (!it->is_array()) return fail(where + key + " is not a list");
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& e = (*it)[i];
            // For the third hero this is "all_glyphwright_data.allGlyphwrightData[2].", and nested
            // lists extend it further.
            const std::string at = where + key + "[" + std::to_string(i) + "].";
            if (!e.is_object()) return fail(at + " is not an object");
            if (!fn(e, at)) return false;
        }
        return true;
    }
    // Keeps the first reason and returns false, so a check can report and leave in one statement.
    bool fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }
};

constexpr long long kMaxCount = 2147483647;

// With exceptions turned off, a syntax error gives a discarded value instead of a throw. Valid
// JSON that is not an object, such as a list, is refused as well.
std::optional<json> object(std::string_view text, std::string& error) {
    json v = json::parse(text, nullptr, false);
    if (v.is_discarded() || !v.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    return v;
}

}  // namespace

std::string checkRuneData(std::string_view text) {
    Check c;
    auto v = object(text, c.error);
    if (!v) return c.error;
    for (const char* key :
         {"commonRunes", "uncommonRunes", "rareRunes", "epicRunes", "legendaryRunes", "currency"}) {
        // The loop can stop without a flag of its own, because c.error already holds the reason;
        // an empty error means the text is accepted.
        if (!c.intIn(*v, key, 0, kMaxCount, "rune_data.")) break;
    }
    return c.error;
}

std::string checkGlyphwrightData(std::string_view text, bool* hasParty) {
    Check c;
    // Cleared first, so the early return for unreadable text also leaves it false.
    if (hasParty) *hasParty = false;
    auto v = object(text, c.error);
    if (!v) return c.error;
    bool party = false;
    // The result of objects() is not needed: whatever fails inside it has left its reason in
    // c.error.
    c.objects(*v, "allGlyphwrightData", "all_glyphwright_data.",
              [&](const json& hero, const std::string& at) {
                  bool ok = c.text(hero, "glyphwrightName", at) && c.intIn(hero, "runeRarity", 0, 5, at) &&
                            c.intIn(hero, "level", 1, GameService::kMaxLevel, at) &&
                            c.intIn(hero, "talentPoints", 0, kMaxCount, at) &&
                            c.intIn(hero, "experience", 0, kMaxCount, at) &&
                            c.intIn(hero, "skinId", 0, 1000, at) && c.flag(hero, "glyphwrightLocked", at) &&
                            c.flag(hero, "glyphwrightInDeck", at) && c.intIn(hero, "orderInDeck", 0, 3, at);
                  if (!ok) return false;
                  if (auto t = hero.find("talents"); t != hero.end() && !t->is_null()) {
                      if (!t->is_array()) return c.fail(at + "talents is not a list");
                      for (const auto& name : *t) {
                          if (!name.is_string())
                              return c.fail(at + "talents holds something other than texts");
                      }
                  }
                  ok = c.objects(hero, "allAbilities", at, [&](const json& a, const std::string& aat) {
                      return c.text(a, "abilityName", aat) && c.intIn(a, "runeRarity", 0, 5, aat) &&
                             c.intIn(a, "orderInGlyphwright", 0, 1000, aat) &&
                             c.flag(a, "abilityLocked", aat) && c.flag(a, "selectedAbility", aat);
                  });
                  ok = ok && c.objects(hero, "allSkins", at, [&](const json& s, const std::string& sat) {
                      return c.text(s, "skinName", sat) && c.flag(s, "skinLocked", sat);
                  });
                  // One hero with the flag set is enough for a party. Both true and 1 count, since
                  // flag() lets both through; orderInDeck plays no part.
                  if (ok) {
                      auto in = hero.find("glyphwrightInDeck");
                      if (in != hero.end() && ((in->is_boolean() && in->get<bool>()) ||
                                               (in->is_number_integer() && in->get<long long>() == 1))) {
                          party = true;
                      }
                  }
                  return ok;
              });
    // An earlier hero may have set party before a later one failed, so a refused text must still
    // report no party.
    if (hasParty) *hasParty = c.error.empty() && party;
    return c.error;
}

std::string checkLevelData(std::string_view text) {
    if (text.empty()) return {};  // a new player's campaign
    Check c;
    auto v = object(text, c.error);
    if (!v) return c.error;
    // Only the listed keys are examined; other keys in a level pass unchecked, and a missing or
    // null list counts as empty.
    c.objects(*v, "allLevelData", "all_level_data.", [&](const json& level, const std::string& at) {
        return c.intIn(level, "id", 1, 10000, at) && c.intIn(level, "starRating", 0, 3, at) &&
               c.intIn(level, "difficultyRating", 0, 10, at);
    });
    return c.error;
}

// Returns the player's change and new rating, then the opponent's. Each side moves by 32 times the
// result minus its expected score: at 1500 against 1500 a win gives +16 and 1516, and -16 and
// 1484.
EloOutcome elo(int playerRating, int opponentRating, bool playerWon) {
    const double r = playerRating, ro = opponentRating;
    const double a = std::pow(10.0, r / 400.0), b = std::pow(10.0, ro / 400.0);
    const double e = a / (a + b), eo = b / (a + b);
    const double s = playerWon ? 1.0 : 0.0, so = 1.0 - s;
    const double rNew = r + 32.0 * (s - e), roNew = ro + 32.0 * (so - eo);
    // Change and new rating are each cut toward zero on their own. When 1600 beats 1400 the step
    // is about 7.69, giving 7 and 1607 for the winner but -7 and 1392 for the loser, so the new
    // rating minus the change need not equal the old rating.
    return {static_cast<int>(std::trunc(rNew - r)), static_cast<int>(std::trunc(rNew)),
            static_cast<int>(std::trunc(roNew - ro)), static_cast<int>(std::trunc(roNew))};
}

}  // namespace gwserver
