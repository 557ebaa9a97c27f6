// The goods index of the export buffer and the sales index of the import buffer order codes by the
// Polish alphabet, case last; codes of digits keep the order of their bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/Collation.h"
#include "data/MDataSet.h"
#include "exchange/KSExpBuf.h"
#include "exchange/KSImpBuf.h"
#include "platform/Cp1250.h"

namespace {

std::vector<int> IndexRows(TMDataSet& index) {
    std::vector<int> rows;
    for (int i = 0; i < index.Count(); ++i) {
        index.SetPosition(i);
        rows.push_back(index.Fields()->GetFields(0)->AsInteger());
    }
    return rows;
}

// Codes in the order they must come out, and the order they are added in.
const std::vector<std::string>& OrderedCodes() {
    static const std::vector<std::string> codes = {
        "0001",
        "10",
        "9",
        "a",
        "A",
        "ab",
        std::string("ą"_pl),
        std::string("Ą"_pl),
        "b",
        "c",
        std::string("ć"_pl),
        "l",
        std::string("ł"_pl),
        "z",
        "Z",
        std::string("ź"_pl),
        std::string("ż"_pl),
        std::string("Żaba"_pl),
    };
    return codes;
}
const int kAddOrder[] = {13, 6, 0, 17, 9, 3, 15, 1, 7, 11, 4, 16, 2, 12, 5, 14, 8, 10};

TEST(CodeOrder, TheGoodsIndexFollowsTheAlphabet) {
    KSExpBuf buf;
    for (int k : kAddOrder) {
        KSTowRec r;
        r.kod = OrderedCodes()[static_cast<std::size_t>(k)];
        buf.DodajRec(&r);
    }
    const int n = buf.CountTowary();
    for (int row = 0; row < n; ++row) {
        const std::string& code = OrderedCodes()[static_cast<std::size_t>(kAddOrder[row])];
        EXPECT_EQ(buf.FindRec(code, n), row) << code;
    }
    std::vector<int> expected;
    for (std::size_t k = 0; k < OrderedCodes().size(); ++k)
        expected.push_back(static_cast<int>(std::find(std::begin(kAddOrder), std::end(kAddOrder), k) -
                                            std::begin(kAddOrder)));
    EXPECT_EQ(IndexRows(*buf.Index()), expected);
    for (const char* absent : {"", "B", "0", "zz", "\xE4"}) EXPECT_EQ(buf.FindRec(absent, n), -1) << absent;
}

TEST(CodeOrder, TheSalesIndexFollowsTheAlphabetWhileAdding) {
    KSImpBuf buf;
    // The first search sorts; the rows after it go to their places in the sorted index.
    buf.AddPlu(OrderedCodes()[static_cast<std::size_t>(kAddOrder[0])], 1, 1, eiBarcode);
    EXPECT_EQ(buf.FindRec("x"), -1);
    EXPECT_TRUE(buf.sorted);
    for (std::size_t i = 1; i < std::size(kAddOrder); ++i)
        buf.AddToPlu(OrderedCodes()[static_cast<std::size_t>(kAddOrder[i])], 1, 1, eiBarcode);
    ASSERT_EQ(buf.CountPlu(), static_cast<int>(std::size(kAddOrder)));
    std::vector<int> expected;
    for (std::size_t k = 0; k < OrderedCodes().size(); ++k)
        expected.push_back(static_cast<int>(std::find(std::begin(kAddOrder), std::end(kAddOrder), k) -
                                            std::begin(kAddOrder)));
    EXPECT_EQ(IndexRows(*buf.Index()), expected);
    // A code that differs only in case is another row.
    buf.AddToPlu("a", 2, 2, eiBarcode);
    buf.AddToPlu("AB", 1, 1, eiBarcode);
    EXPECT_EQ(buf.CountPlu(), static_cast<int>(std::size(kAddOrder)) + 1);
    KSImpTowRec row;
    buf.GetPlu(buf.FindRec("a"), row);
    EXPECT_EQ(row.plu, "a");
    EXPECT_EQ(row.quantity, 3);
    buf.GetPlu(buf.FindRec("AB"), row);
    EXPECT_EQ(row.plu, "AB");
}

// Random codes of digits, Polish letters of both cases and other characters: the index is in
// order, each code is found at a row holding exactly it, and codes of digits alone sort as bytes.
TEST(CodeOrder, RandomCodesAreFoundWhereverTheySort) {
    const unsigned seed = 4711u;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const std::string letters = std::string("aAąĄbBzZźŹżŻéÉ-_ ;"_pl);
    for (int round = 0; round < 20; ++round) {
        const bool digitsOnly = round % 2 == 0;
        KSExpBuf goods;
        KSImpBuf sales;
        std::vector<std::string> codes;
        for (int k = 0; k < 300; ++k) {
            std::string code(1 + rng() % 6, '0');
            for (char& c : code)
                c = digitsOnly || rng() % 2 ? static_cast<char>('0' + rng() % 10)
                                            : letters[rng() % letters.size()];
            codes.push_back(code);
            KSTowRec r;
            r.kod = code;
            goods.DodajRec(&r);
            sales.AddToPlu(code, 1, 1, eiBarcode);
        }
        const int n = goods.CountTowary();
        for (const std::string& code : codes) {
            const int at = goods.FindRec(code, n);
            ASSERT_GE(at, 0) << code;
            KSTowRec r;
            goods.CzytajRec(at, &r);
            ASSERT_EQ(r.kod, code);
            KSImpTowRec s;
            sales.GetPlu(sales.FindRec(code), s);
            ASSERT_EQ(s.plu, code);
        }
        std::vector<std::string> inIndex;
        for (int row : IndexRows(*goods.Index())) inIndex.push_back(codes[static_cast<std::size_t>(row)]);
        std::vector<std::string> expected = inIndex;
        if (digitsOnly) std::sort(expected.begin(), expected.end());
        for (std::size_t k = 0; k + 1 < inIndex.size(); ++k) {
            if (digitsOnly) {
                ASSERT_EQ(inIndex[k], expected[k]) << k;
            }
            ASSERT_LE(collation::Compare(inIndex[k], inIndex[k + 1], false), 0) << k;
        }
        std::vector<std::string> salesIndex;
        for (int row : IndexRows(*sales.Index())) {
            KSImpTowRec s;
            sales.GetPlu(row, s);
            salesIndex.push_back(s.plu);
        }
        // Both indexes hold the codes in one order: the sales index has each code once.
        std::vector<std::string> distinct = inIndex;
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        ASSERT_EQ(salesIndex, distinct);
    }
}

// Short codes are sorted from copies kept beside the index rows, a list with a long code from the
// rows' own codes: the same codes behind a common prefix (which changes no comparison) must come
// out in the same rows, equal codes in the same order too.
TEST(CodeOrder, EqualCodesKeepTheirOrderWhateverTheLength) {
    const unsigned seed = 815u;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const std::string letters = std::string("0123456789aAąĄzZżŻ-"_pl);
    const std::string prefix(20, 'P');
    for (int round = 0; round < 10; ++round) {
        KSExpBuf shortCodes, longCodes;
        std::vector<std::string> codes;
        for (int k = 0; k < 500; ++k) {
            std::string code(1 + rng() % 6, '0');
            for (char& c : code) c = letters[rng() % (round % 2 ? 4 : letters.size())];
            codes.push_back(code);
            KSTowRec r;
            r.kod = code;
            shortCodes.DodajRec(&r);
            r.kod = prefix + code;
            longCodes.DodajRec(&r);
        }
        const int n = shortCodes.CountTowary();
        EXPECT_EQ(shortCodes.FindRec(codes[0], n) >= 0, longCodes.FindRec(prefix + codes[0], n) >= 0);
        ASSERT_EQ(IndexRows(*shortCodes.Index()), IndexRows(*longCodes.Index()));
    }
}

} // namespace
