// The backup file's control bytes and the small readings shared by its writer, its reader and its
// block index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/TxTools.h"

namespace backup_format {

inline constexpr std::uint8_t kMarker = 0x01;
inline constexpr std::uint8_t kEscape = 0x02;
inline constexpr char kLowByte = 0x03; // a value byte below 0x10 follows as one hex digit
inline constexpr char kSeparator = 0x04;
inline constexpr char kNull = 0x05;
// An empty text where the plain form would leave nothing: a record of one empty text would be an
// empty line, which readers skip, and an empty first value would not be stored. Writers of the
// first format never wrote 0x03 before anything but a hexadecimal digit.
inline constexpr char kEmptyText[] = {kLowByte, '-'};
inline constexpr int kPiece = 4096;
inline constexpr char kFirstLine[] = "DI5DATA_BACKUP_FILE";

inline std::string Hex(unsigned value, int digits) {
    return TxTools::FromHexN(value, digits, true);
}

// 0..15, or -1 for a byte that is no hexadecimal digit of either case.
inline int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

inline bool ReadHex(std::string_view s, std::size_t at, int digits, std::uint32_t& out) {
    if (at + static_cast<std::size_t>(digits) > s.size()) return false;
    std::uint32_t v = 0;
    for (int i = 0; i < digits; ++i) {
        int d = HexDigit(s[at + static_cast<std::size_t>(i)]);
        if (d < 0) return false;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    out = v;
    return true;
}

inline std::uint8_t XorOf(std::string_view s) {
    std::uint8_t x = 0;
    for (char c : s) x ^= static_cast<std::uint8_t>(c);
    return x;
}

} // namespace backup_format
