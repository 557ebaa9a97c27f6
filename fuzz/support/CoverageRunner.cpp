// The main of a fuzzer built for source coverage (VX_FUZZ_COVERAGE): every file named on the
// command line, or found in a folder named there, goes once through LLVMFuzzerTestOneInput, so
// that llvm-cov shows which lines a corpus reaches.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void RunFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy of its own, as libFuzzer gives, so that a read past the end is not hidden.
    std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

} // namespace

int main(int argc, char** argv) {
    std::size_t files = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg = argv[i];
        std::error_code ec;
        if (std::filesystem::is_directory(arg, ec)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg, ec))
                if (entry.is_regular_file()) RunFile(entry.path()), ++files;
        } else if (std::filesystem::is_regular_file(arg, ec)) {
            RunFile(arg);
            ++files;
        }
    }
    std::printf("%zu inputs run\n", files);
    return 0;
}
