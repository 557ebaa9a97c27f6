/*
 * Parses and formats the single TDateTime value a TdtTools holds. FromString picks a reader by
 * format; each reader normalises separators, checks the text's shape and throws Exception through
 * Fail, so value_ is assigned only after a successful read. ToString writes the locale and
 * fixed-pattern formats with FormatDateTime and the rest from the decoded parts, while the
 * 17-digit compressed form has its own writer and reader. Date and Time split the value through
 * whole milliseconds, and the week and day-name helpers build on DayOfWeekPl.
 */
#include "base/TdtTools.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/Exception.h"
#include "base/TextBasics.h"
#include "base/TxTools.h"
#include "platform/Cp1250.h"
#include "platform/Locale.h"

namespace {

constexpr double kDayInMs = 86400000.0;

using text_basics::IsDigit;
using text_basics::Trim;

// Each character of s found in set becomes by, e.g. "12-05/2024" with ".-/," and '.' gives
// "12.05.2024".
std::string Replace(std::string s, const std::string& set, char by) {
    for (char& c : s)
        if (set.find(c) != std::string::npos) c = by;
    return s;
}

// Runs of blanks separate words, so leading, trailing or repeated blanks give no empty word: "
// Mar  9 " gives "Mar" and "9".
std::vector<std::string> Words(const std::string& s, const std::string& blanks) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && blanks.find(s[i]) != std::string::npos) ++i;
        const std::size_t b = i;
        while (i < s.size() && blanks.find(s[i]) == std::string::npos) ++i;
        if (i > b) words.push_back(s.substr(b, i - b));
    }
    return words;
}

using text_basics::ReadInt32;

// Pad(7, 2) is "07"; a wider number stays whole, so Pad(123, 2) is "123".
std::string Pad(int value, int width) {
    std::string out;
    text_basics::AppendZeroPadded(out, value, width);
    return out;
}

[[noreturn]] void Fail(std::string_view message) {
    throw Exception(std::string(message));
}

TDateTime ReadDate(const std::string& text, bool fourDigitYear) {
    const platform::LocaleSettings& locale = platform::Locale();
    // Any of ".-/," becomes the locale's separator, so "1-2-2024" and "1/2/2024" read alike.
    const std::string s = Trim(Replace(text, ".-/,", locale.DateSeparator));
    const auto fail = [&]() {
        Fail(std::string("[TdtTools] Błąd wprowadzania daty. Poprawny format: "_pl) +
             (fourDigitYear ? TdtTools::Short4YFormat() : locale.ShortDateFormat));
    };
    if (fourDigitYear) {
        int run = 0, longest = 0;
        // run counts consecutive digits and drops to 0 at any other character, and longest keeps
        // its maximum: "01.02.2024" has runs 2, 2 and 4, so it passes, while "1.2.24" stops at 2
        // and fails.
        for (char c : s) longest = std::max(longest, run = IsDigit(c) ? run + 1 : 0);
        if (longest < 4) fail();
    }
    try {
        return StrToDate(s, locale.ShortDateFormat, locale.DateSeparator);
    } catch (const EConvertError&) {
        fail();
    }
    // fail always throws, so this return is not reached.
    return 0;
}

// Reads digits at pos: at least minDigits, at most maxDigits.
bool ReadDigits(const std::string& s, std::size_t& pos, int minDigits, int maxDigits, int& value) {
    // At most maxDigits are taken even when more follow, leaving pos on the next digit: "123" with
    // at most 2 gives 12 and pos 2.
    value = 0;
    int n = 0;
    while (n < maxDigits && pos < s.size() && IsDigit(s[pos])) value = value * 10 + (s[pos++] - '0'), ++n;
    return n >= minDigits;
}

// H[H]:M[M][:S[S][:m[m[m]]]], with any of ";.,/\|" standing for ":".
TDateTime ReadTime(const std::string& text) {
    // "7.5" becomes "7:5" and reads as 07:05:00.000; "12:30:15.250" gives the parts 12, 30, 15 and
    // 250.
    const std::string s = Trim(Replace(text, ";.,/\\|", ':'));
    const auto fail = []() {
        Fail("[TdtTools] Błąd wprowadzania czasu. Poprawny format: HH:MM[:SS[.mmm]]"_pl);
    };
    std::size_t pos = 0;
    int parts[4] = {0, 0, 0, 0};
    // A lone number such as "12" has no colon and fails, which lets ReadDateTime try it as a date.
    if (!ReadDigits(s, pos, 1, 2, parts[0]) || pos >= s.size() || s[pos] != ':') fail();
    ++pos;
    if (!ReadDigits(s, pos, 1, 2, parts[1])) fail();
    for (int part = 2; pos < s.size(); ++part) {
        if (s[pos] != ':') fail();
        ++pos;
        if (pos == s.size()) break; // a closing ":" ends the text
        // A part with too many digits leaves a digit at pos, so the next pass meets no colon and
        // fails: "12:345" stops at the 5.
        if (part > 3 || !ReadDigits(s, pos, 1, part == 3 ? 3 : 2, parts[part])) fail();
    }
    return EncodeTime(parts[0], parts[1], parts[2], parts[3]);
}

// The prefixes are tried in order and the first that starts the upper-cased word wins, so "MARCH"
// gives 3 and any word starting with S gives 9. "Mar 09 2026" reads as 9 March 2026; words after
// the third are ignored, and a day that is no number becomes 0 and fails.
TDateTime ReadCompileDate(const std::string& text) {
    const auto fail = []() { Fail("[TdtTools] Błąd formatu daty"_pl); };
    const std::vector<std::string> w = Words(text, " \t\r\n");
    if (w.size() < 3) fail();
    static const char* const kPrefixes[] = {"JA",  "F",  "MAR", "AP", "MAY", "JUN",
                                            "JUL", "AU", "S",   "O",  "N",   "D"};
    const std::string first = cp1250::UpperCase(w[0]);
    int month = 0;
    for (int m = 0; m < 12 && month == 0; ++m)
        if (first.rfind(kPrefixes[m], 0) == 0) month = m + 1;
    int day = 0, year = 0;
    if (!ReadInt32(w[1], day)) day = 0;
    if (!ReadInt32(w[2], year)) year = 0;
    if (month == 0 || day < 1 || day > 31 || year < 1900) fail();
    return EncodeDate(year, month, day);
}

TDateTime ReadDateLN(const std::string& text) {
    const auto fail = []() { Fail("[TdtTools] Błąd wprowadzania daty. Poprawny format: YYYY-MM-DD"_pl); };
    const std::vector<std::string> w = Words(Trim(Replace(text, "-_=+.,/\\|", ' ')), " \t\r\n");
    int year = 0, month = 0, day = 0;
    if (w.size() < 3 || !ReadInt32(w[0], year) || !ReadInt32(w[1], month) || !ReadInt32(w[2], day)) fail();
    if (year < 0) fail();
    // Two-digit years: 0 to 69 go to 2000 and up, 70 to 99 to the 1900s, so "24-5-9" is 9 May 2024
    // and "85.1.2" a day in 1985; years 100 to 1899 fail.
    if (year < 70)
        year += 2000;
    else if (year < 100)
        year += 1900;
    TDateTime result = 0;
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 ||
        !TryEncodeDate(year, month, day, result))
        fail();
    return result;
}

// After any leading non-digits the fields have fixed widths, and the time comes in optional steps:
// date alone (midnight), then HHNN, then SS, then mmm. "202405091230" is 12:30; characters after
// the last field read are ignored, but one or two digits where milliseconds start fail.
TDateTime ReadCompressed(const std::string& s) {
    const auto fail = []() {
        Fail("[TdtTools] Błąd wprowadzania daty i czasu. Poprawny format: YYYYMMDDHHNNSSmmm"_pl);
    };
    std::size_t pos = 0;
    while (pos < s.size() && !IsDigit(s[pos])) ++pos;
    if (pos >= s.size()) fail();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    if (!ReadDigits(s, pos, 4, 4, year) || !ReadDigits(s, pos, 2, 2, month) || !ReadDigits(s, pos, 2, 2, day))
        fail();
    if (pos < s.size() && IsDigit(s[pos])) {
        if (!ReadDigits(s, pos, 2, 2, hour) || !ReadDigits(s, pos, 2, 2, minute)) fail();
        if (pos < s.size() && IsDigit(s[pos])) {
            if (!ReadDigits(s, pos, 2, 2, second)) fail();
            if (pos < s.size() && IsDigit(s[pos]) && !ReadDigits(s, pos, 3, 3, ms)) fail();
        }
    }
    TDateTime date = 0, time = 0;
    if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, ms, time)) fail();
    return CombineDateTime(date, time);
}

TDateTime ReadDateTime(const std::string& text, bool fourDigitYear) {
    const std::vector<std::string> w = Words(Trim(text), " \t");
    const std::string first = w.empty() ? std::string() : w[0];
    // One word is tried as a time first, and a text ReadTime refuses with Exception is read as a
    // date; an empty text fails both. With two words or more, the first is the date and the second
    // the time.
    if (w.size() < 2) {
        try {
            return ReadTime(first);
        } catch (const Exception&) {
            return ReadDate(first, fourDigitYear);
        }
    }
    return CombineDateTime(ReadDate(w[0], fourDigitYear), ReadTime(w[1]));
}

// Whole milliseconds from the epoch, as the value's parts are written.
bool ToMilliseconds(TDateTime value, long long& ms) {
    // Written as a negated range test so that NaN is refused too.
    if (!(value > kMinDateTime - 1 && value < kMaxDateTime + 1)) return false;
    // Rounding to whole milliseconds moves a value a hair below midnight to the next day in Date
    // and Time.
    ms = std::llround(value * kDayInMs);
    return true;
}

} // namespace

TdtTools::TdtTools() : value_(Now()) {}

TDateTime TdtTools::Date() const {
    long long ms = 0;
    if (!ToMilliseconds(value_, ms)) return std::trunc(value_);
    // Integer division truncates toward zero: 45000.75 is 3888064800000 ms and gives day 45000.
    return static_cast<double>(ms / 86400000LL);
}

TDateTime TdtTools::Time() const {
    long long ms = 0;
    if (!ToMilliseconds(value_, ms)) return std::fabs(value_ - std::trunc(value_));
    // The remainder of the absolute count: -1.25 is -108000000 ms, and 108000000 % 86400000 is
    // 21600000, giving 0.25.
    return static_cast<double>((ms < 0 ? -ms : ms) % 86400000LL) / kDayInMs;
}

TdtTools& TdtTools::FromString(const std::string& text, TdtFormat format) {
    switch (format) {
    case fmtDate:
    case fmt4YDate:
        value_ = ReadDate(text, format == fmt4YDate);
        break;
    case fmtTimeHM:
    case fmtTimeHMS:
    case fmtTimeHMSms:
        value_ = ReadTime(text);
        break;
    case fmtDateTime:
    case fmt4YDateTime:
        value_ = ReadDateTime(text, format == fmt4YDateTime);
        break;
    case fmtCompileDate:
        value_ = ReadCompileDate(text);
        break;
    case fmtDateLN:
        value_ = ReadDateLN(text);
        break;
    case fmtDateTimeCompressed:
        value_ = ReadCompressed(text);
        break;
    default:
        // fmtTime, fmtASE11 and the other written-only formats land here.
        Fail(std::string("[TdtTools] Konwersja według formatu "_pl) +
             std::to_string(static_cast<int>(format)) + std::string(" nie jest obsługiwana"_pl));
    }
    return *this;
}

std::string TdtTools::ToString(TdtFormat format) const {
    const platform::LocaleSettings& locale = platform::Locale();
    switch (format) {
    case fmtDate:
        return FormatDateTime(locale.ShortDateFormat, value_);
    case fmtTime:
        return FormatDateTime(locale.TimeFormat, value_);
    case fmtDateTime:
        return FormatDateTime(locale.ShortDateFormat, value_) + " " +
               FormatDateTime(locale.TimeFormat, value_);
    case fmt4YDate:
    case fmt4YDateTime:
        // Any std::exception while writing becomes the library's Exception; Fail throws, so
        // control never falls into the next case.
        try {
            std::string out = FormatDateTime(Short4YFormat(), value_);
            if (format == fmt4YDateTime) out += " " + FormatDateTime(locale.TimeFormat, value_);
            return out;
        } catch (const std::exception&) {
            Fail("[TdtTools] Błąd tworzenia formatu daty"_pl);
        }
    case fmtASE11:
    case fmtSQLAnyDateTime:
        return FormatDateTime("yyyy'/'mm'/'dd hh':'nn':'ss", value_);
    case fmtSQLAnyDate:
        return FormatDateTime("yyyy'/'mm'/'dd", value_);
    default:
        break;
    }
    // Numbers outside the enumeration are refused before decoding; of those within it, only the
    // six formats below reach the second switch.
    if (format < fmtDate || format > fmtDateTimeCompressed)
        Fail(std::string("[TdtTools] Format wyświetlania "_pl) + std::to_string(static_cast<int>(format)) +
             std::string(" nie jest obsługiwany"_pl));
    const DateTimeParts p = DecodeDateTime(value_);
    switch (format) {
    case fmtTimeHM:
        return Pad(p.Hour, 2) + ":" + Pad(p.Minute, 2);
    case fmtTimeHMS:
        return Pad(p.Hour, 2) + ":" + Pad(p.Minute, 2) + ":" + Pad(p.Second, 2);
    case fmtTimeHMSms:
        return Pad(p.Hour, 2) + ":" + Pad(p.Minute, 2) + ":" + Pad(p.Second, 2) + "." + Pad(p.Millisecond, 3);
    case fmtCompileDate: {
        static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        // 9 March 2026 gives "Mar 09 2026", the form ReadCompileDate takes back.
        return std::string(kMonths[p.Month - 1]) + " " + Pad(p.Day, 2) + " " + std::to_string(p.Year);
    }
    case fmtDateLN:
        return std::to_string(p.Year) + "-" + Pad(p.Month, 2) + "-" + Pad(p.Day, 2);
    // Only fmtDateTimeCompressed reaches this branch.
    default: {
        std::string out;
        out.reserve(17);
        AppendCompressed(out);
        return out;
    }
    }
}

// Without a format string: the exchange files stamp every record with this text, and backups
// write every date-time value in it.
void TdtTools::AppendCompressed(std::string& out) const {
    const DateTimeParts p = DecodeDateTime(value_);
    // Every part is within its width (the year 1..9999): 17 digits, two at a time, in one append,
    // as backup files write one per record.
    char digits[17];
    const auto pair = [&](int at, int value) {
        text_basics::WriteTwoDigits(digits + at, static_cast<unsigned>(value));
    };
    // 9 May 2024 12:30:15.250 gives "20240509123015250": the year as 20 and 24, and the
    // milliseconds as the digit 2 at 14 and the pair 50 at 15.
    pair(0, p.Year / 100);
    pair(2, p.Year % 100);
    pair(4, p.Month);
    pair(6, p.Day);
    pair(8, p.Hour);
    pair(10, p.Minute);
    pair(12, p.Second);
    digits[14] = static_cast<char>('0' + p.Millisecond / 100);
    pair(15, p.Millisecond % 100);
    out.append(digits, sizeof digits);
}

bool TdtTools::ReadWholeCompressed(std::string_view text, TDateTime& value) {
    if (text.size() != 17) return false;
    // The seven parts as their two-digit pieces (the year two, the milliseconds two and a digit).
    int two[8], last = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight digits a step, every byte looked at without a branch each.
        std::uint64_t date = 0, time = 0;
        if (!text_basics::ReadDigitPairs(text.data(), date) ||
            !text_basics::ReadDigitPairs(text.data() + 8, time))
            return false;
        for (int k = 0; k < 4; ++k) {
            // The pairs sit in bytes 0, 2, 4 and 6, hence shifts of 16: "20240509" gives 20, 24, 5
            // and 9, and "12301525" gives 12, 30, 15 and 25.
            two[k] = static_cast<int>(date >> (16 * k) & 0xFF);
            two[4 + k] = static_cast<int>(time >> (16 * k) & 0xFF);
        }
    } else {
        for (std::size_t k = 0; k < 16; k += 2) {
            if (!text_basics::IsDigit(text[k]) || !text_basics::IsDigit(text[k + 1])) return false;
            two[k / 2] = (text[k] - '0') * 10 + (text[k + 1] - '0');
        }
    }
    if (!text_basics::IsDigit(text[16])) return false;
    last = text[16] - '0';
    TDateTime date = 0, time = 0;
    // With the last digit 0, the pair 25 makes 250 milliseconds; value is written only after both
    // encodings succeed.
    if (!TryEncodeDate(two[0] * 100 + two[1], two[2], two[3], date) ||
        !TryEncodeTime(two[4], two[5], two[6], two[7] * 10 + last, time))
        return false;
    value = CombineDateTime(date, time);
    return true;
}

std::string TdtTools::ToDBField(TdtFormat format) const {
    return TxTools(ToString(format)).ToDBField(-1);
}

int TdtTools::DateCompare(TDateTime other) const {
    // The other value goes through the same Date rounding, so two times on one day compare as 0.
    const TDateTime a = Date(), b = TdtTools(other).Date();
    return a > b ? 1 : (a < b ? -1 : 0);
}

int TdtTools::DayOfWeekPl() const {
    // The formula maps 2 to 1 and 1 to 7, turning a Sunday-first count of 1 to 7 into Monday 1 to
    // Sunday 7.
    return (DayOfWeek(value_) + 5) % 7 + 1;
}

int TdtTools::WeekOfYearPl(bool& previousYear) const {
    const TDateTime d = Date();
    int year = 0, month = 0, day = 0;
    DecodeDate(d, year, month, day);
    // 1 January 2025 is a Wednesday, so the first Monday is 6 January; days 1 to 5 count from 1
    // January 2024, a Monday: 366 days / 7 is 52, giving week 53 with previousYear true.
    TDateTime monday = FirstMondayOfYear(year);
    previousYear = monday > d;
    if (previousYear) monday = FirstMondayOfYear(year - 1);
    return static_cast<int>(d - monday) / 7 + 1;
}

TDateTime TdtTools::FirstMondayOfYear(int year) {
    const TdtTools first(EncodeDate(year, 1, 1));
    // (8 - day) % 7 days to the Monday: 0 for a Monday, 5 for a Wednesday, 1 for a Sunday.
    return first.Value() + (8 - first.DayOfWeekPl()) % 7;
}

std::string TdtTools::DayOfWeekNamePl(int day, bool shortForm) {
    return std::string(PolishDayName(day, shortForm));
}

std::string TdtTools::MonthNamePl(int month, bool shortForm) {
    return std::string(PolishMonthName(month, shortForm));
}

std::string TdtTools::ToDayOfWeekNamePl(bool shortForm) const {
    return DayOfWeekNamePl(DayOfWeekPl(), shortForm);
}

std::string TdtTools::ToMonthNamePl(bool shortForm) const {
    int year = 0, month = 0, day = 0;
    DecodeDate(value_, year, month, day);
    return MonthNamePl(month, shortForm);
}

std::string TdtTools::Short4YFormat() {
    std::string out;
    bool yearWritten = false;
    // The locale is read on each call. The first run of year letters becomes four of its first
    // letter and later year letters are dropped, so "dd.MM.yy" gives "dd.MM.yyyy".
    for (char c : platform::Locale().ShortDateFormat) {
        if (c == 'y' || c == 'Y' || c == 'r' || c == 'R') {
            if (!yearWritten) out.append(4, c);
            yearWritten = true;
        } else {
            out += c;
        }
    }
    return out;
}
