#pragma once
// The field conversions of the exchange lines, shared by the records and the buffers.
#include <string>
#include <string_view>

#include "platform/Export.h"

namespace exchange_convert {

// A whole decimal number (blanks around allowed); EConvertError otherwise.
VXLUMO_API int StrToInt(std::string_view text);
// The same, giving the fallback for any text that is not such a number.
int StrToIntDef(std::string_view text, int fallback);
// Leading blanks, a sign, digits, a "." fraction and an exponent, read as far as they go; 0 when
// there is no number at all.
long double ReadAmount(std::string_view text);
// A decimal number with "." or "," as the separator; EConvertError otherwise.
long double StrToFloat(std::string_view text);
// "%.0Lf" of an amount.
std::string Amount0(long double value);
// Texts in the printf manner of the exchange files.
std::string Format(const char* format, ...)
#if defined(__MINGW32__)
    __attribute__((format(__MINGW_PRINTF_FORMAT, 1, 2)))
#elif defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The same with a format made at run time (the debug texts carry Polish letters).
std::string FormatText(const char* format, ...);

} // namespace exchange_convert
