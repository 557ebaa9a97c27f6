#pragma once
// The inserts of a system message text ("%1", "%2!s!" …), which the system leaves in the text
// when it is fetched without arguments, as every system text of this library is.
#include <string>
#include <string_view>

#include "platform/Export.h"

namespace platform {

// Each insert replaced by subject, the name the failed call was about. With an empty subject each
// insert is removed together with one blank beside it (the one before it, else the one after):
// "Zły format EXE dla %1." becomes "Zły format EXE dla.", never a raw "%1".
VXLUMO_API std::string FillMessageInserts(std::string_view text, std::string_view subject);

} // namespace platform
