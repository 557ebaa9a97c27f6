// A large sales-file save in a child process killed at random moments: the host finds either the
// old file or the complete new one, never a cut one, and the next save puts things right.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "builders/LargeSales.h"
#include "exchange/KSImpBuf.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/System.h"
#include "support/TempDir.h"

namespace {

using testing_support::TempDir;

constexpr int kRows = 200000;

std::string SaverProgram() {
    std::string name = platform::ExecutableDirectory() + "sales_file_saver";
    if (platform::PathSeparator() == '\\') name += ".exe";
    return name;
}

TEST(SalesFileKilled, HoldsTheOldOrTheCompleteFile) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    TempDir reference;
    std::string complete;
    {
        platform::SleepHook previous = platform::SetSleepHook([](std::uint32_t) {});
        KSImpBuf buf;
        builders::FillSales(buf, kRows);
        buf.Save(reference.File("sprzedaz.imp"), false);
        platform::SetSleepHook(previous);
        complete = reference.Read("sprzedaz.imp");
    }
    const std::string old = "POPRZEDNI PLIK SPRZEDAZY\r\n";

    // How long a whole save takes in a child, so that the kills fall inside it.
    std::int64_t wholeMs = 0;
    {
        TempDir dir;
        auto start = std::chrono::steady_clock::now();
        auto child =
            platform::Process::Start(SaverProgram(), {dir.File("sprzedaz.imp"), std::to_string(kRows)}, "");
        ASSERT_TRUE(child) << SaverProgram();
        ASSERT_TRUE(child->Wait(120000));
        ASSERT_EQ(child->ExitCode(), 0);
        wholeMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        ASSERT_EQ(dir.Read("sprzedaz.imp"), complete);
    }

    int old_seen = 0, complete_seen = 0;
    for (int round = 0; round < 12; ++round) {
        TempDir dir;
        dir.Write("sprzedaz.imp", old);
        const auto delay = std::uniform_int_distribution<std::int64_t>(0, wholeMs + wholeMs / 4)(random);
        SCOPED_TRACE("kill after " + std::to_string(delay) + " ms of about " + std::to_string(wholeMs));
        auto child =
            platform::Process::Start(SaverProgram(), {dir.File("sprzedaz.imp"), std::to_string(kRows)}, "");
        ASSERT_TRUE(child);
        platform::Sleep(static_cast<std::uint32_t>(delay));
        child->Kill();
        ASSERT_TRUE(child->Wait(120000));
        const std::string now = dir.Read("sprzedaz.imp");
        ASSERT_TRUE(now == old || now == complete) << "a cut file of " << now.size() << " bytes";
        (now == old ? old_seen : complete_seen)++;

        // A killed writer may leave its temporary file; the next save still replaces the target.
        KSImpBuf small;
        small.DataSprzedazy = 46090;
        small.AddPlu("1", 1, 1, eiBarcode);
        platform::SleepHook previous = platform::SetSleepHook([](std::uint32_t) {});
        small.Save(dir.File("sprzedaz.imp"), false);
        platform::SetSleepHook(previous);
        EXPECT_NE(dir.Read("sprzedaz.imp"), old);
    }
    std::printf("killed saves: %d left the old file, %d the complete one (seed %u)\n", old_seen,
                complete_seen, seed);
}

} // namespace
