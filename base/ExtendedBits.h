#pragma once
// An extended value built from, and taken apart into, its mantissa and power of two by its bits
// where long double is the x87 format (not part of the exported interface). The library's ldexp
// and frexp cost as much as the rest of a number's conversion; elsewhere they do the work.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace extended_bits {

inline constexpr bool kX87 = std::numeric_limits<long double>::digits == 64 && sizeof(long double) >= 10;

// mantissa * 2^exponent, exactly as ldexp gives it; from its bits where the value is normal.
inline long double Compose(std::uint64_t mantissa, int exponent) {
    if constexpr (kX87) {
        if (mantissa == 0) return 0;
        const int lead = std::countl_zero(mantissa);
        const int top = exponent + 63 - lead; // the power of two of the top bit
        if (top >= -16382 && top <= 16383) {
            // The mantissa with its top bit set, then the sign and the biased exponent.
            mantissa <<= lead;
            const auto biased = static_cast<std::uint16_t>(top + 16383);
            long double v = 0;
            unsigned char bytes[sizeof v] = {};
            std::memcpy(bytes, &mantissa, 8);
            std::memcpy(bytes + 8, &biased, 2);
            std::memcpy(&v, bytes, sizeof v);
            return v;
        }
    }
    return std::ldexp(static_cast<long double>(mantissa), exponent);
}

// magnitude = mantissa * 2^(exponent - 64) with the mantissa's top bit set, as frexp gives it
// (exponent as frexp's, the mantissa as its fraction times 2^64), for a positive normal value.
inline void Decompose(long double magnitude, std::uint64_t& mantissa, int& exponent) {
    if constexpr (kX87) {
        std::uint16_t signAndExponent = 0;
        std::memcpy(&mantissa, &magnitude, 8);
        std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&magnitude) + 8, 2);
        exponent = (signAndExponent & 0x7FFF) - 16382;
    } else {
        constexpr int kDigits = std::numeric_limits<long double>::digits;
        mantissa = static_cast<std::uint64_t>(std::ldexp(std::frexp(magnitude, &exponent), kDigits))
                   << (64 - kDigits);
    }
}

} // namespace extended_bits
