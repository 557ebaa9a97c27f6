#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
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

// Short texts stay as they are; long ones get the exponent form, and both read back exactly.
TEST(ExactDecimal, CompactTextKeepsShortTextsAndShortensLongOnes) {
    struct Case {
        long double value;
        bool extended;
        const char* text;
    };
    using X = std::numeric_limits<long double>;
    using D = std::numeric_limits<double>;
    const Case cases[] = {
        {12.34L, true, "12.34"},
        {-0.001L, true, "-0.001"},
        {1e20L, true, "100000000000000000000"},
        {0.1, false, "0.1"},
        {-1e31, false, "-9999999999999999635896294965248"}, // 32 characters: still plain
        {1e32, false, "1e+32"},
        {1e-31, false, "1e-31"},
        {D::max(), false, "1.7976931348623157e+308"},
        {-D::denorm_min(), false, "-5e-324"},
        {X::max(), true, "1.189731495357231765e+4932"},
        {-X::max(), true, "-1.189731495357231765e+4932"},
        {X::min(), true, "3.3621031431120935063e-4932"},
        {X::denorm_min(), true, "4e-4951"},
    };
    for (const Case& c : cases) {
        std::string out = "x";
        if (c.extended)
            exact_decimal::AppendCompact(out, c.value);
        else
            exact_decimal::AppendCompact(out, static_cast<double>(c.value));
        EXPECT_EQ(out, std::string("x") + c.text);
        EXPECT_LE(out.size() - 1, exact_decimal::kLongestPlain);
        if (c.extended) {
            long double back = 0;
            ASSERT_TRUE(exact_decimal::ReadExact(c.text, back)) << c.text;
            EXPECT_EQ(back, c.value) << c.text;
        } else {
            double back = 0;
            ASSERT_TRUE(exact_decimal::ReadExact(c.text, back)) << c.text;
            EXPECT_EQ(back, static_cast<double>(c.value)) << c.text;
        }
    }
}

TEST(ExactDecimal, ReadExactTakesOnlyTheWrittenForms) {
    struct Case {
        const char* text;
        bool read;
        long double value;
    };
    const Case cases[] = {
        {"0", true, 0.0L},
        {"-0", true, -0.0L},
        {"12.5", true, 12.5L},
        {"-12.5", true, -12.5L},
        {"2.5e3", true, 2500.0L},
        {"25E-1", true, 2.5L},
        {"1e+0", true, 1.0L},
        {"-0e5", true, -0.0L},
        {"1e99999999999", true, HUGE_VALL},
        {"1e-99999999999", true, 0},
        {"", false, 0},
        {"-", false, 0},
        {".5", false, 0},
        {"5.", false, 0},
        {"1,5", false, 0},
        {"+1", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"1e5x", false, 0},
        {" 1", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"1.2.3", false, 0},
        {"--1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        long double x = 7;
        double d = 7;
        ASSERT_EQ(exact_decimal::ReadExact(c.text, x), c.read);
        ASSERT_EQ(exact_decimal::ReadExact(c.text, d), c.read);
        if (!c.read) {
            EXPECT_EQ(x, 7); // untouched
            continue;
        }
        EXPECT_EQ(x, c.value);
        EXPECT_EQ(std::signbit(x), std::signbit(c.value));
        EXPECT_EQ(d, static_cast<double>(c.value));
        EXPECT_EQ(std::signbit(d), std::signbit(c.value));
    }
}

// Random bits of either kind, over the whole range of exponents: the compact text reads back bit
// for bit (the standard library's reader agrees for doubles).
TEST(ExactDecimal, CompactTextOfRandomValuesReadsBackExactly) {
    const std::uint64_t seed = TestSeed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (VX_TEST_SEED repeats it)");
    std::mt19937_64 g(seed);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = g();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d)) continue;
        std::string text;
        exact_decimal::AppendCompact(text, d);
        double back = 0;
        ASSERT_TRUE(exact_decimal::ReadExact(text, back)) << text;
        ASSERT_EQ(std::memcmp(&back, &d, sizeof d), 0) << text;
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
        ASSERT_LE(text.size(), exact_decimal::kLongestPlain);
    }
    for (int i = 0; i < 3000; ++i) {
        long double x = std::ldexp(static_cast<long double>(g() | (1ULL << 63)) / 0x1p64L,
                                   static_cast<int>(g() % 32766) - 16382 - 63 * (g() % 2));
        if (g() % 2) x = -x;
        std::string text;
        exact_decimal::AppendCompact(text, x);
        long double back = 0;
        ASSERT_TRUE(exact_decimal::ReadExact(text, back)) << text;
        ASSERT_EQ(back, x) << text;
        ASSERT_LE(text.size(), exact_decimal::kLongestPlain);
    }
}

} // namespace
