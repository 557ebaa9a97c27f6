/*
 * Creates a uniquely named folder under the system temporary directory and deletes it with
 * everything inside when the object is destroyed. In between it hands out the folder as a native
 * path and as Windows-1250 names, and reads, writes and lists files in it.
 */
#include "support/TempDir.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/Cp1250.h"
#include "platform/Files.h"

namespace testing_support {

TempDir::TempDir() {
    // The process-wide counter and the random number together keep names apart within one process
    // and between processes. A taken name makes create_directory return false, the loop tries
    // another, and it throws after 100 attempts.
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ostringstream name;
        name << "vxtest-" << std::hex << rd() << "-" << counter++;
        auto candidate = base / name.str();
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // One error_code serves the walk, the permission changes and the removal. A failed step sets
    // it and ends the walk early, but remove_all still runs, and nothing is thrown from the
    // destructor.
    std::error_code ec;
    // Make everything writable again first, since tests take rights away.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Cp1250() const {
    auto u8 = path_.u8string();
    // The UTF-8 form of the path is converted so the library's Windows-1250 calls can take it.
    return cp1250::FromUtf8(std::string(u8.begin(), u8.end()));
}

std::string TempDir::File(const std::string& cp1250Name) const {
    return platform::JoinPath(Cp1250(), cp1250Name);
}

void TempDir::Write(const std::string& cp1250Name, const std::string& bytes) const {
    if (!platform::WriteWholeFile(File(cp1250Name), bytes))
        throw std::runtime_error("cannot write test file");
}

std::string TempDir::Read(const std::string& cp1250Name) const {
    std::string contents;
    if (!platform::ReadWholeFile(File(cp1250Name), contents))
        throw std::runtime_error("cannot read test file");
    return contents;
}

std::vector<std::string> TempDir::NamesStartingWith(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        std::string name = entry.path().filename().string();
        // Compares only the first prefix.size() characters, so an empty prefix matches every name.
        if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
    }
    return names;
}

} // namespace testing_support
