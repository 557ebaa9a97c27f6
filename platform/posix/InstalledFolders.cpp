#include "platform/InstalledFolders.h"

namespace platform {

std::vector<std::string> InstalledFolders(const std::string&) {
    return {}; // no installer here: the folders are given on the command line
}

} // namespace platform
