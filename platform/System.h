#pragma once
// Process-wide facts and services of the operating system.
#include <cstdint>
#include <string>

#include "platform/Export.h"

namespace platform {

// Folders, as Windows-1250 texts without a trailing separator unless the system gives one.
VXLUMO_API std::string CurrentDirectory();
VXLUMO_API bool SetCurrentDirectory(const std::string& path);
VXLUMO_API std::string TempDirectory();    // with a trailing separator, as the system gives it
VXLUMO_API std::string SystemDirectory();  // Windows: System32; POSIX: /usr/bin
VXLUMO_API std::string WindowsDirectory(); // Windows: the Windows folder; POSIX: /
// The folder of the running executable, with the separator at its end; empty when the system
// cannot tell it (a caller must not take the current folder for it).
VXLUMO_API std::string ExecutableDirectory();
// The full path of the running executable (for a program that starts itself again).
VXLUMO_API std::string ExecutablePath();
// The folder of the loaded library that holds this code (the executable's when linked statically).
VXLUMO_API std::string ModuleDirectory();

VXLUMO_API void Sleep(std::uint32_t milliseconds);
// While a hook is set, Sleep calls it instead of pausing: tests and benchmarks count the pauses
// that pacing code makes without waiting for them. Returns the hook it replaces.
using SleepHook = void (*)(std::uint32_t milliseconds);
VXLUMO_API SleepHook SetSleepHook(SleepHook hook);
VXLUMO_API SleepHook CurrentSleepHook();
VXLUMO_API std::uint32_t TickCount(); // milliseconds, monotonic

struct LocalDateTime {
    int Year = 0, Month = 0, Day = 0;
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};
VXLUMO_API LocalDateTime LocalNow();

VXLUMO_API std::uint32_t CurrentThreadId();

// The calling thread's last system error: GetLastError() on Windows, errno on POSIX.
VXLUMO_API std::uint32_t LastError();
VXLUMO_API void SetLastError(std::uint32_t code);
// The name this system gives the call that Windows calls windowsName ("CreateFile" is "open"
// on POSIX), so that a failed call's report names what really failed; unknown names stay.
VXLUMO_API std::string NativeCallName(const std::string& windowsName);
// The system's own message text for an error code, Windows-1250, without trailing line breaks.
// Its inserts ("%1") are filled with subject, the name the failed call was about (a file, a
// library, a program); without one they are removed (see MessageInserts.h).
VXLUMO_API std::string SystemErrorMessage(std::uint32_t code);
VXLUMO_API std::string SystemErrorMessage(std::uint32_t code, const std::string& subject);

// The OEM code page conversions (code page 852 beside Windows-1250 on a Polish system).
VXLUMO_API std::string AnsiToOem(const std::string& text);
VXLUMO_API std::string OemToAnsi(const std::string& text);

// True on the Windows NT family (every Windows this library runs on), false elsewhere.
VXLUMO_API bool IsWindowsNt();

// A crash of this process (an access violation, an exception nobody caught) ends it at once with an
// exit code that says so, without the system's crash window or debugger: for a helper process
// whose parent judges its end. Nothing changes on POSIX, where a signal already ends it.
VXLUMO_API void EndQuietlyOnCrash();

// The value of an environment variable, empty when unset.
VXLUMO_API std::string GetEnvironment(const std::string& name);

} // namespace platform
