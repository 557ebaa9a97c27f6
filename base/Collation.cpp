/*
 * Builds one compile-time table of sort weights and case ranks for all 256 byte values. Texts are
 * compared in two passes: first by weight, ignoring case, then by case rank, but only for texts of
 * equal length whose weights all match.
 */
#include "base/Collation.h"

#include <algorithm>

namespace collation {

namespace {

struct Table {
    unsigned short weight[256];
    unsigned char caseRank[256];
};

constexpr Table MakeTable() {
    Table t{};
    // Alphabet with the Polish letters after their base letter.
    const unsigned char order[][2] = {
        {'a', 'A'},   {0xB9, 0xA5}, {'b', 'B'}, {'c', 'C'}, {0xE6, 0xC6}, {'d', 'D'},   {'e', 'E'},
        {0xEA, 0xCA}, {'f', 'F'},   {'g', 'G'}, {'h', 'H'}, {'i', 'I'},   {'j', 'J'},   {'k', 'K'},
        {'l', 'L'},   {0xB3, 0xA3}, {'m', 'M'}, {'n', 'N'}, {0xF1, 0xD1}, {'o', 'O'},   {0xF3, 0xD3},
        {'p', 'P'},   {'q', 'Q'},   {'r', 'R'}, {'s', 'S'}, {0x9C, 0x8C}, {'t', 'T'},   {'u', 'U'},
        {'v', 'V'},   {'w', 'W'},   {'x', 'X'}, {'y', 'Y'}, {'z', 'Z'},   {0x9F, 0x8F}, {0xBF, 0xAF}};
    for (int c = 0; c < 256; ++c) {
        // Codes below 'A' keep their own code as weight, so they sort first. Every other code gets
        // 1000 more, which puts it after the letters' weights, which start at 200.
        t.weight[c] = static_cast<unsigned short>(c < 'A' ? c : 1000 + c);
        t.caseRank[c] = 0;
    }
    unsigned short w = 200;
    for (const auto& pair : order) {
        // Both cases of a letter share one weight, so 'a' and 'A' weigh 200 and 'b' weighs 202.
        // The uppercase letter gets case rank 1, after the lowercase letter's 0.
        t.weight[pair[0]] = t.weight[pair[1]] = w++;
        t.caseRank[pair[1]] = 1;
    }
    return t;
}

constexpr Table kTable = MakeTable();

} // namespace

namespace detail {

int CompareFrom(std::string_view a, std::string_view b, std::size_t at, bool ignoreCase) {
    const Table& t = kTable;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = at; i < n; ++i) {
        const int wa = t.weight[static_cast<unsigned char>(a[i])],
                  wb = t.weight[static_cast<unsigned char>(b[i])];
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    // Length decides before case, so the shorter text comes first even when the two differ in
    // case.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    if (ignoreCase) return 0;
    for (std::size_t i = at; i < n; ++i) {
        const int ca = t.caseRank[static_cast<unsigned char>(a[i])],
                  cb = t.caseRank[static_cast<unsigned char>(b[i])];
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

} // namespace detail

} // namespace collation
