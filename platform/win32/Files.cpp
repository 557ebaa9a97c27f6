/*
 * Implements the platform file calls with Win32 wide-character functions. Paths arrive as narrow
 * strings and go through Wide, and handles travel as FileHandle values cast to and from HANDLE.
 * Open, write, flush, close and both renames first ask FileCallFails and report failure when it
 * answers true. Reads and writes are cut to at most 0x40000000 bytes per system call because the
 * counts are DWORDs. Errors stay in the thread's last error, where LastError reads them.
 */
#include "platform/Files.h"

#include "platform/win32/WindowsApi.h"

#include "platform/FileFaults.h"
#include "platform/win32/CreateFile.h"
#include "platform/win32/Wide.h"

namespace platform {
using win32::Wide;

namespace {
HANDLE ToHandle(FileHandle f) {
    return reinterpret_cast<HANDLE>(f);
}
} // namespace

namespace win32 {

// Turns the portable access, disposition and share choices into CreateFileW arguments. Any access
// other than Read or Write means both, and any disposition other than CreateAlways or OpenExisting
// means OpenAlways. flags passes through unchanged.
FileHandle CreateFileWith(const std::string& path, FileAccess access, FileDisposition disposition,
                          FileShare share, DWORD flags) {
    if (FileCallFails(FileCall::Open)) return kInvalidFile;
    DWORD acc = access == FileAccess::Read    ? GENERIC_READ
                : access == FileAccess::Write ? GENERIC_WRITE
                                              : GENERIC_READ | GENERIC_WRITE;
    DWORD disp = disposition == FileDisposition::CreateAlways   ? CREATE_ALWAYS
                 : disposition == FileDisposition::OpenExisting ? OPEN_EXISTING
                                                                : OPEN_ALWAYS;
    DWORD shareMode = (share.Read ? FILE_SHARE_READ : 0) | (share.Write ? FILE_SHARE_WRITE : 0) |
                      (share.Delete ? FILE_SHARE_DELETE : 0);
    HANDLE h = ::CreateFileW(Wide(path).c_str(), acc, shareMode, nullptr, disp, flags, nullptr);
    // A failed open returns kInvalidFile and leaves the system's error in place.
    if (h == INVALID_HANDLE_VALUE) return kInvalidFile;
    return reinterpret_cast<FileHandle>(h);
}

} // namespace win32

// Plain files are opened with normal attributes and no other flags.
FileHandle OpenFile(const std::string& path, FileAccess access, FileDisposition disposition,
                    FileShare share) {
    return win32::CreateFileWith(path, access, disposition, share, FILE_ATTRIBUTE_NORMAL);
}

// This is one call only, so read may be less than size, and success with 0 means end of file. A
// size above 0x40000000 is cut to that, so a caller wanting more loops.
bool ReadFile(FileHandle file, void* buffer, std::size_t size, std::size_t& read) {
    DWORD got = 0;
    DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    BOOL ok = ::ReadFile(ToHandle(file), buffer, want, &got, nullptr);
    read = got;
    return ok != FALSE;
}

// Loops until every byte is written. On failure, written holds the count written so far.
bool WriteFile(FileHandle file, const void* buffer, std::size_t size, std::size_t& written) {
    written = 0;
    if (FileCallFails(FileCall::Write)) return false;
    const char* p = static_cast<const char*>(buffer);
    while (written < size) {
        std::size_t left = size - written;
        DWORD chunk = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
        DWORD done = 0;
        if (!::WriteFile(ToHandle(file), p + written, chunk, &done, nullptr)) return false;
        // A write that succeeds but moves nothing would loop forever, so it is reported as a full
        // disk, the code DiskFullError returns.
        if (done == 0) {
            ::SetLastError(ERROR_DISK_FULL);
            return false;
        }
        written += done;
    }
    return true;
}

// position receives the new offset from the start of the file and is left untouched on failure.
bool SeekFile(FileHandle file, std::int64_t offset, SeekOrigin origin, std::int64_t& position) {
    LARGE_INTEGER dist, now;
    dist.QuadPart = offset;
    DWORD method = origin == SeekOrigin::Begin     ? FILE_BEGIN
                   : origin == SeekOrigin::Current ? FILE_CURRENT
                                                   : FILE_END;
    if (!::SetFilePointerEx(ToHandle(file), dist, &now, method)) return false;
    position = now.QuadPart;
    return true;
}

bool FileSize(FileHandle file, std::int64_t& size) {
    LARGE_INTEGER s;
    if (!::GetFileSizeEx(ToHandle(file), &s)) return false;
    size = s.QuadPart;
    return true;
}

bool FlushFile(FileHandle file) {
    if (FileCallFails(FileCall::Flush)) return false;
    return ::FlushFileBuffers(ToHandle(file)) != FALSE;
}
bool SetEndOfFile(FileHandle file) {
    return ::SetEndOfFile(ToHandle(file)) != FALSE;
}
// An injected failure still closes the handle but keeps the last error of the failure in place.
bool CloseFile(FileHandle file) {
    // An injected failure still closes: the handle is gone either way, as after a real one.
    if (FileCallFails(FileCall::Close)) {
        DWORD err = ::GetLastError();
        ::CloseHandle(ToHandle(file));
        ::SetLastError(err);
        return false;
    }
    return ::CloseHandle(ToHandle(file)) != FALSE;
}

// Only something that is not a folder counts. A missing path, or any failure to read attributes,
// gives false.
bool FileExists(const std::string& path) {
    DWORD a = ::GetFileAttributesW(Wide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
    DWORD a = ::GetFileAttributesW(Wide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DeleteFile(const std::string& path) {
    return ::DeleteFileW(Wide(path).c_str()) != FALSE;
}

bool RenameFile(const std::string& from, const std::string& to, bool replaceExisting) {
    if (FileCallFails(FileCall::Rename)) return false;
    // MOVEFILE_COPY_ALLOWED lets a move cross volumes by copying, so it is not one step there,
    // unlike ReplaceFileDurably.
    DWORD flags = MOVEFILE_COPY_ALLOWED | (replaceExisting ? MOVEFILE_REPLACE_EXISTING : 0);
    return ::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), flags) != FALSE;
}

bool ReplaceFileDurably(const std::string& from, const std::string& to) {
    if (FileCallFails(FileCall::Rename)) return false;
    // Both names are in one folder, so no copy is allowed: the move is one step, and write-through
    // returns only once it is on the disk.
    return ::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

// These are Windows error codes, so they compare directly with LastError.
std::uint32_t DiskFullError() {
    return ERROR_DISK_FULL;
}

std::uint32_t InputOutputError() {
    return ERROR_IO_DEVICE;
}

// failIfExists true makes an existing target an error, and false overwrites it.
bool CopyFile(const std::string& from, const std::string& to, bool failIfExists) {
    return ::CopyFileW(Wide(from).c_str(), Wide(to).c_str(), failIfExists ? TRUE : FALSE) != FALSE;
}

bool CreateDirectory(const std::string& path) {
    return ::CreateDirectoryW(Wide(path).c_str(), nullptr) != FALSE;
}
bool RemoveDirectory(const std::string& path) {
    return ::RemoveDirectoryW(Wide(path).c_str()) != FALSE;
}

// The native separator, though IsAbsolutePath and FileNamesIn also accept '/'.
char PathSeparator() {
    return '\\';
}

} // namespace platform
