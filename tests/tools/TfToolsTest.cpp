/*
 * Checks the number tools for double (TfTools) and long double (TxfTools) against shared tables.
 * The tables cover reading user text, reading database text, writing with the system separator and
 * with a point, and rounding. Each parameterized fixture holds a ScopedLocale built from the
 * Polish settings for as long as the test runs, so the decimal separator that FromString and
 * ToString see is fixed. Rounding needs no locale. User text is either read and rounded, or
 * refused with an Exception whose message is compared and the old value kept. Database text is
 * read as far as it goes and never refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "ToolsLocale.h"
#include "base/Exception.h"
#include "base/TfTools.h"
#include "platform/Cp1250.h"

namespace {

using tools_test::PolishLocale;

// These are the two refusal messages FromString can give. kNotANumber is for text that cannot be
// read as a number at all, and kNegative is for a negative value when negatives are not allowed.
const std::string kNotANumber(std::string("[TfTools] Błąd wprowadzania wartości liczbowej"_pl));
const std::string kNegative(std::string("[TfTools] Wprowadzona wartość liczbowa jest ujemna"_pl));

// One row of user input. When error is set the text must be refused with that message, and
// expected is not used.
struct InputCase {
    const char* name;
    const char* text;
    int decimals;
    bool allowNegative;
    double expected;
    const std::string* error; // the message when the text is refused
};
// Lets gtest print a failing row by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const InputCase& c) {
    return os << c.name;
}

// The locale member is built before each test body and restored when the fixture goes, so every
// row sees the comma as the decimal separator.
class TfToolsFromString : public ::testing::TestWithParam<InputCase> {
protected:
    platform::ScopedLocale locale_{PolishLocale()};
};

TEST_P(TfToolsFromString, ReadsOrRefusesAndKeepsTheOldValue) {
    const InputCase& c = GetParam();
    // Both tools start at 99, so a refused text can be seen to leave the value untouched.
    TfTools f(99.0);
    TxfTools xf(99.0L);
    if (!c.error) {
        // An accepted text is read and then rounded to the asked decimals; for example "12,345"
        // with 2 decimals gives 12.35.
        EXPECT_DOUBLE_EQ(f.FromString(c.text, c.decimals, c.allowNegative).Value(), c.expected);
        EXPECT_DOUBLE_EQ(static_cast<double>(xf.FromString(c.text, c.decimals, c.allowNegative).Value()),
                         c.expected);
        return;
    }
    try {
        f.FromString(c.text, c.decimals, c.allowNegative);
        // Reached only when FromString did not throw.
        FAIL() << "accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), *c.error);
    }
    EXPECT_EQ(f.Value(), 99.0);
    // Only the double tool's message is compared; the long double tool just has to throw and keep
    // its value.
    EXPECT_THROW(xf.FromString(c.text, c.decimals, c.allowNegative), Exception);
    EXPECT_EQ(xf.Value(), 99.0L);
}

// Decimals are clamped to 0..12, so −3 acts as 0 and 40 acts as 12. Halves round away from zero:
// −0.125 becomes −0.13. "-0" does not count as negative. Blanks around the number are trimmed. A
// blank inside, a second separator, a lone separator, an exponent without digits, an overflowing
// exponent and "inf" are all refused as not a number.
INSTANTIATE_TEST_SUITE_P(
    UserInput, TfToolsFromString,
    ::testing::Values(InputCase{"CommaRounded", "12,345", 2, false, 12.35, nullptr},
                      InputCase{"PointTrimmed", " 1.5\t", 2, false, 1.5, nullptr},
                      InputCase{"HalfRoundsAwayFromZero", "-0.125", 2, true, -0.13, nullptr},
                      InputCase{"NoDecimals", "2,5", 0, false, 3.0, nullptr},
                      InputCase{"DecimalsLimitedToTwelve", "0.1234567890123456", 40, false, 0.123456789012,
                                nullptr},
                      InputCase{"NegativeDecimalsAreZero", "7.7", -3, false, 8.0, nullptr},
                      InputCase{"Exponent", "1,5e3", 0, false, 1500.0, nullptr},
                      InputCase{"LeadingSeparator", ",5", 1, false, 0.5, nullptr},
                      InputCase{"PlusSign", "+4", 0, false, 4.0, nullptr},
                      InputCase{"NegativeZeroIsNotNegative", "-0", 2, false, 0.0, nullptr},
                      InputCase{"NegativeRefused", "-1,5", 2, false, 0, &kNegative},
                      InputCase{"Letters", "abc", 2, true, 0, &kNotANumber},
                      InputCase{"Empty", "  ", 2, true, 0, &kNotANumber},
                      InputCase{"TwoSeparators", "1,2.3", 2, true, 0, &kNotANumber},
                      InputCase{"ThousandsBlank", "1 000", 2, true, 0, &kNotANumber},
                      InputCase{"LoneSeparator", ",", 2, true, 0, &kNotANumber},
                      InputCase{"ExponentWithoutDigits", "1e", 2, true, 0, &kNotANumber},
                      InputCase{"TooBig", "1e400", 2, true, 0, &kNotANumber},
                      InputCase{"Infinity", "inf", 2, true, 0, &kNotANumber}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

// The system separator is set to a point, yet a comma is still read, so FromString takes either
// separator whatever the locale says.
TEST(TfTools, FromStringReadsWithAnyDecimalSeparatorOfTheSystem) {
    platform::LocaleSettings settings = PolishLocale();
    settings.DecimalSeparator = '.';
    platform::ScopedLocale locale(settings);
    EXPECT_DOUBLE_EQ(TfTools().FromString("3,25", 2, false).Value(), 3.25);
    EXPECT_DOUBLE_EQ(TfTools().FromString("3.25", 2, false).Value(), 3.25);
}

struct DBCase {
    const char* name;
    const char* text;
    double expected;
};
std::ostream& operator<<(std::ostream& os, const DBCase& c) {
    return os << c.name;
}

// Same locale as for user input, so the database readers are seen to ignore the system comma
// setting only through the rows themselves.
class TfToolsFromDBField : public ::testing::TestWithParam<DBCase> {
protected:
    platform::ScopedLocale locale_{PolishLocale()};
};

// Both tools start at 7, so the rows expecting 0.0 show that unreadable text gives zero instead of
// keeping the old value. The long double result is compared within 1e-12 because the expected
// values are written as doubles.
TEST_P(TfToolsFromDBField, ReadsAsFarAsItGoes) {
    EXPECT_DOUBLE_EQ(TfTools(7).FromDBField(GetParam().text).Value(), GetParam().expected);
    EXPECT_NEAR(static_cast<double>(TxfTools(7).FromDBField(GetParam().text).Value()), GetParam().expected,
                1e-12);
}

// Reading stops at the first character that cannot continue the number and keeps what came before.
// That stopping character can be a trailing letter, a blank inside, a second minus or a second
// separator. Leading blanks and a tab after the sign are skipped. A lone minus or no digits give
// 0. A fraction with no whole part, "-,5", gives −0.5.
INSTANTIATE_TEST_SUITE_P(
    DatabaseText, TfToolsFromDBField,
    ::testing::Values(DBCase{"SignBlanksAndTrailingLetter", " -12,50x", -12.5},
                      DBCase{"SecondMinusStops", "--5", 0.0}, DBCase{"PlusAndTab", "+\t3.25", 3.25},
                      DBCase{"SecondSeparatorStops", "1.2.3", 1.2}, DBCase{"Empty", "", 0.0},
                      DBCase{"Letters", "abc", 0.0}, DBCase{"MinusOnly", "-", 0.0},
                      DBCase{"FractionOnly", "-,5", -0.5}, DBCase{"BlankInsideStops", "12 5", 12.0},
                      DBCase{"ManyFractionDigits", "0.125000000000000000000000000001", 0.125}),
    [](const ::testing::TestParamInfo<DBCase>& info) { return std::string(info.param.name); });

// 5000 nines overflow to infinity instead of failing. After "0," the same nines round up to
// exactly 1.0 in double.
TEST(TfTools, FromDBFieldOfEndlessDigitsNeverFails) {
    const std::string digits(5000, '9');
    EXPECT_TRUE(std::isinf(TfTools().FromDBField(digits).Value()));
    EXPECT_DOUBLE_EQ(TfTools().FromDBField("0," + digits).Value(), 1.0);
}

// The digits read give the nearest value of each kind (ties to even), whatever their number.
struct NearestCase {
    const char* name;
    std::string text;
    double asDouble;
    // The nearest long double. For texts beyond double's precision or range it differs from
    // asDouble.
    long double asExtended;
};
std::ostream& operator<<(std::ostream& os, const NearestCase& c) {
    return os << c.name;
}

class TfToolsFromDBFieldNearest : public ::testing::TestWithParam<NearestCase> {
protected:
    platform::ScopedLocale locale_{PolishLocale()};
};

// Values are compared exactly, not within a tolerance, and printed in hex on failure so a
// difference in the last bit can be seen.
TEST_P(TfToolsFromDBFieldNearest, GivesTheNearestValue) {
    const NearestCase& c = GetParam();
    const double d = TfTools(7).FromDBField(c.text).Value();
    const long double x = TxfTools(7).FromDBField(c.text).Value();
    EXPECT_EQ(d, c.asDouble) << std::hexfloat << d << " expected " << c.asDouble;
    EXPECT_EQ(x, c.asExtended) << std::hexfloat << x << " expected " << c.asExtended;
}

// A plain decimal text of 10^-zeros × digits ("0.000…digits").
std::string Tiny(int zeros, const std::string& digits) {
    // For example, Tiny(2, "5") gives "0.005".
    return "0." + std::string(static_cast<std::size_t>(zeros), '0') + digits;
}

// "9007199254740993" is 2^53 + 1, exactly halfway between two doubles, so it goes to the even
// 2^53. A nonzero digit far after the point tips it up to 2^53 + 2, while long double holds it
// exactly. The 2^64 + 1 rows test the same thing for long double, with a 1 placed after 300 zeros.
// The Tiny rows hit the smallest normal and subnormal value of each type, and a text too small for
// either reads as zero.
INSTANTIATE_TEST_SUITE_P(
    DatabaseText, TfToolsFromDBFieldNearest,
    ::testing::Values(
        NearestCase{"Price", "12.34", 12.34, 12.34L}, NearestCase{"PriceComma", "12,34", 12.34, 12.34L},
        NearestCase{"Tenth", "0.1", 0.1, 0.1L}, NearestCase{"NegativeAmount", "-19.99", -19.99, -19.99L},
        NearestCase{"FifteenDigits", "-3079.34163225386", -3079.34163225386, -3079.34163225386L},
        NearestCase{"Quantity", "0.001", 0.001, 0.001L},
        NearestCase{"TrailingZeros", "2.500000000000", 2.5, 2.5L},
        NearestCase{"LeadingZeros", "000012.0", 12.0, 12.0L},
        NearestCase{"Third", "0.333333333333333333333333", 1.0 / 3, 1.0L / 3},
        NearestCase{"LargeWithFraction", "1000000000000000.3", 1e15 + 0.3, 1e15L + 0.3L},
        // 2^53 + 1 and 2^64 + 1: halfway, to the even neighbour; anything after the digits tips it.
        NearestCase{"DoubleTieToEven", "9007199254740993", 9007199254740992.0, 9007199254740993.0L},
        NearestCase{"DoubleTieTipped", "9007199254740993.00000000000000000000001", 9007199254740994.0,
                    9007199254740993.0L},
        NearestCase{"ExtendedTieToEven", "18446744073709551617", 18446744073709551616.0,
                    18446744073709551616.0L},
        NearestCase{"ExtendedTieTipped", "18446744073709551617." + std::string(300, '0') + "1",
                    18446744073709551616.0, 18446744073709551618.0L},
        NearestCase{"DoubleMax", "179769313486231570" + std::string(291, '0'),
                    std::numeric_limits<double>::max(), 1.7976931348623157e308L},
        NearestCase{"BeyondDouble", "1" + std::string(400, '0'), std::numeric_limits<double>::infinity(),
                    1e400L},
        NearestCase{"DoubleSmallestNormal", Tiny(307, "22250738585072014"),
                    std::numeric_limits<double>::min(), 2.2250738585072014e-308L},
        NearestCase{"DoubleSubnormal", Tiny(323, "49406564584124654"),
                    std::numeric_limits<double>::denorm_min(), 4.9406564584124654e-324L},
        NearestCase{"ExtendedSmallestNormal", Tiny(4931, "3362103143112093506263"), 0.0,
                    std::numeric_limits<long double>::min()},
        NearestCase{"ExtendedSubnormal", Tiny(4950, "3645199531882474602528"), 0.0,
                    std::numeric_limits<long double>::denorm_min()},
        NearestCase{"BelowEverything", Tiny(5000, "1"), 0.0, 0.0L},
        NearestCase{"NegativeZero", "-0.000", 0.0, 0.0L}),
    [](const ::testing::TestParamInfo<NearestCase>& info) { return std::string(info.param.name); });

// A negative text that reads as zero, or one whose long double underflows to zero, gives +0 and
// not −0.
TEST(TfTools, FromDBFieldOfZeroHasNoSign) {
    EXPECT_FALSE(std::signbit(TfTools().FromDBField("-0.000").Value()));
    EXPECT_FALSE(std::signbit(TxfTools().FromDBField("-" + Tiny(5000, "1")).Value()));
}

struct OutputCase {
    const char* name;
    double value;
    int minDecimals, maxDecimals;
    const char* expected;
};
std::ostream& operator<<(std::ostream& os, const OutputCase& c) {
    return os << c.name;
}

class TfToolsToString : public ::testing::TestWithParam<OutputCase> {
protected:
    platform::ScopedLocale locale_{PolishLocale()};
};

// The database form is the expected text with each comma turned into a point, so one expected
// string checks all four writers.
TEST_P(TfToolsToString, WritesWithTheSystemSeparator) {
    const OutputCase& c = GetParam();
    EXPECT_EQ(TfTools(c.value).ToString(c.minDecimals, c.maxDecimals), c.expected);
    EXPECT_EQ(TxfTools(c.value).ToString(c.minDecimals, c.maxDecimals), c.expected);
    std::string db = c.expected;
    for (char& ch : db)
        if (ch == ',') ch = '.';
    EXPECT_EQ(TfTools(c.value).ToDBField(c.minDecimals, c.maxDecimals), db);
    EXPECT_EQ(TxfTools(c.value).ToDBField(c.minDecimals, c.maxDecimals), db);
}

// Both limits are clamped to 0..12, and the minimum is lowered to the maximum: 0.1 with 3 and 1
// gives "0,1". Trailing zeros are dropped down to the minimum, and the separator goes too when no
// decimals remain. −0.001 to two decimals is written "0" with no sign, and 1e20 is written in
// full.
INSTANTIATE_TEST_SUITE_P(
    Decimals, TfToolsToString,
    ::testing::Values(
        OutputCase{"TrailingZerosGo", 1.5, 0, 2, "1,5"}, OutputCase{"SeparatorGoesToo", 2.0, 0, 2, "2"},
        OutputCase{"MinimumKept", 2.0, 2, 2, "2,00"}, OutputCase{"Rounded", 1234.5678, 1, 3, "1234,568"},
        OutputCase{"MinimumAboveMaximum", 0.1, 3, 1, "0,1"}, OutputCase{"LimitedToTwelve", 1.0, 0, 20, "1"},
        OutputCase{"NegativeLimitsAreZero", 2.4, -1, -1, "2"},
        OutputCase{"NegativeValue", -3.25, 1, 4, "-3,25"},
        OutputCase{"TinyNegativeIsZero", -0.001, 0, 2, "0"},
        OutputCase{"HugeValueIsNotCut", 1e20, 0, 2, "100000000000000000000"}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

struct RoundCase {
    const char* name;
    double value;
    int decimals;
    double round, down, up;
};
std::ostream& operator<<(std::ostream& os, const RoundCase& c) {
    return os << c.name;
}

// No locale is set, because rounding writes no text.
class TfToolsRound : public ::testing::TestWithParam<RoundCase> {};

// The long double results are compared within 1e-12 because the expected values are doubles.
TEST_P(TfToolsRound, RoundsBothPrecisions) {
    const RoundCase& c = GetParam();
    EXPECT_DOUBLE_EQ(TfTools(c.value).Round(c.decimals), c.round);
    EXPECT_DOUBLE_EQ(TfTools(c.value).RoundDown(c.decimals), c.down);
    EXPECT_DOUBLE_EQ(TfTools(c.value).RoundUp(c.decimals), c.up);
    EXPECT_NEAR(static_cast<double>(TxfTools(c.value).Round(c.decimals)), c.round, 1e-12);
    EXPECT_NEAR(static_cast<double>(TxfTools(c.value).RoundDown(c.decimals)), c.down, 1e-12);
    EXPECT_NEAR(static_cast<double>(TxfTools(c.value).RoundUp(c.decimals)), c.up, 1e-12);
}

// Round takes halves away from zero, RoundDown goes toward minus infinity and RoundUp toward plus
// infinity; for example −0.125 rounded down gives −0.13. Negative decimals round to tens and
// hundreds: 1250 with −2 gives 1300, 1200 and 1300. 2.4999999999999 rounds to 3 but 2.4999 rounds
// to 2, so a value within a tiny margin below a half counts as a half. −0.0004 rounds to an
// unsigned 0 but rounds down to −0.001.
INSTANTIATE_TEST_SUITE_P(
    Rounding, TfToolsRound,
    ::testing::Values(RoundCase{"HalfUp", 0.125, 2, 0.13, 0.12, 0.13},
                      RoundCase{"HalfAwayFromZero", -0.125, 2, -0.13, -0.13, -0.12},
                      RoundCase{"WholeNegative", -1.5, 0, -2.0, -2.0, -1.0},
                      RoundCase{"JustBelowHalfRoundsUp", 2.4999999999999, 0, 3.0, 2.0, 3.0},
                      RoundCase{"ClearlyBelowHalf", 2.4999, 0, 2.0, 2.0, 3.0},
                      RoundCase{"Hundreds", 1250.0, -2, 1300.0, 1200.0, 1300.0},
                      RoundCase{"Zero", 0.0, 3, 0.0, 0.0, 0.0},
                      RoundCase{"RoundsToZeroWithoutSign", -0.0004, 3, 0.0, -0.001, 0.0},
                      RoundCase{"DecimalsLimited", 0.5, 30, 0.5, 0.5, 0.5},
                      // Exact to the asked decimals, though the product with 100 lands a hair off.
                      RoundCase{"ExactStaysDown", 0.29, 2, 0.29, 0.29, 0.29},
                      RoundCase{"ExactStaysUp", 1.1, 2, 1.1, 1.1, 1.1},
                      RoundCase{"ExactNegativeStays", -0.29, 2, -0.29, -0.29, -0.29},
                      RoundCase{"JustAboveGoesDown", 0.299, 2, 0.3, 0.29, 0.3},
                      RoundCase{"JustAboveGoesUp", 1.101, 2, 1.1, 1.1, 1.11}),
    [](const ::testing::TestParamInfo<RoundCase>& info) { return std::string(info.param.name); });

// The long double 1/3 writes as twelve threes and is not equal to the double 1/3 widened to long
// double.
TEST(TxfTools, KeepsExtendedPrecision) {
    platform::ScopedLocale locale(PolishLocale());
    const TxfTools third(1.0L / 3.0L);
    EXPECT_EQ(third.ToString(0, 12), "0,333333333333");
    EXPECT_NE(third.Value(), static_cast<long double>(1.0 / 3.0)); // more than double's digits
}

} // namespace
