#pragma once
// Matching file names against a mask with * and ? in its last part ("C:\WYM\*.exp").
#include <string>
#include <vector>

#include "platform/Export.h"

namespace platform {

// True when at least one ordinary file (not a folder, hidden or system file) matches the mask.
VXLUMO_API bool AnyFileMatches(const std::string& mask);

// The names of the ordinary files in the folder (folders left out), in no particular order;
// empty when the folder cannot be read.
VXLUMO_API std::vector<std::string> FileNamesIn(const std::string& folder);

} // namespace platform
