#pragma once
// A slow model of the block cipher, written rule by rule with one int per bit, to check the fast
// tables of TdesContext against. It runs in two conventions over the same FIPS 46 tables:
// - Library: bit n is the bit of weight 2^(n % 8) in byte n / 8; S-box row g0 + 2*g5, column
//   g1 + 2*g2 + 4*g3 + 8*g4, the S-box value written with its low bit first; the key halves rotate
//   towards higher weights (bit 27 to bit 0).
// - Standard: FIPS 46 itself (bit 1 is the most significant bit of byte 0, row 2*b1 + b6, column
//   b2..b5 with b2 most significant, left shifts of the key halves), to check the typed tables
//   against the published known answer and to show that the library's cipher text differs.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace desmodel {

enum class Conventions { Library, Standard };

using Block = std::array<std::uint8_t, 8>;
using RoundKeys = std::array<std::array<std::uint8_t, 6>, 16>; // round keys as 6 bytes

class Model {
public:
    Model(Conventions conventions, const Block& key);
    Block Encrypt(const Block& in) const { return Crypt(in, false); }
    Block Decrypt(const Block& in) const { return Crypt(in, true); }
    RoundKeys Keys() const; // packed in the model's own bit numbering

private:
    using Bits = std::vector<int>;
    Bits ToBits(const std::uint8_t* bytes, int count) const;
    void FromBits(const Bits& bits, std::uint8_t* bytes) const;
    Block Crypt(const Block& in, bool decrypt) const;

    Conventions conventions_;
    std::array<Bits, 16> roundKeys_;
};

// Two-key triple DES as the library composes it: E1 D2 E1 and D1 E2 D1.
Block TripleEncrypt(const Model& k1, const Model& k2, const Block& in);
Block TripleDecrypt(const Model& k1, const Model& k2, const Block& in);

// The key derivation from two key texts, rule by rule: key 1 and key 2.
std::array<Block, 2> DeriveKeys(const std::string& text1, const std::string& text2);

// The whole cipher text of EncryptToStr / BinaryEncryptToStr, from the model.
std::string EncryptToDigits(bool triple, const std::string& text1, const std::string& text2,
                            const std::string& plain, bool noEmptyBlock);

Block BlockFromHex(const std::string& hex);
std::string Hex(const Block& block);

} // namespace desmodel
