#include <gtest/gtest.h>

#include "platform/Memory.h"
#include "platform/ProcessUsage.h"

namespace {

TEST(ProcessUsage, CountsProcessorTimeAndPeakMemory) {
    const double before = platform::ProcessCpuSeconds();
    volatile double sink = 0;
    for (int i = 0; i < 20000000; ++i) sink = sink + i * 0.5;
    EXPECT_GT(platform::ProcessCpuSeconds(), before);
    EXPECT_GT(platform::PeakResidentBytes(), 0u);
    platform::KeepFreedMemory(); // harmless to ask again
}

} // namespace

namespace {

// A freed large block is used again rather than given back to the system, once the process keeps
// freed memory: a table built again does not pay for fresh pages. (On Linux the C library's heap
// keeps them, where it pleases.)
#if defined(_WIN32)
TEST(ProcessUsage, KeptLargeBlocksAreUsedAgain) {
    platform::KeepFreedMemory();
    void* first = platform::AllocateLarge(platform::kLargePage);
    static_cast<char*>(first)[platform::kLargePage - 1] = 1;
    platform::FreeLarge(first, platform::kLargePage);
    void* again = platform::AllocateLarge(platform::kLargePage);
    EXPECT_EQ(again, first);
    platform::FreeLarge(again, platform::kLargePage);
}
#endif

} // namespace
