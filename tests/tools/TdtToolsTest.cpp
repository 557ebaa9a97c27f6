/*
 * Checks TdtTools, which writes TDateTime values as text in a set of formats and reads text back,
 * under either a Polish locale or a day-first dotted locale that platform::ScopedLocale sets for
 * each case. Writing and reading cases are rows in parameterised tables, each named after its
 * case; a reading row expects either a value or an exact error, and a refused read must leave the
 * held value in place. Further tests round-trip the compressed form and check that
 * ReadWholeCompressed agrees with the general reader byte by byte. The rest covers date and time
 * splitting, Monday-based week numbers, Polish day and month names, and the four-digit year
 * pattern.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "PlainText.h"
#include "ToolsLocale.h"
#include "base/Exception.h"
#include "base/TdtTools.h"
#include "platform/Cp1250.h"

namespace {

using tools_test::DottedLocale;
using tools_test::PolishLocale;
using F = TdtTools::TdtFormat;

// Adds the encoded date to the encoded time of day; the hour and smaller parts default to zero, so
// a date alone means midnight.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return CombineDateTime(EncodeDate(y, mo, d), EncodeTime(h, mi, s, ms));
}

// One row of the writing table: the text that ToString must give for the value, in the chosen
// format, under the chosen locale. The name becomes the gtest case name, so it must be unique and
// may hold only letters, digits and underscores.
struct WriteCase {
    const char* name;
    bool dotted; // the day-first locale instead of the Polish one
    TDateTime value;
    F format;
    std::string expected;
};
// Prints only the name, so a failure report shows which row failed instead of a byte dump of the
// struct.
std::ostream& operator<<(std::ostream& os, const WriteCase& c) {
    return os << c.name;
}

class TdtToolsToString : public ::testing::TestWithParam<WriteCase> {};

// The guard sets the locale before the writer runs and restores it at scope exit, so every row
// starts from the same settings. The dotted rows show that the date part follows the locale's
// short date pattern: 2009-03-02 becomes 02.03.09, and fmt4YDate widens the year to 02.03.2009.
TEST_P(TdtToolsToString, WritesTheFormat) {
    const WriteCase& c = GetParam();
    platform::ScopedLocale locale(c.dotted ? DottedLocale() : PolishLocale());
    EXPECT_EQ(TdtTools(c.value).ToString(c.format), c.expected);
}

// Every field down to the milliseconds is nonzero, and the day and month have one digit, so each
// format's padding shows: 2 March 2009, 14:05:06.007.
const TDateTime kSample = At(2009, 3, 2, 14, 5, 6, 7);

// The year 987 rows show that fmtDateLN writes the year unpadded while the compressed form pads it
// to 0987. In the dotted locale fmtTime and fmtDateTime drop the seconds: 14:05.
INSTANTIATE_TEST_SUITE_P(
    Formats, TdtToolsToString,
    ::testing::Values(
        WriteCase{"Date", false, kSample, TdtTools::fmtDate, "2009-03-02"},
        WriteCase{"Date4Y", false, kSample, TdtTools::fmt4YDate, "2009-03-02"},
        WriteCase{"Time", false, kSample, TdtTools::fmtTime, "14:05:06"},
        WriteCase{"TimeHM", false, At(1899, 12, 30, 7, 5, 3, 9), TdtTools::fmtTimeHM, "07:05"},
        WriteCase{"TimeHMS", false, kSample, TdtTools::fmtTimeHMS, "14:05:06"},
        WriteCase{"TimeHMSms", false, At(1899, 12, 30, 7, 5, 3, 9), TdtTools::fmtTimeHMSms, "07:05:03.009"},
        WriteCase{"DateTime", false, kSample, TdtTools::fmtDateTime, "2009-03-02 14:05:06"},
        WriteCase{"DateTime4Y", false, kSample, TdtTools::fmt4YDateTime, "2009-03-02 14:05:06"},
        WriteCase{"ASE11", false, kSample, TdtTools::fmtASE11, "2009/03/02 14:05:06"},
        WriteCase{"SQLAnyDate", false, kSample, TdtTools::fmtSQLAnyDate, "2009/03/02"},
        WriteCase{"SQLAnyDateTime", false, kSample, TdtTools::fmtSQLAnyDateTime, "2009/03/02 14:05:06"},
        WriteCase{"CompileDate", false, kSample, TdtTools::fmtCompileDate, "Mar 02 2009"},
        WriteCase{"DateLN", false, kSample, TdtTools::fmtDateLN, "2009-03-02"},
        WriteCase{"DateLNShortYear", false, At(987, 1, 5), TdtTools::fmtDateLN, "987-01-05"},
        WriteCase{"Compressed", false, kSample, TdtTools::fmtDateTimeCompressed, "20090302140506007"},
        WriteCase{"CompressedPadsTheYear", false, At(987, 1, 5), TdtTools::fmtDateTimeCompressed,
                  "09870105000000000"},
        WriteCase{"DottedDate", true, kSample, TdtTools::fmtDate, "02.03.09"},
        WriteCase{"DottedDate4Y", true, kSample, TdtTools::fmt4YDate, "02.03.2009"},
        WriteCase{"DottedTime", true, kSample, TdtTools::fmtTime, "14:05"},
        WriteCase{"DottedDateTime", true, kSample, TdtTools::fmtDateTime, "02.03.09 14:05"},
        WriteCase{"DottedDateTime4Y", true, kSample, TdtTools::fmt4YDateTime, "02.03.2009 14:05"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// An unknown format number and a value too large to be a calendar date both raise Exception with a
// Polish message naming the cause. A NaN value surfaces as EConvertError instead, so only its type
// is checked. FAIL() inside each try turns a missing throw into a failure.
TEST(TdtTools, ToStringRefusesUnknownFormatsAndImpossibleValues) {
    platform::ScopedLocale locale(PolishLocale());
    try {
        TdtTools(kSample).ToString(static_cast<F>(14));
        FAIL() << "written";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "[TdtTools] Format wyświetlania 14 nie jest obsługiwany"_pl);
    }
    try {
        TdtTools(1e12).ToString(TdtTools::fmt4YDate);
        FAIL() << "written";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "[TdtTools] Błąd tworzenia formatu daty"_pl);
    }
    EXPECT_THROW(TdtTools(std::nan("")).ToString(TdtTools::fmtDateTimeCompressed), EConvertError);
}

// Expected messages for refused reads. Each row completes kDateError with the locale's short date
// pattern widened to a four-letter year: yyyy-MM-dd under the Polish locale, dd.MM.yyyy under the
// dotted one.
const std::string kDateError = Pl("[TdtTools] Błąd wprowadzania daty. Poprawny format: "_pl);
const std::string kTimeError = Pl("[TdtTools] Błąd wprowadzania czasu. Poprawny format: HH:MM[:SS[.mmm]]"_pl);
const std::string kCompileError = Pl("[TdtTools] Błąd formatu daty"_pl);
const std::string kLNError = Pl("[TdtTools] Błąd wprowadzania daty. Poprawny format: YYYY-MM-DD"_pl);
const std::string kCompressedError =
    Pl("[TdtTools] Błąd wprowadzania daty i czasu. Poprawny format: YYYYMMDDHHNNSSmmm"_pl);
// A marker, not a message: a row whose error equals it only requires the read to throw
// EConvertError, because TdtTools does not fix that text.
const std::string kConvert = "EConvertError"; // the system's conversion error, whatever its text

// One row of the reading tables. expected is used only when error is empty; rows that must fail
// pass 0.
struct ReadCase {
    const char* name;
    bool dotted;
    const char* text;
    F format;
    TDateTime expected;
    std::string error; // the exact message, kConvert for an EConvertError, empty when read
};
std::ostream& operator<<(std::ostream& os, const ReadCase& c) {
    return os << c.name;
}

class TdtToolsFromString : public ::testing::TestWithParam<ReadCase> {};

// Starting from 123.5 lets the test see that a refused read leaves the value untouched.
// EConvertError is caught before Exception so that conversion errors are told apart from TdtTools'
// own errors. Those must be plain Exception, checked through ClassName, with the exact text. A
// read that should fail but succeeds is reported with the value it produced.
TEST_P(TdtToolsFromString, ReadsOrRefusesKeepingTheOldValue) {
    const ReadCase& c = GetParam();
    platform::ScopedLocale locale(c.dotted ? DottedLocale() : PolishLocale());
    TdtTools t(123.5);
    if (c.error.empty()) {
        EXPECT_DOUBLE_EQ(t.FromString(c.text, c.format).Value(), c.expected);
        return;
    }
    try {
        t.FromString(c.text, c.format);
        ADD_FAILURE() << "read as " << t.Value();
    } catch (const EConvertError& e) {
        EXPECT_EQ(kConvert, c.error) << e.Message();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.ClassName(), "Exception");
        EXPECT_EQ(e.Message(), c.error);
    }
    EXPECT_EQ(t.Value(), 123.5);
}

// Any separator may stand between the date parts, and outer spaces are trimmed. In the dotted
// locale fmtDate reads the two-digit year 09 as 2009, but fmt4YDate refuses it. Impossible dates
// such as 30 February are reported with the pattern message, not as EConvertError.
INSTANTIATE_TEST_SUITE_P(
    Dates, TdtToolsFromString,
    ::testing::Values(
        ReadCase{"DateAnySeparator", false, "2009.3/2", TdtTools::fmtDate, At(2009, 3, 2), ""},
        ReadCase{"DateTrimmed", false, " 2009,03,02 ", TdtTools::fmtDate, At(2009, 3, 2), ""},
        ReadCase{"DateImpossible", false, "2009-02-30", TdtTools::fmtDate, 0, kDateError + "yyyy-MM-dd"},
        ReadCase{"DateGarbage", false, "abc", TdtTools::fmtDate, 0, kDateError + "yyyy-MM-dd"},
        ReadCase{"DottedTwoDigitYear", true, "2-3-09", TdtTools::fmtDate, At(2009, 3, 2), ""},
        ReadCase{"Dotted4YAccepted", true, "02.03.2009", TdtTools::fmt4YDate, At(2009, 3, 2), ""},
        ReadCase{"Dotted4YNeedsFourDigits", true, "02.03.09", TdtTools::fmt4YDate, 0,
                 kDateError + "dd.MM.yyyy"},
        ReadCase{"Date4YBadDate", false, "2009-13-01", TdtTools::fmt4YDate, 0, kDateError + "yyyy-MM-dd"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Hours and minutes may have one or two digits. The rows accept colon, point, semicolon, bar and
// backslash as separators, but refuse a dash. Up to four parts are read; the fourth is
// milliseconds of at most three digits, so 07:05:03:9 means 9 ms. Malformed text gives kTimeError,
// while well-formed but out-of-range parts such as 24:00 or 7:60 come back as EConvertError.
// fmtTimeHM still reads seconds and milliseconds, and it accepts a closing colon.
INSTANTIATE_TEST_SUITE_P(
    Times, TdtToolsFromString,
    ::testing::Values(
        ReadCase{"ShortParts", false, "7:5", TdtTools::fmtTimeHM, EncodeTime(7, 5, 0, 0), ""},
        ReadCase{"PointSeparator", false, "7.5", TdtTools::fmtTimeHMS, EncodeTime(7, 5, 0, 0), ""},
        ReadCase{"OneDigitMilliseconds", false, "07:05:03:9", TdtTools::fmtTimeHM, EncodeTime(7, 5, 3, 9),
                 ""},
        ReadCase{"WrittenForm", false, " 07:05:03.009 ", TdtTools::fmtTimeHMSms, EncodeTime(7, 5, 3, 9), ""},
        ReadCase{"OtherSeparators", false, "7;5|3\\12", TdtTools::fmtTimeHMS, EncodeTime(7, 5, 3, 12), ""},
        ReadCase{"ClosingColon", false, "7:05:", TdtTools::fmtTimeHM, EncodeTime(7, 5, 0, 0), ""},
        ReadCase{"Dash", false, "7-05", TdtTools::fmtTimeHM, 0, kTimeError},
        ReadCase{"LetterAfterMinutes", false, "7:5x", TdtTools::fmtTimeHM, 0, kTimeError},
        ReadCase{"HourOnly", false, "7", TdtTools::fmtTimeHM, 0, kTimeError},
        ReadCase{"ThreeDigitHour", false, "123:00", TdtTools::fmtTimeHM, 0, kTimeError},
        ReadCase{"FourDigitMilliseconds", false, "1:2:3:4567", TdtTools::fmtTimeHMSms, 0, kTimeError},
        ReadCase{"FifthPart", false, "1:2:3:4:5", TdtTools::fmtTimeHMSms, 0, kTimeError},
        ReadCase{"Empty", false, "", TdtTools::fmtTimeHM, 0, kTimeError},
        ReadCase{"Hour24", false, "24:00", TdtTools::fmtTimeHM, 0, kConvert},
        ReadCase{"Minute60", false, "7:60", TdtTools::fmtTimeHM, 0, kConvert}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// The date and time halves are split on runs of spaces and tabs. Either half may stand alone: a
// lone date gives midnight, and a lone time gives just the time value. The error comes from the
// half that failed: a bad date gives the date pattern, a bad time gives kTimeError, and an
// impossible hour gives EConvertError. Text that is neither, or only blanks, reports the date
// pattern.
INSTANTIATE_TEST_SUITE_P(
    DateTimes, TdtToolsFromString,
    ::testing::Values(
        ReadCase{"DateAndTime", false, "2009-03-02 12:30", TdtTools::fmtDateTime, At(2009, 3, 2, 12, 30), ""},
        ReadCase{"TabAndSeconds", false, " 2009-03-02\t \t12:30:15 ", TdtTools::fmtDateTime,
                 At(2009, 3, 2, 12, 30, 15), ""},
        ReadCase{"DateAlone", false, "2009-03-02", TdtTools::fmtDateTime, At(2009, 3, 2), ""},
        ReadCase{"TimeAlone", false, "12:30", TdtTools::fmtDateTime, EncodeTime(12, 30, 0, 0), ""},
        ReadCase{"FourDigitDateAndTime", true, "02.03.2009 12:30", TdtTools::fmt4YDateTime,
                 At(2009, 3, 2, 12, 30), ""},
        ReadCase{"FourDigitDateAlone", true, "02.03.2009", TdtTools::fmt4YDateTime, At(2009, 3, 2), ""},
        ReadCase{"FourDigitsMissing", true, "02.03.09 12:30", TdtTools::fmt4YDateTime, 0,
                 kDateError + "dd.MM.yyyy"},
        ReadCase{"BadTimePart", false, "2009-03-02 12-30", TdtTools::fmtDateTime, 0, kTimeError},
        ReadCase{"ImpossibleTimePart", false, "2009-03-02 25:00", TdtTools::fmtDateTime, 0, kConvert},
        ReadCase{"Neither", false, "x", TdtTools::fmtDateTime, 0, kDateError + "yyyy-MM-dd"},
        ReadCase{"Empty", false, "  ", TdtTools::fmtDateTime, 0, kDateError + "yyyy-MM-dd"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Reads month word, day and year, split on any whitespace including CR, LF and tabs. Month names
// match in any case, by full name or three-letter abbreviation; Aug and Apr show the match goes
// past the first letter. The year 1899, a day that is not a number or is 32, and a missing word
// all give kCompileError. A day that passes those checks but does not exist in the month, or a
// five-digit year, reaches the encoder and gives EConvertError.
INSTANTIATE_TEST_SUITE_P(
    CompileDates, TdtToolsFromString,
    ::testing::Values(
        ReadCase{"Abbreviation", false, "Mar 9 2026", TdtTools::fmtCompileDate, At(2026, 3, 9), ""},
        ReadCase{"FullNameUpper", false, "MARCH  9  2026", TdtTools::fmtCompileDate, At(2026, 3, 9), ""},
        ReadCase{"LinesAndTabs", false, "\r\njul\t31\n1999", TdtTools::fmtCompileDate, At(1999, 7, 31), ""},
        ReadCase{"AugustBeforeApril", false, "Aug 01 2000", TdtTools::fmtCompileDate, At(2000, 8, 1), ""},
        ReadCase{"UnknownMonth", false, "Xyz 9 2026", TdtTools::fmtCompileDate, 0, kCompileError},
        ReadCase{"YearTooEarly", false, "Mar 9 1899", TdtTools::fmtCompileDate, 0, kCompileError},
        ReadCase{"DayNotANumber", false, "Mar x 2026", TdtTools::fmtCompileDate, 0, kCompileError},
        ReadCase{"DayTooBig", false, "Mar 32 2026", TdtTools::fmtCompileDate, 0, kCompileError},
        ReadCase{"TwoWords", false, "Mar 9", TdtTools::fmtCompileDate, 0, kCompileError},
        ReadCase{"ImpossibleDate", false, "Feb 30 2026", TdtTools::fmtCompileDate, 0, kConvert},
        ReadCase{"YearBeyondCalendar", false, "Feb 3 20260", TdtTools::fmtCompileDate, 0, kConvert}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// fmtDateLN takes year, month and day with any non-digit separator. A two-digit year is windowed:
// 69 becomes 2069 and 70 becomes 1970. Every failure here, including impossible dates and a year
// too long to parse, gives the single kLNError message.
INSTANTIATE_TEST_SUITE_P(
    LongDates, TdtToolsFromString,
    ::testing::Values(ReadCase{"ShortYear", false, "09-3-2", TdtTools::fmtDateLN, At(2009, 3, 2), ""},
                      ReadCase{"Year69", false, "69/1/1", TdtTools::fmtDateLN, At(2069, 1, 1), ""},
                      ReadCase{"Year70", false, "70.1.1", TdtTools::fmtDateLN, At(1970, 1, 1), ""},
                      ReadCase{"OtherSeparators", false, " 2009_03=02 ", TdtTools::fmtDateLN, At(2009, 3, 2),
                               ""},
                      ReadCase{"YearTooEarly", false, "1899 3 2", TdtTools::fmtDateLN, 0, kLNError},
                      ReadCase{"ImpossibleDate", false, "2009-02-30", TdtTools::fmtDateLN, 0, kLNError},
                      ReadCase{"MonthTooBig", false, "2009-13-01", TdtTools::fmtDateLN, 0, kLNError},
                      ReadCase{"YearNotANumber", false, "a-1-1", TdtTools::fmtDateLN, 0, kLNError},
                      ReadCase{"TwoParts", false, "2009-03", TdtTools::fmtDateLN, 0, kLNError},
                      ReadCase{"HugeYear", false, "99999999999-1-1", TdtTools::fmtDateLN, 0, kLNError}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Reading starts at the first digit, skipping any text before it, and stops at the next non-digit,
// so 20090302 14 reads as the date alone. The eight date digits are required. Hour and minute may
// follow, then seconds, then milliseconds, but a lone hour or a single seconds digit is refused.
// Every failure, impossible dates and times included, gives kCompressedError rather than
// EConvertError.
INSTANTIATE_TEST_SUITE_P(
    Compressed, TdtToolsFromString,
    ::testing::Values(
        ReadCase{"Full", false, "20090302140506007", TdtTools::fmtDateTimeCompressed, kSample, ""},
        ReadCase{"DateOnly", false, "20090302", TdtTools::fmtDateTimeCompressed, At(2009, 3, 2), ""},
        ReadCase{"LettersSkipped", false, "ts=200903021405", TdtTools::fmtDateTimeCompressed,
                 At(2009, 3, 2, 14, 5), ""},
        ReadCase{"NoMilliseconds", false, "20090302140506", TdtTools::fmtDateTimeCompressed,
                 At(2009, 3, 2, 14, 5, 6), ""},
        ReadCase{"TrailingTextIgnored", false, "20090302 14", TdtTools::fmtDateTimeCompressed, At(2009, 3, 2),
                 ""},
        ReadCase{"Empty", false, "", TdtTools::fmtDateTimeCompressed, 0, kCompressedError},
        ReadCase{"NoDigits", false, "abc", TdtTools::fmtDateTimeCompressed, 0, kCompressedError},
        ReadCase{"ShortDate", false, "2009030", TdtTools::fmtDateTimeCompressed, 0, kCompressedError},
        ReadCase{"HourWithoutMinute", false, "2009030214", TdtTools::fmtDateTimeCompressed, 0,
                 kCompressedError},
        ReadCase{"OneSecondDigit", false, "2009030214051", TdtTools::fmtDateTimeCompressed, 0,
                 kCompressedError},
        ReadCase{"ImpossibleDate", false, "20090230", TdtTools::fmtDateTimeCompressed, 0, kCompressedError},
        ReadCase{"ImpossibleTime", false, "200903022460", TdtTools::fmtDateTimeCompressed, 0,
                 kCompressedError}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Formats that can be written but not read, and a number outside the enum, are refused with a
// message carrying the format's number; fmtTime shows up as 2, for example.
INSTANTIATE_TEST_SUITE_P(
    Unsupported, TdtToolsFromString,
    ::testing::Values(ReadCase{"Time", false, "12:00:00", TdtTools::fmtTime, 0,
                               Pl("[TdtTools] Konwersja według formatu 2 nie jest obsługiwana"_pl)},
                      ReadCase{"ASE11", false, "2009/03/02 14:05:06", TdtTools::fmtASE11, 0,
                               Pl("[TdtTools] Konwersja według formatu 8 nie jest obsługiwana"_pl)},
                      ReadCase{"SQLAnyDateTime", false, "2009/03/02", TdtTools::fmtSQLAnyDateTime, 0,
                               Pl("[TdtTools] Konwersja według formatu 10 nie jest obsługiwana"_pl)},
                      ReadCase{"OutOfTheList", false, "1", static_cast<F>(-3), 0,
                               Pl("[TdtTools] Konwersja według formatu -3 nie jest obsługiwana"_pl)}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// The values cover year 1, the last millisecond of 9999 and a time on 29 December 1899. Writing
// the read-back value must reproduce the same text. The value itself must come back within 1e-9 of
// a day, below one millisecond, which is about 1.16e-8 of a day.
TEST(TdtTools, CompressedFormatRoundTrips) {
    for (TDateTime v :
         {kSample, At(1, 1, 1), At(9999, 12, 31, 23, 59, 59, 999), At(1899, 12, 29, 6, 0, 0, 1)}) {
        const std::string text = TdtTools(v).ToString(TdtTools::fmtDateTimeCompressed);
        EXPECT_EQ(TdtTools()
                      .FromString(text, TdtTools::fmtDateTimeCompressed)
                      .ToString(TdtTools::fmtDateTimeCompressed),
                  text);
        EXPECT_NEAR(TdtTools().FromString(text, TdtTools::fmtDateTimeCompressed).Value(), v, 1e-9) << text;
    }
}

// The whole compressed form read directly gives what the general reader gives, and any other text
// is left to it with the value untouched.
TEST(TdtTools, WholeCompressedFormReadsAsTheGeneralReader) {
    // A fixed seed keeps the random dates the same on every run, so a failure can be repeated.
    std::mt19937_64 g(20261213);
    std::vector<TDateTime> values = {kSample, At(1, 1, 1), At(9999, 12, 31, 23, 59, 59, 999),
                                     At(1899, 12, 29, 6, 0, 0, 1), At(2024, 2, 29, 12)};
    // Days are capped at 28, so every random month and day combination is a real date.
    for (int i = 0; i < 20000; ++i)
        values.push_back(At(1 + static_cast<int>(g() % 9999), 1 + static_cast<int>(g() % 12),
                            1 + static_cast<int>(g() % 28), static_cast<int>(g() % 24),
                            static_cast<int>(g() % 60), static_cast<int>(g() % 60),
                            static_cast<int>(g() % 1000)));
    // ReadWholeCompressed must accept every text AppendCompressed writes and give exactly, not
    // just nearly, the value the general reader gives for it.
    for (TDateTime v : values) {
        std::string text;
        TdtTools(v).AppendCompressed(text);
        TDateTime direct = -1;
        ASSERT_TRUE(TdtTools::ReadWholeCompressed(text, direct)) << text;
        ASSERT_EQ(direct, TdtTools().FromString(text, TdtTools::fmtDateTimeCompressed).Value()) << text;
    }
    // Every byte value in every place of a valid text: only digits can be read, and then as the
    // general reader reads them.
    const std::string valid = "20090302140506007";
    // Each of the 17 places takes each of the 256 byte values, 4352 texts in all. The direct
    // reader must refuse any text with a non-digit. A digit may make an impossible date or time,
    // and then both readers must agree on whether the text is read and on the value.
    for (std::size_t place = 0; place < valid.size(); ++place)
        for (int b = 0; b < 256; ++b) {
            std::string text = valid;
            text[place] = static_cast<char>(b);
            TDateTime direct = 7;
            const bool read = TdtTools::ReadWholeCompressed(text, direct);
            if (b < '0' || b > '9') {
                ASSERT_FALSE(read) << "byte " << b << " at " << place;
                continue;
            }
            // The general reader's exception is turned into the same yes-or-no answer as the
            // direct reader's return value.
            TDateTime general = 0;
            bool generalRead = true;
            try {
                general = TdtTools().FromString(text, TdtTools::fmtDateTimeCompressed).Value();
            } catch (const Exception&) {
                generalRead = false;
            }
            ASSERT_EQ(read, generalRead) << text;
            if (read) {
                ASSERT_EQ(direct, general) << text;
            }
        }
    // Texts the direct reader must refuse without touching its output: one digit short or long,
    // month 13, 30 February, hour 24, a trailing letter, a leading space, an empty text, and year
    // 0.
    for (const char* other :
         {"2009030214050600", "200903021405060070", "20091302140506007", "20090230140506007",
          "20090302240506007", "2009030214050600x", " 20090302140506007", "", "00000101000000000"}) {
        TDateTime v = 7;
        EXPECT_FALSE(TdtTools::ReadWholeCompressed(other, v)) << other;
        EXPECT_EQ(v, 7) << other;
    }
}

// Date is the whole-day part and Time the size of the fractional part: -1.25 splits into -1 and
// 0.25. DateCompare looks only at the day, so times on the same day compare equal; otherwise it
// gives -1 or 1. A default-constructed TdtTools holds the current time, checked to within one day.
TEST(TdtTools, DateAndTimeSplitTheValue) {
    EXPECT_EQ(TdtTools(40000.75).Date(), 40000);
    EXPECT_DOUBLE_EQ(TdtTools(40000.75).Time(), 0.75);
    EXPECT_EQ(TdtTools(-1.25).Date(), -1);
    EXPECT_DOUBLE_EQ(TdtTools(-1.25).Time(), 0.25);
    EXPECT_EQ(TdtTools(At(2009, 3, 2, 23, 59, 59, 999)).DateCompare(At(2009, 3, 2, 0, 0, 0, 1)), 0);
    EXPECT_EQ(TdtTools(At(2009, 3, 2)).DateCompare(At(2009, 3, 3)), -1);
    EXPECT_EQ(TdtTools(At(2009, 3, 2)).DateCompare(At(2009, 3, 1, 23)), 1);
    EXPECT_NEAR(TdtTools().Value(), Now(), 1.0);
}

// The formatted text is wrapped in single quotes to serve as a database literal.
TEST(TdtTools, ToDBFieldQuotesTheText) {
    platform::ScopedLocale locale(PolishLocale());
    EXPECT_EQ(TdtTools(kSample).ToDBField(TdtTools::fmtDate), "'2009-03-02'");
}

// dayOfWeek counts Monday as 1 and Sunday as 7. previousYear is the flag WeekOfYearPl must report
// when the date falls before the year's first Monday.
struct WeekCase {
    const char* name;
    TDateTime date;
    int dayOfWeek, week;
    bool previousYear;
};
std::ostream& operator<<(std::ostream& os, const WeekCase& c) {
    return os << c.name;
}

class TdtToolsWeek : public ::testing::TestWithParam<WeekCase> {};

// previous starts as the opposite of the expected flag, so the check fails unless WeekOfYearPl
// writes it. 1 January 2026 is a Thursday before that year's first Monday, 5 January, so it counts
// in the previous year's week 52. 31 December 2024 is in week 53, since 2024 begins on a Monday.
TEST_P(TdtToolsWeek, CountsFromTheFirstMonday) {
    const WeekCase& c = GetParam();
    bool previous = !c.previousYear;
    EXPECT_EQ(TdtTools(c.date).DayOfWeekPl(), c.dayOfWeek);
    EXPECT_EQ(TdtTools(c.date).WeekOfYearPl(previous), c.week);
    EXPECT_EQ(previous, c.previousYear);
}

INSTANTIATE_TEST_SUITE_P(Weeks, TdtToolsWeek,
                         ::testing::Values(WeekCase{"BeforeFirstMonday", At(2026, 1, 1, 12), 4, 52, true},
                                           WeekCase{"FirstMonday", At(2026, 1, 5), 1, 1, false},
                                           WeekCase{"Sunday", At(2026, 1, 11, 23), 7, 1, false},
                                           WeekCase{"SecondMonday", At(2026, 1, 12), 1, 2, false},
                                           WeekCase{"YearStartingOnMonday", At(2024, 1, 1), 1, 1, false},
                                           WeekCase{"LastDayOfLeapYear", At(2024, 12, 31), 2, 53, false}),
                         [](const ::testing::TestParamInfo<WeekCase>& info) {
                             return std::string(info.param.name);
                         });

// The first Monday is 1 January itself when that day is a Monday, as in 2024; otherwise it is the
// next Monday, such as 5 January 2026.
TEST(TdtTools, FirstMondayOfYear) {
    EXPECT_EQ(TdtTools::FirstMondayOfYear(2024), At(2024, 1, 1));
    EXPECT_EQ(TdtTools::FirstMondayOfYear(2026), At(2026, 1, 5));
    EXPECT_EQ(TdtTools::FirstMondayOfYear(2023), At(2023, 1, 2));
}

// Names are looked up by a 1-based index, Monday first for days and January first for months.
// Short forms have two letters for days and three for months. An index outside the table gives an
// empty string, not an error. The instance forms take the index from the held value; 8 March 2026
// is a Sunday.
TEST(TdtTools, PolishNamesAndEmptyOutsideTheTables) {
    const std::string days[] = {Pl("poniedziałek"_pl), "wtorek", Pl("środa"_pl), "czwartek",
                                Pl("piątek"_pl),       "sobota", "niedziela"};
    const std::string shortDays[] = {"pn", "wt", Pl("śr"_pl), "cz", "pt", "sb", "nd"};
    for (int d = 1; d <= 7; ++d) {
        EXPECT_EQ(TdtTools::DayOfWeekNamePl(d, false), days[d - 1]);
        EXPECT_EQ(TdtTools::DayOfWeekNamePl(d, true), shortDays[d - 1]);
    }
    EXPECT_EQ(TdtTools::MonthNamePl(1, false), Pl("styczeń"_pl));
    EXPECT_EQ(TdtTools::MonthNamePl(10, false), Pl("październik"_pl));
    EXPECT_EQ(TdtTools::MonthNamePl(10, true), Pl("paź"_pl));
    EXPECT_EQ(TdtTools::MonthNamePl(12, true), "gru");
    for (int bad : {0, 8, -1}) EXPECT_EQ(TdtTools::DayOfWeekNamePl(bad, false), "");
    for (int bad : {0, 13}) {
        EXPECT_EQ(TdtTools::MonthNamePl(bad, false), "");
        EXPECT_EQ(TdtTools::MonthNamePl(bad, true), "");
    }
    EXPECT_EQ(TdtTools(At(2026, 3, 8)).ToDayOfWeekNamePl(false), "niedziela");
    EXPECT_EQ(TdtTools(At(2026, 8, 8)).ToMonthNamePl(false), Pl("sierpień"_pl));
}

struct PatternCase {
    const char* shortDate;
    const char* expected;
};
std::ostream& operator<<(std::ostream& os, const PatternCase& c) {
    return os << c.shortDate;
}

class TdtToolsShort4Y : public ::testing::TestWithParam<PatternCase> {};

// Short4YFormat widens the locale pattern's run of y to yyyy, and a run of R to RRRR. A capital Y
// is dropped, leaving the space before it, and a pattern without a year stays as it is.
TEST_P(TdtToolsShort4Y, WritesTheYearWithFourLetters) {
    platform::LocaleSettings settings = PolishLocale();
    settings.ShortDateFormat = GetParam().shortDate;
    platform::ScopedLocale locale(settings);
    EXPECT_EQ(TdtTools::Short4YFormat(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, TdtToolsShort4Y,
    ::testing::Values(PatternCase{"yy-MM-dd", "yyyy-MM-dd"}, PatternCase{"dd.MM.yyyy", "dd.MM.yyyy"},
                      PatternCase{"d/M/y", "d/M/yyyy"}, PatternCase{"RR-MM-dd", "RRRR-MM-dd"},
                      PatternCase{"yy.MM.dd Y", "yyyy.MM.dd "}, PatternCase{"dd.MM", "dd.MM"}));

} // namespace
