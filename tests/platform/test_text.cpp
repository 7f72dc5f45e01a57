/*
 * Pins the exact strings and integers that the plat text helpers return. Number formatting is
 * compared with tables of literal text and, for floats, with what the C library prints for the
 * same value; rounding is checked on ties, out-of-range input and NaN. Float and double have
 * separate expectations because they are printed with different numbers of significant digits. The
 * tests hold no shared state, so each one can run alone.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <limits>

#include "platform/text.h"

namespace {

struct FloatCase {
    float value;
    const char* text;
};

TEST(Text, FormatFloatTable) {
    // Seven significant digits are kept and trailing zeros dropped: 1234567 still fits, while
    // 12345678 needs eight and turns into 1.234568e+07. On the small side 0.0001 stays plain and
    // 0.00001 switches to an exponent.
    const FloatCase cases[] = {
        {1.5f, "1.5"},
        {2.0f, "2"},
        {0.25f, "0.25"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {-3.75f, "-3.75"},
        {0.1f, "0.1"},
        {1.2f, "1.2"},
        {1.0f / 3.0f, "0.3333333"},
        {2.0f / 3.0f, "0.6666667"},
        {100.0f, "100"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568e+07"},
        {1e20f, "1e+20"},
        {0.0001f, "0.0001"},
        {0.00001f, "1e-05"},
        {1.5e-7f, "1.5e-07"},
        {123.456f, "123.456"},
        {16777216.0f, "1.677722e+07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::formatFloat(c.value), c.text) << "value " << c.value;
    }
}

TEST(Text, FormatFloatMatchesPrintf) {
    const float values[] = {1.5f, 0.1f, 3.14159265f, 1e-10f, 6.02e23f, -42.125f, 99999.99f, 1.2f * 1.4f};
    for (float v : values) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
        EXPECT_EQ(plat::formatFloat(v), buf);
    }
}

TEST(Text, FormatFloatNonFinite) {
    EXPECT_EQ(plat::formatFloat(std::numeric_limits<float>::quiet_NaN()), "nan");
    EXPECT_EQ(plat::formatFloat(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(plat::formatFloat(-std::numeric_limits<float>::infinity()), "-inf");
}

TEST(Text, FormatDoubleTable) {
    struct Case {
        double value;
        const char* text;
    };
    // Fifteen digits hide the usual binary error, so 0.1 + 0.2 gives 0.3, yet they do show the
    // error of a float widened to double: 1.2f becomes 1.20000004768372.
    const Case cases[] = {
        {1.5, "1.5"},
        {2.0, "2"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {0.1 + 0.2, "0.3"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346e+15"},
        {static_cast<double>(1.2f), "1.20000004768372"},
        {-2.5, "-2.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::formatDouble(c.value), c.text) << "value " << c.value;
    }
}

TEST(Text, FormatIntTable) {
    struct Case {
        long long value;
        const char* text;
    };
    // LLONG_MIN has no positive counterpart in long long, so formatting by negating first would
    // overflow on the last row.
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {-42, "-42"},
        {1000000, "1000000"},
        {LLONG_MAX, "9223372036854775807"},
        {LLONG_MIN, "-9223372036854775808"},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::formatInt(c.value), c.text);
}

TEST(Text, RoundHalfEvenTable) {
    struct Case {
        double value;
        int rounded;
    };
    const Case cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {0.5, 0},
        {1.5, 2},
        {-0.5, 0},
        {-1.5, -2},
        {2.4, 2},
        {2.6, 3},
        {-2.6, -3},
        {0.0, 0},
        {7.0, 7},
        {1e12, INT_MAX},
        {-1e12, INT_MIN},
        {2147483647.0, INT_MAX},
        {-2147483648.0, INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::roundHalfEven(c.value), c.rounded) << "double " << c.value;
        // 2147483647 is not representable as a float and becomes 2147483648, one past INT_MAX, so
        // the float call must saturate as well.
        EXPECT_EQ(plat::roundHalfEven(static_cast<float>(c.value)), c.rounded) << "float " << c.value;
    }
    EXPECT_EQ(plat::roundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(Text, RoundHalfEvenKeepsPrecisionOfItsType) {
    // 0.1f * 25 in single precision is exactly 2.5 -> 2; the same product in double is a bit more.
    const float f = 0.1f * 25.0f;
    EXPECT_EQ(plat::roundHalfEven(f), 2);
    // Widened to double, 0.1f is about 0.1000000015, so the product is about 2.50000004, above the
    // tie, and rounds up.
    EXPECT_EQ(plat::roundHalfEven(static_cast<double>(0.1f) * 25.0), 3);
}

TEST(Text, DefaultRoundingModeIsToNearest) {
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

TEST(Text, RemoveSpaces) {
    EXPECT_EQ(plat::removeSpaces("Runic Blessing"), "RunicBlessing");
    EXPECT_EQ(plat::removeSpaces("  a b  c "), "abc");
    EXPECT_EQ(plat::removeSpaces(""), "");
    EXPECT_EQ(plat::removeSpaces("tab\tstays"), "tab\tstays");
}

TEST(Text, StartsAndEndsWith) {
    EXPECT_TRUE(plat::startsWith("Strong Bleed", "Strong"));
    EXPECT_FALSE(plat::startsWith("Bleed", "Strong"));
    EXPECT_TRUE(plat::startsWith("x", ""));
    EXPECT_TRUE(plat::endsWith("Strong Bleed", "Bleed"));
    // The suffix is longer than the text here, which must give false rather than compare from
    // before the start.
    EXPECT_FALSE(plat::endsWith("Bleed", "Strong Bleed"));
}

}  // namespace
