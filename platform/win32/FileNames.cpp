/*
 * Resolves file names and paths on Windows: it finds a file in a folder, makes a path absolute and
 * tells absolute paths from relative ones.
 */
#include "platform/FileNames.h"

#include "platform/Files.h"
#include "platform/win32/WindowsApi.h"

#include "platform/win32/Wide.h"

namespace platform {

// The file system itself matches names without regard to case.
std::string FindFileIgnoringCase(const std::string& folder, const std::string& name) {
    std::string path = JoinPath(folder, name);
    // An empty string means no such file, or a folder of that name.
    return FileExists(path) ? path : std::string();
}

std::string FullPath(const std::string& path) {
    std::wstring in = win32::Wide(path);
    // Called with no buffer, GetFullPathNameW returns the size needed, terminator included.
    DWORD size = ::GetFullPathNameW(in.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring out(size, L'\0');
    DWORD length = ::GetFullPathNameW(in.c_str(), size, out.data(), nullptr);
    // An answer that no longer fits means the current folder changed between the two calls. The
    // input then comes back unchanged, as it does on any failure.
    if (length == 0 || length >= size) return path;
    out.resize(length);
    return win32::Narrow(out);
}

bool IsAbsolutePath(const std::string& path) {
    auto separator = [&](std::size_t i) { return i < path.size() && (path[i] == '\\' || path[i] == '/'); };
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // The drive form is C:\x or C:/x. C:x is relative to that drive's current folder and is not
    // absolute.
    if (path.size() >= 3 && letter(path[0]) && path[1] == ':' && separator(2)) return true;
    if (!separator(0) || !separator(1)) return false;
    // \\server\share: a server name and a share name, neither a device's nor a verbatim prefix.
    std::size_t at = 2;
    const std::size_t serverStart = at;
    while (at < path.size() && !separator(at)) ++at;
    const std::string server = path.substr(serverStart, at - serverStart);
    if (server.empty() || server == "." || server == "?" || !separator(at)) return false;
    const std::size_t shareStart = ++at;
    while (at < path.size() && !separator(at)) ++at;
    return at > shareStart;
}

} // namespace platform
