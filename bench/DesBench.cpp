// Triple-mode DES of 1 MB: EncryptToStr (cipher text as digits) and BinaryDecryptFromStr (digits
// back to bytes), in plain bytes per second, beside what `openssl speed -evp des-ede3` (ECB) gets on
// the same machine in the same run. OpenSSL works on bytes only, so our figures carry the digit text
// on top; the goal is at least half of its speed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/TdesTools.h"

namespace {

constexpr int kPlainBytes = 1 << 20;

std::string PlainText() {
    std::string text(kPlainBytes, ' ');
    for (int i = 0; i < kPlainBytes; ++i)
        text[static_cast<std::size_t>(i)] = static_cast<char>(1 + i * 7 % 255);
    return text;
}

void BM_TripleEncryptToStr(benchmark::State& state) {
    const TdesTools des(true, "Klucz pierwszy!!", "i drugi klucz");
    const std::string plain = PlainText();
    for (auto _ : state) benchmark::DoNotOptimize(des.EncryptToStr(plain, false));
    state.SetBytesProcessed(state.iterations() * kPlainBytes);
}
BENCHMARK(BM_TripleEncryptToStr)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TripleBinaryDecryptFromStr(benchmark::State& state) {
    const TdesTools des(true, "Klucz pierwszy!!", "i drugi klucz");
    const std::string cipher = des.EncryptToStr(PlainText(), false);
    std::vector<char> buffer(kPlainBytes);
    bool ok = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(des.BinaryDecryptFromStr(cipher, buffer.data(), kPlainBytes, ok));
        benchmark::ClobberMemory();
    }
    if (!ok) state.SkipWithError("the cipher text did not decrypt");
    state.SetBytesProcessed(state.iterations() * kPlainBytes);
}
BENCHMARK(BM_TripleBinaryDecryptFromStr)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each benchmark's bytes per second for the comparison printed at the end.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> BytesPerSecond;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end()) BytesPerSecond[run.benchmark_name()] = it->second.value;
        }
    }
};

// The des-ede3 figure of `openssl speed` for 1 MB blocks, in bytes per second; 0 when openssl
// could not be run. Its table gives thousands of bytes per second, e.g. "DES-EDE3-ECB 29491.20k".
double OpenSslFigure(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return 0;
    double figure = 0;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        double thousands = 0;
        if (std::sscanf(line, "DES-EDE3-ECB %lfk", &thousands) == 1 ||
            std::sscanf(line, "des-ede3 %lfk", &thousands) == 1)
            figure = thousands * 1000.0;
    }
    pclose(pipe);
    return figure;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const std::string command = "openssl speed -evp des-ede3 -bytes 1048576 -seconds 3 2>/dev/null";
    const double openssl = OpenSslFigure(command);
    std::printf("\n%s\n", command.c_str());
    std::printf("%-40s %12.1f MB/s\n", "openssl des-ede3 (ECB, bytes)", openssl / 1e6);
    for (const auto& [name, rate] : collector.BytesPerSecond) {
        std::printf("%-40s %12.1f MB/s", name.c_str(), rate / 1e6);
        if (openssl > 0) std::printf("   %.2f of openssl", rate / openssl);
        std::printf("\n");
    }
    if (openssl <= 0) std::printf("(openssl could not be run)\n");
    return 0;
}
