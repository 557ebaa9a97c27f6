// The folder a fuzzer writes its input files into: one per process, made on first use, in RAM
// (/dev/shm) where the system has it, so that the file written for every input costs no disk
// write and no flush to the disk; removed when the fuzzer ends.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fuzz_support {

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name) {
        std::error_code ec;
        const std::string leaf = "vxfuzz-" + name + "-" + std::to_string(::getpid());
        std::filesystem::path ram = "/dev/shm";
        path_ =
            (std::filesystem::is_directory(ram, ec) ? ram : std::filesystem::temp_directory_path()) / leaf;
        std::filesystem::remove_all(path_, ec); // left by an earlier process of the same id
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

    // Empties the folder, so that nothing one input left behind (an archive, a result file)
    // reaches the next.
    void Empty() const {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ec))
            std::filesystem::remove_all(entry.path(), ec);
    }

private:
    std::filesystem::path path_;
};

// The process's folder for the fuzzer NAME.
inline const ScratchFolder& Scratch(const std::string& name) {
    static const ScratchFolder folder(name);
    return folder;
}

} // namespace fuzz_support
