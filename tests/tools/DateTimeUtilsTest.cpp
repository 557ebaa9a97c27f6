/*
 * Tests date and time conversions in which a value counts days from 30 December 1899 and its
 * fraction is the time of day. The tests cover encoding and decoding between calendar parts and
 * that number, rounding to the millisecond, range limits, weekday numbering, formatting by pattern
 * and reading short dates. Each parameterised suite holds a table of cases, each type with its own
 * operator<< so that a failing case names itself. Formatting and the system-format parse install a
 * locale through ScopedLocale for one test only.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "ToolsLocale.h"
#include "base/DateTimeUtils.h"
#include "base/Exception.h"
#include "platform/Cp1250.h"

namespace {

using tools_test::PolishLocale;

// The days are what EncodeDate must give: 1900-01-01 is 2 because day 0 is 30 December 1899 and
// day 1 is 31 December.
struct DateCase {
    int year, month, day;
    double days; // from 30 December 1899
};
std::ostream& operator<<(std::ostream& os, const DateCase& c) {
    return os << c.year << "-" << c.month << "-" << c.day;
}

class DateTimeUtilsDates : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTimeUtilsDates, EncodeAndDecodeAgree) {
    const DateCase& c = GetParam();
    EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.days);
    int y = 0, m = 0, d = 0;
    // Decoding at 18:00 (0.75) shows that the time of day does not move the date.
    DecodeDate(CombineDateTime(c.days, 0.75), y, m, d);
    EXPECT_EQ(y, c.year);
    EXPECT_EQ(m, c.month);
    EXPECT_EQ(d, c.day);
}

// 2000 is a leap year because it divides by 400; 0001-01-01 and 9999-12-31 are the two ends of the
// calendar.
INSTANTIATE_TEST_SUITE_P(Calendar, DateTimeUtilsDates,
                         ::testing::Values(DateCase{1899, 12, 30, 0}, DateCase{1900, 1, 1, 2},
                                           DateCase{2000, 2, 29, 36585}, DateCase{2009, 3, 2, 39874},
                                           DateCase{1, 1, 1, -693593}, DateCase{9999, 12, 31, 2958465}));

struct BadDateCase {
    int year, month, day;
};
std::ostream& operator<<(std::ostream& os, const BadDateCase& c) {
    return os << c.year << "-" << c.month << "-" << c.day;
}
class DateTimeUtilsBadDates : public ::testing::TestWithParam<BadDateCase> {};

TEST_P(DateTimeUtilsBadDates, AreConversionErrors) {
    const BadDateCase& c = GetParam();
    // The output starts at 5, so a refused date must be shown to leave it untouched.
    TDateTime v = 5;
    EXPECT_FALSE(TryEncodeDate(c.year, c.month, c.day, v));
    EXPECT_EQ(v, 5);
    EXPECT_THROW(EncodeDate(c.year, c.month, c.day), EConvertError);
}

// 1900 divides by 100 but not by 400, so it has no 29 February; the years 0 and 10000 fall outside
// 1 to 9999.
INSTANTIATE_TEST_SUITE_P(Calendar, DateTimeUtilsBadDates,
                         ::testing::Values(BadDateCase{2001, 2, 29}, BadDateCase{1900, 2, 29},
                                           BadDateCase{0, 1, 1}, BadDateCase{10000, 1, 1},
                                           BadDateCase{2020, 13, 1}, BadDateCase{2020, 4, 31},
                                           BadDateCase{2020, 1, 0}));

TEST(DateTimeUtils, TimesEncodeToTheFractionAndRejectOutOfRangeParts) {
    EXPECT_DOUBLE_EQ(EncodeTime(18, 0, 0, 0), 0.75);
    int h = 0, n = 0, s = 0, ms = 0;
    DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
    EXPECT_EQ((std::vector<int>{h, n, s, ms}), (std::vector<int>{23, 59, 59, 999}));
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 60, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
    EXPECT_THROW(EncodeTime(-1, 0, 0, 0), EConvertError);
}

TEST(DateTimeUtils, DecodeRoundsToTheMillisecondAndCountsNegativeTimesFromTheEpoch) {
    // This value is under a microsecond short of midnight, so rounding to the millisecond carries
    // it into 3 March at hour 0.
    const DateTimeParts almostMidnight = DecodeDateTime(EncodeDate(2009, 3, 2) + 0.99999999999);
    EXPECT_EQ(almostMidnight.Day, 3);
    EXPECT_EQ(almostMidnight.Hour, 0);
    // The day part counts back to 29 December, but the fraction 0.25 still counts forward from
    // that day's start, which gives 06:00 and not 18:00.
    const DateTimeParts before = DecodeDateTime(-1.25); // 29 December 1899, 06:00
    EXPECT_EQ(before.Day, 29);
    EXPECT_EQ(before.Hour, 6);
    // For a negative day the fraction is subtracted, so -1 and 0.25 make -1.25.
    EXPECT_EQ(CombineDateTime(-1, 0.25), -1.25);
    EXPECT_EQ(CombineDateTime(1, 0.25), 1.25);
}

TEST(DateTimeUtils, EveryDayOfTheCalendarDecodesToTheNextDate) {
    int y = 0, m = 0, d = 0;
    DecodeDate(kMinDateTime, y, m, d);
    ASSERT_EQ((std::vector<int>{y, m, d}), (std::vector<int>{1, 1, 1}));
    // Walks every day of the calendar, about 3.65 million of them, and checks that each one is the
    // successor of the one before and encodes back to itself.
    for (double day = kMinDateTime + 1; day < kMaxDateTime; ++day) {
        const int py = y, pm = m, pd = d;
        DecodeDate(day, y, m, d);
        const bool nextDay = y == py && m == pm && d == pd + 1;
        const bool nextMonth = y == py && m == pm + 1 && d == 1 && pd == DaysInMonth(py, pm);
        const bool nextYear = y == py + 1 && m == 1 && d == 1 && pm == 12 && pd == 31;
        ASSERT_TRUE(nextDay || nextMonth || nextYear) << "day " << day << ": " << y << "-" << m << "-" << d;
        ASSERT_EQ(EncodeDate(y, m, d), day);
    }
    EXPECT_EQ((std::vector<int>{y, m, d}), (std::vector<int>{9999, 12, 31}));
}

// The parts are those of the value rounded to the nearest millisecond, halves away from zero.
TEST(DateTimeUtils, DecodeRoundsLikeLlroundOnRandomValues) {
    const unsigned seed = std::random_device{}();
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> anyDay(kMinDateTime, kMaxDateTime);
    std::uniform_int_distribution<long long> anyMs(static_cast<long long>(kMinDateTime) * 86400000,
                                                   static_cast<long long>(kMaxDateTime) * 86400000);
    for (int i = 0; i < 200000; ++i) {
        // Random values, and values within a step of a half millisecond.
        double v = anyDay(rng);
        // Odd steps put the value on an exact half-millisecond tie; on steps where i % 4 is 3 it
        // is nudged one ulp up (i % 8 is 3) or down (i % 8 is 7).
        if (i % 2) v = (static_cast<double>(anyMs(rng)) + 0.5) / 86400000.0;
        if (i % 4 == 3) v = std::nextafter(v, i % 8 == 3 ? 1e9 : -1e9);
        // This is the reference: llround rounds halves away from zero, and the time is taken from
        // the magnitude. For example -1.25 gives total -108000000 and ms 21600000, which is 06:00.
        const long long total = std::llround(v * 86400000.0);
        const long long ms = (total < 0 ? -total : total) % 86400000;
        const DateTimeParts p = DecodeDateTime(v);
        ASSERT_EQ((p.Hour * 60LL + p.Minute) * 60000 + p.Second * 1000 + p.Millisecond, ms)
            << "seed " << seed << " value " << std::hexfloat << v;
        // Integer division truncates toward zero, so -108000000 gives day -1, which matches how
        // CombineDateTime joins a negative day.
        ASSERT_EQ(EncodeDate(p.Year, p.Month, p.Day), static_cast<double>(total / 86400000))
            << "seed " << seed << " value " << std::hexfloat << v;
    }
}

TEST(DateTimeUtils, DecodeRefusesValuesOutsideTheCalendar) {
    EXPECT_THROW(DecodeDateTime(std::numeric_limits<double>::quiet_NaN()), EConvertError);
    EXPECT_THROW(DecodeDateTime(std::numeric_limits<double>::infinity()), EConvertError);
    EXPECT_THROW(DecodeDateTime(1e300), EConvertError);
    // kMinDateTime - 0.5 is still accepted, because its day part is kMinDateTime and its fraction
    // counts forward to noon; -1.5 reaches the day before the calendar begins.
    EXPECT_THROW(DecodeDateTime(kMaxDateTime + 0.5), EConvertError);
    EXPECT_THROW(DecodeDateTime(kMinDateTime - 1.5), EConvertError);
    EXPECT_EQ(DecodeDateTime(kMinDateTime - 0.5).Hour, 12); // 1 January 0001, noon
}

TEST(DateTimeUtils, DayOfWeekStartsOnSunday) {
    // Days are numbered 1 for Sunday through 7 for Saturday.
    EXPECT_EQ(DayOfWeek(0), 7);                           // 30 December 1899, a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 3, 8)), 1);      // a Sunday
    // A fraction of the day does not change the weekday.
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 3, 9) + .9), 2); // a Monday evening
}

struct FormatCase {
    const char* name;
    const char* pattern;
    const char* expected;
};
std::ostream& operator<<(std::ostream& os, const FormatCase& c) {
    return os << c.name;
}

class DateTimeUtilsFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DateTimeUtilsFormat, WritesByPattern) {
    // The separator is set to '.' so that the slash case can show that '/' in a pattern writes the
    // locale's date separator.
    platform::LocaleSettings settings = PolishLocale();
    settings.DateSeparator = '.';
    platform::ScopedLocale locale(settings);
    const TDateTime value = EncodeDate(2009, 3, 2) + EncodeTime(14, 5, 6, 7);
    EXPECT_EQ(FormatDateTime(GetParam().pattern, value), GetParam().expected);
}

// The cases show that "mm" is read as minutes right after an hour or right before seconds and as
// the month elsewhere, that "nn" is always minutes, and that an unclosed quote runs to the end of
// the pattern.
INSTANTIATE_TEST_SUITE_P(
    Patterns, DateTimeUtilsFormat,
    ::testing::Values(FormatCase{"WindowsLetters", "yyyy-MM-dd HH:mm:ss", "2009-03-02 14:05:06"},
                      FormatCase{"PlatformLetters", "dd-mm-yyyy hh:nn:ss.zzz", "02-03-2009 14:05:06.007"},
                      FormatCase{"MinuteAfterHour", "yy mm h:mm", "09 03 14:05"},
                      FormatCase{"MinuteBeforeSecond", "mm:ss", "05:06"},
                      FormatCase{"ShortParts", "d.M.y H:n:s z", "2.3.9 14:5:6 7"},
                      FormatCase{"SlashIsTheDateSeparator", "d/m/yy", "2.3.09"},
                      FormatCase{"QuotedTextStays", "yyyy'/'mm\"/\"dd 'hh'", "2009/03/02 hh"},
                      FormatCase{"TwelveHourClock", "h:mm tt", "2:05 PM"},
                      FormatCase{"PolishNames", "dddd d MMMM", "poniedziałek 2 marzec"_pl.data()},
                      FormatCase{"UnclosedQuote", "yy 'abc", "09 abc"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

struct ParseCase {
    const char* name;
    const char* text;
    const char* format;
    char separator;
    int year, month, day; // 0 when the text is refused
};
std::ostream& operator<<(std::ostream& os, const ParseCase& c) {
    return os << c.name;
}

class DateTimeUtilsStrToDate : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DateTimeUtilsStrToDate, ReadsInThePatternsOrder) {
    const ParseCase& c = GetParam();
    // A refused text must throw EConvertError whose message contains that text.
    if (c.year == 0) {
        try {
            StrToDate(c.text, c.format, c.separator);
            FAIL() << "accepted";
        } catch (const EConvertError& e) {
            EXPECT_NE(e.Message().find(c.text), std::string::npos) << e.Message();
        }
        return;
    }
    EXPECT_EQ(StrToDate(c.text, c.format, c.separator), EncodeDate(c.year, c.month, c.day));
}

// The two-digit cases mark the century pivot: 49 becomes 2049 and 50 becomes 1950.
INSTANTIATE_TEST_SUITE_P(
    ShortDates, DateTimeUtilsStrToDate,
    ::testing::Values(ParseCase{"YearFirst", "2009-03-02", "yyyy-MM-dd", '-', 2009, 3, 2},
                      ParseCase{"DayFirst", "2.3.2009", "dd.MM.yyyy", '.', 2009, 3, 2},
                      ParseCase{"MonthFirst", "03/02/2009", "MM/dd/yyyy", '/', 2009, 3, 2},
                      ParseCase{"BlanksAround", "  2009-3-2 ", "yyyy-MM-dd", '-', 2009, 3, 2},
                      ParseCase{"TwoDigitYearLow", "49-01-01", "yy-MM-dd", '-', 2049, 1, 1},
                      ParseCase{"TwoDigitYearHigh", "50-01-01", "yy-MM-dd", '-', 1950, 1, 1},
                      ParseCase{"ImpossibleDate", "2009-02-30", "yyyy-MM-dd", '-', 0, 0, 0},
                      ParseCase{"WrongSeparator", "2009.03.02", "yyyy-MM-dd", '-', 0, 0, 0},
                      ParseCase{"TrailingText", "2009-03-02x", "yyyy-MM-dd", '-', 0, 0, 0},
                      ParseCase{"FourNumbers", "2009-03-02-01", "yyyy-MM-dd", '-', 0, 0, 0},
                      ParseCase{"FiveDigitNumber", "20090-03-02", "yyyy-MM-dd", '-', 0, 0, 0},
                      ParseCase{"OneNumber", "2009", "yyyy-MM-dd", '-', 0, 0, 0},
                      ParseCase{"Empty", "", "yyyy-MM-dd", '-', 0, 0, 0}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Without a format, StrToDate reads the locale's ShortDateFormat and DateSeparator, so a
// year-first text is refused.
TEST(DateTimeUtils, StrToDateReadsTheSystemFormat) {
    platform::LocaleSettings settings = PolishLocale();
    settings.ShortDateFormat = "dd.MM.yyyy";
    settings.DateSeparator = '.';
    platform::ScopedLocale locale(settings);
    EXPECT_EQ(StrToDate("02.03.2009"), EncodeDate(2009, 3, 2));
    EXPECT_THROW(StrToDate("2009-03-02"), EConvertError);
}

} // namespace
