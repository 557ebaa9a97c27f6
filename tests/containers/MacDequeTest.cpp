/*
 * Tests TMacDeque, a deque of untyped pointers kept in blocks with a current position. Some tests
 * set fixed expectations; others check it against a std::vector model. The helpers check that
 * block item counts sum to Count and each lies in 1..BlockSize, and that every position reads the
 * expected value. The tests cover clamping of block size and positions, splitting on overflow,
 * deletion, Exchange, the order in which the delete handler receives items, and the ordered search
 * DoFindPosition.
 */
#include "base/MacDeque.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "Tags.h"

namespace {

// The blocks add up to the count and each holds 1 to M items.
void ExpectSoundBlocks(const TMacDeque& d) {
    std::int32_t sum = 0;
    for (std::int32_t b = 0; b < d.BlockCount(); ++b) {
        std::int32_t n = d.BlockItemCount(b);
        EXPECT_GE(n, 1);
        EXPECT_LE(n, d.BlockSize());
        sum += n;
    }
    EXPECT_EQ(sum, d.Count());
}

void ExpectSameItems(TMacDeque& d, const std::vector<std::intptr_t>& model) {
    ASSERT_EQ(d.Count(), static_cast<std::int32_t>(model.size()));
    for (std::size_t i = 0; i < model.size(); ++i) {
        // Reads item i by making it current, so the check leaves the deque positioned on the last
        // item.
        d.SetCurrentPosition(static_cast<std::int32_t>(i));
        ASSERT_EQ(Untag(d.GetCurrentData()), model[i]) << "at " << i;
    }
}

// Block sizes -3, 0 and 1 all report 2, and nine inserts then force several splits at that
// smallest size.
TEST(MacDeque, BlockSizeBelowTwoBehavesAsTwo) {
    for (std::int32_t m : {-3, 0, 1}) {
        TMacDeque d(m);
        EXPECT_EQ(d.BlockSize(), 2);
        for (int i = 0; i < 9; ++i) d.DoInsertAfterCurrent(Tag(i));
        ExpectSoundBlocks(d);
        ExpectSameItems(d, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    }
}

// 201 items overflow one block of 200. The split leaves 101 items in the first block and 100 in
// the second, and current stays on the last appended item, 200.
TEST(MacDeque, AppendingPastABlockSplitsItInHalves) {
    TMacDeque d(200);
    for (int i = 0; i < 201; ++i) d.DoInsertAfterCurrent(Tag(i));
    ASSERT_EQ(d.BlockCount(), 2);
    EXPECT_EQ(d.BlockItemCount(0), 101);
    EXPECT_EQ(d.BlockItemCount(1), 100);
    EXPECT_EQ(d.GetCurrentPosition(), 200);
    std::vector<std::intptr_t> model(201);
    for (int i = 0; i < 201; ++i) model[static_cast<std::size_t>(i)] = i;
    ExpectSameItems(d, model);
}

// On an empty deque, positioning, deletion, Exchange and search all leave the position at -1. The
// first insert, even one before current, then becomes item 0.
TEST(MacDeque, EmptyDequeAnswersWithoutItems) {
    TMacDeque d(10);
    EXPECT_TRUE(d.GetIsEmpty());
    EXPECT_EQ(d.GetCurrentPosition(), -1);
    EXPECT_EQ(d.GetCurrentData(), nullptr);
    d.SetCurrentPosition(5);
    d.DoDeleteCurrent();
    d.Exchange(3);
    EXPECT_EQ(d.DoFindPosition(Tag(1)), -1);
    EXPECT_EQ(d.GetCurrentPosition(), -1);
    d.DoInsertBeforeCurrent(Tag(7));
    EXPECT_EQ(d.GetCurrentPosition(), 0);
    EXPECT_EQ(Untag(d.GetCurrentData()), 7);
}

// Deleting item 3 of 0..9 makes the new item 3, value 4, current. Position 100 clamps to the last
// item, 9. Deleting it leaves current on the new last, position 7 holding 8.
TEST(MacDeque, DeletingMovesToTheFollowingItemOrTheNewLast) {
    TMacDeque d(4);
    for (int i = 0; i < 10; ++i) d.DoInsertAfterCurrent(Tag(i));
    d.SetCurrentPosition(3);
    d.DoDeleteCurrent();
    EXPECT_EQ(d.GetCurrentPosition(), 3);
    EXPECT_EQ(Untag(d.GetCurrentData()), 4);
    d.SetCurrentPosition(100);
    d.DoDeleteCurrent();
    EXPECT_EQ(d.GetCurrentPosition(), 7);
    EXPECT_EQ(Untag(d.GetCurrentData()), 8);
    ExpectSoundBlocks(d);
}

// The handler receives items from last to first with the deque as sender. This holds on Clear,
// whatever the current position, and again on destruction at the end of the scope.
TEST(MacDeque, ClearAndDestructionHandEveryItemFromLastToFirst) {
    std::vector<std::intptr_t> seen;
    {
        TMacDeque d(3);
        d.OnDeleteData = [&](TObject* sender, void* data) {
            EXPECT_EQ(sender, &d);
            seen.push_back(Untag(data));
        };
        for (int i = 0; i < 8; ++i) d.DoInsertAfterCurrent(Tag(i));
        d.SetCurrentPosition(2);
        d.Clear();
        EXPECT_EQ(seen, (std::vector<std::intptr_t>{7, 6, 5, 4, 3, 2, 1, 0}));
        EXPECT_TRUE(d.GetIsEmpty());
        seen.clear();
        for (int i = 0; i < 5; ++i) d.DoInsertAfterCurrent(Tag(i));
    }
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{4, 3, 2, 1, 0}));
}

// Without a handler the items go at once; the deque is then empty, gives its node memory back,
// and takes items as a new one.
TEST(MacDeque, ClearWithoutAHandlerEmptiesAtOnceAndTakesItemsAgain) {
    TMacDeque d(4);
    for (int i = 0; i < 20000; ++i) d.DoInsertAfterCurrent(Tag(i));
    // The position set here must not survive Clear.
    d.SetCurrentPosition(12345);
    d.Clear();
    EXPECT_TRUE(d.GetIsEmpty());
    EXPECT_EQ(d.GetCurrentPosition(), -1);
    EXPECT_EQ(d.GetCurrentData(), nullptr);
    EXPECT_EQ(d.BlockCount(), 0);
    EXPECT_EQ(d.LargeNodeBytes(), 0u);
    for (int i = 0; i < 9; ++i) d.DoInsertAfterCurrent(Tag(i));
    d.SetCurrentPosition(4);
    d.DoDeleteCurrent();
    ExpectSameItems(d, {0, 1, 2, 3, 5, 6, 7, 8});
    ExpectSoundBlocks(d);
    d.Clear();
    EXPECT_TRUE(d.GetIsEmpty());
}

// Exchange treats a target past the end as the last item, so items 1 and 6 trade values and
// current moves to 6.
TEST(MacDeque, ExchangeSwapsDataAndMovesToTheOtherItem) {
    TMacDeque d(3);
    for (int i = 0; i < 7; ++i) d.DoInsertAfterCurrent(Tag(i));
    d.SetCurrentPosition(1);
    d.Exchange(50); // clamped to the last item
    EXPECT_EQ(d.GetCurrentPosition(), 6);
    ExpectSameItems(d, {0, 6, 2, 3, 4, 5, 1});
}

// Random operations on a deque and on a std::vector side by side, for several block sizes; the
// far jumps exercise the accelerators and the deletions the merging of blocks.
TEST(MacDeque, BehavesAsAVectorUnderRandomOperations) {
    for (std::int32_t m : {2, 3, 4, 7, 16, 200}) {
        SCOPED_TRACE(m);
        std::mt19937 rng(1234u + static_cast<unsigned>(m));
        std::vector<std::intptr_t> model;
        std::vector<std::intptr_t> deleted; // before the deque, which reports into it until it goes
        TMacDeque d(m);
        d.OnDeleteData = [&](TObject*, void* data) { deleted.push_back(Untag(data)); };
        std::intptr_t next = 1;
        std::int32_t pos = -1; // the model's current position
        for (int step = 0; step < 30000; ++step) {
            int n = static_cast<int>(model.size());
            unsigned op = rng() % 100;
            // Grow for the first half, shrink toward empty in the second.
            bool grow = step < 15000;
            // Insert. SetCurrentPosition on an empty deque leaves nothing current, so either
            // insert puts the first item at 0. Otherwise insert-before goes in at pos and
            // insert-after at pos + 1; the model makes the inserted item current.
            if (op < (grow ? 35u : 15u)) {
                std::int32_t at = n ? static_cast<std::int32_t>(rng() % static_cast<unsigned>(n)) : 0;
                d.SetCurrentPosition(at);
                if (n) pos = at;
                if (rng() % 2) {
                    d.DoInsertBeforeCurrent(Tag(next));
                    model.insert(model.begin() + (n ? pos : 0), next);
                    if (!n) pos = 0;
                } else {
                    d.DoInsertAfterCurrent(Tag(next));
                    pos = n ? pos + 1 : 0;
                    model.insert(model.begin() + pos, next);
                }
                ++next;
            } else if (op < (grow ? 55u : 60u)) {
                if (!n) continue;
                // Delete. Targets run from -2 to n + 1, so out-of-range ones clamp to 0 or n - 1
                // as std::clamp does. The removed value must reach the handler, and removing the
                // last item leaves current on the new last.
                std::int32_t at = static_cast<std::int32_t>(rng() % static_cast<unsigned>(n + 4)) - 2;
                d.SetCurrentPosition(at);
                pos = std::clamp(at, 0, n - 1);
                std::intptr_t gone = model[static_cast<std::size_t>(pos)];
                d.DoDeleteCurrent();
                ASSERT_EQ(deleted.back(), gone);
                model.erase(model.begin() + pos);
                if (pos >= static_cast<std::int32_t>(model.size()))
                    pos = static_cast<std::int32_t>(model.size()) - 1;
            } else if (op < 90) {
                if (!n) continue;
                // Plain moves reach up to 5 past either end, which tests clamping.
                std::int32_t at = static_cast<std::int32_t>(rng() % static_cast<unsigned>(n + 10)) - 5;
                d.SetCurrentPosition(at);
                pos = std::clamp(at, 0, n - 1);
            } else {
                if (!n) continue;
                // Exchange swaps the current item with item j and makes j current, as the model's
                // swap does.
                std::int32_t j = static_cast<std::int32_t>(rng() % static_cast<unsigned>(n));
                d.Exchange(j);
                std::swap(model[static_cast<std::size_t>(pos)], model[static_cast<std::size_t>(j)]);
                pos = j;
            }
            ASSERT_EQ(d.Count(), static_cast<std::int32_t>(model.size()));
            // After every step the count, the position (-1 when empty) and the current data must
            // match the model.
            ASSERT_EQ(d.GetCurrentPosition(), model.empty() ? -1 : pos);
            if (!model.empty()) {
                ASSERT_EQ(Untag(d.GetCurrentData()), model[static_cast<std::size_t>(pos)]);
            }
            // The full scan moves current, so afterwards the model's position is restored to keep
            // the two in step.
            if (step % 2500 == 0) {
                ExpectSoundBlocks(d);
                ExpectSameItems(d, model);
                if (!model.empty()) d.SetCurrentPosition(pos);
            }
        }
        ExpectSoundBlocks(d);
        ExpectSameItems(d, model);
    }
}

int CompareTags(void* a, void* b) {
    return Untag(a) < Untag(b) ? -1 : Untag(a) > Untag(b) ? 1 : 0;
}

// DoFindPosition leaves the deque where the item belongs: found, or next to the place for it.
TEST(MacDeque, FindPositionPointsAtTheItemOrItsPlace) {
    for (std::int32_t m : {2, 5, 200}) {
        SCOPED_TRACE(m);
        TMacDeque d(m);
        d.OnCompareAB = [](TObject*, int& r, void* a, void* b) { r = CompareTags(a, b); };
        // Stores the even values 0..598 in sorted order. Probes run from -10 to 609, so odd values
        // and values below and above the range all occur.
        for (int v = 0; v < 300; ++v) d.DoInsertAfterCurrent(Tag(v * 2));
        std::mt19937 rng(99);
        for (int k = 0; k < 3000; ++k) {
            std::intptr_t probe = static_cast<std::intptr_t>(rng() % 620) - 10;
            int r = d.DoFindPosition(Tag(probe));
            std::intptr_t at = Untag(d.GetCurrentData());
            std::int32_t pos = d.GetCurrentPosition();
            // An even probe in range must be found at index probe / 2 with result 0. Result 1
            // leaves current on a larger item with the one before it, if any, smaller. Result -1
            // leaves current on a smaller item with the one after it, if any, larger.
            if (probe % 2 == 0 && probe >= 0 && probe <= 598) {
                ASSERT_EQ(r, 0);
                ASSERT_EQ(at, probe);
                ASSERT_EQ(pos, probe / 2);
            } else if (r == 1) {
                ASSERT_GT(at, probe);
                if (pos > 0) {
                    d.SetCurrentPosition(pos - 1);
                    ASSERT_LT(Untag(d.GetCurrentData()), probe);
                }
            } else {
                ASSERT_EQ(r, -1);
                ASSERT_LT(at, probe);
                if (pos < d.Count() - 1) {
                    d.SetCurrentPosition(pos + 1);
                    ASSERT_GT(Untag(d.GetCurrentData()), probe);
                }
            }
        }
    }
}

} // namespace
