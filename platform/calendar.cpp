/*
 * Converts between civil dates, counts of days or seconds from 1970-01-01, and texts. Arithmetic
 * flattens a DateTime to total seconds, adds, and rebuilds the fields, so carries over midnight,
 * month ends and leap days need no cases of their own. The parsers first match the shape of the
 * text and leave ranges to isValid(), which the public ones call before returning a value.
 */
#include "platform/calendar.h"

#include <fmt/format.h>

#include <ctime>
#include <ostream>

namespace plat {

namespace {

constexpr long long kSecondsPerDay = 86400;

// Howard Hinnant's days_from_civil / civil_from_days (proleptic Gregorian, any year).
long long daysFromCivil(long long y, int m, int d) {
    // The year is counted from March so that a leap day comes last: January and February 2026
    // belong to year 2025 here.
    y -= m <= 2;
    // An era is 400 years. Subtracting 399 from a negative year makes the truncating division
    // round down: year -1 gives era -1 and yoe 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;                                    // [0, 399]
    // Months run from March as 0, and (153 * m + 2) / 5 is the number of days before month m: for
    // April, m is 1 and the result is 31.
    const long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // [0, 365]
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;            // [0, 146096]
    // An era has 146097 days, and 719468 is the distance from 0000-03-01 to 1970-01-01, which
    // therefore comes out as 0.
    return era * 146097 + doe - 719468;
}

void civilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // The corrections take out the leap days so that dividing by 365 gives the year. The last one
    // matters for day 146096 only: without it 146000 / 365 would give year 400 instead of 399.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted with the year before, so they get one year back.
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Plain division truncates toward zero, which is wrong before 1970: second -1 must fall on day -1,
// leaving a rest of 86399, or 23:59:59.
long long floorDiv(long long a, long long b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

long long totalSeconds(const DateTime& t) {
    return t.daysSinceEpoch() * kSecondsPerDay + t.hour * 3600LL + t.minute * 60LL + t.second;
}

DateTime fromTotalSeconds(long long s) {
    const long long days = floorDiv(s, kSecondsPerDay);
    const long long rest = s - days * kSecondsPerDay;
    DateTime t = DateTime::fromDaysSinceEpoch(days);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

// A tiny cursor over the text being parsed.
struct Cursor {
    std::string_view s;
    std::size_t i = 0;

    bool atEnd() const { return i == s.size(); }
    bool peek(char c) const { return i < s.size() && s[i] == c; }
    bool lit(char c) {
        // A failed match leaves the cursor where it was, so callers can probe for optional parts.
        if (!peek(c)) return false;
        ++i;
        return true;
    }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    // Reads minN..maxN ASCII digits (greedy).
    bool number(int minN, int maxN, int& out) {
        int n = 0, v = 0;
        while (n < maxN && i < s.size() && isDigit(s[i])) {
            v = v * 10 + (s[i] - '0');
            ++i;
            ++n;
        }
        // On failure out is untouched but the digits read stay consumed, so callers give up
        // instead of trying another form from here.
        if (n < minN) return false;
        out = v;
        return true;
    }
};

bool parseTime(Cursor& c, DateTime& t, int hourMinDigits) {
    if (!c.number(hourMinDigits, 2, t.hour) || !c.lit(':') || !c.number(2, 2, t.minute)) return false;
    // Seconds may be missing, but a second colon commits to them: "12:30" passes and "12:30:"
    // fails.
    if (c.lit(':') && !c.number(2, 2, t.second)) return false;
    return true;
}

std::optional<DateTime> parseIso(std::string_view text) {
    Cursor c{text};
    DateTime t;
    if (!c.number(4, 4, t.year) || !c.lit('-') || !c.number(2, 2, t.month) || !c.lit('-') ||
        !c.number(2, 2, t.day)) {
        return std::nullopt;
    }
    if (!c.atEnd()) {
        if (!c.lit('T') && !c.lit(' ')) return std::nullopt;
        if (!parseTime(c, t, 2)) return std::nullopt;
        if (c.lit('.')) {
            int ignored = 0;
            // Nine digits always fit an int; any digits after them are skipped without being added
            // up.
            if (!c.number(1, 9, ignored)) return std::nullopt;
            while (!c.atEnd() && Cursor::isDigit(c.s[c.i])) ++c.i;  // longer fractions
        }
        // The result is ignored because the 'Z' is optional. It is accepted only after a time, so
        // "2026-03-07Z" fails the end check below.
        c.lit('Z');
    }
    if (!c.atEnd()) return std::nullopt;
    return t;
}

std::optional<DateTime> parseMonthDayYear(std::string_view text) {
    Cursor c{text};
    DateTime t;
    if (!c.number(1, 2, t.month) || !c.lit('/') || !c.number(1, 2, t.day) || !c.lit('/') ||
        !c.number(4, 4, t.year)) {
        return std::nullopt;
    }
    if (!c.atEnd()) {
        if (!c.lit(' ') || !parseTime(c, t, 1)) return std::nullopt;
    }
    if (!c.atEnd()) return std::nullopt;
    return t;
}

std::string_view trim(std::string_view s) {
    auto space = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

bool DateTime::isLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DateTime::daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // This check must come before the table is indexed; the 0 it returns also leaves no valid day
    // for such a month.
    if (m < 1 || m > 12) return 0;
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

bool DateTime::isValid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
           second >= 0 && second <= 59;
}

long long DateTime::daysSinceEpoch() const {
    return daysFromCivil(year, month, day);
}

DateTime DateTime::fromDaysSinceEpoch(long long days) {
    DateTime t;
    civilFromDays(days, t.year, t.month, t.day);
    return t;
}

int DateTime::dayOfWeek() const {
    // 1970-01-01 was a Thursday (4).
    const long long d = daysSinceEpoch();
    // d % 7 is negative before 1970, hence the added 7. For 1969-12-31, d is -1 and (-1 + 7 + 4) %
    // 7 gives 3, a Wednesday.
    return static_cast<int>(((d % 7) + 7 + 4) % 7);
}

DateTime DateTime::addSeconds(long long seconds) const {
    return fromTotalSeconds(totalSeconds(*this) + seconds);
}
DateTime DateTime::addMinutes(int minutes) const {
    return addSeconds(minutes * 60LL);
}
DateTime DateTime::addHours(int hours) const {
    return addSeconds(hours * 3600LL);
}
DateTime DateTime::addDays(int days) const {
    // kSecondsPerDay is a long long, so the product is too; 30000 days are 2592000000 seconds,
    // more than a 32-bit int holds.
    return addSeconds(days * kSecondsPerDay);
}

long long DateTime::daysBetween(const DateTime& from, const DateTime& to) {
    return to.daysSinceEpoch() - from.daysSinceEpoch();
}

long long DateTime::secondsBetween(const DateTime& from, const DateTime& to) {
    return totalSeconds(to) - totalSeconds(from);
}

std::string DateTime::toShortDate() const {
    return fmt::format("{:02}/{:02}/{:04}", month, day, year);
}

std::string DateTime::toDateTimeText() const {
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", month, day, year, hour, minute, second);
}

std::string DateTime::toIsoText() const {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
    text = trim(text);
    std::optional<DateTime> t = parseIso(text);
    // The two forms cannot be confused: ISO needs four digits and a '-' first, the other a '/'
    // after at most two digits.
    if (!t) t = parseMonthDayYear(text);
    if (t && !t->isValid()) return std::nullopt;
    return t;
}

namespace {

bool fixedDigits(std::string_view text, std::size_t at, std::size_t n, int& out) {
    // Signs and blanks are rejected below as non-digits, so exactly n digits must stand at this
    // position.
    if (at + n > text.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::optional<DateTime> DateTime::parseShortDate(std::string_view text) {
    DateTime d;
    // The size is tested first so that the fixed positions read here and below lie inside the
    // text.
    if (text.size() != 10 || text[2] != '/' || text[5] != '/') return std::nullopt;
    if (!fixedDigits(text, 0, 2, d.month) || !fixedDigits(text, 3, 2, d.day) ||
        !fixedDigits(text, 6, 4, d.year) || !d.isValid()) {
        return std::nullopt;
    }
    return d;
}

std::optional<DateTime> DateTime::parseDateTimeText(std::string_view text) {
    if (text.size() != 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':') return std::nullopt;
    std::optional<DateTime> d = parseShortDate(text.substr(0, 10));
    if (!d || !fixedDigits(text, 11, 2, d->hour) || !fixedDigits(text, 14, 2, d->minute) ||
        !fixedDigits(text, 17, 2, d->second) || !d->isValid()) {
        return std::nullopt;
    }
    return d;
}

std::ostream& operator<<(std::ostream& out, const DateTime& t) {
    return out << t.toIsoText();
}

namespace {
// A leap second (tm_sec 60) is folded into 59 so the result is always valid.
DateTime fromTm(const std::tm& t) {
    // tm_year counts from 1900 and tm_mon from 0, while DateTime holds the full year and months 1
    // to 12.
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec > 59 ? 59 : t.tm_sec};
}
}  // namespace

DateTime SystemCalendar::now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    // The _r form fills the caller's own tm instead of a static buffer that other calls may
    // overwrite.
    localtime_r(&t, &local);
    return fromTm(local);
}

DateTime SystemCalendar::utcNow() {
    const std::time_t t = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&t, &utc);
    return fromTm(utc);
}

}  // namespace plat
