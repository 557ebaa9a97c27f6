#pragma once
// How the host hands texts to a driver: into the driver's buffer of a given size, cut to leave
// room for the closing zero byte.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace skxhost {

inline void CopyOut(char* buffer, const std::string& text, std::size_t size) {
    if (!buffer) return;
    std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// A text as a std::string, for joining texts of different kinds.
inline std::string S(std::string_view text) {
    return std::string(text);
}

} // namespace skxhost
