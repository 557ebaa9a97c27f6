/*
 * Converts between calendar dates and times and the day-count value TDateTime, and formats and
 * parses them as text. DaysFromCivil and CivilFromDays count days from 1 January 1970, and
 * kEpochOffset moves those counts to the value's own epoch. DecodeDateTime, DayOfWeek and
 * FormatDateTime all decode through DecodeDateTime, so they share its range checks and its
 * rounding to the millisecond. StrToDate first reads the numbers from the text and validates the
 * date only at the end, through TryEncodeDate.
 */
#include "base/DateTimeUtils.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "base/Exception.h"
#include "base/TextBasics.h"
#include "platform/Cp1250.h"
#include "platform/System.h"

namespace {

constexpr long long kMsPerDay = 86400000LL;

// Days from 1 January 1970 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // The year is counted from 1 March, so the leap day comes last and January and February belong
    // to the previous year. Traced for 1 January 1970: y becomes 1969, era 4, yoe 369, doy 306 and
    // doe 135080, and 4 × 146097 + 135080 − 719468 is 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The date of a day counted from 1 January 1970 (-12 million to 12 million), by the Euclidean
// affine functions of C. Neri and L. Schneider: a few multiplications, where the era arithmetic
// costs divisions. The count is moved by 82 cycles of 400 years so that all of it is unsigned.
void CivilFromDays(long long z, int& year, int& month, int& day) {
    constexpr std::uint32_t kCycles = 82;
    constexpr std::uint32_t kShift = 719468 + 146097 * kCycles;
    // With kShift at 12,699,422, a count of −12 million stays positive, and 4n + 3 stays below
    // 2^32 at the top of the range.
    const auto n = static_cast<std::uint32_t>(z + kShift);
    // The century and the day in it.
    const std::uint32_t n1 = 4 * n + 3;
    const std::uint32_t century = n1 / 146097;
    const std::uint32_t dayOfCentury = n1 % 146097 / 4;
    // The year of the century and the day in it, the year starting on 1 March.
    const std::uint64_t p2 = std::uint64_t{2939745} * (4 * dayOfCentury + 3);
    const auto yearOfCentury = static_cast<std::uint32_t>(p2 >> 32);
    const std::uint32_t dayOfYear = static_cast<std::uint32_t>(p2) / 2939745 / 4;
    // The month (3 to 14) and the day in it.
    const std::uint32_t n3 = 2141 * dayOfYear + 197913;
    const std::uint32_t m = n3 >> 16;
    // Day 306 of a year counted from 1 March is 1 January, so months 13 and 14 are January and
    // February of the next calendar year.
    const bool nextYear = dayOfYear >= 306; // January and February
    day = static_cast<int>((n3 & 0xFFFF) / 2141 + 1);
    month = static_cast<int>(nextYear ? m - 12 : m);
    // Traced for day 0: century 347, day of century 25508, year of century 69, day of year 306,
    // month 13 and day 1. That gives 1 January of 34769 − 32800 + 1 = 1970.
    year = static_cast<int>(100 * century + yearOfCentury) - static_cast<int>(400 * kCycles) +
           (nextYear ? 1 : 0);
}

// 30 December 1899 counted from 1 January 1970.
constexpr long long kEpochOffset = DaysFromCivil(1899, 12, 30);

} // namespace

// Number 1 is Monday here, whereas DayOfWeek starts on Sunday. A number outside 1..7 gives an
// empty view.
std::string_view PolishDayName(int isoDay, bool shortForm) {
    if (isoDay < 1 || isoDay > 7) return {};
    static constexpr std::string_view kLong[] = {"poniedziałek"_pl, "wtorek"_pl, "środa"_pl,    "czwartek"_pl,
                                                 "piątek"_pl,       "sobota"_pl, "niedziela"_pl};
    static constexpr std::string_view kShort[] = {"pn"_pl, "wt"_pl, "śr"_pl, "cz"_pl,
                                                  "pt"_pl, "sb"_pl, "nd"_pl};
    return shortForm ? kShort[isoDay - 1] : kLong[isoDay - 1];
}

std::string_view PolishMonthName(int month, bool shortForm) {
    if (month < 1 || month > 12) return {};
    static constexpr std::string_view kLong[] = {
        "styczeń"_pl, "luty"_pl,     "marzec"_pl,   "kwiecień"_pl,    "maj"_pl,      "czerwiec"_pl,
        "lipiec"_pl,  "sierpień"_pl, "wrzesień"_pl, "październik"_pl, "listopad"_pl, "grudzień"_pl};
    static constexpr std::string_view kShort[] = {"sty"_pl, "lut"_pl, "mar"_pl, "kwi"_pl, "maj"_pl, "cze"_pl,
                                                  "lip"_pl, "sie"_pl, "wrz"_pl, "paź"_pl, "lis"_pl, "gru"_pl};
    return shortForm ? kShort[month - 1] : kLong[month - 1];
}

namespace {

// The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

using text_basics::AppendZeroPadded;
using text_basics::IsDigit;

} // namespace

// 1900 is not a leap year (divisible by 100 but not by 400); 2000 and 2024 are.
bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// Every part is checked before result is written, so a failed call leaves result as it was.
// Subtracting kEpochOffset turns days from 1970 into days from the value's epoch: 1 January 1970
// gives 0 − (−25569) = 25569.
bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    result = static_cast<double>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochOffset);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return false;
    // 12:00:00.000 is 43,200,000 ms, so the result is exactly 0.5. The latest time, 23:59:59.999,
    // stays below 1.
    const long long ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    result = static_cast<double>(ms) / static_cast<double>(kMsPerDay);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result)) {
        char buf[96];
        // 96 bytes hold the separators and three ints of any value, so the message text is never
        // cut short.
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
        throw EConvertError(std::string("Nieprawidłowa data: "_pl) + buf);
    }
    return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    TDateTime result = 0;
    if (!TryEncodeTime(hour, minute, second, millisecond, result)) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", hour, minute, second, millisecond);
        throw EConvertError(std::string("Nieprawidłowy czas: "_pl) + buf);
    }
    return result;
}

TDateTime CombineDateTime(TDateTime date, TDateTime time) {
    // For a negative date the time is subtracted, so the fraction points away from zero: −1 and
    // 0.25 give −1.25, which DecodeDateTime reads as day −1 at 06:00.
    return date < 0 ? date - time : date + time;
}

DateTimeParts DecodeDateTime(TDateTime value) {
    // The test is written as a negation so that a NaN, for which both comparisons are false, is
    // rejected too.
    if (!(value > kMinDateTime - 1 && value < kMaxDateTime + 1))
        throw EConvertError(std::string("Wartość daty i czasu poza zakresem"_pl));
    // Whole milliseconds; the date part counts towards zero, the time part is the distance from it.
    // Rounded half away from zero, as llround does, without its call: the fraction a whole part
    // leaves is exact in a double.
    const double scaled = value * static_cast<double>(kMsPerDay);
    long long total = static_cast<long long>(scaled);
    const double fraction = scaled - static_cast<double>(total);
    // The cast truncated toward zero, so the leftover fraction carries the sign of scaled, and one
    // step either way completes the rounding.
    total += fraction >= 0.5 ? 1 : (fraction <= -0.5 ? -1 : 0);
    // Division truncates toward zero and the time is the absolute remainder, which matches
    // CombineDateTime. For example, −1.25 gives a total of −108,000,000, days −1 and ms
    // 21,600,000, which is 06:00.
    const long long days = total / kMsPerDay;
    const long long ms = (total < 0 ? -total : total) % kMsPerDay;
    DateTimeParts p;
    CivilFromDays(days + kEpochOffset, p.Year, p.Month, p.Day);
    // Rounding to the millisecond can carry a value near a bound into the next day, so the decoded
    // year is checked again.
    if (p.Year < 1 || p.Year > 9999)
        throw EConvertError(std::string("Wartość daty i czasu poza zakresem"_pl));
    const auto dayMs = static_cast<std::uint32_t>(ms); // below a day: 32 bits are quicker
    p.Hour = static_cast<int>(dayMs / 3600000);
    p.Minute = static_cast<int>(dayMs / 60000 % 60);
    p.Second = static_cast<int>(dayMs / 1000 % 60);
    p.Millisecond = static_cast<int>(dayMs % 1000);
    return p;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    const DateTimeParts p = DecodeDateTime(value);
    year = p.Year;
    month = p.Month;
    day = p.Day;
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond) {
    const DateTimeParts p = DecodeDateTime(value);
    hour = p.Hour;
    minute = p.Minute;
    second = p.Second;
    millisecond = p.Millisecond;
}

int DayOfWeek(TDateTime value) {
    const DateTimeParts p = DecodeDateTime(value);
    // The day count is rebuilt from the decoded parts, so it follows the same rounding as the
    // date. Day 0 gives 4 % 7 + 1 = 5. The added 7 keeps negative remainders in range: day −5
    // gives (−1 + 7) % 7 + 1 = 7, a Saturday.
    const long long days =
        DaysFromCivil(p.Year, static_cast<unsigned>(p.Month), static_cast<unsigned>(p.Day));
    // 1 January 1970 was a Thursday (5 in this numbering).
    return static_cast<int>(((days + 4) % 7 + 7) % 7) + 1;
}

// The success flags are not read, so a part the platform reports out of range stays 0.
TDateTime Now() {
    const platform::LocalDateTime t = platform::LocalNow();
    TDateTime date = 0, time = 0;
    TryEncodeDate(t.Year, t.Month, t.Day, date);
    TryEncodeTime(t.Hour, t.Minute, t.Second, t.Millisecond, time);
    return CombineDateTime(date, time);
}

std::string FormatDateTime(const std::string& pattern, TDateTime value,
                           const platform::LocaleSettings& locale) {
    const DateTimeParts p = DecodeDateTime(value);
    bool twelveHour = false; // an AM/PM letter outside quotes makes a lowercase h 12-hour
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            const std::size_t end = pattern.find(c, i + 1);
            // An unclosed quote ends this scan, so a t inside it does not count.
            if (end == std::string::npos) break;
            i = end;
        } else if (c == 't' || c == 'T') {
            twelveHour = true;
        }
    }
    std::string out;
    bool afterHour = false; // the last date-time letter written was an hour
    const std::size_t n = pattern.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            std::size_t end = pattern.find(c, i + 1);
            if (end == std::string::npos) end = n;
            out.append(pattern, i + 1, end - i - 1);
            // An unclosed quote copies the rest of the pattern and ends the loop.
            i = end < n ? end + 1 : n;
            continue;
        }
        // Each step handles one run of equal characters, and the run's length picks the width:
        // "dd" is one run of 2.
        std::size_t run = 1;
        while (i + run < n && pattern[i + run] == c) ++run;
        const char l = Lower(c);
        if (l == 'y' || l == 'r') {
            if (run >= 3)
                AppendZeroPadded(out, p.Year, 4);
            else
                AppendZeroPadded(out, p.Year % 100, run == 2 ? 2 : 1);
            afterHour = false;
        } else if (l == 'd') {
            if (run >= 3) {
                // DayOfWeek counts from Sunday = 1, PolishDayName from Monday = 1. Sunday's 1
                // becomes (1 + 5) % 7 + 1 = 7, and Monday's 2 becomes 1. "ddd" gives the short
                // name, and four or more letters give the long one.
                const int iso = (DayOfWeek(value) + 5) % 7 + 1;
                out += PolishDayName(iso, run == 3);
            } else {
                AppendZeroPadded(out, p.Day, static_cast<int>(run));
            }
            afterHour = false;
        } else if (c == 'M' || c == 'm') {
            bool minute = false;
            if (c == 'm') {
                std::size_t k = i + run; // a second letter coming next, past separators
                while (k < n && !std::isalpha(static_cast<unsigned char>(pattern[k])) && pattern[k] != '\'' &&
                       pattern[k] != '"')
                    ++k;
                // Separators do not reset afterHour, so the m in "hh:mm" is the minute. In "mm:ss"
                // the following s makes it the minute. In "dd/mm/yyyy" the next letter is y, so it
                // is the month.
                minute = afterHour || (k < n && Lower(pattern[k]) == 's');
            }
            if (minute) {
                AppendZeroPadded(out, p.Minute, run >= 2 ? 2 : 1);
            } else if (run >= 3) {
                out += PolishMonthName(p.Month, run == 3);
            } else {
                AppendZeroPadded(out, p.Month, static_cast<int>(run));
            }
            afterHour = false;
        } else if (l == 'h') {
            int hour = p.Hour;
            // Only a lowercase h switches to 12-hour: hour 0 becomes 12, 13 becomes 1, and 12
            // stays 12.
            if (c == 'h' && twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
            AppendZeroPadded(out, hour, run >= 2 ? 2 : 1);
            afterHour = true;
        } else if (l == 'n') {
            AppendZeroPadded(out, p.Minute, run >= 2 ? 2 : 1);
            afterHour = false;
        } else if (l == 's') {
            AppendZeroPadded(out, p.Second, run >= 2 ? 2 : 1);
            afterHour = false;
        } else if (l == 'z') {
            AppendZeroPadded(out, p.Millisecond, run >= 3 ? 3 : 1);
            afterHour = false;
        } else if (l == 't') {
            // A run of t letters writes one AM or PM, whatever its length, and leaves afterHour
            // unchanged.
            out += p.Hour < 12 ? "AM" : "PM";
        } else if (c == '/') {
            out.append(run, locale.DateSeparator);
        } else if (c == ':') {
            out.append(run, locale.TimeSeparator);
        } else {
            out.append(run, c);
        }
        i += run;
    }
    return out;
}

std::string FormatDateTime(const std::string& pattern, TDateTime value) {
    return FormatDateTime(pattern, value, platform::Locale());
}

// With pattern "dd.MM.yyyy" and separator '.', " 12.05.24 " reads as day 12, month 5, year 2024.
TDateTime StrToDate(const std::string& text, const std::string& shortDateFormat, char dateSeparator) {
    const auto fail = [&]() -> EConvertError {
        return EConvertError("'" + text + "' " + std::string("nie jest poprawną datą"_pl));
    };
    // The order of the parts is that of the first day, month or year letter of the pattern.
    enum { kYMD, kMDY, kDMY } order = kYMD;
    for (char c : shortDateFormat) {
        const char l = Lower(c);
        if (l == 'y' || l == 'r' || l == 'e') {
            order = kYMD;
            break;
        }
        if (l == 'm') {
            order = kMDY;
            break;
        }
        if (l == 'd') {
            order = kDMY;
            break;
        }
    }
    int numbers[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int count = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    for (;;) {
        // Each field must start with a digit, so a fourth field, a trailing separator or an empty
        // text fails here.
        if (count == 3 || i >= n || !IsDigit(text[i])) throw fail();
        long value = 0;
        int d = 0;
        while (i < n && IsDigit(text[i])) {
            // A field of more than four digits fails, which also keeps value within int.
            if (++d > 4) throw fail();
            value = value * 10 + (text[i] - '0');
            ++i;
        }
        numbers[count] = static_cast<int>(value);
        digits[count] = d;
        ++count;
        // A blank separator is never taken between numbers, since blanks are allowed only around
        // the date: with ' ' as separator, "12 05 2024" fails.
        if (i < n && text[i] == dateSeparator && dateSeparator != ' ') {
            ++i;
            continue;
        }
        break;
    }
    while (i < n && text[i] == ' ') ++i;
    if (i != n || count < 2) throw fail();
    int year = 0, month = 0, day = 0, yearDigits = 4;
    // With two numbers the year is the current one. Only a day-first pattern reads the day first;
    // year-first and month-first patterns both read month, then day.
    if (count == 2) {
        year = platform::LocalNow().Year;
        if (order == kDMY) {
            day = numbers[0];
            month = numbers[1];
        } else {
            month = numbers[0];
            day = numbers[1];
        }
    } else if (order == kYMD) {
        year = numbers[0];
        yearDigits = digits[0];
        month = numbers[1];
        day = numbers[2];
    } else if (order == kMDY) {
        month = numbers[0];
        day = numbers[1];
        year = numbers[2];
        yearDigits = digits[2];
    } else {
        day = numbers[0];
        month = numbers[1];
        year = numbers[2];
        yearDigits = digits[2];
    }
    // Only a year typed with one or two digits is shifted: 49 becomes 2049 and 50 becomes 1950,
    // while "0049" stays year 49. The current year filled in above counts as four digits.
    if (yearDigits <= 2) year += year < 50 ? 2000 : 1900;
    TDateTime result = 0;
    // The date itself is validated only here, after parsing, so 31 April or month 13 fails at this
    // point.
    if (!TryEncodeDate(year, month, day, result)) throw fail();
    return result;
}

TDateTime StrToDate(const std::string& text) {
    const platform::LocaleSettings& l = platform::Locale();
    return StrToDate(text, l.ShortDateFormat, l.DateSeparator);
}
