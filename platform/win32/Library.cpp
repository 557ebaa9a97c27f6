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

} // namespace platform
