#pragma once
// Exact conversions between decimal digits and binary floating point: a run of digits read as the
// nearest double or extended value, and a value written as the shortest plain decimal text (no
// exponent) that reads back to it. Stored numbers go through these, so that every value comes
// back bit for bit.
#include <string>
#include <string_view>
#include <type_traits>

namespace exact_decimal {

// The nearest value (ties to even) to the non-negative number written as `digits`: only '0'..'9',
// except at `point` (std::string_view::npos for none), where any one character stands for the
// decimal point. Too large gives infinity, too small 0; no digits at all give 0.
double NearestDouble(std::string_view digits, std::size_t point);
long double NearestExtended(std::string_view digits, std::size_t point);

// The nearest double or extended value as above, negated when negative; a zero has no sign.
template <typename T> T NearestSigned(std::string_view digits, std::size_t point, bool negative) {
    T value;
    if constexpr (std::is_same_v<T, double>)
        value = NearestDouble(digits, point);
    else
        value = NearestExtended(digits, point);
    if (value == 0) return 0;
    return negative ? -value : value;
}

// Appends the shortest text of digits, with "." and a leading "-" where needed, that the readers
// above bring back to the (finite) value: at most 17 significant digits for a double, 21 for an
// extended.
void AppendShortest(std::string& out, double value);
void AppendShortest(std::string& out, long double value);

// As AppendShortest while that text has at most kLongestPlain characters; a longer one (a very
// large or very small value, up to about 4,970 characters) is written as the shortest exact
// digits with an exponent instead, "-1.189731495357231765e+4932", at most 28 characters.
inline constexpr std::size_t kLongestPlain = 32;
void AppendCompact(std::string& out, double value);
void AppendCompact(std::string& out, long double value);

// Reads a text that AppendCompact writes: an optional "-", digits, optionally "." and digits, and
// optionally "e" or "E", an optional sign and digits. The nearest value, with the sign kept (also
// of a zero); false, and value untouched, for any other text.
bool ReadExact(std::string_view text, double& value);
bool ReadExact(std::string_view text, long double& value);

} // namespace exact_decimal
