// Local date and time without time zones, and the calendar service.
//
// DateTime is a plain civil date and time (proleptic Gregorian, no zone, no fraction). All
// arithmetic goes through our own days-from-civil conversion, so it is exact and portable; only
// SystemCalendar::now() looks at the machine's local time zone.
//
//   DateTime d{2026, 3, 7, 13, 5, 0};
//   d.toShortDate()    -> "03/07/2026"            (the one short-date text, zero padded)
//   d.toDateTimeText() -> "03/07/2026 13:05:00"   (the general date-and-time text)
//   d.toIsoText()      -> "2026-03-07T13:05:00"
//   d.addDays(30), d.addHours(-5), d.addSeconds(90), d.date() (midnight of that day)
//   DateTime::parse("03/07/2026"), parse("3/7/2026 1:05:00"), parse("2026-03-07"),
//   parse("2026-03-07T13:05:00"), parse("2026-03-07 13:05:00.123Z")
// parse() is the general date parse for texts from the server and the device. The month/day/year
// forms take one or two digits for month, day and hour, two for minutes and seconds; the ISO forms
// take 'T' or a space before the time, ignore a fraction of a second and a trailing 'Z' (the time
// is taken as written: there is no zone conversion). In both the time is optional, and so are its
// seconds. Surrounding white space is ignored. Anything else, or an
// impossible date (02/30/2026, month 13, hour 24, year 0), gives std::nullopt. parseShortDate and
// parseDateTimeText take only the fixed texts "MM/dd/yyyy" and "MM/dd/yyyy HH:mm:ss".
// Arithmetic results outside the years 1 to 9999 are still computed, but their texts are not
// parseable; isValid() tells.
//
// Calendar is the service (plat::calendar() in services.h): now() and today() (now at midnight)
// in local time, and utcNow() for the dates the server gives in UTC (the season's end).
// Tests get a FixedCalendar (TestServices starts it at 2026-01-01 12:00:00, a zone at UTC) and
// move it with set() and the advance functions; setUtcOffsetHours puts the device in another
// zone (local = UTC + offset); nothing sleeps.
//
// Tests: tests/platform/test_calendar.cpp.
#pragma once

#include <compare>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

struct DateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;

    friend auto operator<=>(const DateTime&, const DateTime&) = default;

    DateTime addDays(int days) const;
    DateTime addHours(int hours) const;
    DateTime addMinutes(int minutes) const;
    DateTime addSeconds(long long seconds) const;
    DateTime date() const { return {year, month, day, 0, 0, 0}; }

    bool isValid() const;
    int dayOfWeek() const;  // 0 Sunday .. 6 Saturday

    std::string toShortDate() const;     // "MM/dd/yyyy"
    std::string toDateTimeText() const;  // "MM/dd/yyyy HH:mm:ss"
    std::string toIsoText() const;       // "yyyy-MM-ddTHH:mm:ss"

    static std::optional<DateTime> parse(std::string_view text);
    // The fixed texts only, exactly as toShortDate and toDateTimeText write them (zero padded, no
    // surrounding space): what the game and its server exchange as dates.
    static std::optional<DateTime> parseShortDate(std::string_view text);
    static std::optional<DateTime> parseDateTimeText(std::string_view text);

    // Calendar days from `from` to `to`, counting dates only (time of day ignored): 23:59 to the
    // next day's 00:01 is 1; negative when `to` is earlier.
    static long long daysBetween(const DateTime& from, const DateTime& to);
    // Seconds from `from` to `to` (negative when `to` is earlier).
    static long long secondsBetween(const DateTime& from, const DateTime& to);

    // Days since 1970-01-01 of this date, and back (any year; proleptic Gregorian).
    long long daysSinceEpoch() const;
    static DateTime fromDaysSinceEpoch(long long days);

    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);  // 0 for a month outside 1..12
};

// Writes the ISO text (test failure messages).
std::ostream& operator<<(std::ostream& out, const DateTime& t);

class Calendar {
  public:
    virtual ~Calendar() = default;
    virtual DateTime now() = 0;
    virtual DateTime utcNow() = 0;
    DateTime today() { return now().date(); }
};

// The machine's local time.
class SystemCalendar : public Calendar {
  public:
    DateTime now() override;
    DateTime utcNow() override;
};

// A calendar that only moves when told.
class FixedCalendar : public Calendar {
  public:
    explicit FixedCalendar(DateTime start = {2026, 1, 1, 12, 0, 0}) : now_(start) {}
    DateTime now() override { return now_; }
    DateTime utcNow() override { return now_.addHours(-utcOffsetHours_); }
    void setUtcOffsetHours(int hours) { utcOffsetHours_ = hours; }
    void set(DateTime value) { now_ = value; }
    void advanceSeconds(long long seconds) { now_ = now_.addSeconds(seconds); }
    void advanceHours(int hours) { now_ = now_.addHours(hours); }
    void advanceDays(int days) { now_ = now_.addDays(days); }

  private:
    DateTime now_;
    int utcOffsetHours_ = 0;
};

}  // namespace plat
