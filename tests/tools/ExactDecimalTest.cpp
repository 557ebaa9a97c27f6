#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/ExactDecimal.h"

namespace {

// What the general conversion gives: the shortest fixed text, nearest of the shortest.
std::string General(long double v) {
    char buf[5120];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

std::string Shortest(long double v) {
    std::string out;
    exact_decimal::AppendShortest(out, v);
    return out;
}

long double ReadBack(const std::string& text) {
    std::string_view digits(text);
    const bool negative = !digits.empty() && digits[0] == '-';
    if (negative) digits.remove_prefix(1);
    const long double v = exact_decimal::NearestExtended(digits, digits.find('.'));
    return negative ? -v : v;
}

// The seed comes from VX_TEST_SEED when set, so that a failure can be repeated.
std::uint64_t TestSeed() {
    if (const char* s = std::getenv("VX_TEST_SEED")) return std::strtoull(s, nullptr, 10);
    return (static_cast<std::uint64_t>(std::random_device()()) << 32) ^ std::random_device()();
}

void ExpectSameAsGeneral(long double v) {
    const std::string text = Shortest(v);
    ASSERT_EQ(text, General(v)) << "value " << std::hexfloat << v;
    ASSERT_EQ(ReadBack(text), v) << text;
}

// Values where the short way must step aside: beside powers of two, ties, the ends of its range.
TEST(ExactDecimal, ShortestTextOfEdgeValuesIsTheGeneralOne) {
    std::vector<long double> values = {0.5L,    1.0L,  2.0L, 1024.0L, 0x1p60L,  0x1p-20L, 1e-8L,  1e18L,
                                       9.2e18L, 1e-9L, 0.1L, 0.3L,    123.456L, 2.5L,     0.125L, 99999.99L};
    for (long double p = 1e-8L; p < 1e19L; p *= 2) {
        values.push_back(p);
        values.push_back(std::nextafter(p, 0.0L));
        values.push_back(std::nextafter(p, 1e30L));
    }
    for (long double v : values) {
        SCOPED_TRACE(static_cast<double>(v));
        ExpectSameAsGeneral(v);
        ExpectSameAsGeneral(-v);
    }
}

// Computed prices, random mantissas across the magnitudes of stored numbers and their neighbours:
// the text is the general conversion's, byte for byte, and reads back bit for bit.
TEST(ExactDecimal, ShortestTextOfRandomValuesIsTheGeneralOne) {
    const std::uint64_t seed = TestSeed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (VX_TEST_SEED repeats it)");
    std::mt19937_64 g(seed);
    for (int i = 0; i < 20000; ++i)
        ExpectSameAsGeneral(static_cast<long double>(g() % 10000000) * 0.01L + 0.5L);
    std::uniform_int_distribution<int> exponent(-32, 66);
    for (int i = 0; i < 200000; ++i) {
        const long double mantissa = static_cast<long double>(g() | (1ULL << 63)) * 0x1p-64L;
        const long double v = std::ldexp(mantissa, exponent(g));
        ExpectSameAsGeneral(v);
        ExpectSameAsGeneral(std::nextafter(v, 0.0L));
    }
}

// Random runs of up to 40 digits with the point anywhere read back as strtold reads them: the
// 128-bit way takes texts of 20 to 38 digits, the short way the rest up to 19.
TEST(ExactDecimal, RandomDigitsReadAsTheCLibraryReadsThem) {
    const std::uint64_t seed = TestSeed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (VX_TEST_SEED repeats it)");
    std::mt19937_64 g(seed);
    for (int i = 0; i < 200000; ++i) {
        const int length = 1 + static_cast<int>(g() % 40);
        std::string text;
        for (int d = 0; d < length; ++d) text += static_cast<char>('0' + g() % 10);
        const std::size_t point = g() % static_cast<std::uint64_t>(length + 1);
        if (point < text.size()) text.insert(point, ".");
        ASSERT_EQ(exact_decimal::NearestExtended(text, text.find('.')), std::strtold(text.c_str(), nullptr))
            << text;
    }
}

} // namespace
