#include "platform/FileMask.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include "platform/Cp1250.h"
#include "platform/ReplacementHold.h"

namespace platform {

bool AnyFileMatches(const std::string& mask) {
    std::string m = cp1250::ToUtf8(mask);
    std::size_t slash = m.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : m.substr(0, slash + 1);
    std::string pattern = slash == std::string::npos ? m : m.substr(slash + 1);
    if (pattern.empty()) return false;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    bool found = false;
    while (!found) {
        dirent* entry = ::readdir(dir);
        if (!entry) break;
        // A name beginning with a dot is what a hidden file is here.
        if (entry->d_name[0] == '.') continue;
        if (::fnmatch(pattern.c_str(), entry->d_name, 0) != 0) continue;
        // A writer's temporary file is nobody's input, finished or left by a killed writer.
        if (IsSomeReplacementLeftover(cp1250::FromUtf8(entry->d_name))) continue;
        struct stat st {};
        std::string path = (slash == std::string::npos ? std::string() : folder) + entry->d_name;
        // stat follows links, so a link to a regular file counts, while a folder or a dangling
        // link does not.
        found = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    ::closedir(dir);
    return found;
}

std::vector<std::string> FileNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::string f = cp1250::ToUtf8(folder.empty() ? std::string(".") : folder);
    DIR* dir = ::opendir(f.c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
        struct stat st {};
        // Unlike AnyFileMatches, this lists hidden names and writers' temporary files too, as long
        // as they are regular files.
        std::string path = f + "/" + entry->d_name;
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.push_back(cp1250::FromUtf8(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

} // namespace platform
