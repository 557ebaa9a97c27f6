/*
 * Tests that the large-page allocator reuses freed pages, that several threads can share it, and
 * that the process usage counters report processor time and peak memory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "platform/Memory.h"
#include "platform/ProcessUsage.h"

namespace {

// A freed large page serves the next allocation of one, whole and writable; other sizes go to the
// system both ways.
TEST(LargeMemory, FreedPagesServeTheNextTables) {
    std::vector<void*> first;
    for (int i = 0; i < 8; ++i) {
        first.push_back(platform::AllocateLarge(platform::kLargePage));
        // Filling every byte shows that each block is whole and writable.
        std::memset(first.back(), i, platform::kLargePage);
    }
    for (void* p : first) platform::FreeLarge(p, platform::kLargePage);
    std::set<void*> again;
    for (int i = 0; i < 8; ++i) {
        void* p = platform::AllocateLarge(platform::kLargePage);
        std::memset(p, 0x5A, platform::kLargePage);
        again.insert(p);
    }
    // The second eight allocations return exactly the eight freed addresses, in any order.
    EXPECT_EQ(again, std::set<void*>(first.begin(), first.end()));
    for (void* p : again) platform::FreeLarge(p, platform::kLargePage);

    // A three-page block is only filled and freed; which addresses come back is not checked.
    void* odd = platform::AllocateLarge(3 * platform::kLargePage);
    std::memset(odd, 1, 3 * platform::kLargePage);
    platform::FreeLarge(odd, 3 * platform::kLargePage);
    // Freeing null must be accepted without effect.
    platform::FreeLarge(nullptr, platform::kLargePage);
}

// Tables opened and closed in several threads at once share the kept pages safely.
TEST(LargeMemory, ThreadsShareTheKeptPages) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int round = 0; round < 50; ++round) {
                std::vector<void*> pages;
                for (int i = 0; i < 40; ++i) {
                    pages.push_back(platform::AllocateLarge(platform::kLargePage));
                    // Each thread writes its own number into each block, at an offset that grows
                    // with i.
                    static_cast<char*>(pages.back())[i * 4096] = static_cast<char>(t);
                }
                for (void* p : pages) platform::FreeLarge(p, platform::kLargePage);
            }
        });
    for (std::thread& th : threads) th.join();
}

TEST(ProcessUsage, CountsProcessorTimeAndPeakMemory) {
    const double before = platform::ProcessCpuSeconds();
    volatile double sink = 0;
    // volatile keeps the loop from being optimised away, so it uses measurable processor time.
    for (int i = 0; i < 20000000; ++i) sink = sink + i * 0.5;
    EXPECT_GT(platform::ProcessCpuSeconds(), before);
    EXPECT_GT(platform::PeakResidentBytes(), 0u);
    platform::KeepFreedMemory(); // harmless to ask again
}

} // namespace
