#pragma once
// Texts ordered as a Polish locale orders them (the order of sorted codes and of text fields; not
// part of the exported interface).
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace collation {

// Windows-1250 texts compared by the Polish alphabet (a, ą, b, c, ć ...), letters before other
// characters from "A" up, characters below "A" (digits, blanks, most punctuation) by their code
// ahead of the letters; the shorter of two texts that agree as far as it goes comes first; case
// decides only between texts that are otherwise equal, lower before upper. Case-sensitive, two
// texts compare equal only when they are the same bytes, so the order is total and fit for
// binary searches. Texts of digits alone keep the order of their bytes. Result -1, 0 or 1.
// (Defined below, after its helpers, inline: the sorts call it most.)
inline int Compare(std::string_view a, std::string_view b, bool ignoreCase);

namespace detail {

// The position of the first byte in which the two differ, n when they agree; eight bytes a step.
inline std::size_t FirstDifference(const char* a, const char* b, std::size_t n) {
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= n; i += 8) {
            std::uint64_t x, y;
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            if (x != y) return i + static_cast<std::size_t>(std::countr_zero(x ^ y) / 8);
        }
    }
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

// Compare from the first differing byte at, which is below the shorter length.
int CompareFrom(std::string_view a, std::string_view b, std::size_t at, bool ignoreCase);

} // namespace detail

inline int Compare(std::string_view a, std::string_view b, bool ignoreCase) {
    const std::size_t n = std::min(a.size(), b.size());
    const std::size_t at = detail::FirstDifference(a.data(), b.data(), n);
    if (at == n) return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
    // Equal bytes weigh alike, so the first differing byte decides whenever its weights differ;
    // below "A" each byte weighs its own code (digits: most codes).
    const auto x = static_cast<unsigned char>(a[at]), y = static_cast<unsigned char>(b[at]);
    if (x < 'A' && y < 'A') return x < y ? -1 : 1;
    return detail::CompareFrom(a, b, at, ignoreCase);
}

} // namespace collation
