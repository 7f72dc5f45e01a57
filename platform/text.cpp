/*
 * Formats numbers through std::to_chars and narrows rounded values to int, beside a few small text
 * helpers. Both floating-point formatters share one template and both rounding overloads share one
 * clamp, so an edge case is settled in a single place.
 */
#include "platform/text.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

namespace plat {

namespace {

template <typename T>
std::string formatGeneral(T v, int digits) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buf[64];
    // Same rules as printf("%.*g"): general form, trailing zeros removed, locale independent.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
    if (ec != std::errc()) return "nan";  // cannot happen with 64 bytes
    return std::string(buf, end);
}

// The not-a-number test comes first: every comparison with it is false, so it would reach the
// cast, which is undefined there.
int toIntClamped(double r) {
    if (std::isnan(r)) return 0;
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

}  // namespace

std::string formatFloat(float v) {
    return formatGeneral(v, 7);
}
std::string formatDouble(double v) {
    return formatGeneral(v, 15);
}

std::string formatInt(long long v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    return std::string(buf, end);
}

int roundHalfEven(double v) {
    return toIntClamped(std::nearbyint(v));
}
int roundHalfEven(float v) {
    // Widening after rounding is exact, and the limits are compared as doubles because a float
    // cannot hold INT_MAX.
    return toIntClamped(static_cast<double>(std::nearbyint(v)));
}

std::string removeSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != ' ') out.push_back(c);
    }
    return out;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix);
}
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.ends_with(suffix);
}

}  // namespace plat
