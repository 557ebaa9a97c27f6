#include "platform/Library.h"

#include "platform/win32/WindowsApi.h"

#include "platform/System.h"
#include "platform/win32/Wide.h"

namespace platform {

LibraryHandle LoadLibrary(const std::string& path) {
    // A library that cannot be loaded is the caller's to report in its own words: the system's
    // error box (a missing dependency, a damaged file) is kept away for this call.
    DWORD oldMode = 0;
    bool modeSet = ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    HMODULE module = ::LoadLibraryW(win32::Wide(path).c_str());
    DWORD error = ::GetLastError();
    if (modeSet) ::SetThreadErrorMode(oldMode, nullptr);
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
    return SystemErrorMessage(::GetLastError());
}

bool LibraryErrorIsBadFormat() {
    return ::GetLastError() == ERROR_BAD_EXE_FORMAT;
}

std::string LibraryFileName(const std::string& name) {
    return name + ".DLL";
}

} // namespace platform
