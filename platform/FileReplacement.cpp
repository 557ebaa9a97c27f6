#include "platform/FileReplacement.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <utility>

#include "platform/FileMask.h"
#include "platform/ReplacementHold.h"
#include "platform/System.h"

namespace platform {
namespace {

// What a temporary name carries after the target's name.
constexpr char kMarker[] = ".tmp";

std::string LastPart(const std::string& path) {
    std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FolderOf(const std::string& path) {
    std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

bool SameName(const std::string& a, const std::string& b) {
#ifdef _WIN32
    // Windows compares file names without regard to case.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
#else
    return a == b;
#endif
}

bool AllDigits(const std::string& s, std::size_t from, std::size_t to) {
    if (from >= to) return false;
    for (std::size_t i = from; i < to; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

bool AllHex(const std::string& s, std::size_t from, std::size_t to) {
    if (from >= to) return false;
    for (std::size_t i = from; i < to; ++i) {
        char c = s[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// The unique part: thread "_" counter "_" 16 hexadecimal digits of chance. Earlier versions wrote
// thread "_" counter alone; their leftovers are recognised too, so that old debris goes as well.
bool IsUniquePart(const std::string& s) {
    std::size_t first = s.find('_');
    if (first == std::string::npos || !AllDigits(s, 0, first)) return false;
    std::size_t second = s.find('_', first + 1);
    if (second == std::string::npos) return AllDigits(s, first + 1, s.size());
    return AllDigits(s, first + 1, second) && s.size() - second - 1 == 16 && AllHex(s, second + 1, s.size());
}

// Chance enough that a name never comes back: a process that reuses a dead one's number and
// thread number, with the same counter, still gets another name.
std::uint64_t Chance() {
    static std::atomic<std::uint64_t> state{[] {
        std::uint64_t seed =
            static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
        try {
            std::random_device device;
            seed ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
        } catch (...) {
        }
        return seed ^ (static_cast<std::uint64_t>(CurrentThreadId()) << 20);
    }()};
    // splitmix64
    std::uint64_t z = state.fetch_add(0x9E3779B97F4A7C15ull) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

FileReplacement::FileReplacement(std::string target) : target_(std::move(target)) {
    // The thread's number and a counter keep two writers of one target (two programs, or two
    // threads) from sharing one temporary file.
    static std::atomic<unsigned> counter{0};
    char chance[17];
    std::snprintf(chance, sizeof chance, "%016llx", static_cast<unsigned long long>(Chance()));
    temp_ = target_ + kMarker + std::to_string(CurrentThreadId()) + "_" + std::to_string(counter++) + "_" +
            chance;
    // Held before the file exists, so that no other writer's clean-up can take it for debris.
    hold_ = new ReplacementHold(temp_);
}

FileReplacement::~FileReplacement() {
    FileHandle none = kInvalidFile;
    if (!done_) Discard(none);
    Release();
}

void FileReplacement::Release() {
    delete std::exchange(hold_, nullptr);
}

void FileReplacement::Discard(FileHandle& handle) {
    const std::uint32_t error = LastError();
    if (handle != kInvalidFile) CloseFile(std::exchange(handle, kInvalidFile));
    DeleteFile(temp_);
    done_ = true;
    Release();
    SetLastError(error);
}

bool FileReplacement::Commit(FileHandle& handle) {
    failedCall_ = "";
    if (handle == kInvalidFile) {
        failedCall_ = "CreateFile";
    } else if (!FlushFile(handle)) {
        failedCall_ = "FlushFileBuffers";
    } else if (!CloseFile(std::exchange(handle, kInvalidFile))) {
        failedCall_ = "CloseHandle";
    } else if (!ReplaceFileDurably(temp_, target_)) {
        failedCall_ = "MoveFileEx";
    } else {
        done_ = true;
        Release();
        RemoveReplacementLeftovers(target_);
        return true;
    }
    Discard(handle);
    return false;
}

std::string HoldName(const std::string& path) {
    // FNV-1a over the name, which is unique by itself: short enough for any system's object names.
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char c : LastPart(path)) hash = (hash ^ c) * 0x100000001B3ull;
    char text[40];
    std::snprintf(text, sizeof text, "vxlumo.replace.%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool IsReplacementLeftover(const std::string& name, const std::string& target) {
    const std::string file = LastPart(name);
    const std::string prefix = LastPart(target) + kMarker;
    if (prefix.size() == sizeof kMarker - 1 || file.size() <= prefix.size()) return false;
    return SameName(file.substr(0, prefix.size()), prefix) && IsUniquePart(file.substr(prefix.size()));
}

bool IsSomeReplacementLeftover(const std::string& name) {
    std::size_t marker = name.rfind(kMarker);
    return marker != std::string::npos && IsReplacementLeftover(name, name.substr(0, marker));
}

int RemoveReplacementLeftovers(const std::string& target) {
    const std::uint32_t error = LastError();
    const std::string folder = FolderOf(target);
    int removed = 0;
    for (const std::string& name : FileNamesIn(folder)) {
        if (!IsReplacementLeftover(name, target)) continue;
        const std::string path = folder + name;
        if (!IsReplacementHeld(path) && RemoveUnusedFile(path)) ++removed;
    }
    SetLastError(error);
    return removed;
}

} // namespace platform
