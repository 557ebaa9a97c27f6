/*
 * Resolves file names on a case-sensitive file system: first the exact path, then a scan of the
 * folder comparing upper-cased Windows-1250 names; an absolute path is one that starts with a
 * slash.
 */
#include "platform/FileNames.h"

#include <dirent.h>

#include "platform/Cp1250.h"
#include "platform/Files.h"
#include "platform/System.h"

namespace platform {

std::string FindFileIgnoringCase(const std::string& folder, const std::string& name) {
    std::string exact = JoinPath(folder, name);
    if (FileExists(exact)) return exact;
    DIR* dir = ::opendir(folder.empty() ? "." : cp1250::ToUtf8(folder).c_str());
    if (!dir) return {};
    std::string wanted = cp1250::UpperCase(name);
    std::string found;
    while (dirent* entry = ::readdir(dir)) {
        std::string candidate = cp1250::FromUtf8(entry->d_name);
        // When several entries differ only in case, the first one readdir returns that passes
        // FileExists wins; an empty result means none did.
        if (cp1250::UpperCase(candidate) != wanted) continue;
        std::string path = JoinPath(folder, candidate);
        if (FileExists(path)) {
            found = path;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

std::string FullPath(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    // A relative path, an empty one included, is joined to the current folder.
    return JoinPath(CurrentDirectory(), path);
}

bool IsAbsolutePath(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

} // namespace platform
