/*
 * Checks the DateTime value type and the calendars that hand it out. Arithmetic is tested with
 * tables run in both directions, a walk through eight centuries and a comparison with the C
 * library; parsing is tested with texts that must be taken and texts that must be refused.
 * FixedCalendar is moved by hand, while SystemCalendar is compared with the local time read around
 * its call.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "platform/calendar.h"

namespace {

using plat::DateTime;

TEST(DateTime, Texts) {
    const DateTime d{2026, 3, 7, 13, 5, 9};
    EXPECT_EQ(d.toShortDate(), "03/07/2026");
    EXPECT_EQ(d.toDateTimeText(), "03/07/2026 13:05:09");
    EXPECT_EQ(d.toIsoText(), "2026-03-07T13:05:09");
    // The year is padded to four digits, which keeps the text at a fixed width.
    EXPECT_EQ((DateTime{987, 12, 31, 0, 0, 0}).toShortDate(), "12/31/0987");
}

TEST(DateTime, Comparisons) {
    const DateTime a{2026, 1, 1, 12, 0, 0};
    EXPECT_EQ(a, (DateTime{2026, 1, 1, 12, 0, 0}));
    EXPECT_LT(a, (DateTime{2026, 1, 1, 12, 0, 1}));
    EXPECT_LT(a, (DateTime{2026, 1, 2, 0, 0, 0}));
    EXPECT_GT(a, (DateTime{2025, 12, 31, 23, 59, 59}));
    EXPECT_LT((DateTime{2026, 1, 31, 0, 0, 0}), (DateTime{2026, 2, 1, 0, 0, 0}));
    // Noon and midnight of the same day differ, since the time takes part in the comparison.
    EXPECT_NE(a, a.date());
}

TEST(DateTime, AddTable) {
    struct Case {
        DateTime start;
        long long seconds;
        DateTime expected;
    };
    // The February rows cover the leap year rule: 2024 is divisible by 4 and has a 29th, 1900 is
    // divisible by 100 and has none, 2000 is divisible by 400 and has one again. In the last row
    // the 3 extra days are the leap days of 2028, 2032 and 2036.
    const Case cases[] = {
        {{2026, 1, 1, 12, 0, 0}, 0, {2026, 1, 1, 12, 0, 0}},
        {{2026, 1, 31, 23, 59, 59}, 1, {2026, 2, 1, 0, 0, 0}},
        {{2026, 12, 31, 23, 59, 59}, 1, {2027, 1, 1, 0, 0, 0}},
        {{2026, 1, 1, 0, 0, 0}, -1, {2025, 12, 31, 23, 59, 59}},
        {{2024, 2, 28, 12, 0, 0}, 86400, {2024, 2, 29, 12, 0, 0}},
        {{2023, 2, 28, 12, 0, 0}, 86400, {2023, 3, 1, 12, 0, 0}},
        {{2000, 2, 28, 0, 0, 0}, 86400, {2000, 2, 29, 0, 0, 0}},
        {{1900, 2, 28, 0, 0, 0}, 86400, {1900, 3, 1, 0, 0, 0}},
        {{1970, 1, 1, 0, 0, 0}, -86400LL * 365, {1969, 1, 1, 0, 0, 0}},
        {{2026, 3, 7, 10, 0, 0}, 86400LL * (365 * 10 + 3), {2036, 3, 7, 10, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.start.addSeconds(c.seconds), c.expected) << c.start.toIsoText() << " + " << c.seconds;
        // The way back and the difference are checked with the same row, so the three functions
        // must agree, also for negative seconds.
        EXPECT_EQ(c.expected.addSeconds(-c.seconds), c.start);
        EXPECT_EQ(DateTime::secondsBetween(c.start, c.expected), c.seconds);
    }
}

TEST(DateTime, AddDaysHoursMinutes) {
    const DateTime d{2026, 1, 1, 12, 0, 0};
    EXPECT_EQ(d.addDays(1), (DateTime{2026, 1, 2, 12, 0, 0}));
    EXPECT_EQ(d.addDays(-1), (DateTime{2025, 12, 31, 12, 0, 0}));
    // January has 31 days and February 2026 has 28, together 59, so the result is the first of
    // March.
    EXPECT_EQ(d.addDays(59), (DateTime{2026, 3, 1, 12, 0, 0}));
    EXPECT_EQ(d.addDays(365), (DateTime{2027, 1, 1, 12, 0, 0}));
    EXPECT_EQ(d.addHours(12), (DateTime{2026, 1, 2, 0, 0, 0}));
    // Twelve hours back is midnight, and the thirteenth falls into the previous year.
    EXPECT_EQ(d.addHours(-13), (DateTime{2025, 12, 31, 23, 0, 0}));
    EXPECT_EQ(d.addMinutes(90), (DateTime{2026, 1, 1, 13, 30, 0}));
    EXPECT_EQ(d.date(), (DateTime{2026, 1, 1, 0, 0, 0}));
}

TEST(DateTime, DaysSinceEpochRoundTripsEveryDay) {
    // Every day from 1600 to 2400 converts back to itself and follows the previous one.
    long long first = DateTime{1600, 1, 1}.daysSinceEpoch();
    long long last = DateTime{2400, 12, 31}.daysSinceEpoch();
    // Advanced by hand at the end of each pass, so the expected date does not come from the
    // conversion being tested.
    DateTime expected{1600, 1, 1};
    for (long long d = first; d <= last; ++d) {
        const DateTime got = DateTime::fromDaysSinceEpoch(d);
        // ASSERT stops at the first wrong day; a broken conversion would otherwise report nearly
        // 300,000 of them.
        ASSERT_EQ(got, expected) << d;
        ASSERT_EQ(got.daysSinceEpoch(), d);
        ASSERT_TRUE(got.isValid());
        // next calendar day by hand
        if (expected.day < DateTime::daysInMonth(expected.year, expected.month)) {
            ++expected.day;
        } else if (expected.month < 12) {
            ++expected.month;
            expected.day = 1;
        } else {
            ++expected.year;
            expected.month = 1;
            expected.day = 1;
        }
    }
    EXPECT_EQ((DateTime{1970, 1, 1}).daysSinceEpoch(), 0);
    // 56 years of 365 days are 20440, and the 14 leap days from 1972 to 2024 make 20454.
    EXPECT_EQ((DateTime{2026, 1, 1}).daysSinceEpoch(), 20454);
}

TEST(DateTime, MatchesTimegm) {
    // The range runs from 1906 to 2096, so times before 1970 are included. A step is 90 days and
    // 1777 seconds, which makes the time of day shift from sample to sample.
    for (long long t = -2000000000LL; t < 4000000000LL; t += 7777777) {
        const std::time_t tt = static_cast<std::time_t>(t);
        std::tm utc{};
        gmtime_r(&tt, &utc);
        // The C structure counts years from 1900 and months from 0.
        const DateTime expected{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                                utc.tm_hour,        utc.tm_min,     utc.tm_sec};
        EXPECT_EQ((DateTime{1970, 1, 1}.addSeconds(t)), expected) << t;
        // The weekday follows the C numbering, with Sunday as 0.
        EXPECT_EQ(expected.dayOfWeek(), utc.tm_wday);
    }
}

TEST(DateTime, DaysBetween) {
    struct Case {
        DateTime from, to;
        long long days;
    };
    // Calendar days are counted, not spans of 24 hours: two minutes across midnight are 1 day,
    // while eleven hours within one date are 0. The sign follows the direction.
    const Case cases[] = {
        {{2026, 1, 1, 12, 0, 0}, {2026, 1, 1, 23, 0, 0}, 0},
        {{2026, 1, 1, 23, 59, 0}, {2026, 1, 2, 0, 1, 0}, 1},
        {{2026, 1, 2, 0, 1, 0}, {2026, 1, 1, 23, 59, 0}, -1},
        {{2024, 1, 1}, {2025, 1, 1}, 366},
        {{2025, 1, 1}, {2026, 1, 1}, 365},
        {{2026, 2, 27}, {2026, 3, 1}, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(DateTime::daysBetween(c.from, c.to), c.days) << c.from.toIsoText();
}

TEST(DateTime, ParseAccepts) {
    struct Case {
        const char* text;
        DateTime expected;
    };
    // Dates with slashes put the month first and may drop leading zeros. Seconds may be absent and
    // then count as 0, fractions of a second are cut off, a final Z changes nothing, and blanks
    // around the text are ignored.
    const Case cases[] = {
        {"03/07/2026", {2026, 3, 7, 0, 0, 0}},
        {"3/7/2026", {2026, 3, 7, 0, 0, 0}},
        {"03/07/2026 13:05:09", {2026, 3, 7, 13, 5, 9}},
        {"3/7/2026 1:05:09", {2026, 3, 7, 1, 5, 9}},
        {"03/07/2026 13:05", {2026, 3, 7, 13, 5, 0}},
        {"2026-03-07", {2026, 3, 7, 0, 0, 0}},
        {"2026-03-07T13:05:09", {2026, 3, 7, 13, 5, 9}},
        {"2026-03-07 13:05:09", {2026, 3, 7, 13, 5, 9}},
        {"2026-03-07T13:05:09Z", {2026, 3, 7, 13, 5, 9}},
        {"2026-03-07T13:05:09.123", {2026, 3, 7, 13, 5, 9}},
        {"2026-03-07T13:05:09.1234567Z", {2026, 3, 7, 13, 5, 9}},
        {"2026-03-07T13:05", {2026, 3, 7, 13, 5, 0}},
        {"  2026-03-07\n", {2026, 3, 7, 0, 0, 0}},
        {"02/29/2024", {2024, 2, 29, 0, 0, 0}},
        {"2000-02-29", {2000, 2, 29, 0, 0, 0}},
        {"12/31/9999 23:59:59", {9999, 12, 31, 23, 59, 59}},
        {"01/01/0001", {1, 1, 1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto got = DateTime::parse(c.text);
        // Stops here on a refusal, because the next line dereferences the result.
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(*got, c.expected) << c.text;
    }
}

TEST(DateTime, ParseRefuses) {
    // Besides impossible dates and times, these are near misses of the accepted forms: a year of
    // two or five digits, a one-digit month in the dashed form, a T after a date with slashes, an
    // offset from UTC, a point with no digits after it. Parsing is all or nothing, so text left
    // over after a valid date also refuses it.
    const char* cases[] = {
        "",
        "02/30/2026",
        "02/29/2025",
        "1900-02-29",
        "13/01/2026",
        "00/10/2026",
        "04/31/2026",
        "01/00/2026",
        "01/01/0000",
        "01/01/26",
        "01/01/20260",
        "123/01/2026",
        "2026-1-07",
        "2026-01-07T24:00:00",
        "2026-01-07T12:60:00",
        "2026-01-07T12:00:60",
        "2026-01-07T12:00:00+02:00",
        "2026-01-07T12:00:00.",
        "2026-01-07T",
        "2026-01-07X12:00:00",
        "01/07/2026T12:00:00",
        "01/07/2026 12:00:00 PM",
        "2026/01/07",
        "07.01.2026",
        "yesterday",
        "2026-01-07 junk",
        "-1/01/2026",
    };
    for (const char* text : cases) EXPECT_FALSE(DateTime::parse(text).has_value()) << text;
}

TEST(DateTime, TextsParseBack) {
    const DateTime d{2026, 11, 29, 7, 3, 1};
    // The short form has no time, so it comes back as midnight of that day.
    EXPECT_EQ(DateTime::parse(d.toShortDate()), d.date());
    EXPECT_EQ(DateTime::parse(d.toDateTimeText()), d);
    EXPECT_EQ(DateTime::parse(d.toIsoText()), d);
}

// The fixed texts read back exactly what toShortDate and toDateTimeText write, and nothing the
// general parse would also take.
TEST(DateTime, FixedTextsOnly) {
    const DateTime d{2028, 2, 29, 7, 5, 9};
    EXPECT_EQ(DateTime::parseShortDate(d.toShortDate()), d.date());
    EXPECT_EQ(DateTime::parseDateTimeText(d.toDateTimeText()), d);
    // Several of these are accepted by the general parse, such as the month without its zero, the
    // dashed date and the blanks at the ends. Here the width and the separators must match
    // exactly, and the date must still exist: 2027 has no 29 February.
    for (const char* refused : {"2/29/2028", "02/29/28", "2028-02-29", " 02/29/2028", "02/29/2028 ",
                                "02/29/2027", "13/01/2028", "02-29-2028", "02/29/2028 07:05:09", ""}) {
        EXPECT_FALSE(DateTime::parseShortDate(refused)) << refused;
    }
    // The time is compulsory and has two digits in each part, so a missing second or a one-digit
    // hour is refused.
    for (const char* refused : {"02/29/2028 7:05:09", "02/29/2028 07:05", "02/29/2028T07:05:09",
                                "02/29/2028 24:00:00", "02/29/2028", "02/29/2028 07:05:09Z"}) {
        EXPECT_FALSE(DateTime::parseDateTimeText(refused)) << refused;
    }
}

TEST(DateTime, Validity) {
    EXPECT_TRUE((DateTime{2026, 1, 1, 0, 0, 0}).isValid());
    EXPECT_FALSE((DateTime{2026, 2, 29, 0, 0, 0}).isValid());
    EXPECT_FALSE((DateTime{0, 1, 1, 0, 0, 0}).isValid());
    // Valid years run from 1 to 9999, which are the years that fit the four-digit texts.
    EXPECT_FALSE((DateTime{10000, 1, 1, 0, 0, 0}).isValid());
    EXPECT_FALSE((DateTime{2026, 1, 1, -1, 0, 0}).isValid());
    EXPECT_EQ(DateTime::daysInMonth(2024, 2), 29);
    EXPECT_EQ(DateTime::daysInMonth(2100, 2), 28);
    // A month that does not exist has 0 days, so no day can be valid in it.
    EXPECT_EQ(DateTime::daysInMonth(2026, 13), 0);
}

TEST(Calendar, FixedCalendarMovesOnlyWhenTold) {
    plat::FixedCalendar cal;
    EXPECT_EQ(cal.now(), (DateTime{2026, 1, 1, 12, 0, 0}));
    EXPECT_EQ(cal.today(), (DateTime{2026, 1, 1, 0, 0, 0}));
    // From noon, 13 hours lead to 01:00 on the next day. The two days taken off below keep that
    // hour, which is why the result is 01:00 on 31 December.
    cal.advanceHours(13);
    EXPECT_EQ(cal.today(), (DateTime{2026, 1, 2, 0, 0, 0}));
    cal.advanceDays(-2);
    EXPECT_EQ(cal.now(), (DateTime{2025, 12, 31, 1, 0, 0}));
    cal.advanceSeconds(59);
    EXPECT_EQ(cal.now(), (DateTime{2025, 12, 31, 1, 0, 59}));
    cal.set({2030, 6, 15, 8, 30, 0});
    EXPECT_EQ(cal.now(), (DateTime{2030, 6, 15, 8, 30, 0}));
}

TEST(Calendar, SystemCalendarIsLocalTime) {
    plat::SystemCalendar cal;
    // The clock moves during the test, so it is read before and after the call, and the calendar's
    // answer must lie between the two. Equality is allowed, as all three may fall in the same
    // second.
    const std::time_t before = std::time(nullptr);
    const DateTime now = cal.now();
    const std::time_t after = std::time(nullptr);
    EXPECT_TRUE(now.isValid());
    std::tm a{}, b{};
    localtime_r(&before, &a);
    localtime_r(&after, &b);
    const DateTime lo{a.tm_year + 1900, a.tm_mon + 1, a.tm_mday, a.tm_hour, a.tm_min, a.tm_sec};
    const DateTime hi{b.tm_year + 1900, b.tm_mon + 1, b.tm_mday, b.tm_hour, b.tm_min, b.tm_sec};
    EXPECT_LE(lo, now);
    EXPECT_LE(now, hi);
    const DateTime today = cal.today();
    EXPECT_EQ(today, today.date());
}

}  // namespace
