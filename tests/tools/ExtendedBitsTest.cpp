#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "base/ExactDecimal.h"
#include "base/ExtendedBits.h"

namespace {

bool SameBits(long double a, long double b) {
    // Only the value's own bytes: the x87 format leaves padding after its ten.
    constexpr std::size_t kBytes = extended_bits::kX87 ? 10 : sizeof(long double);
    return std::memcmp(&a, &b, kBytes) == 0;
}

std::uint64_t Seed() {
    if (const char* s = std::getenv("VX_TEST_SEED")) return std::strtoull(s, nullptr, 10);
    return std::random_device()();
}

// Composing gives what ldexp gives, bit for bit, for any mantissa: normal values from their bits,
// and zero, denormals and infinity at the ends of the range.
TEST(ExtendedBits, ComposeIsLdexpOverTheWholeRange) {
    const std::uint64_t seed = Seed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (VX_TEST_SEED repeats it)");
    std::mt19937_64 g(seed);
    const struct {
        std::uint64_t Mantissa;
        int Exponent;
    } edges[] = {{0, 0},
                 {1, 0},
                 {1, -16445},
                 {1, -16446},
                 {~0ULL, -16446},
                 {1ULL << 63, -16445 - 63},
                 {1ULL << 63, 16383 - 63},
                 {1ULL << 63, 16384 - 63},
                 {~0ULL, 16383 - 63},
                 {3, 16383}};
    for (const auto& e : edges)
        EXPECT_TRUE(SameBits(extended_bits::Compose(e.Mantissa, e.Exponent),
                             std::ldexp(static_cast<long double>(e.Mantissa), e.Exponent)))
            << e.Mantissa << " " << e.Exponent;
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t m = g() >> (g() % 64);
        const int exponent = static_cast<int>(g() % 33000) - 16500;
        ASSERT_TRUE(
            SameBits(extended_bits::Compose(m, exponent), std::ldexp(static_cast<long double>(m), exponent)))
            << m << " " << exponent;
    }
}

// Taking a positive normal value apart and composing it again gives the value back.
TEST(ExtendedBits, DecomposeThenComposeGivesTheValueBack) {
    const std::uint64_t seed = Seed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (VX_TEST_SEED repeats it)");
    std::mt19937_64 g(seed);
    for (int i = 0; i < 100000; ++i) {
        const long double v =
            std::ldexp(static_cast<long double>(g() | 1ULL << 63), static_cast<int>(g() % 32000) - 16000);
        std::uint64_t mantissa = 0;
        int exponent = 0;
        extended_bits::Decompose(v, mantissa, exponent);
        ASSERT_TRUE(mantissa >> 63) << std::hexfloat << v;
        ASSERT_TRUE(SameBits(extended_bits::Compose(mantissa, exponent - 64), v)) << std::hexfloat << v;
    }
}

// Decimal texts at the ends of the extended range read as the C library reads them: the smallest
// denormals, the largest finite values and beyond.
TEST(ExtendedBits, TextsAtTheEndsOfTheRangeReadAsTheCLibrary) {
    const std::string tiny = "0." + std::string(4950, '0');
    const std::string texts[] = {tiny + "1",
                                 tiny.substr(0, tiny.size() - 5) + "3645199531882474",
                                 tiny.substr(0, tiny.size() - 5) + "18225997659412373",
                                 "0." + std::string(4930, '0') + "33621031431120935",
                                 "1189731495357231765" + std::string(4914, '0'),
                                 "1189731495357231766" + std::string(4914, '0'),
                                 "2" + std::string(4940, '0')};
    for (const std::string& text : texts) {
        const std::size_t point = text.find('.');
        EXPECT_TRUE(
            SameBits(exact_decimal::NearestExtended(text, point), std::strtold(text.c_str(), nullptr)))
            << text.substr(0, 12) << "... (" << text.size() << " characters)";
    }
}

} // namespace
