/*
 * Answers the platform layer's system questions on POSIX, reading Linux /proc paths: folders,
 * time, thread ids, error texts and environment. Texts are converted from UTF-8 to Windows-1250 on
 * the way in and back on the way out. Windows-only notions get fixed answers: /usr/bin and / as
 * the system and Windows folders, false for NT, and nothing to do on a crash.
 */
#include "platform/System.h"

#include <dlfcn.h>
#include <limits.h>
#include <locale.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "platform/Cp1250.h"
#include "platform/MessageInserts.h"
#include "platform/Oem.h"

namespace platform {
namespace {

std::string WithTrailingSlash(std::string s) {
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

std::string FolderOf(const std::string& path) {
    auto pos = path.rfind('/');
    // The trailing slash is kept: "/opt/app/run" gives "/opt/app/", and a bare name gives "./".
    return pos == std::string::npos ? std::string("./") : path.substr(0, pos + 1);
}

} // namespace

std::string CurrentDirectory() {
    char buf[PATH_MAX];
    // An empty result means the folder could not be read, for example when its path is longer than
    // PATH_MAX.
    if (!::getcwd(buf, sizeof buf)) return {};
    return cp1250::FromUtf8(buf);
}

bool SetCurrentDirectory(const std::string& path) {
    return ::chdir(cp1250::ToUtf8(path).c_str()) == 0;
}

std::string TempDirectory() {
    const char* t = std::getenv("TMPDIR");
    return WithTrailingSlash(cp1250::FromUtf8(t && *t ? t : "/tmp"));
}

std::string SystemDirectory() {
    return "/usr/bin";
}
std::string WindowsDirectory() {
    return "/";
}

std::string ExecutableDirectory() {
    char buf[PATH_MAX];
    // readlink writes no ending zero byte, so one byte of the buffer is kept free for it.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string(); // never the current folder in its place
    buf[n] = 0;
    return cp1250::FromUtf8(FolderOf(buf));
}

void EndQuietlyOnCrash() {}

std::string ExecutablePath() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = 0;
    return cp1250::FromUtf8(buf);
}

std::string ModuleDirectory() {
    Dl_info info{};
    // dladdr reports the file that holds this function: the shared library when this code is one,
    // otherwise the executable.
    if (::dladdr(reinterpret_cast<void*>(&ModuleDirectory), &info) == 0 || !info.dli_fname)
        return ExecutableDirectory();
    char buf[PATH_MAX];
    // realpath resolves a relative or linked load path, so the folder returned is absolute.
    if (!::realpath(info.dli_fname, buf)) return ExecutableDirectory();
    return cp1250::FromUtf8(FolderOf(buf));
}

void Sleep(std::uint32_t milliseconds) {
    // A set hook takes the whole pause: nothing sleeps after it returns.
    if (SleepHook hook = CurrentSleepHook()) return hook(milliseconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::uint32_t TickCount() {
    using namespace std::chrono;
    // The steady clock's milliseconds, cut to 32 bits: the count wraps about every 49.7 days, so
    // only the difference between two readings means something.
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

LocalDateTime LocalNow() {
    struct timeval tv {};
    ::gettimeofday(&tv, nullptr);
    struct tm t {};
    time_t secs = tv.tv_sec;
    ::localtime_r(&secs, &t);
    // struct tm counts years from 1900 and months from 0, hence the additions; the milliseconds
    // come from the same gettimeofday reading as the seconds.
    return LocalDateTime{t.tm_year + 1900,
                         t.tm_mon + 1,
                         t.tm_mday,
                         t.tm_hour,
                         t.tm_min,
                         t.tm_sec,
                         static_cast<int>(tv.tv_usec / 1000)};
}

std::uint32_t CurrentThreadId() {
    // The kernel's id of the thread, not a pthread_t.
    return static_cast<std::uint32_t>(::syscall(SYS_gettid));
}

std::uint32_t LastError() {
    return static_cast<std::uint32_t>(errno);
}
void SetLastError(std::uint32_t code) {
    errno = static_cast<int>(code);
}

std::string NativeCallName(const std::string& windowsName) {
    // The calls behind the file and folder interfaces of this layer.
    static const struct {
        const char* windows;
        const char* here;
    } kCalls[] = {
        {"CreateFile", "open"},        {"ReadFile", "read"},          {"WriteFile", "write"},
        {"SetFilePointer", "lseek"},   {"SetFilePointerEx", "lseek"}, {"FlushFileBuffers", "fsync"},
        {"SetEndOfFile", "ftruncate"}, {"CloseHandle", "close"},      {"MoveFileEx", "rename"},
        {"MoveFile", "rename"},        {"DeleteFile", "unlink"},      {"GetFileSize", "fstat"},
        {"CreateDirectory", "mkdir"},  {"RemoveDirectory", "rmdir"},
    };
    // The table is short, so it is scanned in order; names are compared case-sensitively.
    for (const auto& call : kCalls)
        if (windowsName == call.windows) return call.here;
    return windowsName;
}

std::string SystemErrorMessage(std::uint32_t code) {
    return SystemErrorMessage(code, std::string());
}

std::string SystemErrorMessage(std::uint32_t code, const std::string& subject) {
    // The system's texts in Polish, as a Polish Windows gives them, where the C library has its
    // Polish translations and the Polish locale is there; its own language otherwise.
    static const locale_t polish = ::newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "pl_PL.UTF-8", locale_t{});
    if (polish)
        return FillMessageInserts(cp1250::FromUtf8(::strerror_l(static_cast<int>(code), polish)), subject);
    char buf[512];
    // The GNU strerror_r returns the text, which may or may not be in buf.
    const char* text = ::strerror_r(static_cast<int>(code), buf, sizeof buf);
    // The text may be a fixed string of the library rather than buf; it is converted into a new
    // string before buf goes out of scope.
    return FillMessageInserts(cp1250::FromUtf8(text ? text : ""), subject);
}

std::string AnsiToOem(const std::string& text) {
    return oem::Cp1250ToCp852(text);
}
std::string OemToAnsi(const std::string& text) {
    return oem::Cp852ToCp1250(text);
}

bool IsWindowsNt() {
    return false;
}

std::string GetEnvironment(const std::string& name) {
    const char* v = std::getenv(cp1250::ToUtf8(name).c_str());
    return v ? cp1250::FromUtf8(v) : std::string();
}

} // namespace platform
