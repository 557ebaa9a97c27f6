#pragma once
// Texts placed inside a line of an exchange file. The host splits those lines at ";" and ends them
// at CR or LF (a NUL ends its strings), so none of these may come from a text: each becomes a blank
// and the line keeps its fields. A text without them is written unchanged, byte for byte.
#include <string>
#include <string_view>

#include "base/TdtTools.h"

namespace exchange_text {

inline std::string Blanked(std::string_view text, std::string_view breakers) {
    std::string out(text);
    for (std::size_t at = out.find_first_of(breakers); at != std::string::npos;
         at = out.find_first_of(breakers, at + 1))
        out[at] = ' ';
    return out;
}

// A text as one field of a line.
inline std::string Field(std::string_view text) {
    return Blanked(text, std::string_view(";\r\n\0", 4));
}

// A parameter's name or value, which "=" would also split.
inline std::string ParameterPart(std::string_view text) {
    return Blanked(text, std::string_view(";\r\n\0=", 5));
}

// A date and time as one field: 17 digits, year down to milliseconds.
inline std::string Time17(double t) {
    return TdtTools(t).ToString(TdtTools::fmtDateTimeCompressed);
}

} // namespace exchange_text
