// Stored records as JSON: exact text out, defaults and errors in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/field.h"

namespace {

// Used as a list element in JrHero, to check nesting, key paths and defaults inside lists.
struct JrSkin {
    std::string skinName;
    // Defaults to true, so a missing key can be told apart from a value that was merely zeroed.
    bool skinLocked = true;
    GW_RECORD(JrSkin, skinName, skinLocked)
};

// Declared out of alphabetical order, so key order can only come from the declaration.
struct JrHero {
    std::string name;
    int level = 1;
    float power = 0;
    double exact = 0;
    std::vector<std::string> talents;
    std::vector<JrSkin> skins;
    GW_RECORD(JrHero, name, level, power, exact, talents, skins)
};

// Holds the integer widths that a plain int or a double would get wrong: a full unsigned 64-bit
// value, a signed byte and an unsigned short.
struct JrWide {
    std::uint64_t big = 0;
    // Usually a character type underneath, so it must be written as a number and not as a
    // character.
    std::int8_t small = 0;
    unsigned short port = 0;
    GW_RECORD(JrWide, big, small, port)
};

TEST(JsonRecords, WritesCompactTextInDeclarationOrder) {
    JrHero h;
    h.name = "Assassin";
    h.level = 7;
    // Widened to double this is 0.10000000149..., so the expected 0.1 holds only if floats are
    // written with float precision.
    h.power = 0.1f;
    h.exact = 0.1;
    h.talents = {"Precision", "Momentum"};
    h.skins = {{"Default", false}, {"Night \"Shade\"", true}};
    EXPECT_EQ(
        plat::toJson(h),
        R"({"name":"Assassin","level":7,"power":0.1,"exact":0.1,"talents":["Precision","Momentum"],)"
        R"("skins":[{"skinName":"Default","skinLocked":false},{"skinName":"Night \"Shade\"","skinLocked":true}]})");

    // And reads back to the same text.
    JrHero back;
    ASSERT_TRUE(plat::fromJson(plat::toJson(h), back));
    EXPECT_EQ(plat::toJson(back), plat::toJson(h));
    EXPECT_EQ(back.skins[1].skinName, "Night \"Shade\"");
    // Exact comparison is intended: the written text has to parse back to the very same float.
    EXPECT_EQ(back.power, 0.1f);
}

TEST(JsonRecords, EmptyObjectGivesDefaultsAndEmptyLists) {
    JrHero h;
    std::string error;
    ASSERT_TRUE(plat::fromJson("{}", h, &error)) << error;
    EXPECT_EQ(plat::toJson(h), R"({"name":"","level":1,"power":0,"exact":0,"talents":[],"skins":[]})");
    // Missing keys inside list elements default too; unknown keys anywhere are ignored.
    ASSERT_TRUE(plat::fromJson(R"({"skins":[{}, {"skinName":"X","colour":"red"}], "extra":{"deep":[1,{}]},
                                   "level":3, "name":null})",
                               h, &error))
        << error;
    // The null name leaves the default empty text, and a list element with no keys still counts as
    // an element.
    EXPECT_EQ(plat::toJson(h),
              R"({"name":"","level":3,"power":0,"exact":0,"talents":[],)"
              R"("skins":[{"skinName":"","skinLocked":true},{"skinName":"X","skinLocked":true}]})");
}

TEST(JsonRecords, WholeNumbersAreRangeChecked) {
    JrWide w;
    std::string error;
    // 9007199254740993 is 2^53 + 1, which a double would round to ...992, so the number must never
    // pass through one. The other two sit exactly on the limits of their types.
    ASSERT_TRUE(plat::fromJson(R"({"big": 9007199254740993, "small": -128, "port": 65535})", w, &error))
        << error;
    EXPECT_EQ(w.big, 9007199254740993ull);
    EXPECT_EQ(w.small, -128);
    EXPECT_EQ(w.port, 65535);
    EXPECT_EQ(plat::toJson(w), R"({"big":9007199254740993,"small":-128,"port":65535})");
}

struct BadRecord {
    const char* text;
    const char* error;  // the whole message: key path first
};

// Runs the check below once for each row of the table.
class JsonRecordErrors : public ::testing::TestWithParam<BadRecord> {};

TEST_P(JsonRecordErrors, NameTheKeyPath) {
    JrHero h;
    JrWide w;
    std::string error;
    // Picks the record type from the text: rows mentioning "big" or "small" go to JrWide, the rest
    // to JrHero. A new row naming only "port" would go to JrHero, where the unknown key is ignored
    // and the parse succeeds, failing the test.
    const bool ok = std::string(GetParam().text).find("big") != std::string::npos ||
                            std::string(GetParam().text).find("small") != std::string::npos
                        ? plat::fromJson(GetParam().text, w, &error)
                        : plat::fromJson(GetParam().text, h, &error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, GetParam().error);
}

// List positions in a path count from zero, so "skins[1].skinLocked" is the second skin. The range
// rows step outside their types: 3000000000 is above the int limit of 2147483647, 200 is above
// 127, and -1 is below any unsigned value. The last row ends after nine characters, so byte 10 is
// the position just past the end, counted from one.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonRecordErrors,
    ::testing::Values(BadRecord{R"({"level":"7"})", "level: expected a whole number, found a text"},
                      BadRecord{R"({"level":7.5})", "level: expected a whole number, found a number"},
                      BadRecord{R"({"level":3000000000})", "level: whole number out of range: 3000000000"},
                      BadRecord{R"({"talents":"Precision"})", "talents: expected a list, found a text"},
                      BadRecord{R"({"talents":["a", 2]})",
                                "talents[1]: expected a text, found a whole number"},
                      BadRecord{R"({"skins":[{"skinName":"a"},{"skinLocked":"yes"}]})",
                                "skins[1].skinLocked: expected true or false, found a text"},
                      BadRecord{R"({"skins":[[]]})", "skins[0]: expected an object, found a list"},
                      BadRecord{R"([1])", "(top): expected an object, found a list"},
                      BadRecord{R"({"small": 200})", "small: whole number out of range: 200"},
                      BadRecord{R"({"big": -1})", "big: whole number out of range: -1"},
                      // Larger than any signed 64-bit number: must not wrap round to -1.
                      BadRecord{R"({"small": 18446744073709551615})",
                                "small: whole number out of range: 9223372036854775807"},
                      BadRecord{R"({"name": )", "parse error at byte 10"}));

}  // namespace
