// Number and text helpers with one fixed, locale-independent output.
//
// The game shows and sends numbers as text in exactly one way (design.md, "Numbers"):
//   formatFloat(1.5f) == "1.5", formatFloat(2.0f) == "2", formatFloat(0.25f) == "0.25"
//     general form, at most 7 significant digits, no trailing zeros (printf "%.7g");
//   formatDouble(v)  the same with 15 significant digits ("%.15g");
//   formatInt(-42)   == "-42" (no grouping, no plus sign).
// Very large or small magnitudes switch to the exponent form exactly as printf does ("1e+20",
// "1.5e-07"); not-a-number and infinities read "nan", "inf", "-inf". The output never depends on
// the C locale (std::to_chars).
//
// Combat numbers become whole by rounding half to even with std::nearbyint under the default
// rounding mode (the program never changes it): roundHalfEven(2.5) == 2, (3.5) == 4, (-2.5) == -2.
// Use the float overload for single-precision steps and the double one for double steps; an int
// argument is deliberately ambiguous (there is nothing to round). Values beyond the int range clamp
// to INT_MIN / INT_MAX and not-a-number gives 0, so no conversion is ever undefined.
//
// Tests: tests/platform/test_text.cpp (tables of inputs and expected texts).
#pragma once

#include <string>
#include <string_view>

namespace plat {

std::string formatFloat(float v);
std::string formatDouble(double v);
std::string formatInt(long long v);

int roundHalfEven(double v);
int roundHalfEven(float v);

// Removes every space character ' ' (only that one): "Runic Blessing" -> "RunicBlessing".
std::string removeSpaces(std::string_view text);

bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);

}  // namespace plat
