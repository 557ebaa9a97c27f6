#include "platform/UserRights.h"

#include <sys/stat.h>

#include "platform/Cp1250.h"

namespace platform {

OrdinaryUserRights RightsOfOrdinaryUsers(const std::string& path) {
    OrdinaryUserRights rights;
    struct stat st {};
    // A link is judged by what it points to: that is what the host or Subiekt loads.
    if (::stat(cp1250::ToUtf8(path).c_str(), &st) != 0) return rights;
    rights.Known = true;
    // The owner is taken for the administrator who installed it; the group and the others for
    // the ordinary users.
    rights.Write = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    rights.ReplaceEntries = S_ISDIR(st.st_mode) && rights.Write && (st.st_mode & S_ISVTX) == 0;
    return rights;
}

} // namespace platform
