#pragma once
// Numbers in the bytes of a program file, read where the caller has made sure they lie inside.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bridge::image_bytes {

// The little-endian number of width bytes (at most 4) at at.
inline std::uint32_t Little(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Whether width bytes start at at inside bytes, without overflow.
inline bool Fits(std::string_view bytes, std::uint64_t at, std::uint64_t width) {
    return at <= bytes.size() && width <= bytes.size() - at;
}

} // namespace bridge::image_bytes
