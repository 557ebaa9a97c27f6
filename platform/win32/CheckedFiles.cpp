/*
 * Checks whether a folder lets files be created and removed, and reads a regular file up to a size
 * limit without following links. ProbeWrite creates a new file, writes a short text, marks the
 * file for deletion through its handle, and turns the result of each step into a ProbeOutcome.
 * ReadRegularFile opens a file without following reparse points. It turns away devices, links,
 * folders and oversized files, then reads up to the limit. Both keep the Windows last error across
 * the closing of the handle, so the caller can still report it.
 */
#include "platform/CheckedFiles.h"

#include "platform/FileFaults.h"
#include "platform/Files.h"
#include "platform/win32/Wide.h"
#include "platform/win32/WindowsApi.h"

namespace platform {

ProbeOutcome ProbeWrite(const std::string& folder, const std::string& name) {
    // When FileCallFails answers true for the open, nothing is created and the outcome is
    // NotCreated.
    if (FileCallFails(FileCall::Open)) return ProbeOutcome::NotCreated;
    const std::wstring path = win32::Wide(JoinPath(folder, name));
    // CREATE_NEW fails on any existing name; FILE_FLAG_OPEN_REPARSE_POINT keeps a link or
    // junction in the name's place from being followed.
    const DWORD flags = FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, flags, nullptr);
    // deletable records whether the handle carries DELETE. The second open leaves DELETE out, so
    // the file it makes cannot be removed through the handle and ends as NotRemoved.
    bool deletable = file != INVALID_HANDLE_VALUE;
    if (!deletable && ::GetLastError() == ERROR_ACCESS_DENIED)
        // A folder may let users add files without letting them delete them again.
        file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // A name that already exists is told apart from any other failure to create.
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? ProbeOutcome::NameTaken
                                                                           : ProbeOutcome::NotCreated;
    }
    static const char kText[] = "vxlumo-tool";
    DWORD written = 0;
    const bool wrote =
        ::WriteFile(file, kText, sizeof kText - 1, &written, nullptr) && written == sizeof kText - 1;
    // Deleted through the handle: the file made here goes, whatever the name points to by then.
    // Its one member is DeleteFile, which <windows.h> renamed as it renames the function.
    FILE_DISPOSITION_INFO disposition{TRUE};
    // Only a handle opened with DELETE may set the disposition. The file goes when the handle
    // closes.
    const bool removed = deletable && ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                                                   sizeof disposition);
    // This is the error of the write or of the disposition, carried past CloseHandle.
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    ::SetLastError(error);
    // A file that stays is NotRemoved even if the write failed. A removed file counts as Removed
    // only when every byte of kText was written.
    if (!removed) return ProbeOutcome::NotRemoved;
    return wrote ? ProbeOutcome::Removed : ProbeOutcome::NotCreated;
}

// With headOnly, at most limit bytes are read, whatever the file's size. Without it, a file over
// limit gives TooLarge with empty contents.
CheckedRead ReadRegularFile(const std::string& path, std::size_t limit, bool headOnly,
                            std::string& contents) {
    contents.clear();
    HANDLE file = ::CreateFileW(
        win32::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? CheckedRead::Missing
                                                                              : CheckedRead::Failed;
    }
    CheckedRead outcome = CheckedRead::Read;
    BY_HANDLE_FILE_INFORMATION info{};
    // Pipes and devices are not disk files and are never read.
    if (::GetFileType(file) != FILE_TYPE_DISK)
        outcome = CheckedRead::NotRegular;
    else if (!::GetFileInformationByHandle(file, &info))
        outcome = CheckedRead::Failed;
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        outcome = CheckedRead::Link;
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        outcome = CheckedRead::NotRegular;
    else if (!headOnly &&
             ((static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow) > limit)
        outcome = CheckedRead::TooLarge;
    else {
        // One byte past the limit tells a file that grew meanwhile.
        const std::size_t wanted = headOnly ? limit : limit + 1;
        contents.resize(wanted);
        std::size_t have = 0;
        while (have < wanted) {
            // Reads come in chunks of at most 0x100000 bytes so each count fits a DWORD. A read of
            // zero bytes ends the loop at end of file.
            DWORD chunk = static_cast<DWORD>(wanted - have < 0x100000 ? wanted - have : 0x100000), n = 0;
            if (!::ReadFile(file, contents.data() + have, chunk, &n, nullptr)) {
                outcome = CheckedRead::Failed;
                break;
            }
            if (n == 0) break;
            have += n;
        }
        // A failed read leaves contents empty. Otherwise it shrinks to what was read: with limit
        // 10 and a 4-byte file, 4 bytes remain.
        contents.resize(outcome == CheckedRead::Read ? have : 0);
        // Reading past limit means the file grew after the size check. With limit 10, have 11
        // gives TooLarge.
        if (outcome == CheckedRead::Read && !headOnly && have > limit) {
            contents.clear();
            outcome = CheckedRead::TooLarge;
        }
    }
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    ::SetLastError(error);
    return outcome;
}

} // namespace platform
