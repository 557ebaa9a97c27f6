#include "platform/FileNames.h"

#include "platform/Files.h"
#include "platform/win32/WindowsApi.h"

#include "platform/win32/Wide.h"

namespace platform {

// The file system itself matches names without regard to case.
std::string FindFileIgnoringCase(const std::string& folder, const std::string& name) {
    std::string path = JoinPath(folder, name);
    return FileExists(path) ? path : std::string();
}

std::string FullPath(const std::string& path) {
    std::wstring in = win32::Wide(path);
    DWORD size = ::GetFullPathNameW(in.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring out(size, L'\0');
    DWORD length = ::GetFullPathNameW(in.c_str(), size, out.data(), nullptr);
    if (length == 0 || length >= size) return path;
    out.resize(length);
    return win32::Narrow(out);
}

} // namespace platform
