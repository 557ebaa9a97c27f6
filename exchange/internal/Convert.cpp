#include "exchange/internal/Convert.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "base/Exception.h"
#include "base/ExtendedBits.h"
#include "driver/HostText.h"

namespace exchange_convert {

int StrToInt(std::string_view text) {
    // An out-of-range sentinel tells a number from a non-number: the fallback never parses.
    constexpr int kBad = std::numeric_limits<int>::min();
    int value = hosttext::ToIntDef(text, kBad);
    if (value == kBad && hosttext::Trim(text) != "-2147483648")
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

int StrToIntDef(std::string_view text, int fallback) {
    return hosttext::ToIntDef(text, fallback);
}

namespace {

#if defined(__SIZEOF_INT128__)
// n / D and whether something remains, for D below 2^32, in three 64-bit steps (32-bit digits
// under a 64-bit top one): with D known, each is a multiplication where a 128-bit division is a
// library call.
template <std::uint64_t D> unsigned __int128 DivideBySmall(unsigned __int128 n, bool& inexact) {
    static_assert(D < (std::uint64_t{1} << 32));
    const auto high = static_cast<std::uint64_t>(n >> 64);
    const auto low = static_cast<std::uint64_t>(n);
    const std::uint64_t q0 = high / D;
    const std::uint64_t t1 = (high % D) << 32 | low >> 32;
    const std::uint64_t q1 = t1 / D; // below 2^32, as the remainder before it is below D
    const std::uint64_t t2 = (t1 % D) << 32 | (low & 0xFFFFFFFFu);
    inexact = t2 % D != 0;
    return static_cast<unsigned __int128>(q0) << 64 | (q1 << 32 | t2 / D);
}

// m / 10^k (k 1..9) rounded to nearest-even on the 64 bits of an extended value, as strtold
// rounds it, in integer arithmetic so that the x87 precision setting plays no part.
long double DecimalQuotient(std::uint64_t m, int k) {
    const int s = __builtin_clzll(m) + 64; // the numerator's top bit at bit 127
    const unsigned __int128 n = static_cast<unsigned __int128>(m) << s;
    bool inexact = false;
    unsigned __int128 q = 0;
    switch (k) {
    case 1:
        q = DivideBySmall<10>(n, inexact);
        break;
    case 2:
        q = DivideBySmall<100>(n, inexact);
        break;
    case 3:
        q = DivideBySmall<1000>(n, inexact);
        break;
    case 4:
        q = DivideBySmall<10000>(n, inexact);
        break;
    case 5:
        q = DivideBySmall<100000>(n, inexact);
        break;
    case 6:
        q = DivideBySmall<1000000>(n, inexact);
        break;
    case 7:
        q = DivideBySmall<10000000>(n, inexact);
        break;
    case 8:
        q = DivideBySmall<100000000>(n, inexact);
        break;
    default:
        q = DivideBySmall<1000000000>(n, inexact);
        break;
    }
    const auto high = static_cast<std::uint64_t>(q >> 64);
    const int length =
        128 - (high ? __builtin_clzll(high) : 64 + __builtin_clzll(static_cast<std::uint64_t>(q)));
    int shift = length - 64; // at least 33: the quotient has 97 bits or more
    auto mantissa = static_cast<std::uint64_t>(q >> shift);
    const unsigned __int128 rest = q & ((static_cast<unsigned __int128>(1) << shift) - 1);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (rest > half || (rest == half && (inexact || (mantissa & 1)))) {
        if (++mantissa == 0) {
            mantissa = std::uint64_t{1} << 63;
            ++shift;
        }
    }
    return extended_bits::Compose(mantissa, shift - s);
}
#endif

} // namespace

long double ReadAmount(std::string_view text) {
    // One scan: leading blanks, a sign, digits, a "." fraction; the digits are also gathered as
    // an integer for the plain amounts that make most of an export file.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::uint64_t m = 0;
    int significant = 0, decimals = 0, digits = 0;
    auto take = [&](char c) {
        ++digits;
        if (m == 0 && c == '0') return;
        if (++significant <= 19) m = m * 10 + static_cast<std::uint64_t>(c - '0');
    };
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') take(text[i++]);
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            take(text[i++]);
            ++decimals;
        }
    }
    if (digits == 0) return 0;
    const bool exponent = i < text.size() && (text[i] == 'e' || text[i] == 'E');
#if defined(__SIZEOF_INT128__)
    // Up to 19 significant digits and 9 decimals (past the zeros that end them: "11.00" is 11)
    // without an exponent: no text conversion.
    if (!exponent && significant <= 19) {
        for (; decimals > 0 && m != 0 && m % 10 == 0; --decimals) m /= 10;
        if (decimals <= 9) {
            long double v = m == 0          ? 0.0L
                            : decimals == 0 ? static_cast<long double>(m)
                                            : DecimalQuotient(m, decimals);
            return negative ? -v : v;
        }
    }
#else
    (void)negative; // the sign and the decimals count on the integer path only
    (void)decimals;
#endif
    std::string number(text.substr(start, i - start));
    if (exponent) {
        std::size_t j = i + 1;
        std::string power = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) power += text[j++];
        std::size_t expDigits = 0;
        // Long exponents saturate in strtold; cap the text so that a hostile line stays cheap.
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            if (expDigits < 6) power += text[j];
            ++j, ++expDigits;
        }
        if (expDigits > 0) number += power;
    }
    // The "C" locale reads "." whatever the user's settings are.
    return std::strtold(number.c_str(), nullptr);
}

long double StrToFloat(std::string_view text) {
    std::string t = hosttext::Trim(text);
    for (char& c : t)
        if (c == ',') c = '.';
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool digit = false, ok = i < t.size();
    for (; i < t.size() && ok; ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            digit = true;
        else if (t[i] != '.')
            ok = false;
    }
    if (!ok || !digit || t.find('.') != t.rfind('.'))
        throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return std::strtold(t.c_str(), nullptr);
}

std::string Amount0(long double value) {
    return Format("%.0Lf", value);
}

namespace {
std::string VFormat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, format, args);
    std::string result;
    if (n < 0) {
        va_end(copy);
        return result;
    }
    if (static_cast<std::size_t>(n) < sizeof small) {
        result.assign(small, static_cast<std::size_t>(n));
    } else {
        std::vector<char> big(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, copy);
        result.assign(big.data(), static_cast<std::size_t>(n));
    }
    va_end(copy);
    return result;
}
} // namespace

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = VFormat(format, args);
    va_end(args);
    return s;
}

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = VFormat(format, args);
    va_end(args);
    return s;
}

} // namespace exchange_convert
