#pragma once
// Small tests of texts read from a shop's files.
#include <string_view>

namespace vxtool {

// True for a non-empty text of the digits 0 to 9 only.
inline bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace vxtool
