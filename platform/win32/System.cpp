/*
 * Supplies Windows answers to the platform's system queries: folders, module paths, time, errors,
 * code pages and the environment. Wide-character calls are used throughout, and their results are
 * converted back with Narrow. The standard folders use fixed buffers of MAX_PATH+1, and a longer
 * answer comes back as an empty string. Module paths double their buffer until the path fits.
 */
#include "platform/System.h"

#include "platform/win32/WindowsApi.h"

#include <string>

#include "platform/MessageInserts.h"
#include "platform/win32/Wide.h"

namespace platform {
using win32::Narrow;
using win32::Wide;

namespace {

// Empty when the path names no folder: never the current folder in its place.
std::string FolderOf(const std::wstring& path) {
    // The trailing separator stays: C:\app\tool.exe gives C:\app\.
    auto pos = path.find_last_of(L"\\/");
    return pos == std::wstring::npos ? std::string() : Narrow(path.substr(0, pos + 1));
}

std::wstring ModulePath(HMODULE module) {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = ::GetModuleFileNameW(module, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        // When the buffer is too small, GetModuleFileNameW truncates and returns the buffer's
        // size. A full buffer therefore doubles and the call repeats: 260, 520, 1040 characters.
        if (n < buf.size()) {
            buf.resize(n);
            return buf;
        }
        buf.resize(buf.size() * 2);
    }
}

} // namespace

std::string CurrentDirectory() {
    wchar_t buf[MAX_PATH + 1];
    DWORD n = ::GetCurrentDirectoryW(MAX_PATH + 1, buf);
    // Too small a buffer makes these calls return the size needed, which is above MAX_PATH, and
    // nothing usable is written.
    return n == 0 || n > MAX_PATH ? std::string() : Narrow(std::wstring(buf, n));
}

bool SetCurrentDirectory(const std::string& path) {
    return ::SetCurrentDirectoryW(Wide(path).c_str()) != FALSE;
}

std::string TempDirectory() {
    wchar_t buf[MAX_PATH + 1];
    DWORD n = ::GetTempPathW(MAX_PATH + 1, buf);
    return n == 0 || n > MAX_PATH ? std::string() : Narrow(std::wstring(buf, n));
}

std::string SystemDirectory() {
    wchar_t buf[MAX_PATH + 1];
    UINT n = ::GetSystemDirectoryW(buf, MAX_PATH + 1);
    return n == 0 || n > MAX_PATH ? std::string() : Narrow(std::wstring(buf, n));
}

std::string WindowsDirectory() {
    wchar_t buf[MAX_PATH + 1];
    UINT n = ::GetWindowsDirectoryW(buf, MAX_PATH + 1);
    return n == 0 || n > MAX_PATH ? std::string() : Narrow(std::wstring(buf, n));
}

std::string ExecutableDirectory() {
    return FolderOf(ModulePath(nullptr));
}

namespace {
LONG WINAPI EndProcessOnCrash(EXCEPTION_POINTERS*) {
    return EXCEPTION_EXECUTE_HANDLER; // the process ends with the exception's code as exit code
}
} // namespace

// Turns off the system's error boxes for the whole process, and on an unhandled exception ends the
// process instead of showing a dialog.
void EndQuietlyOnCrash() {
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    ::SetUnhandledExceptionFilter(&EndProcessOnCrash);
}

std::string ExecutablePath() {
    return Narrow(ModulePath(nullptr));
}

std::string ModuleDirectory() {
    // Finds the module that holds this function, so a library gets its own folder rather than the
    // program's. If the lookup fails, self stays null and the program's folder comes back.
    HMODULE self = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&ModuleDirectory), &self);
    return FolderOf(ModulePath(self));
}

void Sleep(std::uint32_t milliseconds) {
    // A hook from CurrentSleepHook replaces the real wait.
    if (SleepHook hook = CurrentSleepHook()) return hook(milliseconds);
    ::Sleep(milliseconds);
}
std::uint32_t TickCount() {
    // Cut to 32 bits, the count wraps after about 49.7 days. Differences taken by unsigned
    // subtraction stay right across the wrap.
    return static_cast<std::uint32_t>(::GetTickCount64());
}

LocalDateTime LocalNow() {
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    return LocalDateTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

std::uint32_t CurrentThreadId() {
    return ::GetCurrentThreadId();
}
std::uint32_t LastError() {
    return ::GetLastError();
}
void SetLastError(std::uint32_t code) {
    ::SetLastError(code);
}

// Windows call names are already the native ones.
std::string NativeCallName(const std::string& windowsName) {
    return windowsName;
}

std::string SystemErrorMessage(std::uint32_t code) {
    return SystemErrorMessage(code, std::string());
}

std::string SystemErrorMessage(std::uint32_t code, const std::string& subject) {
    wchar_t* buf = nullptr;
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, code, 0, reinterpret_cast<LPWSTR>(&buf), 0, nullptr);
    // FormatMessageW allocates the text, which LocalFree releases. The trailing CR, LF and spaces
    // of system messages are trimmed before the inserts are filled from subject.
    std::wstring text = n && buf ? std::wstring(buf, n) : std::wstring();
    if (buf) ::LocalFree(buf);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    return FillMessageInserts(Narrow(text), subject);
}

std::string AnsiToOem(const std::string& text) {
    // Through Unicode, so that the result does not depend on the user's ANSI code page.
    std::wstring w = Wide(text);
    // The first call measures and the second converts. Empty input gives an empty result.
    int n = ::WideCharToMultiByte(CP_OEMCP, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr,
                                  nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_OEMCP, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string OemToAnsi(const std::string& text) {
    int n = ::MultiByteToWideChar(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), w.data(), n);
    return Narrow(w);
}

bool IsWindowsNt() {
    return true;
}

std::string GetEnvironment(const std::string& name) {
    std::wstring wname = Wide(name);
    // With no buffer, the count includes the terminator. The second call returns the length
    // without it, which resize keeps. A variable that is missing or empty gives an empty string.
    DWORD n = ::GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
    if (n == 0) return {};
    std::wstring buf(n, L'\0');
    n = ::GetEnvironmentVariableW(wname.c_str(), buf.data(), n);
    buf.resize(n);
    return Narrow(buf);
}

} // namespace platform
