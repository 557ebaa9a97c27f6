/*
 * Builds large export files for benchmarks and tests: Codes makes distinct barcodes in a chosen
 * order, and WriteExportFile streams a fixed header and then one PLU line per good, each taking
 * its code from Codes in that order, so the whole file is never held in memory.
 */
#include "builders/ExportFile.h"

#include <algorithm>
#include <fstream>
#include <random>

namespace builders {

// The barcodes of n goods in one of four orders.
std::vector<long long> Codes(const std::string& order, int n) {
    std::vector<long long> codes(static_cast<std::size_t>(n));
    // Distinct rising codes 7 apart, starting at 2000000000000; an order name other than the three
    // below, such as "sorted", leaves them rising.
    for (int k = 0; k < n; ++k) codes[static_cast<std::size_t>(k)] = 2000000000000LL + k * 7LL;
    if (order == "random") {
        // A fixed seed, so the random order is the same on every run.
        std::shuffle(codes.begin(), codes.end(), std::mt19937_64(5));
    } else if (order == "reversed") {
        std::reverse(codes.begin(), codes.end());
    } else if (order == "organ-pipe") {
        // Rising then falling.
        std::vector<long long> pipe;
        // Even positions rising, then odd ones from the end: for 5 codes c0 c2 c4 c3 c1.
        for (std::size_t k = 0; k < codes.size(); k += 2) pipe.push_back(codes[k]);
        for (std::size_t k = codes.size(); k-- > 0;)
            if (k % 2 == 1) pipe.push_back(codes[k]);
        codes = pipe;
    }
    return codes;
}

// An export file of n goods with all 29 fields, written as it goes.
std::string WriteExportFile(const std::filesystem::path& folder, const std::string& order, int n) {
    std::filesystem::path path = folder / ("kasa-" + order + ".exp");
    std::ofstream out(path, std::ios::binary);
    out << "# eksport\r\n[TOWARY]\r\nVAT;23\r\nVAT;8\r\nJM;1;0;szt.\r\nJM;2;3;kg\r\n";
    std::vector<long long> codes = Codes(order, n);
    for (int k = 0; k < n; ++k) {
        out << "PLU;" << (k + 1) << ";" << (k + 1) * 10 << ";" << codes[static_cast<std::size_t>(k)]
            << ";Towar numer " << k << ";12.34;11.00;10.50;9.99;23;1;T;3;F;F;T;0;;" << (k % 50)
            << ";DOD;opis pierwszy;opis drugi;"
            << "10.11.12.0;SWW1;30;-1;1000;opis trzeci;opis czwarty;1.5\r\n";
    }
    return path.string();
}

} // namespace builders
