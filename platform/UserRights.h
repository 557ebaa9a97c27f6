#pragma once
// What the ordinary users of the machine (not its administrators) may do with a file or folder:
// the installation check warns where they could replace a program that others run. Only the
// support tool uses this.
#include <string>

namespace platform {

struct OrdinaryUserRights {
    bool Known = false;          // the rights could be read
    bool Write = false;          // a folder: they may add files to it; a file: change, delete or
                                 // replace it, or change its rights
    bool ReplaceEntries = false; // a folder: they may delete or rename files in it that are not
                                 // theirs, so put their own in the place of any of them
};

// Windows: the allowing and denying entries of the object's access list for the groups every
// ordinary user belongs to (Users, Authenticated Users, Everyone, INTERACTIVE). POSIX: the mode
// bits; group or others may write (a folder with the sticky bit keeps others' files from them).
OrdinaryUserRights RightsOfOrdinaryUsers(const std::string& path);

#ifdef _WIN32
// The same for a security descriptor already in memory (a SECURITY_DESCRIPTOR): folder says how
// to read its rights.
OrdinaryUserRights RightsInSecurityDescriptor(const void* descriptor, bool folder);
#endif

} // namespace platform
