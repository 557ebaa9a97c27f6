/*
 * Models DES with one int per bit. ToBits unpacks bytes into bit vectors, Permute rearranges them
 * with the FIPS 46 tables, and FromBits packs them back, each step following conventions_. The
 * constructor derives the sixteen 48-bit round keys once, and Crypt runs the sixteen Feistel
 * rounds with them, in reverse order for decryption. The free functions build on Model: the
 * two-key triple compositions, DeriveKeys, which XORs the upper-cased key texts into 16 bytes, and
 * EncryptToDigits, which turns zero-padded 8-byte blocks into three decimal digits per cipher
 * byte.
 */
#include "des/DesModel.h"

#include <cstdio>

namespace desmodel {
namespace {

// FIPS 46, entries counted from 1.
const int kIP[64] = {58, 50, 42, 34, 26, 18, 10, 2,  60, 52, 44, 36, 28, 20, 12, 4,  62, 54, 46, 38, 30, 22,
                     14, 6,  64, 56, 48, 40, 32, 24, 16, 8,  57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
                     27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5,  63, 55, 47, 39, 31, 23, 15, 7};
// The final permutation is the inverse of kIP: kIP[0] is 58, so input bit 57 goes to output bit 0,
// and kFP[57] is 1, which sends it back to position 57.
const int kFP[64] = {40, 8,  48, 16, 56, 24, 64, 32, 39, 7,  47, 15, 55, 23, 63, 31, 38, 6,  46, 14, 54, 22,
                     62, 30, 37, 5,  45, 13, 53, 21, 61, 29, 36, 4,  44, 12, 52, 20, 60, 28, 35, 3,  43, 11,
                     51, 19, 59, 27, 34, 2,  42, 10, 50, 18, 58, 26, 33, 1,  41, 9,  49, 17, 57, 25};
// Widens 32 bits to 48 by repeating the edge bits of each 4-bit group; the first entry 32 and the
// last entry 1 wrap around the half.
const int kE[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                    12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                    22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
// Rearranges the 32 S-box output bits before they are XORed into the left half.
const int kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
// Picks 56 of the 64 key bits; no multiple of 8 appears, so one bit of each key byte is ignored.
// Through ToBits that is the top bit of each byte under Library and the low bit under Standard.
const int kPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                      35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                      46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
// Picks 48 of the 56 rotated key bits, so 8 positions never reach a round key.
const int kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                      26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                      51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
// The shifts add up to 28, so after round 16 both 28-bit halves are back where they started.
const int kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
// Eight boxes of 4 rows by 16 columns with values 0 to 15; Crypt chooses the row and column from a
// 6-bit group.
const int kS[8][4][16] = {{{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
                           {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
                           {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
                           {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
                          {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
                           {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
                           {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
                           {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
                          {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
                           {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
                           {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
                           {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
                          {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
                           {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
                           {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
                           {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
                          {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
                           {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
                           {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
                           {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
                          {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
                           {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
                           {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
                           {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
                          {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
                           {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
                           {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
                           {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
                          {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
                           {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
                           {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
                           {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}}};

// The k-th entry t of a table: output bit k - 1 is input bit t - 1.
std::vector<int> Permute(const std::vector<int>& in, const int* table, int n) {
    // The output length is n whatever the input length; every table entry must be at most
    // in.size(), because entries are 1-based.
    std::vector<int> out(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) out[static_cast<std::size_t>(k)] = in[static_cast<std::size_t>(table[k] - 1)];
    return out;
}

// Subtracts 32 from ASCII a to z, and maps each of the nine listed byte values to the value at the
// same index in upper; every other byte comes back unchanged.
char ToUpperPl(char c) {
    // Converting to unsigned char lets bytes above 127 compare with the table values instead of
    // being negative.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
    const unsigned lower[9] = {156, 159, 179, 185, 191, 230, 234, 241, 243};
    const unsigned upper[9] = {140, 143, 163, 165, 175, 198, 202, 209, 211};
    for (int i = 0; i < 9; ++i)
        if (u == lower[i]) return static_cast<char>(upper[i]);
    return c;
}

} // namespace

// Gives count * 8 bits. For the byte 0x01, Library sets bits[0] and Standard sets bits[7].
std::vector<int> Model::ToBits(const std::uint8_t* bytes, int count) const {
    std::vector<int> bits(static_cast<std::size_t>(count) * 8);
    for (int n = 0; n < count * 8; ++n) {
        const int shift = conventions_ == Conventions::Library ? n % 8 : 7 - n % 8;
        bits[static_cast<std::size_t>(n)] = (bytes[n / 8] >> shift) & 1;
    }
    return bits;
}

void Model::FromBits(const std::vector<int>& bits, std::uint8_t* bytes) const {
    // The bytes are cleared first because the next loop only ORs bits in. bits.size() / 8 bytes
    // are written, and each element must be 0 or 1.
    for (std::size_t i = 0; i < bits.size() / 8; ++i) bytes[i] = 0;
    for (std::size_t n = 0; n < bits.size(); ++n) {
        const std::size_t shift = conventions_ == Conventions::Library ? n % 8 : 7 - n % 8;
        bytes[n / 8] = static_cast<std::uint8_t>(bytes[n / 8] | bits[n] << shift);
    }
}

// The 56 bits from kPC1 split into two 28-bit halves. These are rotated cumulatively, so round r
// uses halves turned by the sum of the first r + 1 entries of kShifts.
Model::Model(Conventions conventions, const Block& key) : conventions_(conventions) {
    const Bits halves = Permute(ToBits(key.data(), 8), kPC1, 56);
    Bits h1(halves.begin(), halves.begin() + 28);
    Bits h2(halves.begin() + 28, halves.end());
    for (int round = 0; round < 16; ++round) {
        for (int s = 0; s < kShifts[round]; ++s) {
            for (Bits* h : {&h1, &h2}) {
                // The rotation goes into a fresh vector, because shifting in place would overwrite
                // bits before they are read.
                Bits r(28);
                for (int k = 0; k < 28; ++k) {
                    // Library moves bit k up to k + 1, with bit 27 wrapping to 0; Standard gives
                    // bit k the value of bit k + 1.
                    if (conventions_ == Conventions::Library)
                        r[static_cast<std::size_t>((k + 1) % 28)] = (*h)[static_cast<std::size_t>(k)];
                    else // FIPS 46's left shift: bit 2 becomes bit 1, bit 1 becomes bit 28
                        r[static_cast<std::size_t>(k)] = (*h)[static_cast<std::size_t>((k + 1) % 28)];
                }
                *h = r;
            }
        }
        // The two halves are joined first half first, back to 56 bits, for kPC2 to pick 48.
        Bits joined = h1;
        joined.insert(joined.end(), h2.begin(), h2.end());
        roundKeys_[static_cast<std::size_t>(round)] = Permute(joined, kPC2, 48);
    }
}

// Each 48-bit key packs into 6 bytes, because FromBits writes bits.size() / 8 bytes.
RoundKeys Model::Keys() const {
    RoundKeys keys{};
    for (std::size_t r = 0; r < 16; ++r) FromBits(roundKeys_[r], keys[r].data());
    return keys;
}

Block Model::Crypt(const Block& in, bool decrypt) const {
    const Bits x = Permute(ToBits(in.data(), 8), kIP, 64);
    Bits l(x.begin(), x.begin() + 32);
    Bits r(x.begin() + 32, x.end());
    for (int round = 0; round < 16; ++round) {
        // Decryption differs only in using the keys from 15 down to 0; the Feistel structure makes
        // everything else identical.
        const Bits& key = roundKeys_[static_cast<std::size_t>(decrypt ? 15 - round : round)];
        Bits e = Permute(r, kE, 48);
        for (std::size_t k = 0; k < 48; ++k) e[k] ^= key[k];
        Bits s(32);
        for (int j = 0; j < 8; ++j) {
            // g points at the six bits of e for box j. For g = 1,1,0,0,0,0, Library gives row 1
            // and column 1, while Standard gives row 2 and column 8.
            const int* g = &e[static_cast<std::size_t>(6 * j)];
            int row, column;
            if (conventions_ == Conventions::Library) {
                row = g[0] + 2 * g[5];
                column = g[1] + 2 * g[2] + 4 * g[3] + 8 * g[4];
            } else {
                row = 2 * g[0] + g[5];
                column = 8 * g[1] + 4 * g[2] + 2 * g[3] + g[4];
            }
            const int v = kS[j][row][column];
            for (int b = 0; b < 4; ++b) {
                // Library writes the low bit of v first to s[4j]; Standard writes the high bit
                // first.
                const int shift = conventions_ == Conventions::Library ? b : 3 - b;
                s[static_cast<std::size_t>(4 * j + b)] = (v >> shift) & 1;
            }
        }
        const Bits f = Permute(s, kP, 32);
        Bits next(32);
        // The new right half is L xor f(R, K), and the old right half becomes the left.
        for (std::size_t k = 0; k < 32; ++k) next[k] = l[k] ^ f[k];
        l = r;
        r = next;
    }
    // Putting r first undoes the swap of the last round, which is what lets reversed round keys
    // invert the cipher.
    Bits pre = r; // R16 followed by L16
    pre.insert(pre.end(), l.begin(), l.end());
    Block out{};
    FromBits(Permute(pre, kFP, 64), out.data());
    return out;
}

Block TripleEncrypt(const Model& k1, const Model& k2, const Block& in) {
    // When k1 and k2 hold the same key, the middle decryption cancels one encryption, leaving
    // single encryption with k1.
    return k1.Encrypt(k2.Decrypt(k1.Encrypt(in)));
}

Block TripleDecrypt(const Model& k1, const Model& k2, const Block& in) {
    // Applies the inverses of TripleEncrypt's steps in the opposite order.
    return k1.Decrypt(k2.Encrypt(k1.Decrypt(in)));
}

std::array<Block, 2> DeriveKeys(const std::string& text1, const std::string& text2) {
    // Only the first 16 bytes of each text count. Positions past a text's end keep the other
    // text's byte, or zero. Equal texts cancel out: "ab" with "AB" gives 'A' ^ 'A' = 0 at each of
    // the first two positions, leaving all 16 bytes zero.
    std::array<std::uint8_t, 16> m{};
    for (std::size_t i = 0; i < 16; ++i) {
        if (i < text1.size())
            m[i] = static_cast<std::uint8_t>(m[i] ^ static_cast<unsigned char>(ToUpperPl(text1[i])));
        if (i < text2.size())
            m[i] = static_cast<std::uint8_t>(m[i] ^ static_cast<unsigned char>(ToUpperPl(text2[i])));
    }
    // Bytes 0 to 7 become key 1 and bytes 8 to 15 become key 2.
    std::array<Block, 2> keys{};
    for (std::size_t i = 0; i < 8; ++i) {
        keys[0][i] = m[i];
        keys[1][i] = m[i + 8];
    }
    return keys;
}

std::string EncryptToDigits(bool triple, const std::string& text1, const std::string& text2,
                            const std::string& plain, bool noEmptyBlock) {
    const auto keys = DeriveKeys(text1, text2);
    // Both models always use Library conventions; k2 is only used in triple mode.
    const Model k1(Conventions::Library, keys[0]);
    const Model k2(Conventions::Library, keys[1]);
    // Rounds up: 9 bytes give 2 blocks. 0 bytes give 0 blocks, which becomes 1 unless noEmptyBlock
    // is set.
    std::size_t blocks = (plain.size() + 7) / 8;
    if (blocks == 0 && !noEmptyBlock) blocks = 1;
    std::string out;
    for (std::size_t b = 0; b < blocks; ++b) {
        // The block starts zeroed, so a short last block is padded with zero bytes.
        Block block{};
        for (std::size_t i = 0; i < 8 && b * 8 + i < plain.size(); ++i)
            block[i] = static_cast<std::uint8_t>(plain[b * 8 + i]);
        const Block c = triple ? TripleEncrypt(k1, k2, block) : k1.Encrypt(block);
        for (std::uint8_t v : c) {
            char digits[8];
            // %03d gives exactly three digits for 0 to 255, so each block adds 24 characters.
            std::snprintf(digits, sizeof digits, "%03d", v);
            out += digits;
        }
    }
    return out;
}

// Reads 16 hex digits two at a time. A shorter string makes substr or stoi throw.
Block BlockFromHex(const std::string& hex) {
    Block b{};
    for (std::size_t i = 0; i < 8; ++i)
        b[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return b;
}

// Writes two upper-case hex digits per byte, 16 characters in all; h holds two digits and the
// terminator.
std::string Hex(const Block& block) {
    std::string out;
    for (std::uint8_t v : block) {
        char h[4];
        std::snprintf(h, sizeof h, "%02X", v);
        out += h;
    }
    return out;
}

} // namespace desmodel
