// The exchange buffers on large files, as a timed program:
//   exchange_bench p1 [goods] [ORDER]   ReadFromFile with the sort against its floor, a plain
//                                 read-and-split loop of the same file, for random, sorted, reversed and
//                                 organ-pipe codes (or the one ORDER alone, for profiling)
//   exchange_bench p1-memory ORDER [goods]   peak memory per goods beyond the file's size
//   exchange_bench p2 [goods]     ComparePLUSets, host goods against as many device codes, half shared
//   exchange_bench save           KSImpBuf::Save of 100,000 sales rows and 10,000 receipts, with the
//                                 pauses slept and with them only counted
//
// Every figure is taken over 5 runs after warm-up runs that are not counted, as processor time
// unless it says wall, and printed as median (lowest-highest); a ratio is taken run by run against
// the floor measured in the same run, and its median and spread are printed. Pin it to one core
// (taskset -c 1) on a shared machine.
//
// What the figures exclude, and why: writing the test file, and the first touch of memory. A fresh
// page costs a fault, and on a virtual machine a fault costs as much as reading a line of the file
// and varies with the neighbours; the allocator gives freed memory back to the system after every
// run, so without care each run paid for all of its memory afresh and the ratios moved by half
// between runs. A reader in a driver that runs all day works in memory its process already holds,
// so here the process keeps what it was given (glibc's heap; on Windows the large blocks of the
// tables) and the warm-up runs settle it: no counted run touches fresh memory then (the process's
// count of page faults showed none in them when this was measured). p1-memory still measures the
// peak a fresh process reaches.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "bench/support/Runs.h"
#include "builders/ExportFile.h"
#include "builders/LargeSales.h"
#include "exchange/KSExpBuf.h"
#include "exchange/KSImpBuf.h"
#include "platform/Memory.h"
#include "platform/ProcessUsage.h"
#include "platform/System.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

using bench_support::CpuNow;
using bench_support::kRuns;
using bench_support::SpreadOf;

double CpuSeconds(double from) {
    return CpuNow() - from;
}

std::string Show(const bench_support::Spread& s, const char* unit) {
    char text[96];
    std::snprintf(text, sizeof text, "%.3f%s (%.3f-%.3f)", s.Median, unit, s.Low, s.High);
    return text;
}

// warmUps runs not counted (numbered below 0), then kRuns counted ones (numbered from 0).
template <class Run> void Runs(int warmUps, Run run) {
    for (int k = -warmUps; k < kRuns; ++k) run(k);
}

// The plain loop: the whole file, split into lines and each line at ";".
std::size_t PlainLoop(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t fields = 0;
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        words.clear();
        std::size_t from = 0;
        for (;;) {
            std::size_t at = line.find(';', from);
            words.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
            if (at == std::string::npos) break;
            from = at + 1;
        }
        fields += words.size();
        start = end + 1;
    }
    return fields;
}

long PeakKb() {
    return static_cast<long>(platform::PeakResidentBytes() / 1024);
}

fs::path Scratch() {
    fs::path p =
        fs::temp_directory_path() / ("vx-exchange-bench-" + std::to_string(platform::CurrentThreadId()));
    fs::create_directories(p);
    return p;
}

int P1(int n, const std::string& only) {
    fs::path dir = Scratch();
    std::printf("P1: %d goods, processor time, median (lowest-highest) of %d runs after warm-up runs\n", n,
                kRuns);
    for (const std::string order : {"random", "sorted", "reversed", "organ-pipe"}) {
        if (!only.empty() && order != only) continue;
        std::string path = builders::WriteExportFile(dir, order, n);
        std::vector<double> plain, read, ratio, plainWall, readWall;
        bool right = true;
        // The heap takes a few runs to reach its size (freed blocks are not where the next run
        // wants them at first); after the first order it has.
        Runs(order == "random" || !only.empty() ? 5 : 1, [&](int run) {
            auto t = Clock::now();
            double c = CpuNow();
            volatile std::size_t fields = PlainLoop(path);
            (void)fields;
            const double plainCpu = CpuSeconds(c), plainS = Seconds(t);
            KSExpBuf buf;
            t = Clock::now();
            c = CpuNow();
            buf.ReadFromFile(path, true, 2);
            const double readCpu = CpuSeconds(c), readS = Seconds(t);
            right = right && buf.CountTowary() == n && buf.FindRec(std::to_string(2000000000000LL), n) >= 0;
            if (run < 0) return;
            plain.push_back(plainCpu);
            read.push_back(readCpu);
            ratio.push_back(readCpu / plainCpu);
            plainWall.push_back(plainS);
            readWall.push_back(readS);
        });
        if (!right) {
            std::printf("wrong result\n");
            return 1;
        }
        std::printf("  %-10s plain loop %s, ReadFromFile+sort %s, ratio %s; wall medians %.3f s, %.3f s\n",
                    order.c_str(), Show(SpreadOf(plain), " s").c_str(), Show(SpreadOf(read), " s").c_str(),
                    Show(SpreadOf(ratio), "").c_str(), SpreadOf(plainWall).Median, SpreadOf(readWall).Median);
    }
    fs::remove_all(dir);
    return 0;
}

int P1Memory(const std::string& order, int n) {
    fs::path dir = Scratch();
    std::string path = builders::WriteExportFile(dir, order, n);
    const auto fileBytes = static_cast<double>(fs::file_size(path));
    long before = PeakKb();
    {
        KSExpBuf buf;
        buf.ReadFromFile(path, true, 2);
        long after = PeakKb();
        double beyond = (after - before) * 1024.0 - fileBytes;
        std::printf(
            "P1 memory (%s, %d goods): file %.1f MB, peak grew %.1f MB, beyond the file %.0f bytes a goods\n",
            order.c_str(), n, fileBytes / 1048576, (after - before) / 1024.0, beyond / n);
    }
    fs::remove_all(dir);
    return 0;
}

// One comparison on a fresh buffer: n host goods, n device codes, half of them shared.
void P2Run(int n, double& wall, double& cpu, int& after, int& deleted) {
    KSExpBuf buf;
    for (int k = 0; k < n; ++k) {
        KSTowRec r;
        r.plu = k + 1;
        r.kod = std::to_string(5900000000000LL + 2LL * k);
        r.status = k % 3 == 0 ? stAKT : stDOD;
        buf.DodajRec(&r);
    }
    // Half the device's codes are the host's, half are its own.
    for (int k = 0; k < n; ++k) {
        long long code = 5900000000000LL + (k % 2 == 0 ? 2LL * k : 2LL * k + 1);
        buf.AddInPlu(std::to_string(code), std::to_string(k));
    }
    auto t = Clock::now();
    const double c = CpuNow();
    buf.ComparePLUSets(true);
    wall = Seconds(t);
    cpu = CpuSeconds(c);
    after = buf.CountTowary();
    deleted = buf.IloscUSU;
}

// The warm-up run is shown too: it pays for memory the process has never touched, which on a
// virtual machine can cost more than the comparison itself.
int P2(int n) {
    std::vector<double> walls, cpus;
    double firstWall = 0, firstCpu = 0;
    int after = 0, deleted = 0;
    Runs(1, [&](int run) {
        double wall = 0, cpu = 0;
        P2Run(n, wall, cpu, after, deleted);
        if (run < 0) {
            firstWall = wall, firstCpu = cpu;
            return;
        }
        walls.push_back(wall);
        cpus.push_back(cpu);
    });
    std::printf("P2: ComparePLUSets of %d host goods against %d device codes: %s cpu, wall median %.3f s; "
                "warm-up run %.3f s cpu, %.3f s wall (%d goods after, %d to delete)\n",
                n, n, Show(SpreadOf(cpus), " s").c_str(), SpreadOf(walls).Median, firstCpu, firstWall, after,
                deleted);
    return 0;
}

int g_pauses = 0;
std::uint64_t g_pauseMs = 0;
void CountPause(std::uint32_t ms) {
    ++g_pauses;
    g_pauseMs += ms;
}

int Save() {
    fs::path dir = Scratch();
    for (bool slept : {true, false}) {
        std::vector<double> walls, cpus;
        Runs(1, [&](int run) {
            KSImpBuf buf;
            builders::FillSales(buf, 100000);
            g_pauses = 0;
            g_pauseMs = 0;
            platform::SleepHook previous = nullptr;
            if (!slept) previous = platform::SetSleepHook(&CountPause);
            auto t = Clock::now();
            const double c = CpuNow();
            buf.Save((dir / "sprzedaz.imp").string(), false);
            const double cpu = CpuSeconds(c), wall = Seconds(t);
            if (!slept) platform::SetSleepHook(previous);
            if (run < 0) return;
            walls.push_back(wall);
            cpus.push_back(cpu);
        });
        // The pauses are wall time; the processor time is the work.
        if (slept)
            std::printf("Save, 100000 sales rows and 10000 receipts, pauses slept: wall %s, cpu %s\n",
                        Show(SpreadOf(walls), " s").c_str(), Show(SpreadOf(cpus), " s").c_str());
        else
            std::printf("Save, the same, pauses only counted: wall %s, cpu %s (%d pauses, %.3f s of them)\n",
                        Show(SpreadOf(walls), " s").c_str(), Show(SpreadOf(cpus), " s").c_str(), g_pauses,
                        g_pauseMs / 1000.0);
    }
    fs::remove_all(dir);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string what = argc > 1 ? argv[1] : "p1";
    try {
        // p1-memory measures the peak of a fresh process, the rest the steady state.
        if (what != "p1-memory") platform::KeepFreedMemory();
        if (what == "p1") return P1(argc > 2 ? std::atoi(argv[2]) : 100000, argc > 3 ? argv[3] : "");
        if (what == "p1-memory")
            return P1Memory(argc > 2 ? argv[2] : "random", argc > 3 ? std::atoi(argv[3]) : 100000);
        if (what == "p2") return P2(argc > 2 ? std::atoi(argv[2]) : 100000);
        if (what == "save") return Save();
    } catch (const Exception& e) {
        std::printf("error: %s\n", e.Message().c_str());
        return 1;
    }
    std::printf("usage: exchange_bench p1|p1-memory ORDER|p2|save [goods]\n");
    return 2;
}
