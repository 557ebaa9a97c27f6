/*
 * Looks up files by wildcard through FindFirstFileW and FindNextFileW. AnyFileMatches stops at the
 * first plain file. It skips folders, hidden and system files, and names that
 * IsSomeReplacementLeftover marks. FileNamesIn lists every name in a folder that is not a folder,
 * hidden ones included.
 */
#include "platform/FileMask.h"

#include "platform/win32/WindowsApi.h"

#include "platform/ReplacementHold.h"
#include "platform/win32/Wide.h"

namespace platform {

bool AnyFileMatches(const std::string& mask) {
    WIN32_FIND_DATAW data{};
    HANDLE h = ::FindFirstFileW(win32::Wide(mask).c_str(), &data);
    // A mask with no match, or one the system rejects, gives false with no handle to close.
    if (h == INVALID_HANDLE_VALUE) return false;
    constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    bool found = false;
    do {
        // A writer's temporary file is nobody's input, finished or left by a killed writer.
        found = (data.dwFileAttributes & kNotPlain) == 0 &&
                !IsSomeReplacementLeftover(win32::Narrow(data.cFileName));
    } while (!found && ::FindNextFileW(h, &data));
    ::FindClose(h);
    return found;
}

std::vector<std::string> FileNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data{};
    std::string mask = folder.empty()
                           ? std::string("*")
                           : folder + (folder.back() == '\\' || folder.back() == '/' ? "*" : "\\*");
    HANDLE h = ::FindFirstFileW(win32::Wide(mask).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.push_back(win32::Narrow(data.cFileName));
    } while (::FindNextFileW(h, &data));
    ::FindClose(h);
    return names;
}

} // namespace platform
