#pragma once
// File names: finding a file the way Windows matches names (without regard to case), full paths.
#include <string>

#include "platform/Export.h"

namespace platform {

// The path of the file called name in folder (the current directory when empty), its name
// matched without regard to case; an exact match wins. Empty when there is no such file.
VXLUMO_API std::string FindFileIgnoringCase(const std::string& folder, const std::string& name);

// The full path of a file or folder, which need not exist: a relative path is taken from the
// current directory. The path as given when the system cannot tell.
VXLUMO_API std::string FullPath(const std::string& path);

// Whether path names one place whatever the current folder and drive are: on POSIX it starts with
// "/"; on Windows it starts with a drive and a separator ("C:\CAS") or is a network path of a
// server and a share ("\\serwer\CAS"). Empty, relative, drive-relative ("C:CAS"), rooted
// without a drive ("\CAS") and device or verbatim paths ("\\.\COM1", "\\?\C:\CAS") are not.
VXLUMO_API bool IsAbsolutePath(const std::string& path);

} // namespace platform
