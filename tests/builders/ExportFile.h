#pragma once
// Large export files, as the bench of reading them and any test of a large file build them.
#include <filesystem>
#include <string>
#include <vector>

namespace builders {

// The barcodes of n goods in one of four orders: "random", "sorted", "reversed", "organ-pipe".
std::vector<long long> Codes(const std::string& order, int n);

// An export file of n goods with all 29 fields, their codes in that order, written into folder as
// kasa-ORDER.exp; its path.
std::string WriteExportFile(const std::filesystem::path& folder, const std::string& order, int n);

} // namespace builders
