#include <gtest/gtest.h>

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
