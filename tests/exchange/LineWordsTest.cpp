// Goods lines are split into views where they lie; the fields must be those the word list gives.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "driver/LJWords.h"
#include "exchange/internal/LineWords.h"

namespace {

TEST(LineWords, SplitsRandomLinesAsTheWordListDoes) {
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    // The separator, bytes next to it and bytes with its low bits, so that a wrong mask shows.
    const std::string alphabet("; :<\xbb\x3b\x7b\xfb"
                               "a0\x00",
                               11);
    TLJWords list;
    list.separator = ";";
    exchange_words::LineWords views;
    for (int i = 0; i < 20000; ++i) {
        std::string line(rng() % 40, ' ');
        for (char& c : line) c = alphabet[rng() % alphabet.size()];
        ASSERT_EQ(views.Split(line, ';'), list.Split(line)) << "seed " << seed << " line " << line;
        for (int k = 0; k < views.Count(); ++k)
            ASSERT_EQ(views.Word(k), list.Word(k)) << "seed " << seed << " line " << line << " field " << k;
    }
}

} // namespace
