// The one signed-integer reader and the one zero-padding writer that the number and date-time
// tools, the host texts and the bridge's settings share.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "base/TextBasics.h"

namespace {

TEST(TextBasics, ReadInt32TakesASignAndDigitsOnly) {
    struct Row {
        const char* text;
        std::optional<std::int32_t> expected; // nothing: rejected
    } rows[] = {
        {"0", 0},
        {"20304", 20304},
        {"+7", 7},
        {"-5", -5},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN}, // the most negative value is a number too
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"--1", std::nullopt},
        {"12a", std::nullopt},
        {"0x10", std::nullopt},
        {"1.5", std::nullopt},
        {" 12", std::nullopt}, // blanks are the caller's rule
        {"12 ", std::nullopt},
    };
    for (const Row& r : rows) {
        std::int32_t value = 12345;
        const bool read = text_basics::ReadInt32(r.text, value);
        EXPECT_EQ(read, r.expected.has_value()) << r.text;
        EXPECT_EQ(value, r.expected.value_or(12345)) << r.text; // untouched when rejected
    }
}

TEST(TextBasics, AppendZeroPaddedWritesAsPrintfDoes) {
    struct Row {
        int value, width;
        const char* expected;
    } rows[] = {
        {5, 2, "05"},
        {59, 2, "59"},
        {7, 3, "007"},
        {2026, 4, "2026"},
        {12345, 2, "12345"},
        {0, 1, "0"},
        {0, 0, "0"},
        {-5, 3, "-05"},
        {-123, 2, "-123"},
        {INT32_MIN, 1, "-2147483648"},
        {INT32_MAX, 12, "002147483647"},
    };
    for (const Row& r : rows) {
        std::string out = "x";
        text_basics::AppendZeroPadded(out, r.value, r.width);
        EXPECT_EQ(out, std::string("x") + r.expected) << r.value << " " << r.width;
    }
}

} // namespace

namespace {

// Every byte value in every place of a word, among neighbours equal to the sought byte plus and
// minus one (where a carry or a borrow between bytes would show).
TEST(TextBasics, BytesEqualToMarksExactlyTheEqualBytes) {
    for (int c = 0; c < 256; ++c)
        for (int b = 0; b < 256; ++b)
            for (int place = 0; place < 8; ++place) {
                unsigned char bytes[8];
                for (int k = 0; k < 8; ++k) bytes[k] = static_cast<unsigned char>(c + (k % 2 ? 1 : -1));
                bytes[place] = static_cast<unsigned char>(b);
                std::uint64_t w = 0, expected = 0;
                for (int k = 0; k < 8; ++k) {
                    w |= std::uint64_t{bytes[k]} << (8 * k);
                    if (bytes[k] == c) expected |= std::uint64_t{0x80} << (8 * k);
                }
                ASSERT_EQ(text_basics::BytesEqualTo(w, static_cast<char>(c)), expected)
                    << "byte " << c << " among " << std::hex << w;
            }
}

} // namespace
