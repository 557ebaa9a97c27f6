// The text forms of the cipher: key derivation, decimal cipher text, the two decryptions and their
// handling of malformed cipher text and short buffers.
#include <gtest/gtest.h>

#include <random>
#include <string_view>
#include <vector>

#include "base/TdesTools.h"
#include "des/DesModel.h"
#include "platform/Cp1250.h"

namespace {

// Turns the string_view into a std::string so that a _pl literal can be concatenated.
std::string Pl(std::string_view s) {
    return std::string(s);
}

// Builds a fresh TdesTools on each call, always with noEmptyBlock false.
std::string Encrypt(bool triple, const std::string& k1, const std::string& k2, const std::string& plain) {
    return TdesTools(triple, k1, k2).EncryptToStr(plain, false);
}

// Derived with the bit-by-bit model (see CipherTest.cpp for how): each is the model's
// EncryptToDigits for the same arguments.
struct TextVector {
    bool triple;
    const char* key1;
    const char* key2;
    const char* plain;
    const char* cipher;
};

// The lengths follow the block rule: the empty plain text still gives one block of 24 digits, 11
// bytes give 48 digits, and exactly 8 bytes give 24 digits with no extra padding block.
const TextVector kTextVectors[] = {
    {false, "klucz", "", "", "065193231134245043214157"},
    {false, "klucz", "", "Ala ma kota", "130131027128243161112083144040110036171025034085"},
    {true, "Pierwszy klucz!!", "drugi", "Zazolc", "156187210141203020081226"},
    {true, "Pierwszy klucz!!", "drugi", "12345678", "102211074251130191045054"},
};

// Each vector is checked against the model, against the library, and by decrypting back to the
// plain text, so a mismatch shows which side disagrees.
TEST(TdesTools, KnownVectors) {
    for (const auto& v : kTextVectors) {
        SCOPED_TRACE(v.plain);
        EXPECT_EQ(desmodel::EncryptToDigits(v.triple, v.key1, v.key2, v.plain, false), v.cipher);
        const TdesTools des(v.triple, v.key1, v.key2);
        EXPECT_EQ(des.EncryptToStr(v.plain, false), v.cipher);
        bool ok = false;
        EXPECT_EQ(des.DecryptFromStr(v.cipher, ok), v.plain);
        EXPECT_TRUE(ok);
    }
}

// Random key texts (Polish letters, zero bytes, longer than 16) and texts against the model.
TEST(TdesTools, MatchesTheModelOnRandomKeysAndTexts) {
    // A fixed seed makes any failure reproducible.
    std::mt19937 rng(11);
    // The zero byte is appended as a one-character string, because inside a literal it would end
    // the text. š and Š are included as letters the upper-casing leaves alone.
    const std::string alphabet = "abcXYZ 0" + Pl("ąćęłńóśźżĄĆĘŁŃÓŚŹŻšŠ"_pl) + std::string(1, '\0');
    auto text = [&](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += alphabet[rng() % alphabet.size()];
        return s;
    };
    for (int i = 0; i < 40; ++i) {
        const bool triple = i % 2 == 1;
        // Key texts of up to 19 bytes go past 16, so bytes beyond the 16th must be ignored the
        // same way by both sides.
        const std::string k1 = text(rng() % 20), k2 = text(rng() % 20), plain = text(rng() % 30);
        // Every third case sets noEmptyBlock, including i = 0.
        EXPECT_EQ(TdesTools(triple, k1, k2).EncryptToStr(plain, i % 3 == 0),
                  desmodel::EncryptToDigits(triple, k1, k2, plain, i % 3 == 0));
    }
}

// The expected length is 24 digits per block: 0 bytes give one block, or none with noEmptyBlock,
// and 17 bytes give 3 blocks (72 digits).
TEST(TdesTools, CipherTextLength) {
    struct Case {
        std::size_t plainLength;
        bool noEmptyBlock;
        std::size_t digits;
    };
    const Case cases[] = {{0, false, 24}, {0, true, 0},   {1, false, 24},  {8, false, 24},
                          {8, true, 24},  {9, false, 48}, {16, false, 48}, {17, true, 72}};
    for (bool triple : {false, true}) {
        const TdesTools des(triple, "a", "b");
        for (const auto& c : cases) {
            const std::string cipher = des.EncryptToStr(std::string(c.plainLength, 'x'), c.noEmptyBlock);
            EXPECT_EQ(cipher.size(), c.digits) << c.plainLength << " " << c.noEmptyBlock;
            EXPECT_EQ(cipher.find_first_not_of("0123456789"), std::string::npos);
            // The binary form of the same bytes must give the same cipher text as the text form.
            EXPECT_EQ(des.BinaryEncryptToStr(std::string(c.plainLength, 'x').data(),
                                             static_cast<int>(c.plainLength), c.noEmptyBlock),
                      cipher);
        }
    }
}

TEST(TdesTools, EmptyTextDecryptsToEmpty) {
    const TdesTools des(true, "k", "l");
    for (bool noEmptyBlock : {false, true}) {
        bool ok = false;
        EXPECT_EQ(des.DecryptFromStr(des.EncryptToStr("", noEmptyBlock), ok), "");
        EXPECT_TRUE(ok);
        char buffer[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        // Without noEmptyBlock the cipher text holds one zero block, so the binary form returns
        // its 8 bytes; with noEmptyBlock the cipher text is empty and the count is 0.
        EXPECT_EQ(des.BinaryDecryptFromStr(des.EncryptToStr("", noEmptyBlock), buffer, 8, ok),
                  noEmptyBlock ? 0 : 8);
        EXPECT_TRUE(ok);
    }
}

// Every length 0 to 40 of a text without zero bytes comes back exactly; the binary decryption gives
// the same bytes followed by the zero padding.
TEST(TdesTools, RoundTripEveryLength) {
    std::mt19937 rng(40);
    for (bool triple : {false, true}) {
        const TdesTools des(triple, Pl("Zażółć gęślą"_pl), Pl("JAŹŃ"_pl));
        for (std::size_t n = 0; n <= 40; ++n) {
            std::string plain;
            // Only bytes 1 to 255 are used, because the text form stops at a block's first zero
            // byte.
            for (std::size_t i = 0; i < n; ++i) plain += static_cast<char>(1 + rng() % 255);
            const std::string cipher = des.EncryptToStr(plain, false);
            bool ok = false;
            EXPECT_EQ(des.DecryptFromStr(cipher, ok), plain) << n;
            EXPECT_TRUE(ok);

            std::vector<char> buffer(48, '\x55');
            const int count = des.BinaryDecryptFromStr(cipher, buffer.data(), 48, ok);
            // n = 0 still gives one padding block and n = 9 gives 2, so the count is 8 or 16.
            const int blocks = n == 0 ? 1 : static_cast<int>((n + 7) / 8);
            EXPECT_EQ(count, 8 * blocks) << n;
            EXPECT_TRUE(ok);
            EXPECT_EQ(std::string(buffer.data(), n), plain);
            // Everything the buffer holds past the plain text must be zero padding, overwriting
            // the 0x55 fill.
            EXPECT_EQ(std::string(buffer.data() + n, static_cast<std::size_t>(count) - n),
                      std::string(static_cast<std::size_t>(count) - n, '\0'));
        }
    }
}

TEST(TdesTools, BinaryBuffersWithZeroBytes) {
    const TdesTools des(true, "binarny", "klucz");
    // The explicit length of 21 is needed because the literal contains zero bytes. The all-zero
    // middle block still counts, giving 3 blocks.
    const std::string bytes("AB\0CDEFG"
                            "\0\0\0\0\0\0\0\0"
                            "HIJ\0\0",
                            21);
    const std::string cipher = des.BinaryEncryptToStr(bytes.data(), static_cast<int>(bytes.size()), true);
    ASSERT_EQ(cipher.size(), 72u);

    char buffer[24];
    bool ok = false;
    ASSERT_EQ(des.BinaryDecryptFromStr(cipher, buffer, sizeof buffer, ok), 24);
    EXPECT_TRUE(ok);
    // 21 bytes plus 3 padding zeros make the 24 bytes.
    EXPECT_EQ(std::string(buffer, 24), bytes + std::string(3, '\0'));

    // The text form keeps each block only up to its first zero byte.
    EXPECT_EQ(des.DecryptFromStr(cipher, ok), "ABHIJ");
    EXPECT_TRUE(ok);
}

// Bytes past the given size are counted but never stored.
TEST(TdesTools, BinaryDecryptionStopsStoringAtTheBufferSize) {
    const TdesTools des(false, "rozmiar", "");
    const std::string plain = "0123456789abcdefghijklmnopqrst"; // 30 bytes, 4 blocks
    const std::string cipher = des.EncryptToStr(plain, false);
    struct Case {
        int size;
        int stored;
    };
    // A size of 13 stores part of a block, 32 stores everything including the 2 padding zeros, and
    // -3 stores nothing, like 0. The count is 32 in every case.
    for (const Case c : {Case{0, 0}, Case{5, 5}, Case{8, 8}, Case{13, 13}, Case{32, 32}, Case{-3, 0}}) {
        std::vector<char> buffer(40, '#');
        bool ok = false;
        EXPECT_EQ(des.BinaryDecryptFromStr(cipher, buffer.data(), c.size, ok), 32) << c.size;
        EXPECT_TRUE(ok);
        const std::string expected =
            (plain + std::string(2, '\0')).substr(0, static_cast<std::size_t>(c.stored));
        EXPECT_EQ(std::string(buffer.data(), static_cast<std::size_t>(c.stored)), expected) << c.size;
        EXPECT_EQ(std::string(buffer.data() + c.stored, 40 - static_cast<std::size_t>(c.stored)),
                  std::string(40 - static_cast<std::size_t>(c.stored), '#'))
            << c.size;
    }
    bool ok = false;
    // A null buffer with a nonzero size still counts every block.
    EXPECT_EQ(des.BinaryDecryptFromStr(cipher, nullptr, 100, ok), 32);
    EXPECT_TRUE(ok);
}

// A null pointer or a negative count encrypts as the empty text: one zero block normally, and
// nothing with noEmptyBlock.
TEST(TdesTools, MissingOrNegativeInputIsEmpty) {
    const TdesTools des(false, "k", "");
    const std::string empty = des.EncryptToStr("", false);
    EXPECT_EQ(des.BinaryEncryptToStr(nullptr, 10, false), empty);
    EXPECT_EQ(des.BinaryEncryptToStr("abc", -1, false), empty);
    EXPECT_EQ(des.BinaryEncryptToStr(nullptr, 10, true), "");
}

// A valid two-block cipher text of "ABCDEFGHIJKLMNOP" to break in different places.
class MalformedCipherText : public ::testing::Test {
protected:
    // des is declared before valid, so it is built before valid uses it.
    TdesTools des{true, "zepsuty", "tekst"};
    std::string valid = des.EncryptToStr("ABCDEFGHIJKLMNOP", false);

    // Overwrites group.size() characters of the 48-digit text starting at pos.
    std::string With(std::size_t pos, const std::string& group) const {
        std::string s = valid;
        s.replace(pos, group.size(), group);
        return s;
    }
};

TEST_F(MalformedCipherText, TextDecryptionGivesNothing) {
    // The cases cover a wrong length, a group over 255, non-digits, a sign, a high byte and a zero
    // byte. Each must give an empty result and ok false.
    const std::string cases[] = {
        valid.substr(0, 23),
        valid.substr(0, 25),
        valid + "0",
        With(0, "256"),
        With(27, "999"),
        With(45, "300"),
        With(3, "0a0"),
        With(24, "x"),
        With(47, " "),
        With(10, "-"),
        With(12, "+1"),
        With(30, "\xB9"),
        With(33, std::string(1, '\0')),
    };
    for (const auto& cipher : cases) {
        bool ok = true;
        EXPECT_EQ(des.DecryptFromStr(cipher, ok), "") << cipher;
        EXPECT_FALSE(ok) << cipher;
    }
}

TEST_F(MalformedCipherText, BinaryDecryptionCountsTheBlocksBeforeANonDigit) {
    struct Case {
        std::string cipher;
        int count;
    };
    // By these counts, a non-digit keeps the whole blocks decrypted before its block, while a
    // group over 255 that comes earlier gives 0 even when an earlier block was good.
    const Case cases[] = {
        {valid.substr(0, 23), 0},
        {valid + "x", 0},
        {With(0, "256"), 0},
        {With(45, "999"), 0}, // the first block was already decrypted: still 0
        {With(3, "0a0"), 0},  // a letter in the first block
        {With(24, "x"), 8},   // in the second block: the first block's 8 bytes
        {With(47, " "), 8},
        {With(24, "300x"), 0},   // a large group before a letter of the same block
        {With(24, "x00300"), 8}, // a letter before a large group
        {valid + valid.substr(0, 5) + "?" + valid.substr(6, 18), 16},
    };
    for (const auto& c : cases) {
        char buffer[64];
        bool ok = true;
        EXPECT_EQ(des.BinaryDecryptFromStr(c.cipher, buffer, sizeof buffer, ok), c.count) << c.cipher;
        EXPECT_FALSE(ok) << c.cipher;
    }
}

// Keys depend on the upper-cased texts, XORed position by position.
TEST(TdesTools, KeyEqualities) {
    const std::string plain = "Tajny tekst do sprawdzenia kluczy";
    struct Pair {
        bool triple;
        std::string a1, a2, b1, b2;
    };
    // Each pair must give equal keys: through case folding, through texts swapped (XOR does not
    // depend on order), through bytes past the 16th being ignored, through an empty text matching
    // zero bytes, and through equal texts cancelling out.
    const Pair same[] = {
        {true, "Klucz", "Drugi", "KLUCZ", "drugi"},
        {true, Pl("zażółć gęślą jaźń"_pl), "", Pl("ZAŻÓŁĆ GĘŚLĄ JAŹŃ"_pl), ""},
        {false, Pl("źdźbło"_pl), "", Pl("ŹDŹBŁO"_pl), ""},
        {true, "pierwszy", "drugi tekst", "drugi tekst", "pierwszy"},
        {true, "0123456789abcdefIGNORED", "x", "0123456789ABCDEF", "X"},
        {true, "", "", std::string(16, '\0'), ""},
        {true, "ab", "AB", "", ""}, // equal texts cancel out
    };
    for (const auto& p : same) {
        SCOPED_TRACE(p.a1 + "|" + p.a2);
        const std::string expected = Encrypt(p.triple, p.b1, p.b2, plain);
        EXPECT_EQ(Encrypt(p.triple, p.a1, p.a2, plain), expected);
    }
    // m[0..7] = m[8..15]: the triple mode is single DES with that key.
    EXPECT_EQ(Encrypt(true, "abcdefghABCDEFGH", "", plain), Encrypt(false, "ABCDEFGH", "", plain));
    // Built in place: g++ 12 warns wrongly (array-bounds) on a string temporary plus a literal here.
    std::string zerosThenKey(8, '\0');
    zerosThenKey += "abcdefgh";
    // The zero bytes leave the first half of the key as text 1 upper-cased; the second half,
    // upper-cased, is the same ABCDEFGH.
    EXPECT_EQ(Encrypt(true, "abcdefgh", zerosThenKey, plain), Encrypt(false, "abcdefgh", "", plain));

    const Pair different[] = {
        {false, "a", "", "b", ""},
        // Only the nine Polish letters are folded: š and Š stay apart, as do ä and Ä.
        {false, Pl("š"_pl), "", Pl("Š"_pl), ""},
        {false, Pl("ä"_pl), "", Pl("Ä"_pl), ""},
        {true, "klucz", "", "klucz", "x"},
    };
    // The last pair differs only through 'X' in the first byte of the second text.
    for (const auto& p : different) {
        SCOPED_TRACE(p.a1 + "|" + p.a2);
        EXPECT_NE(Encrypt(p.triple, p.a1, p.a2, plain), Encrypt(p.triple, p.b1, p.b2, plain));
    }
}

TEST(TdesTools, ToUpperPl) {
    const std::string lower = "abcdefghijklmnopqrstuvwxyz" + Pl("śźłążćęńó"_pl);
    const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ" + Pl("ŚŹŁĄŻĆĘŃÓ"_pl);
    // Every byte value not in lower must come back unchanged.
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        const auto at = lower.find(ch);
        const char expected = at == std::string::npos ? ch : upper[at];
        EXPECT_EQ(TdesTools::ToUpperPl(ch), expected) << c;
    }
}

// SetTriple and SetKeys must take effect on the next encryption, matching a freshly built
// instance.
TEST(TdesTools, SwitchingModeAndKeys) {
    TdesTools des(false, "jeden", "dwa");
    EXPECT_FALSE(des.Triple());
    const std::string single = des.EncryptToStr("tekst", false);
    des.SetTriple(true);
    EXPECT_TRUE(des.Triple());
    EXPECT_EQ(des.EncryptToStr("tekst", false), Encrypt(true, "jeden", "dwa", "tekst"));
    EXPECT_NE(des.EncryptToStr("tekst", false), single);
    des.SetKeys("inny", "klucz");
    EXPECT_EQ(des.EncryptToStr("tekst", false), Encrypt(true, "inny", "klucz", "tekst"));
    des.SetTriple(false);
    EXPECT_EQ(des.EncryptToStr("tekst", false), Encrypt(false, "inny", "klucz", "tekst"));
}

} // namespace
