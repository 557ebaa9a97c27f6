/*
 * Implements the block cipher with precomputed lookups. The FIPS 46 tables are checked at compile
 * time and folded once into combined S-box/P lookups and byte-wise lookups for the initial and
 * final permutations. SetKey expands an 8-byte key into sixteen round keys, stored both as bytes
 * and as eight six-bit groups. EncryptWith and DecryptWith run one pass with one schedule, and
 * Encrypt and Decrypt choose between single and two-key triple mode. The lookups are built on
 * first use by a function-local static and are only read after that.
 */
#include "base/TdesContext.h"

#include <bit>
#include <cstddef>

// The tables are FIPS 46's, entries counted from 1. Entry t of a table names bit t - 1 of its
// input, where bit n is the bit of weight 2^(n % 8) in byte n / 8 (a 64-bit number loaded little
// endian); the k-th entry gives output bit k - 1.
namespace {

constexpr std::uint8_t kInitial[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4, //
                                       62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8, //
                                       57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3, //
                                       61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

constexpr std::uint8_t kFinal[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31, //
                                     38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29, //
                                     36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27, //
                                     34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

constexpr std::uint8_t kExpansion[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11, //
                                         12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21, //
                                         22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

constexpr std::uint8_t kPermutation[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10, //
                                           2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

constexpr std::uint8_t kChoice1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, //
                                       10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36, //
                                       63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22, //
                                       14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr std::uint8_t kChoice2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, //
                                       23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,  //
                                       41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, //
                                       44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// The shifts add up to 28, so after round 16 each key half is back in its starting position.
constexpr int kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// Indexed [box][row][column]; BuildTables takes the row and the column from a six-bit group.
constexpr std::uint8_t kSBoxes[8][4][16] = {{{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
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

// Checks of the typed tables, so that a slip in one of them fails the build.
constexpr bool IsPermutation(const std::uint8_t* table, int n) {
    // Each value from 1 to n must appear exactly once.
    for (int v = 1; v <= n; ++v) {
        int seen = 0;
        for (int k = 0; k < n; ++k) seen += table[k] == v;
        if (seen != 1) return false;
    }
    return true;
}
constexpr bool AreInverse(const std::uint8_t* a, const std::uint8_t* b, int n) {
    // Permuting by a and then by b gives back the input exactly when b[a[k] - 1] names output bit
    // k for every k.
    for (int k = 0; k < n; ++k)
        if (b[a[k] - 1] != k + 1) return false;
    return true;
}
constexpr bool SBoxRowsArePermutations() {
    for (const auto& box : kSBoxes)
        for (const auto& row : box)
            for (int v = 0; v < 16; ++v) {
                int seen = 0;
                // Each row of each box must hold every value from 0 to 15 once.
                for (std::uint8_t x : row) seen += x == v;
                if (seen != 1) return false;
            }
    return true;
}
// The rounds read the expansion as eight windows of R: group j is bits 4j - 1 ... 4j + 4, mod 32.
constexpr bool ExpansionIsWindows() {
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 6; ++i)
            if (kExpansion[6 * j + i] != (4 * j - 1 + i + 32) % 32 + 1) return false;
    return true;
}
constexpr bool ChoicesAreDistinct() {
    bool used[65] = {};
    for (std::uint8_t t : kChoice1) {
        if (t % 8 == 0 || used[t]) return false; // the parity bits are left out
        used[t] = true;
    }
    // The second choice must pick 48 distinct positions of the 56-bit key value, so every entry
    // lies in 1..56.
    bool used2[57] = {};
    for (std::uint8_t t : kChoice2) {
        if (t < 1 || t > 56 || used2[t]) return false;
        used2[t] = true;
    }
    return true;
}
// A failed check stops compilation, so the code below can rely on these shapes, such as the window
// form that RoundFunction reads.
static_assert(IsPermutation(kInitial, 64) && IsPermutation(kFinal, 64));
static_assert(AreInverse(kInitial, kFinal, 64));
static_assert(IsPermutation(kPermutation, 32));
static_assert(SBoxRowsArePermutations());
static_assert(ExpansionIsWindows());
static_assert(ChoicesAreDistinct());

// Output bit k takes input bit table[k] - 1, and output bits from N on stay zero. For example, a
// table starting {2, 1, ...} puts input bit 1 at output 0 and input bit 0 at output 1.
template <std::size_t N> std::uint64_t Permute(std::uint64_t in, const std::uint8_t (&table)[N]) {
    std::uint64_t out = 0;
    for (std::size_t k = 0; k < N; ++k) out |= ((in >> (table[k] - 1)) & 1u) << k;
    return out;
}

// Precomputed forms: each S-box with the permutation P applied to its output, for every six-bit
// group value (g0 as its lowest bit); the initial and final permutations as the contribution of
// each byte value at each position.
struct FastTables {
    // SP[j][x] is P applied to S-box j's output for group value x, already at its place in the
    // 32-bit round output, so a round takes eight lookups XORed together.
    std::uint32_t SP[8][64];
    // A permutation only moves bits, so the permutation of a whole block is the OR of the
    // permutations of its bytes taken one at a time. This needs eight lookups per block.
    std::uint64_t Initial[8][256];
    std::uint64_t Final[8][256];
};

FastTables BuildTables() {
    FastTables t{};
    for (int j = 0; j < 8; ++j)
        for (unsigned x = 0; x < 64; ++x) {
            // The row comes from the group's outer bits 0 and 5 and the column from bits 1 to 4;
            // for example, x = 33 (binary 100001) gives row 3, column 0.
            const unsigned row = (x & 1u) | ((x >> 5) & 1u) << 1;
            const unsigned column = (x >> 1) & 15u;
            // S-box j's four output bits take bits 4j to 4j + 3 before P, which is how the 32
            // inputs of P are numbered.
            const std::uint64_t v = std::uint64_t{kSBoxes[j][row][column]} << (4 * j);
            t.SP[j][x] = static_cast<std::uint32_t>(Permute(v, kPermutation));
        }
    for (int b = 0; b < 8; ++b)
        for (unsigned v = 0; v < 256; ++v) {
            const std::uint64_t in = std::uint64_t{v} << (8 * b);
            t.Initial[b][v] = Permute(in, kInitial);
            t.Final[b][v] = Permute(in, kFinal);
        }
    return t;
}

const FastTables& Tables() {
    // Built on the first call only; the language guarantees a single initialisation even when
    // first calls run concurrently.
    static const FastTables tables = BuildTables();
    return tables;
}

inline std::uint32_t RoundFunction(std::uint32_t r, const std::uint8_t* g, const FastTables& t) {
    // Group j of the expansion is bits 4j - 1 to 4j + 4 of r, read by a shift of 4j - 1 and a
    // six-bit mask. Groups 0 and 7 wrap across bit 31/0: rotl by 1 brings bit 31 down to bit 0,
    // and rotr by 27 brings bits 27 to 31 down with bit 0 above them. Each group is XORed with its
    // round-key group before the lookup.
    return t.SP[0][(std::rotl(r, 1) & 63u) ^ g[0]] ^ t.SP[1][((r >> 3) & 63u) ^ g[1]] ^
           t.SP[2][((r >> 7) & 63u) ^ g[2]] ^ t.SP[3][((r >> 11) & 63u) ^ g[3]] ^
           t.SP[4][((r >> 15) & 63u) ^ g[4]] ^ t.SP[5][((r >> 19) & 63u) ^ g[5]] ^
           t.SP[6][((r >> 23) & 63u) ^ g[6]] ^ t.SP[7][(std::rotr(r, 27) & 63u) ^ g[7]];
}

// Sixteen rounds, two at a time so that the halves need no swap; leaves (L16, R16).
template <class Groups>
inline void Rounds(std::uint32_t& l, std::uint32_t& r, const Groups& groups, bool decrypt,
                   const FastTables& t) {
    // Each statement is one DES round with the swap folded in: the half just updated is the input
    // of the next round.
    if (!decrypt) {
        for (int i = 0; i < 16; i += 2) {
            l ^= RoundFunction(r, groups[i].data(), t);
            r ^= RoundFunction(l, groups[i + 1].data(), t);
        }
    } else {
        // Decryption runs the same rounds with the round keys in reverse order, from 15 down to 0.
        for (int i = 15; i > 0; i -= 2) {
            l ^= RoundFunction(r, groups[i].data(), t);
            r ^= RoundFunction(l, groups[i - 1].data(), t);
        }
    }
    // After an even number of unswapped rounds l holds L16 and r holds R16.
}

inline void Initial(const std::uint8_t* block, std::uint32_t& l, std::uint32_t& r, const FastTables& t) {
    std::uint64_t x = 0;
    for (int b = 0; b < 8; ++b) x |= t.Initial[b][block[b]];
    // The low 32 bits are L0 and the high 32 bits are R0 in this numbering.
    l = static_cast<std::uint32_t>(x);
    r = static_cast<std::uint32_t>(x >> 32);
}

// The final permutation of R16 followed by L16.
inline void Final(std::uint32_t l, std::uint32_t r, std::uint8_t* block, const FastTables& t) {
    // R16 takes the low half, where L sat on input, which gives the DES pre-output R16L16.
    const std::uint64_t in = r | std::uint64_t{l} << 32;
    std::uint64_t x = 0;
    for (int b = 0; b < 8; ++b) x |= t.Final[b][(in >> (8 * b)) & 0xFFu];
    // Stored little endian, matching how Initial loaded the block.
    for (int b = 0; b < 8; ++b) block[b] = static_cast<std::uint8_t>(x >> (8 * b));
}

std::uint32_t Rotate28(std::uint32_t h, int shift) {
    // Left rotation within 28 bits; for example, h = 0x8000000 rotated by 1 gives 1, because the
    // bit shifted past bit 27 is masked off and comes back in at bit 0.
    return ((h << shift) | (h >> (28 - shift))) & 0xFFFFFFFu;
}

} // namespace

void TdesContext::SetKey(int which, const Block& key) {
    // which & 1 sends every odd index to key 1 and every even index to key 0.
    KeyState& state = keys_[which & 1];
    std::uint64_t k = 0;
    // Loaded little endian: key byte b fills bits 8b to 8b + 7.
    for (int b = 0; b < 8; ++b) k |= std::uint64_t{key[b]} << (8 * b);
    const std::uint64_t halves = Permute(k, kChoice1);
    // The low 28 bits of the first choice form one half and the next 28 bits the other.
    std::uint32_t h1 = static_cast<std::uint32_t>(halves & 0xFFFFFFFu);
    std::uint32_t h2 = static_cast<std::uint32_t>(halves >> 28);
    for (int round = 0; round < 16; ++round) {
        h1 = Rotate28(h1, kShifts[round]);
        h2 = Rotate28(h2, kShifts[round]);
        // The rotations add up over the rounds; each round key is chosen from the current halves
        // rejoined as a 56-bit value.
        const std::uint64_t roundKey = Permute(h1 | std::uint64_t{h2} << 28, kChoice2);
        for (int b = 0; b < 6; ++b)
            state.Plain.RoundKeys[round][b] = static_cast<std::uint8_t>(roundKey >> (8 * b));
        for (int j = 0; j < 8; ++j)
            state.Groups[round][j] = static_cast<std::uint8_t>((roundKey >> (6 * j)) & 63u);
    }
    // Valid is set only after the whole schedule has been written.
    state.Plain.Valid = true;
}

void TdesContext::EncryptWith(int which, std::uint8_t* block) const {
    const KeyState& key = keys_[which & 1];
    // A key that was never set leaves the block unchanged.
    if (!key.Plain.Valid) return;
    const FastTables& t = Tables();
    std::uint32_t l, r;
    Initial(block, l, r, t);
    Rounds(l, r, key.Groups, false, t);
    Final(l, r, block, t);
}

void TdesContext::DecryptWith(int which, std::uint8_t* block) const {
    const KeyState& key = keys_[which & 1];
    if (!key.Plain.Valid) return;
    const FastTables& t = Tables();
    std::uint32_t l, r;
    Initial(block, l, r, t);
    Rounds(l, r, key.Groups, true, t);
    Final(l, r, block, t);
}

// In the triple mode the final permutation of one pass and the initial one of the next cancel
// out, so the passes hand the halves over directly, swapped as the final step would swap them.
void TdesContext::Encrypt(std::uint8_t* block) const {
    if (!triple_) return EncryptWith(0, block);
    // With either key unset, three single passes are run instead. A pass with an unset key leaves
    // the block as it is, so with only key 0 set the block is encrypted twice with key 0.
    if (!keys_[0].Plain.Valid || !keys_[1].Plain.Valid) {
        EncryptWith(0, block);
        DecryptWith(1, block);
        EncryptWith(0, block);
        return;
    }
    const FastTables& t = Tables();
    std::uint32_t l, r;
    Initial(block, l, r, t);
    Rounds(l, r, keys_[0].Groups, false, t);
    // Passing r, l swaps the halves, because the next pass must start from (R16, L16), which Final
    // followed by Initial would have given. After this call l holds R16 and r holds L16 of the
    // second pass, so the third call takes them again as (l, r).
    Rounds(r, l, keys_[1].Groups, true, t);
    Rounds(l, r, keys_[0].Groups, false, t);
    Final(l, r, block, t);
}

void TdesContext::Decrypt(std::uint8_t* block) const {
    if (!triple_) return DecryptWith(0, block);
    // The same fallback as in Encrypt, with the passes reversed: decrypt with 0, encrypt with 1,
    // decrypt with 0.
    if (!keys_[0].Plain.Valid || !keys_[1].Plain.Valid) {
        DecryptWith(0, block);
        EncryptWith(1, block);
        DecryptWith(0, block);
        return;
    }
    const FastTables& t = Tables();
    std::uint32_t l, r;
    Initial(block, l, r, t);
    // Undoes Encrypt's direct path: decrypt with key 0, encrypt with key 1, decrypt with key 0,
    // with the same swap between passes.
    Rounds(l, r, keys_[0].Groups, true, t);
    Rounds(r, l, keys_[1].Groups, false, t);
    Rounds(l, r, keys_[0].Groups, true, t);
    Final(l, r, block, t);
}
