// The block cipher: the bit-by-bit model against FIPS 46's published answer, known vectors of the
// library's own conventions, and the fast tables against the model on many random keys and blocks.
//
// How the known vectors were derived: desmodel::Model (DesModel.cpp) is the cipher written out rule
// by rule, one int per bit: the tables are applied entry by entry in the library's numbering (bit n
// at weight 2^(n % 8) of byte n / 8), the key halves rotate one bit at a time towards higher
// weights, the S-box row and column are built from g0..g5 exactly as the rules give them and the
// S-box value is written low bit first. Its tables are the ones checked in the first test below by
// running the same model in FIPS 46's conventions against the standard's known answer. The vectors
// are the model's output for those keys and blocks, copied here once.
#include <gtest/gtest.h>

#include <random>

#include "base/TdesContext.h"
#include "des/DesModel.h"

namespace {

using desmodel::Block;
using desmodel::BlockFromHex;
using desmodel::Conventions;
using desmodel::Hex;
using desmodel::Model;

Block Random(std::mt19937& rng) {
    Block b;
    for (auto& v : b) v = static_cast<std::uint8_t>(rng());
    return b;
}

TdesContext MakeContext(bool triple, const Block& k1, const Block& k2) {
    TdesContext c;
    c.SetKey(0, k1);
    c.SetKey(1, k2);
    c.SetTriple(triple);
    return c;
}

Block Encrypted(const TdesContext& c, Block b) {
    c.Encrypt(b.data());
    return b;
}

Block Decrypted(const TdesContext& c, Block b) {
    c.Decrypt(b.data());
    return b;
}

TEST(DesModel, StandardConventionsGiveThePublishedAnswers) {
    // FIPS 46 worked example, and the all-zero key and block.
    const Model worked(Conventions::Standard, BlockFromHex("133457799BBCDFF1"));
    EXPECT_EQ(Hex(worked.Encrypt(BlockFromHex("0123456789ABCDEF"))), "85E813540F0AB405");
    EXPECT_EQ(Hex(worked.Decrypt(BlockFromHex("85E813540F0AB405"))), "0123456789ABCDEF");
    const Model zero(Conventions::Standard, Block{});
    EXPECT_EQ(Hex(zero.Encrypt(Block{})), "8CA64DE9C1B123A7");
}

struct SingleVector {
    const char* key;
    const char* plain;
    const char* cipher;
};

const SingleVector kSingleVectors[] = {
    {"0000000000000000", "0000000000000000", "87DEE48F60DA5452"},
    {"0000000000000000", "0100000000000000", "01C0A644CCC4FB47"},
    {"0100000000000000", "0000000000000000", "66521C0C7D773382"},
    {"133457799BBCDFF1", "0123456789ABCDEF", "1229CE75C4D97EB0"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "78211B709F25ABAD"},
};

TEST(DesCipher, SingleKnownVectors) {
    for (const auto& v : kSingleVectors) {
        SCOPED_TRACE(std::string(v.key) + " " + v.plain);
        const Block key = BlockFromHex(v.key);
        EXPECT_EQ(Hex(Model(Conventions::Library, key).Encrypt(BlockFromHex(v.plain))), v.cipher);
        const TdesContext c = MakeContext(false, key, Block{});
        EXPECT_EQ(Hex(Encrypted(c, BlockFromHex(v.plain))), v.cipher);
        EXPECT_EQ(Hex(Decrypted(c, BlockFromHex(v.cipher))), v.plain);
    }
}

struct TripleVector {
    const char* key1;
    const char* key2;
    const char* plain;
    const char* cipher;
};

const TripleVector kTripleVectors[] = {
    {"133457799BBCDFF1", "0123456789ABCDEF", "0000000000000000", "771B4F2864533434"},
    {"0123456789ABCDEF", "FEDCBA9876543210", "4142434445464748", "76212EA99D3F9F86"},
};

TEST(DesCipher, TripleKnownVectors) {
    for (const auto& v : kTripleVectors) {
        SCOPED_TRACE(std::string(v.key1) + " " + v.key2 + " " + v.plain);
        const Block k1 = BlockFromHex(v.key1), k2 = BlockFromHex(v.key2);
        const Model m1(Conventions::Library, k1), m2(Conventions::Library, k2);
        EXPECT_EQ(Hex(desmodel::TripleEncrypt(m1, m2, BlockFromHex(v.plain))), v.cipher);
        const TdesContext c = MakeContext(true, k1, k2);
        EXPECT_EQ(Hex(Encrypted(c, BlockFromHex(v.plain))), v.cipher);
        EXPECT_EQ(Hex(Decrypted(c, BlockFromHex(v.cipher))), v.plain);
    }
}

// The fast tables (combined S-box and P, byte-wise permutations, the triple mode's skipped inner
// permutations) against the model.
TEST(DesCipher, FastTablesMatchTheModel) {
    std::mt19937 rng(20261212);
    for (int i = 0; i < 300; ++i) {
        const Block k1 = Random(rng), k2 = Random(rng), plain = Random(rng);
        const Model m1(Conventions::Library, k1), m2(Conventions::Library, k2);
        const TdesContext single = MakeContext(false, k1, k2);
        const TdesContext triple = MakeContext(true, k1, k2);
        SCOPED_TRACE(Hex(k1) + " " + Hex(k2) + " " + Hex(plain));

        const auto keys = m1.Keys();
        for (std::size_t r = 0; r < 16; ++r) ASSERT_EQ(single.Key(0).RoundKeys[r], keys[r]) << "round " << r;

        ASSERT_EQ(Encrypted(single, plain), m1.Encrypt(plain));
        ASSERT_EQ(Decrypted(single, plain), m1.Decrypt(plain));
        ASSERT_EQ(Encrypted(triple, plain), desmodel::TripleEncrypt(m1, m2, plain));
        ASSERT_EQ(Decrypted(triple, plain), desmodel::TripleDecrypt(m1, m2, plain));
        ASSERT_EQ(Decrypted(triple, Encrypted(triple, plain)), plain);
    }
}

// The library's cipher text must not be standard DES, nor standard DES on bit-reversed bytes.
TEST(DesCipher, DiffersFromStandardDes) {
    auto reversed = [](Block b) {
        for (auto& v : b) {
            std::uint8_t r = 0;
            for (int i = 0; i < 8; ++i) r = static_cast<std::uint8_t>(r | ((v >> i) & 1) << (7 - i));
            v = r;
        }
        return b;
    };
    std::mt19937 rng(46);
    for (int i = 0; i < 100; ++i) {
        const Block key = Random(rng), plain = Random(rng);
        const Block ours = Encrypted(MakeContext(false, key, key), plain);
        const Model standard(Conventions::Standard, key);
        EXPECT_NE(ours, standard.Encrypt(plain));
        EXPECT_NE(ours, reversed(Model(Conventions::Standard, reversed(key)).Encrypt(reversed(plain))));
    }
    const Block worked = BlockFromHex("133457799BBCDFF1");
    EXPECT_NE(Hex(Encrypted(MakeContext(false, worked, worked), BlockFromHex("0123456789ABCDEF"))),
              "85E813540F0AB405");
}

// With bits counted from the low end, the bits the key schedule leaves out are each byte's highest
// bit (standard DES leaves out the lowest).
TEST(DesCipher, KeyIgnoresEachBytesHighestBit) {
    const Block plain = BlockFromHex("0123456789ABCDEF");
    const Block base = Encrypted(MakeContext(false, Block{}, Block{}), plain);
    for (std::size_t byte = 0; byte < 8; ++byte) {
        Block high{}, low{};
        high[byte] = 0x80;
        low[byte] = 0x01;
        EXPECT_EQ(Encrypted(MakeContext(false, high, Block{}), plain), base) << byte;
        EXPECT_NE(Encrypted(MakeContext(false, low, Block{}), plain), base) << byte;
    }
}

TEST(DesCipher, TripleWithEqualKeysIsSingle) {
    std::mt19937 rng(3);
    for (int i = 0; i < 20; ++i) {
        const Block key = Random(rng), plain = Random(rng);
        EXPECT_EQ(Encrypted(MakeContext(true, key, key), plain),
                  Encrypted(MakeContext(false, key, key), plain));
    }
}

// A schedule that was never set leaves the block alone: in the triple mode with only the first key
// set, E1 D2 E1 is E1 twice.
TEST(DesCipher, UnsetScheduleDoesNothing) {
    const Block plain = BlockFromHex("0011223344556677");
    TdesContext empty;
    EXPECT_FALSE(empty.Key(0).Valid);
    EXPECT_EQ(Encrypted(empty, plain), plain);
    empty.SetTriple(true);
    EXPECT_EQ(Decrypted(empty, plain), plain);

    const Block key = BlockFromHex("133457799BBCDFF1");
    TdesContext firstOnly;
    firstOnly.SetKey(0, key);
    firstOnly.SetTriple(true);
    const Model m(Conventions::Library, key);
    EXPECT_EQ(Encrypted(firstOnly, plain), m.Encrypt(m.Encrypt(plain)));
    EXPECT_EQ(Decrypted(firstOnly, plain), m.Decrypt(m.Decrypt(plain)));
}

} // namespace
