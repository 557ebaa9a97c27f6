// The order of texts that sorted codes and text fields share: the Polish alphabet, case last.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/Collation.h"
#include "platform/Cp1250.h"

namespace {

int Sign(int c) {
    return (c > 0) - (c < 0);
}

TEST(Collation, OrdersByThePolishAlphabetWithCaseLast) {
    struct Row {
        std::string a, b;
        int caseSensitive, ignoringCase;
    } rows[] = {
        {"a", "b", -1, -1},
        {"z", std::string("ą"_pl), 1, 1}, // byte order put ą (0xB9) after z
        {std::string("ą"_pl), "b", -1, -1},
        {"a", std::string("ą"_pl), -1, -1},
        {std::string("Ą"_pl), std::string("ą"_pl), 1, 0},
        {std::string("ż"_pl), std::string("ź"_pl), 1, 1},
        {"z", std::string("Ż"_pl), -1, -1},
        {std::string("Ł"_pl), "m", -1, -1},
        {std::string("ł"_pl), "l", 1, 1},
        {std::string("ś"_pl), "t", -1, -1},
        {"abc", "ABC", -1, 0},
        {"ABC", "abc", 1, 0},
        {"aB", "Ab", -1, 0},   // the first difference in case decides
        {"Ab", "abc", -1, -1}, // letters before case: the shorter text that agrees comes first
        {"abc", "abc", 0, 0},
        {"", "", 0, 0},
        {"", "0", -1, -1},
        {"9", "10", 1, 1}, // digits by their bytes, as before
        {"0590", "059", 1, 1},
        {"123", "124", -1, -1},
        {"9", "a", -1, -1}, // digits before letters
        {"Z", "[", -1, -1}, // other characters from "A" up come after the letters
        {std::string("ż"_pl), std::string("é"_pl), -1, -1},
        {" ", "0", -1, -1},
        {std::string("a\0b", 3), std::string("a\0c", 3), -1, -1}, // a NUL is a character like any other
        {std::string("a\0", 2), "a", 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.a + " | " + r.b);
        EXPECT_EQ(collation::Compare(r.a, r.b, false), r.caseSensitive);
        EXPECT_EQ(collation::Compare(r.b, r.a, false), -r.caseSensitive);
        EXPECT_EQ(collation::Compare(r.a, r.b, true), r.ignoringCase);
        EXPECT_EQ(collation::Compare(r.b, r.a, true), -r.ignoringCase);
    }
}

// The order stated letter by letter, as a model: each character's place in the alphabet, then its
// case, compared the way a dictionary does.
struct Model {
    std::string alphabet; // lower case letters, each followed by its capital; the rest by code
    int Primary(unsigned char c) const {
        const std::size_t at = alphabet.find(static_cast<char>(c));
        if (at != std::string::npos) return 1000 + static_cast<int>(at / 2);
        return c < 'A' ? c : 2000 + c;
    }
    int Case(unsigned char c) const {
        const std::size_t at = alphabet.find(static_cast<char>(c));
        return at != std::string::npos && at % 2 == 1 ? 1 : 0;
    }
    int Compare(const std::string& a, const std::string& b, bool ignoreCase) const {
        std::vector<int> pa, pb, ca, cb;
        for (unsigned char c : a) pa.push_back(Primary(c)), ca.push_back(Case(c));
        for (unsigned char c : b) pb.push_back(Primary(c)), cb.push_back(Case(c));
        if (pa != pb) return pa < pb ? -1 : 1;
        if (ignoreCase || ca == cb) return 0;
        return ca < cb ? -1 : 1;
    }
};

TEST(Collation, RandomTextsFollowTheModelAndFormATotalOrder) {
    const Model model{
        std::string("aAąĄbBcCćĆdDeEęĘfFgGhHiIjJkKlLłŁmMnNńŃoOóÓpPqQrRsSśŚtTuUvVwWxXyYzZźŹżŻ"_pl)};
    // Texts from a few characters so that long common beginnings and case-only differences are common.
    const std::string pool = std::string("aAąĄzZżŻŁł019 ;[é"_pl) + std::string(1, '\0');
    const unsigned seed = 20261213u;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto text = [&] {
        std::string t(rng() % 6, ' ');
        for (char& c : t) c = pool[rng() % pool.size()];
        return t;
    };
    std::vector<std::string> texts;
    for (int k = 0; k < 3000; ++k) {
        std::string a = text(), b = rng() % 3 == 0 ? a : text();
        if (!b.empty() && rng() % 2) b.back() = pool[rng() % pool.size()];
        for (bool ignoreCase : {false, true}) {
            const int r = collation::Compare(a, b, ignoreCase);
            ASSERT_EQ(r, model.Compare(a, b, ignoreCase)) << "[" << a << "] [" << b << "] " << ignoreCase;
            ASSERT_EQ(r, -collation::Compare(b, a, ignoreCase));
        }
        // Case-sensitive equality is byte equality, so a binary search finds exactly the code asked.
        ASSERT_EQ(collation::Compare(a, b, false) == 0, a == b);
        texts.push_back(a);
    }
    std::sort(texts.begin(), texts.end(),
              [](const std::string& a, const std::string& b) { return collation::Compare(a, b, false) < 0; });
    for (std::size_t k = 0; k + 1 < texts.size(); ++k)
        ASSERT_LE(collation::Compare(texts[k], texts[k + 1], false), 0) << k;
    for (int k = 0; k < 2000; ++k) {
        std::size_t i = rng() % texts.size(), j = rng() % texts.size();
        if (i > j) std::swap(i, j);
        ASSERT_LE(collation::Compare(texts[i], texts[j], false), 0) << i << " " << j;
    }
}

TEST(Collation, DigitCodesKeepTheOrderOfTheirBytes) {
    const unsigned seed = 7919u;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    for (int k = 0; k < 20000; ++k) {
        std::string a(rng() % 14, '0'), b(rng() % 14, '0');
        for (char& c : a) c = static_cast<char>('0' + rng() % 10);
        for (char& c : b) c = static_cast<char>('0' + rng() % 10);
        if (rng() % 4 == 0) b = a.substr(0, rng() % (a.size() + 1)) + b.substr(0, rng() % 3);
        ASSERT_EQ(collation::Compare(a, b, false), Sign(a.compare(b))) << a << " " << b;
    }
}

} // namespace
