// Reading what a client sends: url-encoded forms and queries, whole numbers and dates.
//
// parseForm is strict: a malformed escape, a name or value that is not UTF-8, an empty name or a
// name given twice refuses the whole text, so a request can never mean two things
// ("account_id=7&account_id=8"). '+' is a space.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/calendar.h"

namespace gwserver {

using Fields = std::map<std::string, std::string, std::less<>>;

// The fields of "a=1&b=x+y"; none (and *error says why) when the text is malformed.
std::optional<Fields> parseForm(std::string_view text, std::string* error = nullptr);
// Percent-decoding of one part; none on a malformed escape.
std::optional<std::string> percentDecode(std::string_view text);

// A whole number in decimal text ("-15", "1500"): an optional '-', then 1 to 10 digits, within
// int's range. Nothing else is accepted: no spaces, no '+', no fraction.
std::optional<int> parseInt(std::string_view text);

// "MM/dd/yyyy" and "MM/dd/yyyy HH:mm:ss", the two date texts of the game.
std::optional<plat::DateTime> parseShortDate(std::string_view text);
std::optional<plat::DateTime> parseDateTime(std::string_view text);

}  // namespace gwserver
