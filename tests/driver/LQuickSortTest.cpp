/*
 * Tests TLQuickSort through NumberSort, a subclass that sorts an int vector. The base class works
 * only by index: it calls SortCompare and ExChange while sorting, FindCompare while searching, and
 * SetNumDone for progress, and NumberSort counts or records these calls. The tests check several
 * things: results on varied inputs and sub-ranges, the return values of Find and FindInsertPlace
 * and the insertPlace they leave, and that empty ranges touch no item. They also check that random
 * input yields exactly the exchange sequence of a plain middle-pivot quicksort, and that ordered
 * or repeating inputs stay within an n log n compare bound.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "driver/LQuickSort.h"

namespace {

// Sorts a vector of numbers through the base class, counting the calls it makes.
class NumberSort : public TLQuickSort {
public:
    explicit NumberSort(std::vector<int> v) : items(std::move(v)) {}
    std::vector<int> items;
    int key = 0;
    int doneCalls = 0;
    long long compares = 0;
    std::vector<std::pair<int, int>> exchanges;
    bool recordExchanges = false;

protected:
    // Returns a running count; the tests only require that the sort reports progress at least
    // once.
    int SetNumDone(int) override { return ++doneCalls; }
    // Counted so EveryOrderSortsInNLogNCompares can bound the work done on adversarial orders.
    int SortCompare(int a, int b) override {
        ++compares;
        return Cmp(At(a), At(b));
    }
    // Index pairs are recorded only on request, for comparison with ReferenceSort. at() makes any
    // out-of-range index from the base class throw instead of corrupting memory.
    int ExChange(int a, int b) override {
        if (recordExchanges) exchanges.emplace_back(a, b);
        std::swap(items.at(static_cast<std::size_t>(a)), items.at(static_cast<std::size_t>(b)));
        return 0;
    }
    // The key comes first, so a negative result means the key sorts before item a, using the same
    // three-way sign as Cmp.
    int FindCompare(int a) override { return Cmp(key, At(a)); }

private:
    int At(int i) const { return items.at(static_cast<std::size_t>(i)); } // throws outside the items
    static int Cmp(int x, int y) { return x < y ? -1 : x > y ? 1 : 0; }
};

TEST(LQuickSort, SortsRandomSortedReversedAndEqualItems) {
    std::mt19937 rng(7);
    std::vector<std::vector<int>> inputs = {
        {}, {1}, {2, 1}, {5, 5, 5, 5, 5}, {1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}};
    for (int n : {10, 101, 1000}) {
        std::vector<int> v(static_cast<std::size_t>(n));
        for (int& x : v) x = static_cast<int>(rng() % 50);
        inputs.push_back(v);
    }
    for (const auto& in : inputs) {
        NumberSort s(in);
        // For the empty input the range is 0..-1, so Sort must return 0 without reading any item.
        EXPECT_EQ(s.Sort(0, static_cast<int>(in.size()) - 1), 0);
        std::vector<int> expected = in;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(s.items, expected);
    }
}

TEST(LQuickSort, SortsASubRangeOnly) {
    NumberSort s({9, 4, 3, 2, 0});
    // Only positions 1..3 ({4, 3, 2}) are sorted, to {2, 3, 4}; the 9 at index 0 and the 0 at
    // index 4 must stay put.
    s.Sort(1, 3);
    EXPECT_EQ(s.items, (std::vector<int>{9, 2, 3, 4, 0}));
    EXPECT_GE(s.doneCalls, 1);
}

TEST(LQuickSort, FindSortsFirstThenSearches) {
    NumberSort s({30, 10, 20});
    s.key = 20;
    // The items start unsorted, so Find sorts them first ({10, 20, 30}) and finds 20 at index 1.
    // Key 25 is absent, so Find gives -1 and leaves insertPlace 2, between 20 and 30.
    EXPECT_EQ(s.Find(0, 2), 1);
    EXPECT_TRUE(s.sorted);
    s.key = 25;
    EXPECT_EQ(s.Find(0, 2), -1);
    EXPECT_EQ(s.insertPlace, 2);
}

TEST(LQuickSort, FindOnOneItem) {
    NumberSort s({5});
    s.key = 5;
    EXPECT_EQ(s.Find(0, 0), 0);
    s.key = 3;
    EXPECT_EQ(s.Find(0, 0), -1);
    EXPECT_EQ(s.insertPlace, 0);
}

TEST(LQuickSort, FindInsertPlace) {
    struct Row {
        int key, expected;
    } rows[] = {{5, 0}, {10, -1}, {15, 1}, {20, -1}, {25, 2}, {30, -1}, {35, 3}};
    for (const Row& r : rows) {
        NumberSort s({30, 10, 20});
        s.key = r.key;
        EXPECT_EQ(s.FindInsertPlace(0, 2), r.expected) << r.key;
    }
}

TEST(LQuickSort, EmptyRangesTouchNoItem) {
    // The vector is empty, so At would throw on any access; passing shows that the range 0..-1
    // reads nothing, and insertPlace is then 0.
    NumberSort s({});
    EXPECT_EQ(s.Sort(0, -1), 0);
    EXPECT_EQ(s.Find(0, -1), -1);
    EXPECT_EQ(s.insertPlace, 0);
    EXPECT_EQ(s.FindInsertPlace(0, -1), 0);
}

// The plain middle-pivot quicksort, unbounded: the exchange sequence the sort keeps on ordinary input.
void ReferenceSort(std::vector<int>& v, int first, int last, std::vector<std::pair<int, int>>& exchanges) {
    // Hoare-style partition around the value at index p. When the pivot's slot is swapped, p
    // follows it to the other index, so at(p) keeps reading the same pivot value. Both sides
    // recurse with no depth limit.
    int i = first, j = last, p = (first + last) / 2;
    auto at = [&](int k) { return v[static_cast<std::size_t>(k)]; };
    do {
        while (at(i) < at(p)) ++i;
        while (at(p) < at(j)) --j;
        if (i <= j) {
            if (p == i)
                p = j;
            else if (p == j)
                p = i;
            std::swap(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(j)]);
            exchanges.emplace_back(i, j);
            ++i;
            --j;
        }
    } while (i <= j);
    if (first < j) ReferenceSort(v, first, j, exchanges);
    if (i < last) ReferenceSort(v, i, last, exchanges);
}

// On random data, the base class must make exactly the same exchanges, in the same order, as
// ReferenceSort. Any change in pivot choice or partitioning on ordinary input therefore fails
// here, from n = 2 up to 20000.
TEST(LQuickSort, KeepsTheExchangeSequenceOnOrdinaryInput) {
    std::mt19937 rng(11);
    for (int n : {2, 17, 500, 20000}) {
        std::vector<int> in(static_cast<std::size_t>(n));
        for (int& x : in) x = static_cast<int>(rng() % 1000);
        std::vector<int> ref = in;
        std::vector<std::pair<int, int>> expected;
        ReferenceSort(ref, 0, n - 1, expected);
        NumberSort s(in);
        s.recordExchanges = true;
        s.Sort(0, n - 1);
        EXPECT_EQ(s.items, ref) << n;
        EXPECT_EQ(s.exchanges, expected) << n;
    }
}

// Codes rising then falling drove the middle pivot to quadratic time and a recursion as deep as
// the input; now every order stays within a few n log n compares.
TEST(LQuickSort, EveryOrderSortsInNLogNCompares) {
    // The pipe input rises to n/2 and then falls. The bound 4 * n * 18 uses 18 as a rounding-up of
    // log2 200000 (about 17.6), so each order may use at most about four times n log2 n compares.
    const int n = 200000;
    std::vector<int> pipe(n), sawtooth(n), equal(n, 3), reversed(n);
    for (int k = 0; k < n; ++k) {
        pipe[static_cast<std::size_t>(k)] = k < n / 2 ? k : n - k;
        sawtooth[static_cast<std::size_t>(k)] = k % 1000;
        reversed[static_cast<std::size_t>(k)] = n - k;
    }
    for (const auto* in : {&pipe, &sawtooth, &equal, &reversed}) {
        NumberSort s(*in);
        s.Sort(0, n - 1);
        EXPECT_TRUE(std::is_sorted(s.items.begin(), s.items.end()));
        EXPECT_LT(s.compares, 4LL * n * 18) << "n log2 n is about " << n * 18LL;
    }
}

} // namespace
