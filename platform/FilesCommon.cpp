// The parts of the file interface that need no system call of their own.
#include "platform/FileReplacement.h"
#include "platform/Files.h"
#include "platform/System.h"

#include <cerrno>
#include <cstdint>

namespace platform {

std::string JoinPath(const std::string& folder, const std::string& name) {
    // An empty folder gives the name alone, with no leading separator; a trailing '/' counts as a
    // separator on every platform, so "a/" and "b" give "a/b".
    if (folder.empty()) return name;
    char last = folder.back();
    if (last == '/' || last == PathSeparator()) return folder + name;
    return folder + PathSeparator() + name;
}

namespace {
#ifdef _WIN32
constexpr std::uint32_t kNotEnoughMemory = 8; // ERROR_NOT_ENOUGH_MEMORY
#else
constexpr std::uint32_t kNotEnoughMemory = ENOMEM;
#endif
} // namespace

bool ReadWholeFile(const std::string& path, std::string& contents) {
    // Cleared first, so every failed return leaves contents empty.
    contents.clear();
    FileHandle f =
        OpenFile(path, FileAccess::Read, FileDisposition::OpenExisting, FileShare{true, true, false});
    if (f == kInvalidFile) return false;
    std::int64_t size = 0;
    bool ok = FileSize(f, size);
    // A file larger than memory can address (over 4 GiB in a 32-bit build) fails whole rather than
    // being cut to its size modulo 2^32.
    if (ok && static_cast<std::uint64_t>(size) > contents.max_size()) {
        CloseFile(f);
        SetLastError(kNotEnoughMemory);
        return false;
    }
    if (ok) {
        contents.resize(static_cast<std::size_t>(size));
        std::size_t done = 0;
        // ReadFile may return fewer bytes than asked, so the loop reads until the size is reached;
        // a read of 0 bytes ends it early and contents keep only the bytes read.
        while (ok && done < contents.size()) {
            std::size_t got = 0;
            ok = ReadFile(f, contents.data() + done, contents.size() - done, got);
            if (got == 0) break;
            done += got;
        }
        contents.resize(done);
    }
    // The error is saved before CloseFile, which may overwrite it, and put back only on failure.
    std::uint32_t err = LastError();
    CloseFile(f);
    if (!ok) {
        contents.clear();
        SetLastError(err);
    }
    return ok;
}

bool WriteWholeFile(const std::string& path, const std::string& contents) {
    FileHandle f =
        OpenFile(path, FileAccess::Write, FileDisposition::CreateAlways, FileShare{true, false, false});
    if (f == kInvalidFile) return false;
    std::size_t written = 0;
    // Empty contents skip WriteFile, so written stays 0 and still equals the size.
    bool ok = contents.empty() || WriteFile(f, contents.data(), contents.size(), written);
    ok = ok && written == contents.size();
    std::uint32_t err = LastError();
    bool closed = CloseFile(f);
    if (!ok) SetLastError(err);
    // A failed close also fails the call, and keeps the close's own error.
    return ok && closed;
}

bool WriteFileReplacing(const std::string& path, const std::string& contents) {
    // The destructor deletes the temporary file on every return that does not commit, including
    // the failed open below.
    FileReplacement replacement(path);
    FileHandle f = OpenFile(replacement.TemporaryPath(), FileAccess::Write, FileDisposition::CreateAlways,
                            FileShare{true, false, false});
    if (f == kInvalidFile) return false;
    std::size_t written = 0;
    if (!contents.empty() &&
        (!WriteFile(f, contents.data(), contents.size(), written) || written != contents.size())) {
        // Discard closes f and deletes the temporary file, keeping the write's error as the last
        // error.
        replacement.Discard(f);
        return false;
    }
    return replacement.Commit(f);
}

} // namespace platform
