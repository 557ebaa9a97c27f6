#include "platform/Library.h"

#include "platform/win32/WindowsApi.h"

#include "platform/System.h"
#include "platform/win32/Wide.h"

namespace platform {

namespace {
// The last failed load of this thread, kept for both readers below: other calls in between (the
// caller reading the file to see what it is) change the thread's last error.
thread_local DWORD t_loadError = 0;
thread_local std::string t_loadPath;
} // namespace

LibraryHandle LoadLibrary(const std::string& path) {
    // A library that cannot be loaded is the caller's to report in its own words: the system's
    // error box (a missing dependency, a damaged file) is kept away for this call.
    DWORD oldMode = 0;
    bool modeSet = ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    HMODULE module = ::LoadLibraryW(win32::Wide(path).c_str());
    DWORD error = ::GetLastError();
    if (modeSet) ::SetThreadErrorMode(oldMode, nullptr);
    t_loadError = module ? 0 : error;
    t_loadPath = module ? std::string() : path;
    ::SetLastError(error);
    return reinterpret_cast<LibraryHandle>(module);
}

void* LibrarySymbol(LibraryHandle library, const char* name) {
    if (!library) return nullptr;
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

void FreeLibrary(LibraryHandle library) {
    if (library) ::FreeLibrary(static_cast<HMODULE>(library));
}

std::string LibraryError() {
    return SystemErrorMessage(t_loadError, t_loadPath);
}

bool LibraryErrorIsBadFormat() {
    return t_loadError == ERROR_BAD_EXE_FORMAT;
}

std::string LibraryFileName(const std::string& name) {
    return name + ".DLL";
}

bool RestrictLibrarySearch() {
    // The legacy search order ends with the current folder and PATH; an empty DLL directory takes
    // the current folder out of it even where the default directories below are missing.
    bool currentFolderOut = ::SetDllDirectoryW(L"") != FALSE;
    // SetDefaultDllDirectories came with Windows 8 (and an update of Windows 7): looked up, not
    // imported, so that the program still starts without it.
    using SetDefaultDirectories = BOOL(WINAPI*)(DWORD);
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    auto setDefault = kernel ? reinterpret_cast<SetDefaultDirectories>(reinterpret_cast<void*>(
                                   ::GetProcAddress(kernel, "SetDefaultDllDirectories")))
                             : nullptr;
    bool restricted =
        setDefault && setDefault(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;
    // SearchPath (used by the shell for programs named without a folder) looks in the system
    // folders before the current one.
    ::SetSearchPathMode(BASE_SEARCH_PATH_ENABLE_SAFE_SEARCHMODE | BASE_SEARCH_PATH_PERMANENT);
    return restricted && currentFolderOut;
}

} // namespace platform
