#pragma once
// Small text helpers the number and date-time readers share (not part of the exported interface).
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace text_basics {

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Without leading and trailing blanks and control characters, as a view into s.
inline std::string_view TrimmedView(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

// Without leading and trailing blanks and control characters.
inline std::string Trim(const std::string& s) {
    return std::string(TrimmedView(s));
}

// The whole text as a signed 32-bit number: an optional sign and decimal digits, nothing else, the
// most negative value included. Blanks are the caller's to remove, since the callers' rules for
// them differ. False, with value untouched, for anything else or a number out of range.
inline bool ReadInt32(std::string_view text, std::int32_t& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    const std::int64_t limit = negative ? std::int64_t{INT32_MAX} + 1 : INT32_MAX;
    std::int64_t n = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i])) return false;
        n = n * 10 + (text[i] - '0');
        if (n > limit) return false;
    }
    value = static_cast<std::int32_t>(negative ? -n : n);
    return true;
}

// Appends value in decimal with zeros in front up to width characters, as "%0*d" does: a minus
// sign counts toward the width and a wider number is written whole.
inline void AppendZeroPadded(std::string& out, int value, int width) {
    char digits[10];
    int count = 0;
    unsigned rest = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    const int length = count + (value < 0 ? 1 : 0);
    if (value < 0) out += '-';
    if (width > length) out.append(static_cast<std::size_t>(width - length), '0');
    while (count > 0) out += digits[--count];
}

// The two digits of value (0 to 99) at out[0] and out[1]: writers of long digit runs go two at a
// time.
inline void WriteTwoDigits(char* out, unsigned value) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    std::memcpy(out, kPairs + 2 * value, 2);
}

// Whether any of the eight bytes of w is below n (n at most 128): scans step over a word of
// ordinary text at a time.
inline bool AnyByteBelow(std::uint64_t w, std::uint8_t n) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
    return ((w - n * kOnes) & ~w & kHighs) != 0;
}

// The high bit of each of the eight bytes of w that equals c, and no other bit: no carry crosses
// from one byte into the next, so every hit is exact.
inline std::uint64_t BytesEqualTo(std::uint64_t w, char c) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t t = w ^ (kOnes * static_cast<unsigned char>(c)); // zero where equal
    return ~(((t & kLow7) + kLow7) | t | kLow7);
}

// The eight bytes at p, when all are digits, as four two-digit values in bytes 0, 2, 4 and 6 of
// pairs (the first two digits in byte 0); false otherwise. Little-endian order of bytes only.
inline bool ReadDigitPairs(const char* p, std::uint64_t& pairs) {
    constexpr std::uint64_t kZeros = 0x3030303030303030ULL, kHighNibbles = 0xF0F0F0F0F0F0F0F0ULL;
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    // A digit's high nibble is 3, and stays 3 with 6 added; a carry out of a byte that is no
    // digit only spoils what is refused anyway.
    if ((w & kHighNibbles) != kZeros || ((w + 0x0606060606060606ULL) & kHighNibbles) != kZeros) return false;
    const std::uint64_t digits = w - kZeros;
    pairs = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFULL;
    return true;
}

// The first place from p on where a word of eight bytes holds a byte below n, or where fewer than
// eight bytes are left: scans for line ends go on byte by byte from there.
inline const char* SkipPlainWords(const char* p, const char* end, std::uint8_t n) {
    for (std::uint64_t w; end - p >= 8; p += 8) {
        std::memcpy(&w, p, 8);
        if (AnyByteBelow(w, n)) break;
    }
    return p;
}

} // namespace text_basics
