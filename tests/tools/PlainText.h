#pragma once
// An expected text as the tools return it.
#include <string>
#include <string_view>

inline std::string Pl(std::string_view s) {
    return std::string(s);
}
