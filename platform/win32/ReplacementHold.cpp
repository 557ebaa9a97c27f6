// A hold is a named mutex of the session: the name exists while a handle to it is open, and the
// system closes the handles of a process that ends, however it ends.
#include "platform/ReplacementHold.h"

#include "platform/win32/WindowsApi.h"

#include "platform/win32/Wide.h"

namespace platform {
namespace {

std::wstring MutexName(const std::string& path) {
    return L"Local\\" + win32::Wide(HoldName(path));
}

} // namespace

ReplacementHold::ReplacementHold(const std::string& path)
    : handle_(reinterpret_cast<std::intptr_t>(::CreateMutexW(nullptr, FALSE, MutexName(path).c_str()))) {}

ReplacementHold::~ReplacementHold() {
    if (handle_ != 0) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool IsReplacementHeld(const std::string& path) {
    HANDLE h = ::OpenMutexW(SYNCHRONIZE, FALSE, MutexName(path).c_str());
    if (h != nullptr) {
        ::CloseHandle(h);
        return true;
    }
    return ::GetLastError() != ERROR_FILE_NOT_FOUND;
}

bool RemoveUnusedFile(const std::string& path) {
    // A writer's open file allows no deletion (see OpenFile), so a writer of another machine
    // keeps its file this way.
    return ::DeleteFileW(win32::Wide(path).c_str()) != FALSE;
}

} // namespace platform
