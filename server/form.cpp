/*
 * Turns the raw text of a query or form into a checked map of names to values, and number or date
 * text into typed values. parseForm cuts the text at each '&' and then at the first '=', decodes
 * both halves with percentDecode and only then tests them with validUtf8, because an escape can
 * produce any byte. Nothing is kept between calls; bad input comes back as an empty optional, and
 * parseForm can also hand back a reason.
 */
#include "server/form.h"

#include <charconv>
#include <limits>

namespace gwserver {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Every text the server stores or answers with is UTF-8 (its answers are JSON), so a name or an
// e-mail that is not must be refused here, not fail after the account was written.
bool validUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t more = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 could only start overlong two-byte forms, so leaving them out here is why the
        // overlong test below needs only the three- and four-byte cases.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            cp = c & 0x07;
        } else
            return false;
        // A sequence cut off by the end of the text is refused before the loop reads past it.
        if (i + more >= text.size()) return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const auto n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80) return false;
            // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (n & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must exist: "%4" has i + 2 == size and is refused, while "%41" gives 4 *
            // 16 + 1 = 65, 'A'.
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<Fields> parseForm(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Fields> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    Fields fields;
    if (text.empty()) return fields;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty()) {
            if (end == text.size()) break;  // a trailing '&'
            return fail("an empty field");
        }
        // Only the first '=' divides, so "a=b=c" gives a the value "b=c". Without one, the whole
        // part is the name and the value is empty.
        const std::size_t eq = part.find('=');
        auto name = percentDecode(part.substr(0, eq));
        auto value = percentDecode(eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1));
        if (!name || !value) return fail("a malformed escape");
        if (!validUtf8(*name) || !validUtf8(*value)) return fail("a field that is not UTF-8 text");
        if (name->empty()) return fail("a field without a name");
        // Names are compared after decoding, so "a=1&%61=2" is a duplicate too.
        if (!fields.emplace(std::move(*name), std::move(*value)).second) return fail("a field given twice");
        if (end == text.size()) break;
    }
    return fields;
}

std::optional<int> parseInt(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    // Ten digits always fit a long long; "2147483648" gets past this and is refused by the int
    // range test below.
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    long long v = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<plat::DateTime> parseShortDate(std::string_view text) {
    return plat::DateTime::parseShortDate(text);
}

std::optional<plat::DateTime> parseDateTime(std::string_view text) {
    return plat::DateTime::parseDateTimeText(text);
}

}  // namespace gwserver
